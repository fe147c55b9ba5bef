// The column chooser of a quote monitor, headless on the desktop: opened from
// the context menu and the Monitor menu, driven with synthesised clicks and
// keys; OK changes the monitor's table (and the next start shows the same),
// every other way out changes nothing; closing the monitor closes it.
#include "views/column_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "desk/monitor_window.h"
#include "desk/quote_desk.h"
#include "desk_samples.h"
#include "tests/support/temp_dir.h"
#include "views/monitor_context_menu.h"
#include "zor/gui_testing.h"

namespace {

namespace fs = std::filesystem;

class ColumnChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::gui::useHeadless(1280, 1024);
    loadStockList(quotes, {.hapl = 2, .count = 5, .firstSecurity = 201, .symbol = "C", .firstLast = 11.0f});
  }
  void TearDown() override {
    if (desk) desk->closeDesktop();
    zor::gui::processEvents(500);
    desk.reset();
  }
  // A desktop with one monitor of venue 2 (the default columns), in front.
  DeskWindow& openMonitor() {
    if (desk) desk->closeDesktop();
    zor::gui::processEvents(500);
    desk = std::make_unique<QuoteDesk>(data, dir.string());
    desk->moveSizeTo(IRectangle(IPoint(20, 40), ISize(1200, 900)));
    desk->show();
    DeskWindowSettings venue;
    venue.hapl = 2;
    DeskWindow* window = desk->newWindow(monitorType, venue);
    EXPECT_NE(window, nullptr);
    zor::gui::processEvents(500);
    return *window;
  }
  DeskWindow* monitorWindow() {
    for (DesktopChildWindow* child : desk->desktopChildren())
      if (child->type() == monitorType) return dynamic_cast<DeskWindow*>(child);
    return nullptr;
  }
  // Display column -> width, and the titles, of the table's columns in order.
  static std::map<long, long> widths(bTable& table) {
    std::map<long, long> all;
    for (long i = 0; i < table.columnCount(); ++i)
      if (bColumn* column = table.column(i)) all[QuoteMonitor::columnOf(column)] = column->width();
    return all;
  }
  static std::vector<std::string> titles(bTable& table) {
    std::vector<std::string> all;
    for (long i = 0; i < table.columnCount(); ++i)
      if (bColumn* column = table.column(i)) all.emplace_back(column->title().c_str());
    return all;
  }
  static long indexOf(const ColumnChooser& chooser, long column) {
    for (std::size_t i = 0; i < chooser.entries().size(); ++i)
      if (chooser.entries()[i].column == column) return static_cast<long>(i);
    return -1;
  }
  static void click(IWindow& window, const IPoint& at) {
    zor::gui::mouseClick(&window, at, 1, false, false);
    zor::gui::processEvents(200);
  }
  static void clickLineText(ColumnChooser& chooser, long index) {
    click(chooser.list(), IPoint(chooser.boxRect(index).right() + 40, chooser.lineRect(index).center().y()));
  }

  zor_test::TempDir temp{"zordesk_chooser"};
  fs::path dir = temp.directory();
  QuoteStore quotes;
  NewsStore news;
  ReceivedFiles files{fs::temp_directory_path()};
  MarketSession session{quotes, news};  // never started
  DeskData data{quotes, news, files, session};
  std::unique_ptr<QuoteDesk> desk;
};

}  // namespace

// Untick "Zeit", tick "WKN" with Space, move "Veränd. %" up, OK: the table
// shows exactly the chosen columns in the list's order, kept columns keep
// their widths, and the saved desktop brings the same columns back.
TEST_F(ColumnChooserTest, ContextMenuChoiceChangesTheTableAndSurvivesARestart) {
  DeskWindow& window = openMonitor();
  bTable* shown = window.table();
  ASSERT_NE(shown, nullptr);
  bTable& table = *shown;
  table.resizeColumn(table.column(2), 97, btfRepaint);  // "Letzter", as a border drag leaves it
  zor::gui::processEvents(200);
  std::map<long, long> before = widths(table);

  RECTL outer{}, text{}, clip{};
  ASSERT_EQ(table.getCellRect(table.column(3), 2, &outer, &text, &clip), 1);
  zor::gui::mouseClick(table.cellCanvas(), IRectangle(text).center(), 2, false, false);
  zor::gui::processEvents(200);
  ASSERT_TRUE(window.quoteMonitor()->contextMenu()->isShown());
  click(table, window.quoteMonitor()->contextMenu()->itemRect(MonitorContextMenu::chooseColumns).center());
  ColumnChooser* chooser = desk->columnChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(std::string(chooser->titleText().c_str()), "Spalten");
  EXPECT_TRUE(chooser->isFor(window.quoteMonitor()->monitor()));
  ASSERT_EQ(chooser->entries().size(), QuoteMonitor::choosableColumns().size());
  EXPECT_EQ(chooser->chosenColumns(), QuoteMonitor::defaultColumns())
      << "chosen first, in the monitor's order";
  for (std::size_t i = QuoteMonitor::defaultColumns().size(); i < chooser->entries().size(); ++i)
    EXPECT_FALSE(chooser->entries()[i].chosen);
  EXPECT_EQ(indexOf(*chooser, QuoteMonitor::symbolColumn), -1);
  EXPECT_EQ(indexOf(*chooser, QuoteMonitor::nameColumn), -1);

  click(chooser->list(), chooser->boxRect(indexOf(*chooser, 8)).center());  // untick "Zeit"
  clickLineText(*chooser, indexOf(*chooser, 21));                           // select "WKN" ...
  EXPECT_FALSE(chooser->entries()[static_cast<std::size_t>(indexOf(*chooser, 21))].chosen)
      << "a line click only selects";
  zor::gui::keyPress(&chooser->list(), IKeyboardEvent::space, false, false);  // ... and tick it
  clickLineText(*chooser, indexOf(*chooser, 28));
  click(chooser->upButton(), IPoint(5, 5));  // "Veränd. %" before "Veränderung"
  zor::gui::processEvents(200);
  EXPECT_EQ(chooser->chosenColumns(), (std::vector<long>{7, 28, 29, 12, 14, 11, 4, 5, 6, 0, 21}));
  click(chooser->okButton(), IPoint(5, 5));
  EXPECT_EQ(desk->columnChooser(), nullptr);

  std::vector<long> chosen{7, 28, 29, 12, 14, 11, 4, 5, 6, 0, 21};
  EXPECT_EQ(window.quoteMonitor()->monitor().columns(), chosen);
  std::vector<std::string> expected{"Symbol", "Name"};
  for (long column : chosen) expected.emplace_back(HaPlColumnId(column).asString(-1).c_str());
  EXPECT_EQ(titles(table), expected);
  std::map<long, long> after = widths(table);
  for (auto [column, width] : after) {
    if (before.count(column)) {
      EXPECT_EQ(width, before[column]) << "column " << column;
    }
  }
  EXPECT_EQ(after[7], 97);
  EXPECT_GE(after[21], table.column(12)->querySize()) << "the new column fits its title";
  EXPECT_EQ(window.quoteMonitor()->monitor().shownText(1, 21), "201");

  ASSERT_TRUE(desk->saveDesktop());
  desk->closeDesktop();
  zor::gui::processEvents(500);
  desk = std::make_unique<QuoteDesk>(data, dir.string());
  desk->show();
  ASSERT_TRUE(desk->start());
  zor::gui::processEvents(500);
  DeskWindow* restored = monitorWindow();
  ASSERT_NE(restored, nullptr);
  bTable* restoredTable = restored->table();
  ASSERT_NE(restoredTable, nullptr);
  EXPECT_EQ(restored->quoteMonitor()->monitor().columns(), chosen);
  EXPECT_EQ(titles(*restoredTable), expected);
  EXPECT_EQ(widths(*restoredTable), after);
}

// Every way out but OK and Enter leaves the monitor as it was.
TEST_F(ColumnChooserTest, OnlyOKAndEnterChangeTheMonitor) {
  enum class Way { okButton, enter, cancelButton, escape, closeFrame };
  for (Way way : {Way::okButton, Way::enter, Way::cancelButton, Way::escape, Way::closeFrame}) {
    DeskWindow& window = openMonitor();
    desk->sendEvent(wmCommand,
                    static_cast<unsigned long>(QuoteDesk::cmdChooseColumns));  // Monitor → Spalten ...
    ColumnChooser* chooser = desk->columnChooser();
    ASSERT_NE(chooser, nullptr);
    zor::gui::keyPress(&chooser->list(), IKeyboardEvent::down, false, false);
    zor::gui::keyPress(&chooser->list(), IKeyboardEvent::space, false, false);  // untick "Zeit"
    zor::gui::processEvents(200);
    switch (way) {
      case Way::okButton:
        click(chooser->okButton(), IPoint(5, 5));
        break;
      case Way::enter:
        zor::gui::keyPress(&chooser->list(), IKeyboardEvent::enter, false, false);
        break;
      case Way::cancelButton:
        click(chooser->cancelButton(), IPoint(5, 5));
        break;
      case Way::escape:
        zor::gui::keyPress(&chooser->list(), IKeyboardEvent::escape, false, false);
        break;
      case Way::closeFrame:
        chooser->close();
        break;
    }
    zor::gui::processEvents(200);
    EXPECT_EQ(desk->columnChooser(), nullptr) << static_cast<int>(way);
    bool applied = way == Way::okButton || way == Way::enter;
    std::vector<long> expected = QuoteMonitor::defaultColumns();
    if (applied) expected.erase(expected.begin() + 1);
    EXPECT_EQ(window.quoteMonitor()->monitor().columns(), expected) << static_cast<int>(way);
  }
}

// With nothing chosen OK is disabled (Enter does nothing either); the
// chooser goes with its monitor's window.
TEST_F(ColumnChooserTest, NothingChosenKeepsItOpenAndClosingTheMonitorClosesIt) {
  DeskWindow& window = openMonitor();
  desk->chooseColumns();
  ColumnChooser* chooser = desk->columnChooser();
  ASSERT_NE(chooser, nullptr);
  for (std::size_t i = 0; i < QuoteMonitor::defaultColumns().size(); ++i)
    chooser->toggle(static_cast<long>(i));
  zor::gui::processEvents(200);
  EXPECT_FALSE(chooser->okButton().isEnabled());
  click(chooser->okButton(), IPoint(5, 5));
  zor::gui::keyPress(&chooser->list(), IKeyboardEvent::enter, false, false);
  zor::gui::processEvents(200);
  ASSERT_EQ(desk->columnChooser(), chooser);
  EXPECT_EQ(window.quoteMonitor()->monitor().columns(), QuoteMonitor::defaultColumns());

  window.close();
  zor::gui::processEvents(500);
  EXPECT_EQ(monitorWindow(), nullptr);
  EXPECT_EQ(desk->columnChooser(), nullptr);
}

// setColumns takes each display column once, after the fixed two; a monitor
// restored with a column that has no text still shows it.
TEST_F(ColumnChooserTest, SetColumnsSkipsRepeatsTheFixedColumnsAndUnknownIds) {
  DeskWindow& window = openMonitor();
  QuoteMonitor& monitor = window.quoteMonitor()->monitor();
  monitor.setColumns({8, 8, 22, 99, -1, 27, 7});
  EXPECT_EQ(monitor.columns(), (std::vector<long>{8, 27, 7}));
  EXPECT_EQ(QuoteMonitor::columnOf(window.table()->column(0)), QuoteMonitor::symbolColumn);
  EXPECT_EQ(QuoteMonitor::columnOf(window.table()->column(1)), QuoteMonitor::nameColumn);
  desk->chooseColumns();
  ColumnChooser* chooser = desk->columnChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->chosenColumns(), (std::vector<long>{8, 27, 7}));
  EXPECT_EQ(chooser->entries().size(), QuoteMonitor::choosableColumns().size() + 1);
}
