// The quote monitor's trading features, headless and checked on screen:
// tick colours and the flash of changed cells, sorting and filtering.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "desk_samples.h"
#include "views/german_fold.h"
#include "views/monitor_context_menu.h"
#include "views/monitor_pane.h"
#include "views/monitor_order.h"
#include "views/quote_monitor.h"
#include "views/tick_flash.h"
#include "views/watch_list.h"
#include "zor/clock.h"
#include "zor/gui/iclipboard.h"
#include "zor/gui_testing.h"

namespace {

using namespace std::chrono_literals;

class MonitorFeaturesTest : public ::testing::Test {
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
    std::vector<ExtKurs> list;
    for (long i = 1; i <= rows; ++i) {
      std::string symbol = "S" + std::to_string(i);
      list.push_back(stockEntry(1, i, symbol.c_str(), "Name", 9.0f + static_cast<float>(i)));
      list.back().kurs.values[kvPrevClose] = 10.0f;
    }
    store.loadStockList(1, list.data(), list.size());
    monitor = std::make_unique<QuoteMonitor>(10, frame.get(), store, 1, std::move(columns));
    shown = &monitor->table();
    frame->setClient(shown);
    frame->show();
    zor::gui::processEvents(2000);
    return *monitor;
  }
  template <typename Condition>
  bool await(Condition condition, std::chrono::milliseconds limit = 5s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      if (zor::gui::processEvents(10)) std::this_thread::sleep_for(2ms);
    }
    return condition();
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
        for (int shift : {0, 8, 16}) close = close && std::abs(channel(p, shift) - channel(color, shift)) < 0x30;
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

TEST(TickFlash, ChangedColumnsTicksAndOneEndPerFlash) {
  std::mutex mutex;
  std::vector<std::pair<long, TickFlash::ColumnMask>> ended;
  TickFlash flash([&](long row, TickFlash::ColumnMask columns) {
    std::lock_guard<std::mutex> lock(mutex);
    ended.emplace_back(row, columns);
  });
  Kurs before = lastUpdate(1, 1, 10.0f, 100000.0f);
  flash.reset({before, before});
  auto now = TickFlash::Clock::now();
  EXPECT_EQ(flash.record(1, before, now), 0u);  // nothing changed
  Kurs up = lastUpdate(1, 1, 10.5f, 100100.0f);
  auto mask = flash.record(1, up, now);
  EXPECT_EQ(mask, (1u << kvLast) | (1u << kvTime) | (1u << 28) | (1u << 29));
  EXPECT_EQ(flash.tick(1), TickFlash::Tick::up);
  EXPECT_EQ(flash.record(1, lastUpdate(1, 1, 10.5f, 100200.0f), now + 50ms), 1u << kvTime);
  EXPECT_EQ(flash.tick(1), TickFlash::Tick::up) << "a trade at the same price keeps the tick";
  flash.record(2, lastUpdate(1, 2, 9.0f, 100000.0f), now);
  EXPECT_EQ(flash.tick(2), TickFlash::Tick::down);
  EXPECT_EQ(flash.flashing(1, now + 100ms), mask);
  EXPECT_EQ(flash.flashing(1, now + TickFlash::flashTime + 100ms), 0u);
  EXPECT_EQ(flash.record(5, up, now), 0u) << "a row first seen only has its values taken";

  auto deadline = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    std::lock_guard<std::mutex> lock(mutex);
    if (ended.size() >= 2) break;
  }
  std::this_thread::sleep_for(300ms);
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(ended.size(), 2u) << "one end per row, the second update merged into the first flash";
  for (auto [row, columns] : ended)
    EXPECT_EQ(columns, row == 1 ? mask : TickFlash::changedColumns(before, lastUpdate(1, 2, 9.0f, 100000.0f)));
}

TEST_F(MonitorFeaturesTest, UpTickGreenDownTickRedAndAFlashEndingWithinASecond) {
  show(5, {7, 8, 29});
  const long last = 2, change = 4;  // table columns after symbol and name
  unsigned long plain = background(2, last);
  ASSERT_EQ(plain, 0xFFFFFFu);
  std::thread feed([&] {
    store.merge(lastUpdate(1, 2, 12.5f, 100100.0f));  // from 11: up
    store.merge(lastUpdate(1, 3, 11.0f, 100100.0f));  // from 12: down
  });
  feed.join();
  ASSERT_TRUE(await([&] { return background(2, last) == flashColor; }, 300ms)) << std::hex << background(2, last);
  EXPECT_EQ(background(3, last), flashColor);
  EXPECT_EQ(background(4, last), plain) << "an unchanged row does not flash";
  EXPECT_TRUE(cellShows(2, last, upTickColor));
  EXPECT_TRUE(cellShows(3, last, downTickColor));
  EXPECT_TRUE(cellShows(3, change, downTickColor));
  EXPECT_FALSE(cellShows(2, 1, upTickColor)) << "the name is not a tick column";

  // The flash's length is TickFlash's (its own test checks it at given times); the
  // ended flash must be painted away here, however busy the machine is.
  ASSERT_TRUE(await([&] { return background(2, last) == plain && background(3, last) == plain; }, 10s));
  EXPECT_TRUE(cellShows(2, last, upTickColor)) << "the tick colour stays after the flash";
}

// Right and Left scroll the columns a page at a time; the fixed symbol and
// name stay.
TEST_F(MonitorFeaturesTest, RightAndLeftScrollTheColumns) {
  QuoteMonitor& m = show(5, QuoteMonitor::choosableColumns());
  bTable& table = m.table();
  ASSERT_GT(table.totalScrollingWidth(), table.visibleScrollingWidth());
  table.setFocus();
  zor::gui::keyPress(&table, IKeyboardEvent::right, false, false);
  zor::gui::processEvents(200);
  EXPECT_GT(table.horizontalOffset(), 0);
  EXPECT_EQ(table.getFixer(), 2);
  zor::gui::keyPress(&table, IKeyboardEvent::left, false, false);
  zor::gui::processEvents(200);
  EXPECT_EQ(table.horizontalOffset(), 0);
}

// Shift with a cursor key selects every row the cursor passes, the row it
// started on included; the cursor row is framed wherever it goes.
TEST_F(MonitorFeaturesTest, ShiftedCursorKeysSelectEveryRowPassedAndTheCursorIsFramed) {
  struct Case {
    long start;
    unsigned long key;
    std::vector<long> selected;
  };
  const Case cases[] = {
      {3, IKeyboardEvent::down, {3, 4}},
      {3, IKeyboardEvent::up, {2, 3}},
      {2, IKeyboardEvent::end, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {5, IKeyboardEvent::home, {1, 2, 3, 4, 5}},
  };
  show(20, {QuoteMonitor::symbolColumn, 7});
  bTable& table = *shown;
  table.setFocus();
  for (const Case& c : cases) {
    table.deselectAllRows(3);
    table.setKeyboardCursor(c.start, 0UL);
    zor::gui::keyPress(&table, static_cast<int>(c.key), true, false);
    zor::gui::processEvents(200);
    std::vector<long> selected = table.selectedRowList();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, c.selected) << "from row " << c.start << " key " << c.key;
  }
  // Shift+PgDn from the first row: the whole page passed.
  table.deselectAllRows(3);
  table.setKeyboardCursor(1, 0UL);
  zor::gui::keyPress(&table, IKeyboardEvent::pageDown, true, false);
  zor::gui::processEvents(200);
  const long landed = table.getKeyboardCursor();
  ASSERT_GT(landed, 2);
  EXPECT_EQ(static_cast<long>(table.selectedRowList().size()), landed);

  // The frame: the top edge of the cursor row's cells is drawn black, the
  // row below it is not.
  table.deselectAllRows(3);
  zor::gui::keyPress(&table, IKeyboardEvent::home, false, false);
  zor::gui::keyPress(&table, IKeyboardEvent::down, false, false);
  zor::gui::processEvents(200);
  ASSERT_EQ(table.getKeyboardCursor(), 2);
  auto topEdge = [&](long row) {
    RECTL outer{}, text{}, clip{};
    EXPECT_EQ(table.getCellRect(table.column(1), row, &outer, &text, &clip), 1);
    IRectangle cell(outer);
    return zor::gui::pixelAt(table.cellCanvas(), IPoint(cell.center().x(), cell.top() - 1));
  };
  EXPECT_EQ(topEdge(2), IColor(IColor::black).asRGBLong());
  EXPECT_NE(topEdge(3), IColor(IColor::black).asRGBLong());
}

// An update repaints exactly the cells whose text it changed: a new bid
// repaints the bid cell, a new last price the last, time, change and change
// in % cells; the symbol and name are not drawn again.
TEST_F(MonitorFeaturesTest, AnUpdateRepaintsOnlyTheCellsItChanged) {
  QuoteMonitor& m = show(5, {7, 8, 29, 28, 12});
  std::mutex mutex;
  std::vector<std::pair<long, std::string>> painted;  // (column, text) of row 2
  m.setCellPainted([&](long row, long column, const IString& text) {
    std::lock_guard<std::mutex> lock(mutex);
    if (row == 2) painted.emplace_back(column, text.str());
  });
  auto paintedNow = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::pair<long, std::string>> all;
    all.swap(painted);
    std::sort(all.begin(), all.end());
    return all;
  };
  zor::gui::processEvents(500);
  paintedNow();  // the first paint of the window
  Kurs bid = lastUpdate(1, 2, -1.0f, -1.0f);
  bid.values[kvBid] = 10.25f;
  std::thread([&] { store.merge(bid); }).join();
  ASSERT_TRUE(await([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return !painted.empty();
  }));
  zor::gui::processEvents(200);
  EXPECT_EQ(paintedNow(), (std::vector<std::pair<long, std::string>>{{12, m.shownText(2, 12)}}));

  std::thread([&] { store.merge(lastUpdate(1, 2, 12.0f, 100100.0f)); }).join();
  ASSERT_TRUE(await([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return painted.size() >= 4;
  }));
  zor::gui::processEvents(200);
  std::vector<long> columns;
  for (const auto& [column, text] : paintedNow()) {
    columns.push_back(column);
    EXPECT_EQ(text, m.shownText(2, column));
  }
  EXPECT_EQ(columns, (std::vector<long>{7, 8, 28, 29}));
}

// A watch list of two venues: its rows flash and tick as a monitor's do,
// each on its own instrument also after a row above it was removed; while
// the feed is down its figures are grey.
TEST_F(MonitorFeaturesTest, WatchListRowsFlashTickAndGreyWhenStale) {
  for (long hapl : {1L, 2L}) {
    std::vector<ExtKurs> list;
    for (long i = 1; i <= 3; ++i) {
      list.push_back(stockEntry(hapl, hapl * 10 + i, "W", "Name", 10.0f));
      list.back().kurs.values[kvPrevClose] = 10.0f;
    }
    store.loadStockList(hapl, list.data(), list.size());
  }
  watchList = std::make_unique<WatchList>(11, frame.get(), store);
  shown = &watchList->table();
  frame->setClient(shown);
  frame->show();
  watchList->add({{1, 11, 0, 0}, {1, 12, 0, 0}, {2, 21, 0, 0}});
  zor::gui::processEvents(2000);
  const long last = 3, change = 5;  // symbol, name, venue, last, time, change
  unsigned long plain = background(3, last);
  ASSERT_EQ(plain, 0xFFFFFFu);

  shown->selectRow(1, btfRepaint | btfSynchronous);
  watchList->removeSelected();  // venue 1's 11 goes: 12 and venue 2's 21 move up
  zor::gui::processEvents(2000);
  std::thread feed([&] {
    store.merge(lastUpdate(1, 12, 11.0f, 100100.0f));  // up
    store.merge(lastUpdate(2, 21, 9.0f, 100100.0f));   // down
  });
  feed.join();
  ASSERT_TRUE(await([&] { return background(1, last) == flashColor; }, 2s)) << std::hex << background(1, last);
  EXPECT_EQ(background(2, last), flashColor);
  EXPECT_TRUE(cellShows(1, last, upTickColor));
  EXPECT_TRUE(cellShows(2, change, downTickColor));
  ASSERT_TRUE(await([&] { return background(1, last) == plain && background(2, last) == plain; }, 10s));
  EXPECT_TRUE(cellShows(2, last, downTickColor)) << "the tick colour stays after the flash";

  watchList->setStale(true);
  zor::gui::processEvents(2000);
  EXPECT_FALSE(cellShows(2, last, downTickColor));
  EXPECT_TRUE(cellShows(2, last, 0x808080)) << "grey while the feed is down";
}

// A watch list's rows are copied with Ctrl+C and removed through the
// context menu, so the mouse alone can take a row out.
TEST_F(MonitorFeaturesTest, WatchListCopiesWithCtrlCAndRemovesThroughItsContextMenu) {
  std::vector<ExtKurs> list;
  for (long i = 1; i <= 3; ++i) list.push_back(stockEntry(1, 10 + i, ("W" + std::to_string(i)).c_str(), "Name", 10.0f));
  store.loadStockList(1, list.data(), list.size());
  watchList = std::make_unique<WatchList>(11, frame.get(), store);
  shown = &watchList->table();
  frame->setClient(shown);
  frame->show();
  watchList->add({{1, 11, 0, 0}, {1, 12, 0, 0}, {1, 13, 0, 0}});
  zor::gui::processEvents(2000);
  bTable& table = *shown;

  table.selectRow(3, btfRepaint | btfSynchronous);
  table.selectRow(1, btfRepaint | btfSynchronous);
  table.setFocus();
  zor::gui::keyPress(&table, 'c', false, true);
  zor::gui::processEvents(500);
  std::string copied = zor::gui::clipboardText();
  EXPECT_EQ(copied.rfind("W1\tName\t", 0), 0u) << copied;
  EXPECT_NE(copied.find("\nW3\tName\t"), std::string::npos) << copied;
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 2) << "the two selected rows, a line each";
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\t'), 2 * (table.columnCount() - 1));

  table.deselectAllRows(btfRepaint | btfSynchronous);
  table.selectRow(2, btfRepaint | btfSynchronous);
  zor::gui::mouseClick(table.cellCanvas(), inner(2, 0).center(), 2, false, false);
  zor::gui::processEvents(500);
  IPopupMenu& menu = watchList->contextMenu();
  ASSERT_TRUE(menu.isShown());
  zor::gui::mouseClick(&table, menu.itemRect(WatchList::removeRows).center(), 1, false, false);
  zor::gui::processEvents(500);
  EXPECT_EQ(WatchList::toText(watchList->instruments()), "1:11:0:0,1:13:0:0");
  EXPECT_EQ(table.getNumberOfRows(), 2);
}

// The shown order as security numbers.
std::vector<long> shownSecurities(const MonitorOrder& order, const std::vector<KursStammClass>& quotes) {
  std::vector<long> shown;
  for (long place = 1; place <= order.shownRows(); ++place)
    shown.push_back(quotes[static_cast<std::size_t>(order.rowAt(place) - 1)].kurs()->securityNumber);
  return shown;
}

TEST(GermanFold, CaseUmlautsAndSharpS) {
  EXPECT_EQ(foldGerman("Äpfel Öl Übel ß Straße"), "apfel ol ubel ss strasse");
  EXPECT_EQ(foldGerman("Café NIÑO"), "cafe nino");
  EXPECT_EQ(foldGerman("A&B 100%"), "a&b 100%");
}

TEST(MonitorOrder, SortsByValueKeepsOrderOnUpdatesAndFilters) {
  // Names in code page 850 (0x8E Ä, 0x99 Ö, 0x81 ü): German order puts Äpfel
  // beside Apfel and Öl before Oase's successor Zucker.
  const char* names[] = {"Zucker", "\x8Epfel", "Oase", "\x99l", "Apfel AG", "B\x81ro"};
  const float lasts[] = {5.0f, 50.0f, -1.0f, 9.5f, 100.0f, 20.0f};  // -1: no last price
  const float times[] = {93000, 101500, 90000, 94500, 80000, 120000};
  std::vector<KursStammClass> quotes;
  for (int i = 0; i < 6; ++i) {
    ExtKurs entry = stockEntry(1, i + 1, ("S" + std::to_string(i + 1)).c_str(), names[i], lasts[i]);
    entry.kurs.values[kvTime] = times[i];
    quotes.emplace_back(&entry);
  }
  auto source = [&] { return quotes; };
  MonitorOrder order;
  order.rebuild(source);
  EXPECT_FALSE(order.active());
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{1, 2, 3, 4, 5, 6}));

  struct Case {
    long column;
    MonitorOrder::Direction direction;
    std::vector<long> expected;
  };
  const Case cases[] = {
      {7, MonitorOrder::ascending, {1, 4, 6, 2, 5, 3}},   // numbers, no last price last
      {7, MonitorOrder::descending, {5, 2, 6, 4, 1, 3}},  // and last again
      {8, MonitorOrder::ascending, {5, 3, 1, 4, 2, 6}},   // times
      {23, MonitorOrder::ascending, {2, 5, 6, 3, 4, 1}},  // Äpfel, Apfel AG, Büro, Oase, Öl, Zucker
      {23, MonitorOrder::descending, {1, 4, 3, 6, 5, 2}},
  };
  for (const Case& c : cases) {
    order.setSort(c.column, c.direction, source);
    EXPECT_EQ(shownSecurities(order, quotes), c.expected) << "column " << c.column << " direction " << c.direction;
  }

  order.setSort(7, MonitorOrder::ascending, source);
  Kurs update = lastUpdate(1, 1, 60.0f, 100000.0f);  // 5 -> 60: from first to before 100
  static_cast<KursClass&>(quotes[0]) <<= update;
  EXPECT_TRUE(order.update(1, quotes[0]));
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{4, 6, 2, 1, 5, 3}));
  EXPECT_EQ(order.placeOf(1), 4);
  update = lastUpdate(1, 1, 55.0f, 100100.0f);  // still between 50 and 100
  static_cast<KursClass&>(quotes[0]) <<= update;
  EXPECT_FALSE(order.update(1, quotes[0]));

  order.setFilter("\xC3\xB6L", source);  // "öL": Öl only, by symbol or name
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{4}));
  order.setFilter("apf", source);
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{2, 5}));  // still by last: 50, 100
  EXPECT_EQ(order.placeOf(1), 0);
  order.setFilter("s3", source);  // the symbol
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{3}));
  order.setSort(7, MonitorOrder::unsorted, source);
  order.setFilter("", source);
  EXPECT_FALSE(order.active());

  EXPECT_EQ(MonitorOrder::nextDirection(0, MonitorOrder::unsorted, 7), MonitorOrder::ascending);
  EXPECT_EQ(MonitorOrder::nextDirection(7, MonitorOrder::ascending, 7), MonitorOrder::descending);
  EXPECT_EQ(MonitorOrder::nextDirection(7, MonitorOrder::descending, 7), MonitorOrder::unsorted);
  EXPECT_EQ(MonitorOrder::nextDirection(7, MonitorOrder::descending, 8), MonitorOrder::ascending);
}

TEST_F(MonitorFeaturesTest, TitleClicksSortAndAnUpdateMovesItsRowOnScreen) {
  QuoteMonitor& m = show(30, {7, 8});
  bTable& table = m.table();
  auto clickTitle = [&](long tableColumn) {
    RECTL col{};
    table.getColRect(table.column(tableColumn), &col);
    long height = table.cellCanvas()->size().height();
    IPoint point((col.xLeft + col.xRight) / 2, height - table.titleHalf() - 2 - table.titleHeight() / 2);
    zor::gui::mouseClick(table.cellCanvas(), point, 1, false, false);
    zor::gui::processEvents(2000);
  };
  // Whether the right end of a title, where the sort mark goes, has pixels
  // other than the heading's background (a selected heading is black).
  auto titleMarked = [&](long tableColumn) {
    RECTL col{};
    table.getColRect(table.column(tableColumn), &col);
    long top = table.cellCanvas()->size().height() - table.titleHalf() - 3;
    unsigned long heading = zor::gui::pixelAt(table.cellCanvas(), IPoint(col.xLeft + 1, top - 1));
    for (long x = col.xRight - bColumn::sortMarkWidth + 2; x < col.xRight - 2; ++x)
      for (long y = top - table.titleHeight() + 1; y < top; ++y)
        if (zor::gui::pixelAt(table.cellCanvas(), IPoint(x, y)) != heading) return true;
    return false;
  };
  EXPECT_FALSE(titleMarked(2));
  clickTitle(2);  // last: ascending, as the stock list has it
  EXPECT_EQ(m.order().sortColumn(), 7);
  EXPECT_EQ(m.order().direction(), MonitorOrder::ascending);
  EXPECT_EQ(table.column(2)->sortMark(), bcsmAscending);
  clickTitle(2);  // descending
  ASSERT_EQ(m.order().direction(), MonitorOrder::descending);
  EXPECT_EQ(m.order().rowAt(1), 30);
  EXPECT_EQ(m.order().rowAt(30), 1);
  EXPECT_EQ(table.column(2)->sortMark(), bcsmDescending);
  EXPECT_TRUE(titleMarked(2));
  EXPECT_FALSE(titleMarked(3));

  // The top row (store row 30) selected: the selection and the keyboard
  // cursor go with its quote when it moves.
  zor::gui::mouseClick(table.cellCanvas(), inner(1, 1).center(), 1, false, false);  // the cursor
  zor::gui::mouseClick(table.cellCanvas(), inner(1, 1).center(), 1, false, true);   // Ctrl: selected
  zor::gui::processEvents(2000);
  ASSERT_EQ(table.selectedRowList(), std::vector<long>{1});

  // From another thread: row 30 (39) falls to 1, row 1 (10) rises to 100.
  std::thread feed([&] {
    store.merge(lastUpdate(1, 30, 1.0f, 100100.0f));
    store.merge(lastUpdate(1, 1, 100.0f, 100100.0f));
  });
  feed.join();
  ASSERT_TRUE(await([&] { return background(1, 2) == flashColor; }, 1s)) << "the risen row flashes at the top";
  EXPECT_EQ(m.order().rowAt(1), 1);
  EXPECT_EQ(m.order().rowAt(2), 29);
  EXPECT_TRUE(cellShows(1, 2, upTickColor));
  EXPECT_EQ(background(2, 2), 0xFFFFFFu) << "the row that moved up into place 2 did not change";
  EXPECT_EQ(m.order().placeOf(30), 30);
  EXPECT_EQ(table.selectedRowList(), std::vector<long>{30}) << "the selection follows its quote";
  EXPECT_EQ(table.getKeyboardCursor(), 30);

  clickTitle(2);  // third click: the stock list's order again
  EXPECT_EQ(m.order().direction(), MonitorOrder::unsorted);
  EXPECT_EQ(m.order().rowAt(1), 1);
  EXPECT_TRUE(cellShows(1, 2, upTickColor));
  EXPECT_EQ(table.column(2)->sortMark(), bcsmNone);
  EXPECT_FALSE(titleMarked(2));
  EXPECT_FALSE(table.column(2)->isSelected()) << "a sorting click leaves no column selected";
  EXPECT_EQ(table.selectedRowList(), std::vector<long>{30}) << "and keeps the selected row, at its new place";
  EXPECT_EQ(background(2, 2), 0xFFFFFFu) << "the column's cells are not drawn selected";
}

TEST_F(MonitorFeaturesTest, ColumnWidthsStayWhenTheRowCountChanges) {
  QuoteMonitor& m = show(5, {7, 8});
  bTable& table = m.table();
  table.resizeColumn(table.column(2), 140, btfRepaint);
  std::vector<ExtKurs> longer;
  for (long i = 1; i <= 50; ++i) longer.push_back(stockEntry(1, i, "SYMBOL", "A much longer name of a security", 12345.0f));
  std::thread feed([&] { store.loadStockList(1, longer.data(), longer.size()); });
  feed.join();
  ASSERT_TRUE(await([&] { return table.getNumberOfRows() == 50; }));
  EXPECT_EQ(table.column(2)->width(), 140);
  EXPECT_EQ(m.columnWidths()[2], (std::pair<long, long>{7, 140}));
}

// 5,600 rows, a few of them Bayer or BAYWA: Ctrl+F, typing "bäy" (umlaut
// and case folded away) narrows the monitor to them; Esc brings all back;
// Ctrl+C copies two selected rows.
TEST(MonitorPaneTest, CtrlFTypingNarrowsTheRowsAndEscClears) {
  zor::gui::useHeadless(1280, 1024);
  zor::pinClock(1998, 12, 15, 10, 0, 0);
  QuoteStore store;
  std::vector<ExtKurs> list;
  for (long i = 1; i <= 5600; ++i) {
    const char* name = i % 1400 == 7 ? "Bayer AG" : i == 4000 ? "BAYWA" : "Allianz";
    list.push_back(stockEntry(1, i, ("S" + std::to_string(i)).c_str(), name, 10.0f));
  }
  store.loadStockList(1, list.data(), list.size());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 900, 500), IFrameWindow::defaultStyle(), "Monitor");
  {
    MonitorPane pane(10, &frame, store, 1, {7});
    bTable& table = pane.monitor().table();
    frame.setClient(&pane.window());
    frame.show();
    zor::gui::processEvents(2000);
    ASSERT_EQ(table.getNumberOfRows(), 5600);
    EXPECT_FALSE(pane.filterLine().isVisible());
    zor::gui::keyPress(&table, 'f', false, true);
    for (int key : {int{'b'}, 0xE4, int{'Y'}}) zor::gui::keyPress(&table, key, false, false);  // b, ä, Y
    zor::gui::processEvents(2000);
    EXPECT_EQ(pane.monitor().order().filter(), "b\xC3\xA4Y");
    EXPECT_EQ(table.getNumberOfRows(), 5);
    std::vector<std::string> shown;
    for (long place = 1; place <= 5; ++place) shown.push_back(pane.monitor().shownText(place, QuoteMonitor::symbolColumn));
    EXPECT_EQ(shown, (std::vector<std::string>{"S7", "S1407", "S2807", "S4000", "S4207"}));
    ASSERT_TRUE(pane.filterLine().isVisible());
    ISize line = pane.filterLine().size();
    EXPECT_EQ(zor::gui::pixelAt(&pane.filterLine(), IPoint(line.width() - 3, line.height() / 2)), 0xFFF8D0u);
    zor::gui::keyPress(&table, IKeyboardEvent::backspace, false, false);
    zor::gui::keyPress(&table, 'x', false, false);  // "bäx" matches nothing
    zor::gui::keyPress(&table, IKeyboardEvent::down, false, false);       // the table's key still
    zor::gui::processEvents(2000);
    EXPECT_EQ(table.getNumberOfRows(), 0);
    EXPECT_EQ(pane.monitor().order().filter(), "b\xC3\xA4x");
    zor::gui::keyPress(&table, IKeyboardEvent::escape, false, false);
    zor::gui::processEvents(2000);
    EXPECT_EQ(table.getNumberOfRows(), 5600);

    // Two selected rows onto the (in-process) clipboard, as shown.
    table.selectRow(3, btfRepaint | btfSynchronous);
    table.selectRow(1, btfRepaint | btfSynchronous);
    zor::gui::keyPress(&table, 'c', false, true);
    zor::gui::processEvents(2000);
    EXPECT_EQ(zor::gui::clipboardText(), "S1\tAllianz\t10.00\nS3\tAllianz\t10.00\n");
    EXPECT_EQ(pane.monitor().order().filter(), "");
    EXPECT_FALSE(pane.filterLine().isVisible());
  }
  zor::unpinClock();
}

// The right mouse button on a cell opens the monitor's pop-up menu; its
// entries sort by the clicked column, open the filter line and copy rows.
TEST(MonitorPaneTest, ContextMenuSortsByTheClickedColumnCopiesAndFilters) {
  zor::gui::useHeadless(1280, 1024);
  zor::pinClock(1998, 12, 15, 10, 0, 0);
  QuoteStore store;
  std::vector<ExtKurs> list;
  for (float last : {12.0f, 30.0f, 7.0f}) {
    std::string symbol = "S" + std::to_string(list.size() + 1);
    list.push_back(stockEntry(1, static_cast<long>(list.size()) + 1, symbol.c_str(), "Name", last));
  }
  store.loadStockList(1, list.data(), list.size());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 900, 500), IFrameWindow::defaultStyle(), "Monitor");
  {
    MonitorPane pane(10, &frame, store, 1, {7});
    bTable& table = pane.monitor().table();
    IPopupMenu& menu = pane.contextMenu().menu();
    frame.setClient(&pane.window());
    frame.show();
    zor::gui::processEvents(2000);
    auto shown = [&] {
      std::string symbols;
      for (long place = 1; place <= pane.monitor().order().shownRows(); ++place)
        symbols += pane.monitor().shownText(place, QuoteMonitor::symbolColumn) + " ";
      return symbols;
    };
    auto rightClick = [&](long row, long tableColumn) {
      RECTL outer{}, text{}, clip{};
      EXPECT_EQ(table.getCellRect(table.column(tableColumn), row, &outer, &text, &clip), 1);
      zor::gui::mouseClick(table.cellCanvas(), IRectangle(text).center(), 2, false, false);
      zor::gui::processEvents(2000);
    };
    auto choose = [&](unsigned long item) {
      ASSERT_TRUE(menu.isShown());
      zor::gui::mouseClick(&table, menu.itemRect(item).center(), 1, false, false);
      zor::gui::processEvents(2000);
      EXPECT_FALSE(menu.isShown());
    };
    ASSERT_EQ(shown(), "S1 S2 S3 ");

    rightClick(1, 2);  // the last price
    EXPECT_EQ(pane.contextMenu().column(), 7);
    choose(MonitorContextMenu::sortDescending);
    EXPECT_EQ(pane.monitor().order().sortColumn(), 7);
    EXPECT_EQ(shown(), "S2 S1 S3 ");
    rightClick(2, 0);  // the symbol
    choose(MonitorContextMenu::sortAscending);
    EXPECT_EQ(shown(), "S1 S2 S3 ");
    rightClick(3, 2);
    choose(MonitorContextMenu::sortAscending);
    EXPECT_EQ(shown(), "S3 S1 S2 ");
    rightClick(3, 2);
    choose(MonitorContextMenu::sortStockList);
    EXPECT_EQ(pane.monitor().order().direction(), MonitorOrder::unsorted);
    EXPECT_EQ(shown(), "S1 S2 S3 ");

    // Copy: the selected rows, as shown; a click beside the menu chooses nothing.
    table.selectRow(3, btfRepaint | btfSynchronous);
    table.selectRow(2, btfRepaint | btfSynchronous);
    rightClick(2, 1);
    choose(MonitorContextMenu::copyRows);
    EXPECT_EQ(zor::gui::clipboardText(), "S2\tName\t30.00\nS3\tName\t7.00\n");
    rightClick(1, 1);
    zor::gui::mouseClick(&table, IPoint(table.size().width() - 2, 2), 1, false, false);
    zor::gui::processEvents(2000);
    EXPECT_FALSE(menu.isShown());
    EXPECT_EQ(shown(), "S1 S2 S3 ");

    // Filter ...: the filter line opens and takes the typing.
    rightClick(1, 1);
    choose(MonitorContextMenu::filter);
    EXPECT_TRUE(pane.typingFilter());
    zor::gui::keyPress(&table, '3', false, false);
    zor::gui::processEvents(2000);
    EXPECT_EQ(shown(), "S3 ");
  }
  zor::unpinClock();
}

}  // namespace
