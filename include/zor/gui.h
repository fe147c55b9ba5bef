/// @file
/// The window layer: every public header of libzorgui.
#pragma once

#include "zor/gui/icanvas.h"
#include "zor/gui/iclipboard.h"
#include "zor/gui/icolor.h"
#include "zor/gui/ievent.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui/ievents.h"
#include "zor/gui/ifont.h"
#include "zor/gui/ifontdialog.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/igeometry.h"
#include "zor/gui/igraphiccontext.h"
#include "zor/gui/ihandler.h"
#include "zor/gui/ihandlers.h"
#include "zor/gui/imenu.h"
#include "zor/gui/ipopupmenu.h"
#include "zor/gui/ipushbutton.h"
#include "zor/gui/iresourceid.h"
#include "zor/gui/iscrollbar.h"
#include "zor/gui/iwindow.h"
