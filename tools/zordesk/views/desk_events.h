// The quote desktop's own event ids, in one table. Each is posted to one
// window (or its table) by the thread that has news for it and handled on
// the window's thread; parameter 1 where said. The numbers are those of the
// first releases: windows of different kinds share some, the ids one window
// handles all differ.
//
// Threads: constants only.
#pragma once

#include "zor/zoruil.h"

enum DeskEvent : unsigned long {
  monitorRowCountEvent = wmUser + 1,  // quote monitor: parameter 1 the new number of rows
  monitorFlashEndEvent = wmUser + 2,  // quote monitor: cells whose flash ended wait in the monitor
  filesRowCountEvent = wmUser + 2,    // received files: parameter 1 the new number of rows
  watchFlashEndEvent = wmUser + 2,    // watch list: slots whose flash ended wait in the list
  monitorReorderEvent = wmUser + 3,   // quote monitor: shown rows moved or came and went
  headlinesReloadEvent = wmUser + 3,  // headlines: the watched pages changed
  monitorChangedEvent = wmUser + 4,   // quote monitor: changed cells on screen wait in the monitor
  tradesReloadEvent = wmUser + 5,     // time and sales: the instrument's trades changed
  timeUpEvent = wmUser + 10,          // the frame: the --seconds run is over
  reportEvent = wmUser + 11,          // the frame: write the --report file
  statusRepaintEvent = wmUser + 20,   // status bar: a link changed
  searchRowsEvent = wmUser + 30,      // search: a stock list arrived, the index is built again
  staleEvent = wmUser + 21,           // monitor and watch list windows: the quote feed's phase changed
};
