// The table on a real X server: what its cells show on the screen when
// their texts do not fit, and clicks in the strip above the headings.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tests/support/real_display.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui_testing.h"
#include "zor/zoruil.h"

using zor::ui::CellAlignment;
using zor_test::RealDisplay;
using zor_test::ScreenRect;

namespace {
void pump() { zor::gui::processEvents(5); }

const std::string kTexts[2][2] = {{"176.13", "Bürogebäude Holding"}, {"9.5", "AG"}};

// Draws the texts through drawCellText (price right, name left) and keeps
// where each cell's text went.
struct Painter : bTablePaintHandler {
  std::map<std::pair<long, int>, IRectangle> textRects;
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    int which = column->title() == IString("Kurs") ? 0 : 1;
    if (row < 1 || row > 2) return 1;
    textRects[{row, which}] = textRect;
    zor::ui::drawCellText(gc, textRect, kTexts[row - 1][which],
                          which == 0 ? CellAlignment::right : CellAlignment::left);
    return 1;
  }
};

class RealTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing = RealDisplay::missingTools(true);
    if (!missing.empty()) GTEST_SKIP() << missing;
    RealDisplay& display = RealDisplay::start(true);
    ASSERT_TRUE(display.ok()) << display.error();
    frame = std::make_unique<IFrameWindow>(1, nullptr, nullptr, IRectangle(100, 300, 600, 700),
                                           IFrameWindow::defaultStyle(), "ZorTable");
    client = std::make_unique<ICanvas>(9, frame.get(), frame.get());
    frame->setClient(client.get());
    table = std::make_unique<bTable>(10, client.get(), client.get(), IRectangle(IPoint(), client->size()),
                                     btsRowSelect);
    painter.handleEventsFor(table.get());
    price = table->addColumn("Kurs", nullptr, 0);
    name = table->addColumn("Name", nullptr, 0);
    table->setnRows(2, 1);
    table->resizeColumn(price, 40, 0);
    table->resizeColumn(name, 80, 0);
    frame->show();
    x = zor_test::findWindow("ZorTable", pump);
    ASSERT_NE(x, 0UL);
    zor_test::pumpFor(200, pump);
  }
  void TearDown() override {
    table.reset();
    client.reset();
    frame.reset();
  }
  ScreenRect onScreen(const IRectangle& r) const {
    IPoint topLeft = IWindow::mapPoint(IPoint(r.left(), r.top()), table->cellCanvas(), frame.get());
    ScreenRect s = zor_test::windowOnScreen(x);
    return {s.x + static_cast<int>(topLeft.x()), s.y + static_cast<int>(frame->size().height() - topLeft.y()),
            static_cast<int>(r.width()), static_cast<int>(r.height())};
  }
  // Whether the screen shows exactly `shown` in the cell, drawn as a cell
  // of the table draws its text (white ground, black text, the cell font).
  bool cellShows(long row, int which, const std::string& shown, CellAlignment alignment) {
    zor_test::pumpFor(150, pump);
    IRectangle r = painter.textRects.at({row, which});
    IGraphicContext expected(r.size());
    expected.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), r.size()));
    expected.setFont(*table->cellFont()).setPenColor(IColor::black);
    expected.setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignBaseline);
    IRectangle local(IPoint(), r.size());
    long width = expected.font().textWidth(shown.c_str());
    long left = alignment == CellAlignment::right ? local.right() - width : 0;
    expected.drawString(shown.c_str(), IPoint(left, 2));
    zor_test::Screenshot shot = zor_test::screenshot();
    ScreenRect s = onScreen(r);
    long differing = 0;
    for (int yy = 0; yy < s.height; ++yy)
      for (int xx = 0; xx < s.width; ++xx)
        if (shot.at(s.x + xx, s.y + yy) != expected.pixel(IPoint(xx, r.height() - 1 - yy))) ++differing;
    return differing == 0;
  }

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICanvas> client;
  std::unique_ptr<bTable> table;
  Painter painter;
  bColumn* price = nullptr;
  bColumn* name = nullptr;
  unsigned long x = 0;
};
}  // namespace

// A bigger font: a price that no longer fits shows "###", never its last
// digits; a name is cut with an ellipsis; texts that fit show whole; the
// fitted widths make every text whole again.
TEST_F(RealTable, TextsThatDoNotFitAreMarkedNeverCutSilently) {
  IFont big("DejaVu Sans", 16);
  table->setCellFont(&big, 1);
  zor_test::pumpFor(200, pump);
  ASSERT_LT(table->cellFont()->textWidth("176.13"), 80);
  ASSERT_GT(table->cellFont()->textWidth("176.13"), 39);
  long room = painter.textRects.at({1, 0}).width();
  std::string marks = zor::ui::fittedCellText(*table->cellFont(), "176.13", room, CellAlignment::right);
  EXPECT_EQ(marks.find_first_not_of('#'), std::string::npos);
  EXPECT_TRUE(cellShows(1, 0, marks, CellAlignment::right)) << "the price is not shown as " << marks;
  EXPECT_TRUE(cellShows(2, 0, "9.5", CellAlignment::right));
  std::string cut = zor::ui::fittedCellText(*table->cellFont(), kTexts[0][1],
                                            painter.textRects.at({1, 1}).width(), CellAlignment::left);
  EXPECT_EQ(cut.substr(cut.size() - 3), "…");
  EXPECT_TRUE(cellShows(1, 1, cut, CellAlignment::left));
  EXPECT_TRUE(cellShows(2, 1, "AG", CellAlignment::left));

  table->resizeColumn(price, zor::ui::cellWidthFor(*table->cellFont(), {kTexts[0][0], kTexts[1][0]}), 1);
  table->resizeColumn(name, zor::ui::cellWidthFor(*table->cellFont(), {kTexts[0][1], kTexts[1][1]}), 1);
  EXPECT_TRUE(cellShows(1, 0, "176.13", CellAlignment::right));
  EXPECT_TRUE(cellShows(1, 1, kTexts[0][1], CellAlignment::left));
}

// Clicks in the thin strip above the headings (easily hit when aiming at a
// heading) leave the split between fixed and scrolling columns alone.
TEST_F(RealTable, ClicksInTheStripAboveTheHeadingsLeaveTheSplit) {
  long top = table->cellCanvas()->size().height() - 2;
  for (bColumn* column : {price, name}) {
    RECTL r{};
    table->getColRect(column, &r);
    ScreenRect s = onScreen(IRectangle(IPoint((r.xLeft + r.xRight) / 2, top), ISize(1, 1)));
    zor_test::click(s.x, s.y, 1, pump);
    zor_test::pumpFor(100, pump);
    EXPECT_EQ(table->getFixer(), 0);
  }
}

// The keyboard cursor shows: a frame around its row, black on a plain row
// and white on a selected one; it follows the cursor.
TEST_F(RealTable, TheKeyboardCursorIsDrawn) {
  auto leftEdge = [&](long row) {
    zor_test::pumpFor(150, pump);
    IRectangle r = painter.textRects.at({row, 0});
    ScreenRect s = onScreen(IRectangle(IPoint(1, r.bottom()), IPoint(2, r.top())));  // the frame's left side
    return zor_test::screenshot().at(s.x, s.centreY());
  };
  EXPECT_EQ(leftEdge(1), 0xFFFFFFu) << "a cursor before there is one";
  table->keyboardCursorDown(0);
  EXPECT_EQ(leftEdge(1), 0x000000u);
  EXPECT_EQ(leftEdge(2), 0xFFFFFFu);
  table->keyboardCursorDown(0);
  EXPECT_EQ(leftEdge(1), 0xFFFFFFu);
  EXPECT_EQ(leftEdge(2), 0x000000u);
  table->selectRow(2, 1);
  EXPECT_EQ(leftEdge(2), 0xFFFFFFu) << "on a selected (black) row the frame is white";
}
