// MonitorWindow: the quote monitor window's title, keys and report lines.
#include "desk/monitor_window.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "desk/desk_commands.h"
#include "desk/desk_report.h"
#include "desk/window_kinds.h"

namespace {

// A filter is a few words typed into one line: a longer one read from a
// desktop file (edited, or hostile) is cut to this many bytes.
constexpr std::size_t maxFilterBytes = 256;

// A window made without a profile starts unfiltered.
std::string filterFromSettings(Profile* profile) {
  if (!profile) return {};
  std::string filter = profile->getElementWithKey("Filter", IString()).c_str();
  if (filter.size() <= maxFilterBytes) return filter;
  std::fprintf(stderr, "zordesk: a monitor's filter of %zu bytes is cut to its first %zu\n", filter.size(),
               maxFilterBytes);
  std::size_t cut = maxFilterBytes;
  // filter[cut] is the first byte dropped. While it is a UTF-8 continuation byte (10xxxxxx), the
  // cut moves back to the character's lead byte, which is then dropped too. With a two-byte
  // character at bytes 255 and 256, cut goes from 256 to 255 and 255 bytes remain. The index is in
  // range because the filter is longer than 256 bytes here.
  while (cut > 0 && (static_cast<unsigned char>(filter[cut]) & 0xC0) == 0x80)
    --cut;  // not inside a character
  return filter.substr(0, cut);
}

// The "Columns" format that columnsFromText reads back, such as "3,7,9"; an empty list gives "",
// which is read back as the venue's default set.
std::string columnsText(const std::vector<long>& columns) {
  std::string text;
  for (long column : columns) text += (text.empty() ? "" : ",") + std::to_string(column);
  return text;
}

// The chosen display columns, or the default set when the text names none
// that can be shown (display columns without the fixed symbol and name):
// the venue's default set.
std::vector<long> columnsFromText(const std::string& text, long hapl) {
  std::vector<long> columns;
  std::istringstream in(text);
  std::string field;
  while (std::getline(in, field, ',')) {
    char* end = nullptr;
    long column = std::strtol(field.c_str(), &end, 10);
    // The whole field must be a number: "" fails because strtol consumed nothing, "12x" because
    // text is left over. A bad field is skipped alone, so the good ones around it still count.
    if (end == field.c_str() || *end != '\0' || !QuoteMonitor::isDisplayColumn(column)) continue;
    if (column == QuoteMonitor::symbolColumn || column == QuoteMonitor::nameColumn) continue;
    columns.push_back(column);
  }
  return columns.empty() ? QuoteMonitor::defaultColumnsOf(hapl) : columns;
}

// Saving under a key prefix goes through Font, while the table hands out an IFont. The assignment
// through IFont& replaces the base part of the new Font with the table's font before it is
// written.
void saveFont(Profile& profile, const char* name, const IFont& current) {
  Font font(nullptr, name, current.name().c_str(), current.pointSize(), 0);
  static_cast<IFont&>(font) = current;
  font.save(&profile, name);
}

// Applies a font saved under "<name>Charset", if there is one.
template <typename Apply>
void loadFont(Profile& profile, const char* name, const IFont& current, Apply apply) {
  // An empty or absent charset key means no font was saved, and the table keeps the one it has.
  if (profile.getElementWithKey((std::string(name) + "Charset").c_str(), IString()).length() == 0) return;
  Font font(&profile, name, current.name().c_str(), current.pointSize(), 0);
  apply(font);
}

}  // namespace

// The stale marker's callback uses m_monitor and m_title, so the class must declare both before
// the marker: members are initialised in declaration order, whatever the order of this list. The
// marker follows the feed's link, not the session's, since quotes arrive over the feed.
MonitorWindow::MonitorWindow(const DeskContext& desk, const char* appName, long hapl,
                             std::vector<long> columns)
    : DeskWindow(&desk.frame, monitorType, appName),
      m_pane(nextDeskWindowId(), this, desk.data.quotes, hapl, std::move(columns)),
      m_monitor(m_pane.monitor()),
      m_title("Kurse " + std::string(HaPlId(hapl).asString(-3).c_str())),
      m_staleMarker(*this, desk.data.session.feed().link(), [this](bool stale) { markStale(stale); }) {
  setClient(&m_pane.window());
  // The desktop's command acts on the front window: this one comes first.
  DeskCommands& commands = desk.commands;
  // The menu callbacks run long after this constructor. Capturing the reference binds to the
  // DeskCommands object itself, not to the local name, so that object must outlive the window.
  m_pane.contextMenu().setAddToWatchList([this, &commands] {
    setFocus();
    commands.postAddToWatchList();
  });
  m_pane.contextMenu().setChooseColumns([this, &commands] {
    setFocus();
    commands.postChooseColumns();
  });
  // The first selected row's instrument, else the keyboard cursor's.
  m_pane.contextMenu().setShowTrades([this, &commands, &quotes = desk.data.quotes] {
    std::vector<WatchedInstrument> chosen = selectedInstruments();
    long cursor = m_monitor.table().getKeyboardCursor();
    // The cursor is a place among the shown rows, counted from 1; rowAt turns it into the store's
    // row, which differs once the monitor is sorted or filtered. 0 stands for no row.
    long row = chosen.empty() && cursor > 0 ? m_monitor.order().rowAt(cursor) : 0;
    if (row > 0) {
      Kurs k = *quotes.quote(m_monitor.hapl(), row).kurs();
      chosen.push_back(WatchedInstrument{m_monitor.hapl(), k.securityNumber, k.expiryCode, k.strike});
    }
    // With neither a selection nor a row under the cursor the command does nothing.
    if (chosen.empty()) return;
    DeskWindowSettings settings;
    // Only the first instrument is opened, however many are selected. All four fields are needed,
    // as together they name one instrument.
    settings.hapl = chosen.front().hapl;
    settings.securityNumber = chosen.front().securityNumber;
    settings.expiryCode = chosen.front().expiryCode;
    settings.strike = chosen.front().strike;
    commands.newWindow(timeSalesType, settings);
  });
  // Windows may be opened before the session is started; the request is then queued until it runs.
  desk.data.session.requestVenue(hapl);
}

// Gives for instance: monitor 2 columns 3,7 sorted 7 descending filter "abc". The sort and filter
// parts are left out when unset, so scripts must not expect them.
std::string MonitorWindow::contentsText() const {
  const MonitorOrder& order = m_monitor.order();
  std::string text =
      "monitor " + std::to_string(m_monitor.hapl()) + " columns " + columnsText(m_monitor.columns());
  if (order.direction() != MonitorOrder::unsorted)
    text += " sorted " + std::to_string(order.sortColumn()) +
            (order.direction() == MonitorOrder::ascending ? " ascending" : " descending");
  if (!order.filter().empty()) text += " filter \"" + order.filter() + "\"";
  return text;
}

std::string MonitorWindow::shownRowsText() const {
  std::string text;
  // Places count from 1 to at most reportedRows. With no rows shown the loops do nothing, but the
  // table line below is still written.
  const long rows = std::min(reportedRows, m_monitor.order().shownRows());
  for (long place = 1; place <= rows; ++place)
    text += "shown " + std::to_string(place) + " " + m_monitor.shownText(place, QuoteMonitor::symbolColumn) +
            " last " + m_monitor.shownText(place, kvLast) + " change " +
            m_monitor.shownText(place, dcChange) + "\n";
  // The table as drawn: selection, cursor, the cell font and the reported
  // rows' cells whose text is wider than its column.
  bTable& table = m_monitor.table();
  const IFont& font = *table.cellFont();
  long cut = 0;
  // Table columns count from 0, unlike places. The table may hold its columns in another order
  // than the monitor's numbers, so columnOf finds which value a column shows. Cells are counted,
  // not columns: one column too narrow for 5 reported rows adds 5.
  for (long i = 0; i < table.columnCount(); ++i)
    for (long place = 1; place <= rows; ++place)
      if (font.textWidth(m_monitor.shownText(place, QuoteMonitor::columnOf(table.column(i))).c_str()) >
          table.column(i)->width())
        ++cut;
  text += "table selected " + std::to_string(table.selectedRowList().size()) + " cursor " +
          std::to_string(table.getKeyboardCursor()) + " font \"" + font.name().c_str() + "\" " +
          std::to_string(font.pointSize()) + " cut " + std::to_string(cut) + "\n";
  return text;
}

std::vector<WatchedInstrument> MonitorWindow::selectedInstruments() const {
  std::vector<WatchedInstrument> chosen;
  for (auto [hapl, security, expiry, strike] : m_monitor.selectedInstruments())
    chosen.push_back(WatchedInstrument{hapl, security, expiry, strike});
  return chosen;
}

// Takes values straight from a desktop file, so a column outside 0 to 31 is ignored. Only the sign
// of the direction counts: column 5 with -1 sorts descending, and 0 leaves the order alone. An
// empty filter is not applied either.
void MonitorWindow::applyOrder(long sortColumn, long sortDirection, const std::string& filter) {
  if (!filter.empty()) m_pane.setFilter(filter);
  if (sortDirection != 0 && sortColumn >= 0 && sortColumn <= 31)
    m_monitor.sortBy(sortColumn, sortDirection > 0 ? MonitorOrder::ascending : MonitorOrder::descending);
}

void MonitorWindow::applyWidths(const std::string& text) {
  std::vector<std::pair<long, long>> widths;
  std::istringstream in(text);
  std::string field;
  while (std::getline(in, field, ',')) {
    long id = 0, width = 0;
    char colon = 0;
    std::istringstream entry(field);
    // An entry must read as id:width with a width from 1 to 9999; others are dropped one by one.
    // From "3:80,x,5:0" only column 3 with width 80 remains.
    if (entry >> id >> colon >> width && colon == ':' && width > 0 && width < 10000)
      widths.emplace_back(id, width);
  }
  if (!widths.empty()) m_monitor.setColumnWidths(widths);
}

void MonitorWindow::applyFonts(Profile& profile) {
  bTable& table = m_monitor.table();
  loadFont(profile, "Cell", *table.cellFont(), [&](IFont& font) { table.setCellFont(&font, btfRepaint); });
  loadFont(profile, "Title", *table.titleBarFont(),
           [&](IFont& font) { table.setTitleBarFont(&font, btfRepaint); });
}

// DeskWindow::save calls this after the frame state. Every key is written even when empty, so a
// filter or sort the user cleared replaces the value saved before.
void MonitorWindow::saveSettings(Profile& profile) {
  profile.addOrReplaceElementWithKey("Hapl", m_monitor.hapl());
  profile.addOrReplaceElementWithKey("Columns", IString(columnsText(m_monitor.columns()).c_str()));
  std::string widths;
  // Builds the list applyWidths parses, such as "3:80,7:55".
  for (auto [id, width] : m_monitor.columnWidths())
    widths += (widths.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(width);
  profile.addOrReplaceElementWithKey("ColumnWidths", IString(widths.c_str()));
  const MonitorOrder& order = m_monitor.order();
  profile.addOrReplaceElementWithKey("SortColumn", order.sortColumn());
  // Stored as the enum's number, which applyOrder reads back by its sign: the values for ascending
  // and descending must stay positive and negative.
  profile.addOrReplaceElementWithKey("SortDirection", static_cast<long>(order.direction()));
  profile.addOrReplaceElementWithKey("Filter", IString(order.filter().c_str()));
  saveFont(profile, "Cell", *m_monitor.table().cellFont());
  saveFont(profile, "Title", *m_monitor.table().titleBarFont());
}

void MonitorWindow::markStale(bool stale) {
  m_monitor.setStale(stale);
  // Built from m_title each time, so repeated calls never pile up the suffix.
  setTitleText((m_title + (stale ? " (veraltet)" : "")).c_str());
}

DeskWindow* makeMonitorWindow(const DeskContext& desk, const char* appName,
                              const DeskWindowSettings& settings, Profile* profile) {
  // Read before the columns, because the default set depends on the venue.
  const long hapl = savedNumber(profile, "Hapl", settings.hapl);
  std::vector<long> columns =
      profile ? columnsFromText(profile->getElementWithKey("Columns", IString()).c_str(), hapl)
              : QuoteMonitor::defaultColumnsOf(hapl);
  auto* monitor = new MonitorWindow(desk, appName, hapl, std::move(columns));
  if (profile) monitor->applyFonts(*profile);
  if (profile) monitor->applyWidths(profile->getElementWithKey("ColumnWidths", IString()).c_str());
  // Done last, on a finished window whose columns exist. Without a profile the caller's sort
  // settings still apply, with no filter.
  monitor->applyOrder(savedNumber(profile, "SortColumn", settings.sortColumn),
                      savedNumber(profile, "SortDirection", settings.sortDirection),
                      filterFromSettings(profile));
  return monitor;
}
