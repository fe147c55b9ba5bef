// The desktop frame headless: the default desktop, saving and a restart
// that brings back the same windows, places and fonts, one received-files
// window, the desktop files the open menu lists, commands from the menu and
// the font dialog.
#include "desk/quote_desk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "desk/monitor_window.h"
#include "desk_samples.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"
#include "views/monitor_context_menu.h"
#include "zor/gui_testing.h"

namespace {

namespace fs = std::filesystem;

// A fixture for one desk at a time over one store and one directory. makeDesk ends the desk before
// and starts the next on the same directory, which is how the tests below play a restart: the
// stores and the saved files stay, and the windows are made anew. layout and windowOfType read
// whichever desk is current, so a text taken before a restart can be compared with one taken after
// it.
class QuoteDeskTest : public ::testing::Test {
 protected:
  // The screen size is set before any window exists. The desk that makeDesk places at 20,40 with
  // 1200 by 900 reaches to 1220 and 940, which this screen still holds.
  void SetUp() override { zor::gui::useHeadless(1280, 1024); }
  // Close, let the events run, then destroy: the events that closing leaves behind are handled
  // while the desk object still exists. A test that never made a desk skips the first step, and
  // reset on an empty pointer does nothing.
  void TearDown() override {
    if (desk) desk->closeDesktop();
    zor::gui::processEvents(500);
    desk.reset();
  }
  // A second call destroys the desk of the first, so the reference returned earlier and every
  // window or table pointer taken from it must not be used afterwards. Tests keep strings and
  // numbers across the call, not pointers.
  QuoteDesk& makeDesk() {
    if (desk) desk->closeDesktop();
    zor::gui::processEvents(500);
    desk.reset();  // lets go of the desktop file before the next desktop takes it
    desk = std::make_unique<QuoteDesk>(data, dir.string());
    desk->moveSizeTo(IRectangle(IPoint(20, 40), ISize(1200, 900)));
    desk->show();
    return *desk;
  }
  // One line per document window: type, contents, place, state.
  std::string layout() {
    // Builds plain text, so the result outlives the windows it describes. Lines follow the order
    // of desktopChildren; two desktops give equal text only when their windows also come in the
    // same order.
    std::ostringstream out;
    for (DesktopChildWindow* child : desk->desktopChildren()) {
      auto* window = dynamic_cast<DeskWindow*>(child);
      if (!window) continue;
      // A maximised window is written with the place it returns to, not the area it fills now, so
      // a restart that lost that place would show as a difference.
      IRectangle r = window->isMaximized() ? window->mdiRestoreRect() : window->rect();
      out << window->type() << " " << window->contentsText() << " at " << desk->toUpperLeft(r)
          << (window->isMaximized() ? " maximised" : "") << "\n";
    }
    return out.str();
  }
  // Gives the first child of the type in desktopChildren's order, or null when there is none. With
  // two monitors open it cannot pick one by venue; tests that need a certain venue look at hapl
  // themselves.
  DeskWindow* windowOfType(long type) {
    for (DesktopChildWindow* child : desk->desktopChildren())
      if (child->type() == type) return dynamic_cast<DeskWindow*>(child);
    return nullptr;
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse. The directory comes first, so it outlives all that may use it; session needs quotes
  // and news, and data needs the four objects above it. The desk comes last because it works on
  // data.
  zor_test::TempDir temp{"zordesk_desk"};
  fs::path dir = temp.directory();
  QuoteStore quotes;
  NewsStore news;
  ReceivedFiles files{fs::temp_directory_path()};
  MarketSession session{quotes, news};  // never started: requests wait in its queue
  DeskData data{quotes, news, files, session};
  std::unique_ptr<QuoteDesk> desk;
};

}  // namespace

TEST_F(QuoteDeskTest, DefaultDesktopSavedAndBroughtBackByTheNextStart) {
  QuoteDesk& first = makeDesk();
  // The directory is new and holds no saved desktop, so start answers false and opens the four
  // default windows. The second start below finds the file and answers true.
  EXPECT_FALSE(first.start());
  zor::gui::processEvents(500);
  EXPECT_EQ(first.desktopChildren().size(), 4u);
  // The page number is the part of this window that must survive the restart; it shows in the
  // layout as "7 page 2001", 7 being the window's type.
  DeskWindowSettings page;
  page.page = 2001;
  DeskWindow* pageWindow = first.newWindow(newsPageType, page);
  DeskWindow* monitor = windowOfType(monitorType);
  DeskWindow* headlines = windowOfType(headlinesType);
  ASSERT_TRUE(pageWindow && monitor && headlines);
  pageWindow->moveSizeTo(IRectangle(IPoint(30, 40), ISize(400, 300)));
  IFont mono("DejaVu Sans Mono", 14);
  monitor->table()->setCellFont(&mono, btfRepaint);
  headlines->maximize();
  bTable& monitorTable = *monitor->table();
  // Moving table column 2 one place to the right turns 7,8 at the head of this monitor's column
  // list into 8,7. The other monitor is left alone and keeps 7,8, so the two expected texts below
  // differ there.
  monitorTable.shiftColumnRight(monitorTable.column(2));  // as a title drag does: last after time
  // Column 4 lies beyond the two that changed places, so its index means the same column before
  // and after the restart. 123 is the width looked for again at the end.
  monitorTable.resizeColumn(monitorTable.column(4), 123, btfRepaint);
  zor::gui::processEvents(500);
  auto widths = [](bTable& table) {
    std::vector<long> all;
    for (long i = 0; i < table.columnCount(); ++i) all.push_back(table.column(i)->width());
    return all;
  };
  // Widths and layout are taken as values here because makeDesk below destroys this desk, and
  // monitor, headlines and monitorTable with it.
  std::vector<long> widthsBefore = widths(monitorTable);
  std::string before = layout();
  ASSERT_TRUE(first.saveDesktop());
  ASSERT_TRUE(fs::exists(dir / "desktop.ini"));

  QuoteDesk& second = makeDesk();
  EXPECT_TRUE(second.start());
  zor::gui::processEvents(500);
  // layout now reads the second desk, while before was taken from the first. Type, contents,
  // place, maximised state and order are all compared by this one line.
  EXPECT_EQ(layout(), before);
  // Equal texts alone would also pass if both lacked a detail, so the parts that matter are looked
  // for by themselves: the page, the maximised window, and the columns and sorting of the
  // monitors.
  EXPECT_NE(before.find("7 page 2001"), std::string::npos);
  EXPECT_NE(before.find("maximised"), std::string::npos);
  EXPECT_NE(before.find("monitor 12 columns 7,8,29,28,12,14,11,4,5,6,0 sorted 28 descending"),
            std::string::npos)
      << "the default desktop's second monitor, its order kept by the restart";
  // Looked up anew, since the first desk's windows are gone. The equal layouts above show that the
  // windows kept their order, so the first monitor is again the one whose columns, widths and font
  // were changed.
  DeskWindow* reopened = windowOfType(monitorType);
  ASSERT_NE(reopened, nullptr);
  EXPECT_NE(before.find("monitor 2 columns 8,7,29,28,"), std::string::npos) << before;
  EXPECT_EQ(widths(*reopened->table()), widthsBefore);
  EXPECT_EQ(reopened->table()->column(4)->width(), 123);
  IFont* cellFont = reopened->table()->cellFont();
  EXPECT_EQ(cellFont->pointSize(), 14u);
  EXPECT_EQ(std::string(cellFont->name().c_str()), "DejaVu Sans Mono");
}

TEST_F(QuoteDeskTest, OneReceivedFilesWindowAndUnknownTypesSkipped) {
  QuoteDesk& desktop = makeDesk();
  // Asking for the window a second time gives back the same pointer instead of a second window.
  DeskWindow* files1 = desktop.newWindow(filesType);
  DeskWindow* files2 = desktop.newWindow(filesType);
  EXPECT_EQ(files1, files2);
  // The stream is a temporary that ends with this statement, so the text is written out and the
  // file closed before open reads it. The sections mix usable and unusable entries: type 99 yields
  // no window and does not stop the sections after it, and of the columns 7,x,99,8 only 7 and 8
  // are left.
  std::ofstream(dir / "desktop.ini")
      << "[DESKTOP]\nPosAndSize=20,40,1200,900\nMAXIMIZED=0\n"
      << "[WINDOW_1]\nType=99\nPosAndSize=0,0,300,200\n"
      << "[WINDOW_2]\nType=3\nPosAndSize=0,0,300,200\n"
      << "[WINDOW_3]\nType=8\nPosAndSize=10,10,300,200\nHapl=12\nColumns=7,x,99,8\n"
      << "SortColumn=23\nSortDirection=-1\nFilter=Bäy\n";
  ASSERT_TRUE(desktop.open((dir / "desktop.ini").c_str()));
  zor::gui::processEvents(500);
  std::string opened = layout();
  EXPECT_EQ(desktop.desktopChildren().size(), 2u) << opened;
  // The blank after "7,8" is part of the check: it shows that the column list ends there, so
  // neither x nor 99 left anything behind.
  EXPECT_NE(opened.find("8 monitor 12 columns 7,8 "), std::string::npos)
      << opened;  // unusable columns dropped
  // Sort column 23 is kept although it is not among the columns shown, -1 reads back as
  // descending, and the filter's umlaut passes through the file unchanged.
  EXPECT_NE(opened.find("columns 7,8 sorted 23 descending filter \"Bäy\""), std::string::npos) << opened;
}

TEST_F(QuoteDeskTest, MenuCommandsSaveAsNewDesktopAndListTheDesktopFiles) {
  QuoteDesk& desktop = makeDesk();
  desktop.newWindow(headlinesType);
  // Two .ini files that are no desktops lie in the same directory; neither may turn up in
  // desktopFiles below.
  std::ofstream(dir / "settings.ini") << "[Monitor]\n";
  std::ofstream(dir / "other.ini") << "[X]\n";
  // The plain save goes first, so desktop.ini exists when the new desktop is made. That one
  // becomes desktop2.ini and is from then on the file the desk uses, as desktopFileName shows.
  desktop.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdSave));
  desktop.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdSaveAsNew));
  zor::gui::processEvents(500);
  EXPECT_TRUE(fs::exists(dir / "desktop2.ini"));
  EXPECT_EQ(std::string(desktop.desktopFileName().c_str()), (dir / "desktop2.ini").string());
  EXPECT_EQ(desktop.desktopFiles(), (std::vector<std::string>{"desktop.ini", "desktop2.ini"}));

  // A monitor command carries its venue in its number: cmdNewMonitorFirst + 13 opens venue 13.
  // start was not called, so there are no default monitors and the one found below must come from
  // this command.
  desktop.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdNewMonitorFirst + 13));
  desktop.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdTileTotally));
  zor::gui::processEvents(500);
  DeskWindow* monitor = windowOfType(monitorType);
  ASSERT_NE(monitor, nullptr);
  ASSERT_NE(monitor->quoteMonitor(), nullptr);
  EXPECT_EQ(monitor->quoteMonitor()->hapl(), 13);
}

TEST_F(QuoteDeskTest, KursmonitorMenuListsEveryVenueTheStoreHasGroupedByKind) {
  QuoteDesk& desktop = makeDesk();
  IMenuBar& menu = desktop.menu();
  EXPECT_TRUE(menu.containsItem(QuoteDesk::cmdNewMonitorFirst + 12));  // before any quote: the usual venues
  // The marketd venues: more than a submenu can show at once.
  const long venues[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                         18, 22, 24, 30, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
                         47, 52, 53, 54, 60, 64, 65, 66, 67, 68, 69, 70, 75, 79, 95};
  for (long hapl : venues) {
    // Odd venues arrive as a stock list and even ones as a single feed update, so venue 1 and
    // venue 2 reach the store by different ways and both must be listed.
    ExtKurs entry = stockEntry(hapl, 1000 + hapl, "SYM", "Name", 10.0f);
    if (hapl % 2)
      quotes.loadStockList(hapl, &entry, 1);
    else
      quotes.merge(entry.kurs);  // a venue known from the feed only
  }
  // Called after the store is filled, so that the menu is made from the venues it holds now and no
  // longer from the usual ones of the first check.
  desktop.listVenues();
  for (long hapl : venues) EXPECT_TRUE(menu.containsItem(QuoteDesk::cmdNewMonitorFirst + hapl)) << hapl;
  // Group items have consecutive numbers starting here. The 47 venues give four groups, +0 to +3,
  // and the missing item at +4 shows that there is no fifth.
  const unsigned long domestic = QuoteDesk::cmdVenueGroupFirst;
  EXPECT_EQ(std::string(menu.itemText(domestic).c_str()), "Aktien Inland");
  EXPECT_EQ(std::string(menu.itemText(domestic + 3).c_str()), "Renten, Devisen, Indizes");
  EXPECT_FALSE(menu.containsItem(domestic + 4));

  // A venue chosen from its group opens its monitor; the group item itself
  // holds a submenu and is no command.
  EXPECT_FALSE(desktop.sendEvent(wmCommand, domestic));
  desktop.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdNewMonitorFirst + 69));
  zor::gui::processEvents(500);
  DeskWindow* monitor = windowOfType(monitorType);
  ASSERT_NE(monitor, nullptr);
  ASSERT_NE(monitor->quoteMonitor(), nullptr);
  EXPECT_EQ(monitor->quoteMonitor()->hapl(), 69);
}

TEST(VenueGroups, FlatUpToTheLimitThenByKindAndLongKindsSplit) {
  // Below the limit all venues stay in one group, sorted and without repeats: 15, 2, 12, 2 becomes
  // 2, 12, 15.
  EXPECT_EQ(groupVenues({15, 2, 12, 2}).size(), 1u);
  EXPECT_EQ(groupVenues({15, 2, 12, 2}).front().venues, (std::vector<long>{2, 12, 15}));
  // Eleven venues exceed the limit of 4, so they are grouped by kind, with at most 3 in a group.
  // The seven foreign ones need three groups and are spread as 2, 2 and 3, not 3, 3 and 1: 22 and
  // 24 first, 36, 37 and 47 last, with 34 and 35 between. Only a kind that was split gets a number
  // in its title. Groups follow the kinds, not the venue numbers, so venue 1 comes last.
  std::vector<VenueGroup> groups = groupVenues({2, 3, 10, 22, 24, 34, 35, 36, 37, 1, 47}, 4, 3);
  std::vector<std::string> titles;
  for (const VenueGroup& group : groups) titles.push_back(group.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Aktien Inland", "Aktien Ausland (1)", "Aktien Ausland (2)",
                                              "Aktien Ausland (3)", "Optionen und Terminkontrakte"}));
  EXPECT_EQ(groups[1].venues, (std::vector<long>{22, 24}));
  EXPECT_EQ(groups[3].venues, (std::vector<long>{36, 37, 47}));
  EXPECT_EQ(groups[4].venues, (std::vector<long>{1}));
}

namespace {
// Chooses DejaVu Sans 16 in the font dialog the desk opens for the command,
// as a person does with the keys, and presses OK.
void chooseDejaVuSans16(QuoteDesk& desktop, unsigned long command) {
  // The dialog has to be worked while the command that opened it is still being handled on the
  // test's own thread, so the keys and the click come from a second thread, started before the
  // command is sent.
  std::thread user([] {
    IFontDialog* dialog = nullptr;
    // The condition also stores the dialog it finds, so the pointer is set once the wait succeeds.
    zor_test::waitFor([&] { return (dialog = IFontDialog::activeDialog()) != nullptr; }, 10);
    // ASSERT returns from the function it stands in, here the lambda. If no dialog came, the
    // thread ends and the lines below never use a null pointer.
    ASSERT_NE(dialog, nullptr);
    zor::gui::keyPress(dialog->faceList(), IKeyboardEvent::home, false, false);  // DejaVu Sans
    // Home first makes the outcome independent of the size the dialog starts with. From 6, eight
    // steps down the list reach 16; the count depends on the sizes the list offers and must change
    // with them.
    zor::gui::keyPress(dialog->sizeList(), IKeyboardEvent::home, false, false);  // 6
    for (int i = 0; i < 8; ++i) zor::gui::keyPress(dialog->sizeList(), IKeyboardEvent::down, false, false);
    zor::gui::mouseClick(dialog->okButton(), IPoint(5, 5), 1, false, false);
  });
  desktop.sendEvent(wmCommand, command);
  // The thread must be joined before the function returns, since destroying a std::thread that is
  // still joinable ends the program. After this line the choice has been made and the caller may
  // look at the new font.
  user.join();
}
}  // namespace

// A bigger cell font widens the columns so that every value is shown whole:
// a monitor's measured texts, and the fixed columns of the headlines.
TEST_F(QuoteDeskTest, CellFontFromTheDialogRefitsTheColumnsToTheNewFont) {
  QuoteDesk& desktop = makeDesk();
  // One long name with a higher price and one short entry give columns texts of different length,
  // so a width fitted to the wrong row would be too small for the other.
  std::vector<ExtKurs> list = {stockEntry(12, 1, "WIDE", "Weser Versicherung SE", 448.60f),
                               stockEntry(12, 2, "SMALL", "Saar Verkehr SE", 7.02f)};
  quotes.loadStockList(12, list.data(), list.size());
  DeskWindowSettings venue;
  venue.hapl = 12;
  DeskWindow* monitor = desktop.newWindow(monitorType, venue);
  ASSERT_NE(monitor, nullptr);
  zor::gui::processEvents(500);
  // The font command names no window; it goes to the monitor just opened. The same call further
  // down reaches the headlines, which were opened last by then.
  chooseDejaVuSans16(desktop, QuoteDesk::cmdCellFont);
  const IFont& font = *monitor->table()->cellFont();
  EXPECT_EQ(font.pointSize(), 16u);
  // Each column the monitor shows is checked by its id against the text the store gives for both
  // rows. Rows count from 1 here, whereas column(0) below is the first column.
  for (auto [id, width] : monitor->quoteMonitor()->monitor().columnWidths())
    for (long row = 1; row <= 2; ++row) {
      IString text = quotes.text(12, row, static_cast<int>(id));
      EXPECT_GE(width, font.textWidth(text.c_str())) << "column " << id << " \"" << text << "\"";
    }

  DeskWindow* headlines = desktop.newWindow(headlinesType);
  ASSERT_NE(headlines, nullptr);
  zor::gui::processEvents(500);
  bColumn* time = headlines->table()->column(0);
  // A copy, not a reference: the command below changes the table's font, and the small one is
  // still needed for the check that follows.
  const IFont before = *headlines->table()->cellFont();
  // The starting condition for the last check: the time fits before the change, so a column that
  // is too narrow afterwards could only come from a missing refit.
  ASSERT_LE(before.textWidth("10:10:16"), time->width());  // whole in the small font
  chooseDejaVuSans16(desktop, QuoteDesk::cmdCellFont);
  EXPECT_GE(time->width(), headlines->table()->cellFont()->textWidth("10:10:16"));
}

// Rows of two venues' monitors through Monitor → Zur Watchlist hinzufügen
// into one watch list, saved and brought back by the next start; Delete
// removes the selected row.
TEST_F(QuoteDeskTest, WatchListOfTwoVenuesSurvivesARestartAndDeleteRemovesARow) {
  for (long hapl : {2L, 12L}) {
    std::vector<ExtKurs> list;
    for (long i = 1; i <= 5; ++i)
      list.push_back(
          stockEntry(hapl, hapl * 100 + i, ("W" + std::to_string(hapl * 100 + i)).c_str(), "Name", 10.0f));
    quotes.loadStockList(hapl, list.data(), list.size());
  }
  QuoteDesk& first = makeDesk();
  for (long hapl : {2L, 12L}) {
    DeskWindowSettings settings;
    settings.hapl = hapl;
    DeskWindow* monitor = first.newWindow(monitorType, settings);
    ASSERT_NE(monitor, nullptr);
    zor::gui::processEvents(500);
    bTable* rows = monitor->table();
    ASSERT_NE(rows, nullptr);
    // The lists hold five entries in order, so row 2 is security 202 for venue 2 and 1202 for
    // venue 12. For venue 12, row 4 is selected as well, and the earlier selection stays: both
    // 1202 and 1204 are added.
    rows->selectRow(2, btfRepaint | btfSynchronous);
    if (hapl == 12) rows->selectRow(4, btfRepaint | btfSynchronous);
    // The command works on the active monitor, so the focus is set and its events are handled
    // before it is sent.
    monitor->setFocus();
    zor::gui::processEvents(500);
    first.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdAddToWatchList));
    zor::gui::processEvents(500);
  }
  DeskWindow* list = windowOfType(watchListType);
  ASSERT_NE(list, nullptr);
  // Each entry starts with venue and security number. Both commands filled the same list, in the
  // order they were sent: one row from venue 2, then two from venue 12.
  EXPECT_EQ(list->contentsText(), "watch list 2:202:0:0,12:1202:0:0,12:1204:0:0");
  // Where the rows went: the list is the front window, the bar says how many.
  EXPECT_EQ(first.documentWindows().front(), list);
  // The notice counts the rows of the last command only: 2 for venue 12, although the list holds 3
  // by now.
  EXPECT_EQ(first.statusBar().notice(), "2 Zeilen zur Watchlist hinzugefügt");
  // Two monitors are open and windowOfType would give just the first of them, so venue 12 is found
  // by its hapl.
  DeskWindow* monitor12 = nullptr;
  for (DesktopChildWindow* child : first.desktopChildren())
    if (auto* window = dynamic_cast<DeskWindow*>(child);
        window && window->quoteMonitor() && window->quoteMonitor()->hapl() == 12)
      monitor12 = window;
  ASSERT_NE(monitor12, nullptr);
  // The same two rows are still selected. Adding them again changes nothing: the notice reports 0
  // added and 2 already there, and the list stays at 3 rows.
  monitor12->setFocus();
  zor::gui::processEvents(500);
  first.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdAddToWatchList));
  EXPECT_EQ(first.statusBar().notice(), "0 Zeilen zur Watchlist hinzugefügt (2 schon darin)");
  bTable* filled = list->table();
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->getNumberOfRows(), 3);
  ASSERT_TRUE(first.saveDesktop());

  QuoteDesk& second = makeDesk();
  EXPECT_TRUE(second.start());
  zor::gui::processEvents(500);
  // The old pointer went with the first desk. The quotes belong to the fixture and are still
  // loaded, so the restored list can show all its rows.
  list = windowOfType(watchListType);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->contentsText(), "watch list 2:202:0:0,12:1202:0:0,12:1204:0:0");
  bTable* shown = list->table();
  ASSERT_NE(shown, nullptr);
  bTable& table = *shown;
  ASSERT_EQ(table.getNumberOfRows(), 3);
  table.setFocus();
  // Row 2 is 12:1202. Once it is deleted, 2:202 and 12:1204 keep their order and two rows are
  // left.
  table.selectRow(2, btfRepaint | btfSynchronous);
  zor::gui::keyPress(&table, IKeyboardEvent::deleteKey, false, false);
  zor::gui::processEvents(500);
  EXPECT_EQ(list->contentsText(), "watch list 2:202:0:0,12:1204:0:0");
  EXPECT_EQ(table.getNumberOfRows(), 2);
}

// The context menu's "Zur Watchlist hinzufügen" in a monitor that is not the
// active one adds that monitor's selected rows.
TEST_F(QuoteDeskTest, ContextMenuAddsTheClickedMonitorsRowsToTheWatchList) {
  for (long hapl : {2L, 12L}) {
    std::vector<ExtKurs> list;
    for (long i = 1; i <= 5; ++i)
      list.push_back(
          stockEntry(hapl, hapl * 100 + i, ("W" + std::to_string(hapl * 100 + i)).c_str(), "Name", 10.0f));
    quotes.loadStockList(hapl, list.data(), list.size());
  }
  QuoteDesk& tiled = makeDesk();
  std::vector<DeskWindow*> monitors;
  for (long hapl : {2L, 12L}) {
    DeskWindowSettings settings;
    settings.hapl = hapl;
    monitors.push_back(tiled.newWindow(monitorType, settings));
    ASSERT_NE(monitors.back(), nullptr);
    zor::gui::processEvents(500);
  }
  // Side by side, both monitors are visible, so the inactive one can be clicked without first
  // being brought to the front.
  tiled.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdTileVertically));
  monitors.back()->setFocus();  // venue 12 active, venue 2 beside it
  zor::gui::processEvents(500);
  DeskWindow& back = *monitors.front();
  bTable& rows = *back.table();
  // Row 3 of venue 2 is security 203. Nothing is selected in the active monitor of venue 12, so a
  // command that went there by mistake could not produce the expected entry.
  rows.selectRow(3, btfRepaint | btfSynchronous);
  RECTL outer{}, text{}, clip{};
  // The click below needs a point inside the cell; the centre of its text rectangle serves. A
  // result of 1 means that the rectangles were filled in.
  ASSERT_EQ(rows.getCellRect(rows.column(0), 3, &outer, &text, &clip), 1);
  // Button 2 opens the context menu at the cell; the later click with button 1 chooses from it.
  zor::gui::mouseClick(rows.cellCanvas(), IRectangle(text).center(), 2, false, false);
  zor::gui::processEvents(500);
  ASSERT_NE(back.quoteMonitor(), nullptr);
  IPopupMenu* menu = back.quoteMonitor()->contextMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isShown());
  zor::gui::mouseClick(&rows, menu->itemRect(MonitorContextMenu::addToWatchList).center(), 1, false, false);
  zor::gui::processEvents(500);
  DeskWindow* list = windowOfType(watchListType);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->contentsText(), "watch list 2:203:0:0");
}

// Ctrl+K in a monitor opens the search; keys type, Enter opens the venue's
// monitor at the row, Ctrl+Enter adds to the watch list, the note names the
// venues still loading.
TEST_F(QuoteDeskTest, SearchFromCtrlKOpensTheMonitorAtTheRowAndAddsToTheWatchList) {
  std::vector<ExtKurs> list;
  for (long i = 1; i <= 40; ++i)
    list.push_back(stockEntry(12, 500 + i, ("S" + std::to_string(i)).c_str(), "Name", 10.0f));
  // Forty entries come before this one, so it is row 41, far enough down that the monitor has to
  // scroll to show it.
  list.push_back(stockEntry(12, 999, "BMW", "Bayerische Motoren Werke", 80.0f));
  quotes.loadStockList(12, list.data(), list.size());
  std::vector<ExtKurs> other = {stockEntry(2, 1, "A", "Alpha", 10.0f)};
  quotes.loadStockList(2, other.data(), other.size());
  QuoteDesk& frame = makeDesk();
  DeskWindowSettings settings;
  settings.hapl = 2;
  DeskWindow* venue2 = frame.newWindow(monitorType, settings);
  ASSERT_NE(venue2, nullptr);
  zor::gui::processEvents(500);

  // The last argument of keyPress is Ctrl, as it is for the Ctrl+Enter further down.
  zor::gui::keyPress(venue2->table()->cellCanvas(), 'k', false, true);
  zor::gui::processEvents(500);
  SearchPrompt* search = frame.searchPrompt();
  ASSERT_NE(search, nullptr);
  const std::string loading = search->noteText();
  EXPECT_NE(loading.find("lädt noch 10 von 10"), std::string::npos) << loading;
  quotes.loadStockList(47, nullptr, 0);  // a venue the server has nothing of: answered all the same
  zor::gui::processEvents(200);
  EXPECT_NE(search->noteText().find("lädt noch 9 von 10"), std::string::npos) << search->noteText();
  // Typed in small letters, the text is found in the name "Bayerische Motoren Werke", not in the
  // symbol BMW. No other entry contains it, hence exactly one match.
  for (char key : std::string("bayer")) zor::gui::keyPress(search, key, false, false);
  ASSERT_EQ(search->matches().size(), 1u);
  EXPECT_EQ(search->matches()[0].entry->symbol, "BMW");
  EXPECT_NE(search->matchText(search->matches()[0]).find("80"), std::string::npos);

  zor::gui::keyPress(search, IKeyboardEvent::enter, false, true);  // Ctrl+Enter: added, the search stays
  zor::gui::processEvents(500);
  DeskWindow* watch = windowOfType(watchListType);
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->contentsText(), "watch list 12:999:0:0");
  ASSERT_EQ(frame.searchPrompt(), search);

  // Without Ctrl the same key opens the monitor and ends the search, so searchPrompt gives null
  // afterwards. Venue 12 had no monitor yet; the front window is the one made for it.
  zor::gui::keyPress(search, IKeyboardEvent::enter, false, false);
  zor::gui::processEvents(500);
  EXPECT_EQ(frame.searchPrompt(), nullptr);
  std::vector<IWindow*> front = frame.documentWindows();
  ASSERT_FALSE(front.empty());
  auto* shown = dynamic_cast<DeskWindow*>(front.front());
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->quoteMonitor(), nullptr);
  EXPECT_EQ(shown->quoteMonitor()->hapl(), 12);
  // Selection and keyboard cursor must both stand on row 41, so that keys pressed next go on from
  // the row that was found.
  EXPECT_EQ(shown->table()->selectedRowList(), std::vector<long>{41});
  EXPECT_EQ(shown->table()->getKeyboardCursor(), 41);
  EXPECT_GT(shown->table()->firstVisibleRow(), 1);  // scrolled to it

  // Again for venue 2's open monitor: brought to the front, no second one.
  frame.openSearch();
  zor::gui::processEvents(200);
  ASSERT_NE(frame.searchPrompt(), nullptr);
  frame.searchPrompt()->type("alpha");
  frame.searchPrompt()->choose(SearchPrompt::Choice::open);
  zor::gui::processEvents(500);
  // Comparing the pointers shows that the monitor opened at the start of the test was used again.
  EXPECT_EQ(dynamic_cast<DeskWindow*>(frame.documentWindows().front()), venue2);
  EXPECT_EQ(venue2->table()->selectedRowList(), std::vector<long>{1});
}

// Neu -> Watchlist makes further lists, each named in its title; a rename
// through the prompt and the instruments come back after a restart; an
// instrument of a venue without quotes keeps its row and names the venue
// ("unbekannt" for a number no venue has); the venue column fits its texts.
TEST_F(QuoteDeskTest, NamedWatchListsRenamedAndRestoredWithVenuesNotLoaded) {
  std::vector<ExtKurs> list = {stockEntry(2, 201, "W201", "Name", 10.0f),
                               stockEntry(2, 202, "W202", "Name", 11.0f)};
  quotes.loadStockList(2, list.data(), list.size());
  QuoteDesk& first = makeDesk();
  first.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdNewWatchList));
  first.sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdNewWatchList));
  zor::gui::processEvents(300);
  std::vector<DeskWindow*> lists;
  for (DesktopChildWindow* child : first.desktopChildren())
    if (auto* window = dynamic_cast<DeskWindow*>(child); window && window->watchList())
      lists.push_back(window);
  ASSERT_EQ(lists.size(), 2u);
  // The feed never started here: the titles also say "(veraltet)".
  std::set<std::string> titles = {lists[0]->text().c_str(), lists[1]->text().c_str()};
  EXPECT_EQ(titles, (std::set<std::string>{"Watchlist (veraltet)", "Watchlist 2 (veraltet)"}));
  DeskWindow* second =
      std::string(lists[0]->text().c_str()) == "Watchlist 2 (veraltet)" ? lists[0] : lists[1];
  // Three cases in one list: a venue with quotes, a known venue without any, and the number 999
  // that belongs to no venue.
  second->watchList()->add({{2, 201, 0, 0}, {10, 7, 0, 0}, {999, 8, 0, 0}});

  WatchList& named = *second->watchList();
  named.table().sendEvent(wmCommand, static_cast<unsigned long>(WatchList::renameList));
  NamePrompt* prompt = named.renamePrompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->typedText(), "Watchlist 2");
  // Two backspaces take away the "2" and the blank before it. Typing " Märkte" after the remaining
  // "Watchlist" gives the title expected below.
  for (int i = 0; i < 2; ++i) zor::gui::keyPress(prompt, IKeyboardEvent::backspace, false, false);
  prompt->type(" Märkte");
  prompt->accept();
  zor::gui::processEvents(300);
  EXPECT_EQ(std::string(second->text().c_str()), "Watchlist Märkte (veraltet)");

  const TableText shown = second->shownTable();
  ASSERT_EQ(shown.rows.size(), 3u);  // none vanished
  std::vector<std::string> venues;   // the third column
  for (const auto& row : shown.rows) venues.push_back(row[2]);
  EXPECT_FALSE(venues[1].empty());
  EXPECT_NE(venues[1], "unbekannt");  // a known venue not loaded: its name
  EXPECT_EQ(venues[2], "unbekannt");
  const long venueWidth = named.table().column(2)->width();
  EXPECT_LT(venueWidth, 140);  // fitted, not the fixed width of before
  EXPECT_GT(venueWidth, 20);
  // The search's Ctrl+Enter goes into the front-most of the lists (the
  // one made later here).
  second->setFocus();
  zor::gui::processEvents(200);
  first.openSearch();
  ASSERT_NE(first.searchPrompt(), nullptr);
  // The symbol is W202; small letters find it as well.
  first.searchPrompt()->type("w202");
  first.searchPrompt()->choose(SearchPrompt::Choice::addToWatchList);
  zor::gui::processEvents(200);
  // The new entry goes to the end, and the two rows whose venues have no quotes are still in their
  // places.
  EXPECT_EQ(second->contentsText(), "watch list 2:201:0:0,10:7:0:0,999:8:0:0,2:202:0:0");
  // Adding to the watch list leaves the search open, so it is closed here before the desktop is
  // saved.
  first.searchPrompt()->close();
  zor::gui::processEvents(200);
  ASSERT_TRUE(first.saveDesktop());

  QuoteDesk& again = makeDesk();
  EXPECT_TRUE(again.start());
  zor::gui::processEvents(300);
  // Keyed by title, so the order in which the windows come back does not matter. The renamed list
  // must return under its new name, and the empty one must return too, with nothing after "watch
  // list ".
  std::map<std::string, std::string> restored;
  for (DesktopChildWindow* child : again.desktopChildren())
    if (auto* window = dynamic_cast<DeskWindow*>(child); window && window->watchList())
      restored[window->text().c_str()] = window->contentsText();
  EXPECT_EQ(restored,
            (std::map<std::string, std::string>{
                {"Watchlist (veraltet)", "watch list "},
                {"Watchlist Märkte (veraltet)", "watch list 2:201:0:0,10:7:0:0,999:8:0:0,2:202:0:0"}}));
}
