// A headless frame with a quote monitor or watch list over a store, and
// the cell helpers that read the screen (a cell's background, whether its
// text shows a colour): the fixture of the screen tests of the quote
// monitor and the watch list. The clock is pinned to 15.12.1998 10:00.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "desk_samples.h"
#include "views/quote_monitor.h"
#include "views/watch_list.h"
#include "zor/clock.h"
#include "zor/gui_testing.h"

class MonitorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::gui::useHeadless(1280, 1024);
    zor::pinClock(1998, 12, 15, 10, 0, 0);
    frame = std::make_unique<IFrameWindow>(1, nullptr, nullptr, IRectangle(0, 0, 900, 500),
                                           IFrameWindow::defaultStyle(), "Monitor");
  }
  void TearDown() override {
    watchList.reset();
    monitor.reset();
    frame.reset();
    zor::unpinClock();
  }
  // A shown monitor of venue 1 over `rows` instruments S1.. with last prices 10, 11, ...
  QuoteMonitor& show(long rows, std::vector<long> columns) {
    loadStockList(store, {.hapl = 1, .count = rows, .firstLast = 10.0f, .prevClose = 10.0f});
    monitor = std::make_unique<QuoteMonitor>(10, frame.get(), store, 1, std::move(columns));
    shown = &monitor->table();
    frame->setClient(shown);
    frame->show();
    zor::gui::processEvents(2000);
    return *monitor;
  }
  // A shown watch list of the instruments.
  WatchList& showWatchList(const std::vector<WatchedInstrument>& instruments) {
    watchList = std::make_unique<WatchList>(11, frame.get(), store);
    shown = &watchList->table();
    frame->setClient(shown);
    frame->show();
    watchList->add(instruments);
    zor::gui::processEvents(2000);
    return *watchList;
  }
  IRectangle inner(long row, long tableColumn) const {
    RECTL outer{}, text{}, clip{};
    bTable& table = *shown;
    EXPECT_EQ(table.getCellRect(table.column(tableColumn), row, &outer, &text, &clip), 1);
    return IRectangle(text);
  }
  // The background of a figure cell: just inside its left edge (the text is right-aligned).
  unsigned long background(long row, long tableColumn) const {
    IRectangle r = inner(row, tableColumn);
    return zor::gui::pixelAt(shown->cellCanvas(), IPoint(r.left() + 1, r.center().y()));
  }
  // Whether some pixel of the cell's text rectangle has the colour's hue
  // (the text is anti-aliased, so its core pixels carry the pen colour).
  bool cellShows(long row, long tableColumn, unsigned long color) const {
    IRectangle r = inner(row, tableColumn);
    auto channel = [](unsigned long c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    for (long x = r.left(); x < r.right(); ++x)
      for (long y = r.bottom(); y < r.top(); ++y) {
        unsigned long p = zor::gui::pixelAt(shown->cellCanvas(), IPoint(x, y));
        bool close = true;
        for (int shift : {0, 8, 16})
          close = close && std::abs(channel(p, shift) - channel(color, shift)) < 0x30;
        if (close) return true;
      }
    return false;
  }

  std::unique_ptr<IFrameWindow> frame;
  QuoteStore store;
  std::unique_ptr<QuoteMonitor> monitor;
  std::unique_ptr<WatchList> watchList;
  bTable* shown = nullptr;  // the table the cell helpers look at
};
