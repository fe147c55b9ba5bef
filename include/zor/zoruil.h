// ZORUIL, the user-interface library of the market-data system: everything
// it offers, in one header. Link with Zor::zoruil (CMake) or
// `pkg-config zoruil`. It builds on ZORSTD (zor/zorstd.h) and the window
// layer (zor/gui.h).
//
// The table (grid) control: bTable with its columns (bColumn) and the
// owner's handlers (bTableHandler, bTablePaintHandler).
// The multiple-document frame: IMDIFrameWindow with its document windows
// (IMDIChildWindow), its client window IMDIViewPort and the activation,
// destruction and move events and handlers.
// Desktop persistence: DesktopFrameWindow, DesktopChildWindow and Font.
#pragma once

#include "zor/gui.h"
#include "zor/ui/bcelltext.h"
#include "zor/ui/bcolumn.h"
#include "zor/ui/btable.h"
#include "zor/ui/btablehandler.h"
#include "zor/ui/desktopchildwindow.h"
#include "zor/ui/desktopframewindow.h"
#include "zor/ui/font.h"
#include "zor/ui/imdichildwindow.h"
#include "zor/ui/imdievents.h"
#include "zor/ui/imdiframewindow.h"
#include "zor/ui/imdiviewport.h"
#include "zor/zorstd.h"
