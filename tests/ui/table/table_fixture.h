// Shared fixture of the table tests: a headless 600 x 400 table in a frame,
// a cell painter that can mark rows and fail on purpose, a recording table
// handler, and helpers that read pixels at the rectangles getCellRect gives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zor/gui_testing.h"
#include "zor/zoruil.h"

// Paints cells with the default painter; marked rows are filled red, and
// with `declineAll` the painter draws nothing and returns 0.
class TestPainter : public bTablePaintHandler {
 public:
  std::set<long> redRows;
  bool declineAll = false;
  std::string text;  // drawn in every cell when set
  long calls = 0;

  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    ++calls;
    if (declineAll) return 0;
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    if (redRows.count(row)) gc.setFillColor(IColor::red).fillRectangle(cellRect);
    if (!text.empty()) gc.drawString(text.c_str(), textRect.bottomLeft());
    return 1;
  }
};

class RecordingHandler : public bTableHandler {
 public:
  std::vector<long> rows;
  std::vector<bColumn*> columns;
  int selectionChanges = 0;
  void rowClicked(IMouseClickEvent&, long row) override { rows.push_back(row); }
  void columnClicked(IMouseClickEvent&, bColumn* column) override { columns.push_back(column); }
  void selectionChanged() override { ++selectionChanges; }
};

class TableTest : public ::testing::Test {
 protected:
  static constexpr long kWidth = 600;
  static constexpr long kHeight = 400;

  void SetUp() override { zor::gui::useHeadless(1280, 1024); }

  // Makes the table (style bits) with `columns` columns titled "A", "B", ...
  // and `rows` rows, shown in a frame, painted and idle.
  bTable& make(long style, int columns = 4, long rows = 0) {
    TearDown();
    frame = std::make_unique<IFrameWindow>(1, nullptr, nullptr, IRectangle(0, 0, 800, 600),
                                           IFrameWindow::defaultStyle(), "Table");
    client = std::make_unique<ICanvas>(9, frame.get(), frame.get());
    frame->setClient(client.get());
    table = std::make_unique<bTable>(10, client.get(), client.get(), IRectangle(0, 0, kWidth, kHeight),
                                     static_cast<int>(style));
    painter.handleEventsFor(table.get());
    handler.handleEventsFor(table.get());
    static const char* titles[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    for (int i = 0; i < columns; ++i) cols.push_back(table->addColumn(titles[i % 12], nullptr, 0));
    if (rows > 0) table->setnRows(rows, btfRepaint);
    frame->show();
    settle();
    return *table;
  }

  void TearDown() override {
    table.reset();
    client.reset();
    frame.reset();
    cols.clear();
  }

  static void settle() { ASSERT_TRUE(zor::gui::processEvents(10000)); }

  IRectangle rect(bColumn* column, long row, int which) const {
    RECTL outer{}, inner{}, clip{};
    EXPECT_EQ(table->getCellRect(column, row, &outer, &inner, &clip), 1) << "row " << row;
    return IRectangle(which == 0 ? outer : which == 1 ? inner : clip);
  }
  // The colour shown in the middle of a cell's inner (text) rectangle.
  unsigned long cellColor(bColumn* column, long row) const {
    return zor::gui::pixelAt(table->cellCanvas(), rect(column, row, 1).center());
  }
  IPoint cellPoint(bColumn* column, long row) const { return rect(column, row, 1).center(); }
  // A point on the heading of a column.
  IPoint headingPoint(bColumn* column) const {
    RECTL col{};
    table->getColRect(column, &col);
    long height = table->cellCanvas()->size().height();
    return IPoint((col.xLeft + col.xRight) / 2, height - table->titleHalf() - 2 - table->titleHeight() / 2);
  }
  void click(const IPoint& point, int button = 1, bool shift = false, bool ctrl = false) {
    zor::gui::mouseClick(table->cellCanvas(), point, button, shift, ctrl);
    settle();
  }
  void scroll(bool vertical, IScrollEvent::ScrollMoveType type, long newPosition = 0) {
    unsigned long bar = vertical ? 3 : 2;
    unsigned long p1 = bar | (static_cast<unsigned long>(type) << 32);
    table->sendEvent(vertical ? wmVScroll : wmHScroll, p1, static_cast<unsigned long>(newPosition));
    settle();
  }

  static constexpr unsigned long kBlack = 0x000000, kWhite = 0xFFFFFF, kPaleGray = 0xCCCCCC, kRed = 0xFF0000;

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICanvas> client;
  std::unique_ptr<bTable> table;
  TestPainter painter;
  RecordingHandler handler;
  std::vector<bColumn*> cols;
};
