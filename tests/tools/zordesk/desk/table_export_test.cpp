// Datei -> Exportieren headless: the bytes of the file for the front
// monitor, watch list and headlines, both separator choices, names with a
// quote or a semicolon, the default directory, and exports that fail
// without touching what was there; Ctrl+C of a whole column.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "desk/monitor_window.h"
#include "desk/quote_desk.h"
#include "desk_samples.h"
#include "tests/support/temp_dir.h"
#include "zor/gui/iclipboard.h"
#include "zor/gui_testing.h"

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark. The export tests expect these three bytes in front of the header row,
// so a file without them fails the comparison.
const std::string bom = "\xEF\xBB\xBF";

// Binary mode keeps each \r\n as it was written, so the line ends are compared too. A file that
// cannot be opened gives an empty string, which then fails the caller's comparison.
std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class TableExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::gui::useHeadless(1280, 1024);
    // The name in CP850, as the server sends it.
    std::vector<ExtKurs> list = {stockEntry(2, 201, "MUE", "M\x81ller \"Bau\"; AG", 12.5f),
                                 stockEntry(2, 202, "SAP", "SAP SE", 101.25f)};
    // \x81 is the ü of code page 850. The expected files hold it as UTF-8, so each test that
    // exports this name also covers the conversion.
    quotes.loadStockList(2, list.data(), list.size());
    desk = std::make_unique<QuoteDesk>(data, settings.string());
    desk->moveSizeTo(IRectangle(IPoint(20, 40), ISize(1200, 900)));
    desk->show();
  }
  // The windows are closed first and the events this leaves are worked off while the desk still
  // exists; only then is it destroyed.
  void TearDown() override {
    desk->closeDesktop();
    zor::gui::processEvents(500);
    desk.reset();
  }
  // A monitor of venue 2 showing symbol, name and last, in front.
  void openMonitor() {
    DeskWindowSettings monitorSettings;
    monitorSettings.hapl = 2;
    DeskWindow* window = desk->newWindow(monitorType, monitorSettings);
    ASSERT_NE(window, nullptr);
    // Only the last price is chosen here; symbol and name come in front of it by themselves, which
    // makes three columns in the export. The focus then brings the window to the front, where
    // exportFrontTable looks for its table.
    window->quoteMonitor()->monitor().setColumns({kvLast});
    window->setFocus();
    zor::gui::processEvents(500);
  }
  void chooseSeparators(const char* name) {
    // The stream is a temporary, closed at the end of the statement, so the setting is on disk
    // before the next export. It replaces whatever settings.ini held.
    std::ofstream(settings / "settings.ini") << "[Export]\nSeparators=" << name << "\n";
  }

  // The order of the members matters: settings is taken from temp, data refers to the stores and
  // the session, and desk comes last so that it is destroyed before what it uses.
  zor_test::TempDir temp{"zordesk_export"};
  fs::path settings = temp.directory();
  zor_test::TempDir documents{"zordesk_documents"};
  QuoteStore quotes;
  NewsStore news;
  ReceivedFiles files{fs::temp_directory_path()};
  MarketSession session{quotes, news};  // never started
  DeskData data{quotes, news, files, session};
  std::unique_ptr<QuoteDesk> desk;
};

}  // namespace

TEST_F(TableExportTest, MonitorWrittenWithEitherSeparatorChoice) {
  openMonitor();
  const fs::path out = documents.directory() / "kurse.csv";
  // An empty string means success; otherwise the result is the reason as text.
  ASSERT_EQ(desk->exportFrontTable(out.string()), "");
  // The name is quoted because it holds the separator and quotes, and each inner quote is doubled.
  // 12.5 is written with two decimals as 12,50.
  EXPECT_EQ(fileBytes(out), bom +
                                "Symbol;Name;Letzter\r\n"
                                "MUE;\"Müller \"\"Bau\"\"; AG\";12,50\r\n"
                                "SAP;SAP SE;101,25\r\n");
  EXPECT_EQ(desk->statusBar().notice(), "2 Zeilen exportiert nach " + out.string());

  // Changed while the desk is running: the next export has to take up the new choice without a
  // restart.
  chooseSeparators("comma");
  ASSERT_EQ(desk->exportFrontTable(out.string()), "");
  EXPECT_EQ(fileBytes(out), bom +
                                "Symbol,Name,Letzter\r\n"
                                "MUE,\"Müller \"\"Bau\"\"; AG\",12.50\r\n"
                                "SAP,SAP SE,101.25\r\n");
  // Written whole: nothing but the file is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(documents.directory()), fs::directory_iterator()), 1);
}

TEST_F(TableExportTest, PromptFromTheMenuWritesANamedFileInTheDocumentsDirectory) {
  ::setenv("XDG_DOCUMENTS_DIR", documents.directory().c_str(), 1);
  openMonitor();
  desk->sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdExport));
  zor::gui::processEvents(200);
  NamePrompt* prompt = desk->exportPrompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->typedText(), "export.csv");
  // Ten backspaces, one for each character of "export.csv".
  for (int i = 0; i < 10; ++i) zor::gui::keyPress(prompt, IKeyboardEvent::backspace, false, false);
  prompt->type("Kurse \"neu\"; 1.csv");
  // One key, but two bytes in UTF-8. The single backspace below must remove both, or half a
  // character would stay in the file name.
  zor::gui::keyPress(prompt, 0xE4, false, false);  // ä, taken back whole
  EXPECT_EQ(prompt->typedText(), "Kurse \"neu\"; 1.csvä");
  zor::gui::keyPress(prompt, IKeyboardEvent::backspace, false, false);
  zor::gui::keyPress(prompt, IKeyboardEvent::enter, false, false);
  zor::gui::processEvents(500);
  ::unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(desk->exportPrompt(), nullptr);
  const std::string bytes = fileBytes(documents.directory() / "Kurse \"neu\"; 1.csv");
  // 21 is the header's 19 characters plus \r\n.
  EXPECT_EQ(bytes.substr(0, bom.size() + 21), bom + "Symbol;Name;Letzter\r\n");
}

TEST_F(TableExportTest, WatchListAndHeadlinesExportWhatTheyShow) {
  openMonitor();
  DeskWindow* monitor =
      desk->documentWindows().empty() ? nullptr : dynamic_cast<DeskWindow*>(desk->documentWindows().front());
  ASSERT_NE(monitor, nullptr);
  // Rows count from 1, so this is SAP, the second entry of the list loaded in SetUp.
  monitor->table()->selectRow(2, btfRepaint | btfSynchronous);
  desk->sendEvent(wmCommand, static_cast<unsigned long>(QuoteDesk::cmdAddToWatchList));
  zor::gui::processEvents(500);
  const fs::path out = documents.directory() / "liste.csv";
  ASSERT_EQ(desk->exportFrontTable(out.string()), "");
  const std::string list = fileBytes(out);
  // The leading \r\n ties the match to the start of a line. MUE must be missing, since only the
  // selected row was added.
  EXPECT_NE(list.find("\r\nSAP;SAP SE;"), std::string::npos) << list;
  EXPECT_EQ(list.find("MUE"), std::string::npos) << list;

  news.addHeadlines({{2001, "15.12.2026", "10:15:00", "Lorenz Logistik; Gewinn \"verdoppelt\""}});
  desk->newWindow(headlinesType, {})->setFocus();
  zor::gui::processEvents(500);
  ASSERT_EQ(desk->exportFrontTable(out.string()), "");
  EXPECT_EQ(
      fileBytes(out),
      bom + "Zeit;Seite;Schlagzeile\r\n10:15:00;2001;\"Lorenz Logistik; Gewinn \"\"verdoppelt\"\"\"\r\n");
}

TEST_F(TableExportTest, FailedExportSaysWhyAndLeavesTheOldFile) {
  openMonitor();
  const fs::path out = documents.directory() / "alt.csv";
  std::ofstream(out) << "old";
  EXPECT_NE(desk->exportFrontTable((documents.directory() / "missing" / "alt.csv").string()), "");
  // Only the start of the notice is compared; the reason follows it.
  EXPECT_EQ(desk->statusBar().notice().rfind("Export fehlgeschlagen: ", 0), 0u);
  EXPECT_EQ(desk->exportFrontTable(documents.directory().string() + "/"), "kein Dateiname");
  EXPECT_EQ(fileBytes(out), "old");
}

TEST_F(TableExportTest, CtrlCOfAWholeColumnCopiesItWithItsTitle) {
  openMonitor();
  auto* monitor = dynamic_cast<DeskWindow*>(desk->documentWindows().front());
  ASSERT_NE(monitor, nullptr);
  bTable& table = *monitor->table();
  // Columns count from 0, unlike rows: 2 is the price, after symbol and name.
  table.selectColumn(table.column(2), btfRepaint);  // as a click on its title does
  zor::gui::keyPress(&table, 'c', false, true);
  EXPECT_EQ(zor::gui::clipboardText(), "Letzter\r\n12,50\r\n101,25\r\n");
  setClipboardSeparators(CsvSeparators::commaAndDecimalPoint);
  table.selectColumn(table.column(1), btfRepaint);
  zor::gui::keyPress(&table, 'c', false, true);
  // The choice is set through a free function and not through the fixture, so it is put back
  // before the next copy and for later tests.
  setClipboardSeparators(CsvSeparators::semicolonAndDecimalComma);
  EXPECT_EQ(zor::gui::clipboardText(), "Name\r\n\"Müller \"\"Bau\"\"; AG\"\r\nSAP SE\r\n");
  // Rows selected again: the rows as before, tab-separated.
  table.deselectAllColumns(btfRepaint);
  table.selectRow(2, btfRepaint | btfSynchronous);
  zor::gui::keyPress(&table, 'c', false, true);
  // A row copy ends in a bare \n and keeps the decimal point, although decimal comma is the choice
  // in force; the separators apply to whole columns only.
  EXPECT_EQ(zor::gui::clipboardText(), "SAP\tSAP SE\t101.25\n");
}
