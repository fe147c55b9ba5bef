// ZORUIL, the user-interface library of the market-data system: everything
// it offers, in one header. Link with Zor::zoruil (CMake) or
// `pkg-config zoruil`. It builds on ZORSTD (zor/zorstd.h) and the window
// layer (zor/gui.h).
//
// The table (grid) control: bTable with its columns (bColumn) and the
// owner's handlers (bTableHandler, bTablePaintHandler).
#pragma once

#include "zor/gui.h"
#include "zor/ui/bcolumn.h"
#include "zor/ui/btable.h"
#include "zor/ui/btablehandler.h"
#include "zor/zorstd.h"
