// The desktop's document windows: each kind's client, title and keys.
#include "desk_windows.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "desk_report.h"
#include "files_window.h"
#include "headlines_view.h"
#include "news_page_view.h"
#include "monitor_filter.h"
#include "quote_desk.h"
#include "quote_monitor.h"

namespace {

// A filter is a few words typed into one line: a longer one read from a
// desktop file (edited, or hostile) is cut to this many bytes.
constexpr std::size_t maxFilterBytes = 256;

// Returns the saved filter, or an empty one without a profile. A text over the limit is shortened
// on a character boundary and the cut is reported on stderr.
std::string filterFromSettings(Profile* profile) {
  if (!profile) return {};
  std::string filter = profile->getElementWithKey("Filter", IString()).c_str();
  if (filter.size() <= maxFilterBytes) return filter;
  std::fprintf(stderr, "zordesk: a monitor's filter of %zu bytes is cut to its first %zu\n", filter.size(),
               maxFilterBytes);
  // Steps back while the first dropped byte is a UTF-8 continuation byte. If a two-byte character
  // fills bytes 255 and 256, filter[256] is its second byte, so cut becomes 255 and the whole
  // character goes.
  std::size_t cut = maxFilterBytes;
  while (cut > 0 && (static_cast<unsigned char>(filter[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return filter.substr(0, cut);
}

// Counts up from 101 and never reuses a number. A window and the view inside it each take one from
// this same counter.
unsigned long nextWindowId() {
  static unsigned long id = 100;
  return ++id;
}

// Joins the columns with commas, 7 and 29 becoming "7,29", the form columnsFromText reads back. An
// empty list gives an empty text.
std::string columnsText(const std::vector<long>& columns) {
  std::string text;
  for (long column : columns) text += (text.empty() ? "" : ",") + std::to_string(column);
  return text;
}

// The chosen display columns, or the default set when the text names none
// that can be shown (display columns without the fixed symbol and name).
std::vector<long> columnsFromText(const std::string& text) {
  std::vector<long> columns;
  std::istringstream in(text);
  std::string field;
  while (std::getline(in, field, ',')) {
    char* end = nullptr;
    long column = std::strtol(field.c_str(), &end, 10);
    // The whole field must be a number: an empty field leaves end at its start and "7x" leaves it
    // on the x, so both are skipped without spoiling the rest of the list.
    if (end == field.c_str() || *end != '\0' || !QuoteMonitor::isDisplayColumn(column)) continue;
    if (column == QuoteMonitor::symbolColumn || column == QuoteMonitor::nameColumn) continue;
    columns.push_back(column);
  }
  // An empty or wholly unusable text ends up here too, so a monitor doesn't open without chosen
  // columns. Order and repeats in the text are kept as they are.
  return columns.empty() ? QuoteMonitor::defaultColumns() : columns;
}

// Writes the font through a temporary Font that carries the name for the profile keys.
void saveFont(Profile& profile, const char* name, const IFont& current) {
  Font font(nullptr, name, current.name().c_str(), current.pointSize(), 0);
  // The cast picks IFont's assignment, which copies the current look into the IFont part only and
  // leaves what Font itself adds, set up by the constructor above.
  static_cast<IFont&>(font) = current;
  font.save(&profile, name);
}

// Applies a font saved under "<name>Charset", if there is one.
template <typename Apply>
void loadFont(Profile& profile, const char* name, const IFont& current, Apply apply) {
  // The Charset key tells whether a font was saved at all. Without it apply isn't called and the
  // table keeps the font it has.
  if (profile.getElementWithKey((std::string(name) + "Charset").c_str(), IString()).length() == 0) return;
  Font font(&profile, name, current.name().c_str(), current.pointSize(), 0);
  apply(font);
}

// Shows a window's quotes as not live while the quote feed is down: a
// change of the feed's phase is posted to the window, which calls `mark`
// on its own thread (and once at the start).
class StaleMarker : public IHandler {
 public:
  // Calls mark before the constructor returns, so whatever the callback touches must already be
  // constructed in the owning window.
  StaleMarker(IWindow& window, LinkState& feed, std::function<void(bool stale)> mark)
      : m_window(window), m_feed(feed), m_mark(std::move(mark)) {
    handleEventsFor(&window);
    m_mark(!m_feed.live());
    // The listener touches nothing but the window's event queue; the marking itself waits for
    // dispatchHandlerEvent.
    m_listener = m_feed.addListener([this](LinkPhase) { m_window.postEvent(staleEvent); });
  }
  // Removing the listener here keeps a later phase change from calling a lambda whose captured
  // this is gone.
  ~StaleMarker() override { m_feed.removeListener(m_listener); }

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != staleEvent) return false;
    // Reads the feed's state at the time of handling, so if it went down and came back before the
    // event arrived, the window is marked live.
    m_mark(!m_feed.live());
    return true;
  }

 private:
  // dispatchHandlerEvent goes by this number alone, so no other event sent to these windows may
  // use it.
  static constexpr unsigned long staleEvent = wmUser + 21;
  IWindow& m_window;
  LinkState& m_feed;
  std::function<void(bool)> m_mark;
  int m_listener = 0;
};

// Shows the quotes of one venue. The pane owns the monitor and m_monitor only refers into it, so
// m_pane has to be declared first; m_title must also come before m_staleMarker, whose first mark
// already uses both.
class MonitorWindow : public DeskWindow {
 public:
  // The body sets no title, because constructing m_staleMarker has already run markStale once and
  // put it up.
  MonitorWindow(DesktopFrameWindow* frame, DeskData& data, const char* appName, long hapl, std::vector<long> columns)
      : DeskWindow(frame, monitorType, appName),
        m_pane(nextWindowId(), this, data.quotes, hapl, std::move(columns)),
        m_monitor(m_pane.monitor()),
        m_title("Kurse " + std::string(HaPlId(hapl).asString(-3).c_str())),
        m_staleMarker(*this, data.session.feed().link(), [this](bool stale) { markStale(stale); }) {
    setClient(&m_pane.window());
    // The desktop's command acts on the front window: this one comes first.
    m_pane.contextMenu().setAddToWatchList([this, frame] {
      setFocus();
      // Posted, so the frame takes the command from its queue after this callback has returned,
      // with the focus already on this window.
      frame->postEvent(wmCommand, QuoteDesk::cmdAddToWatchList);
    });
    m_pane.contextMenu().setChooseColumns([this, frame] {
      setFocus();
      frame->postEvent(wmCommand, QuoteDesk::cmdChooseColumns);
    });
    data.session.requestVenue(hapl);
  }
  bTable* table() override { return &m_monitor.table(); }
  // Describes the window in one line. Sorting and filter appear only when set, so a plain monitor
  // ends after its column list.
  std::string contentsText() const override {
    const MonitorOrder& order = m_monitor.order();
    std::string text = "monitor " + std::to_string(m_monitor.hapl()) + " columns " + columnsText(m_monitor.columns());
    if (order.direction() != MonitorOrder::unsorted)
      text += " sorted " + std::to_string(order.sortColumn()) +
              (order.direction() == MonitorOrder::ascending ? " ascending" : " descending");
    if (!order.filter().empty()) text += " filter \"" + order.filter() + "\"";
    return text;
  }
  std::string shownRowsText() const override {
    std::string text;
    // Places count from 1 in the shown order, after sorting and filtering; the loop ends at
    // reportedRows or at the last shown row, whichever comes first.
    for (long place = 1; place <= std::min(reportedRows, m_monitor.order().shownRows()); ++place)
      text += "shown " + std::to_string(place) + " " + m_monitor.shownText(place, QuoteMonitor::symbolColumn) + " last " +
              m_monitor.shownText(place, 7) + " change " + m_monitor.shownText(place, 29) + "\n";
    return text;
  }
  long hapl() const override { return m_monitor.hapl(); }
  // The comma operator runs the call and then yields true, which tells the caller that this kind
  // of window has a filter, not how opening it went.
  bool openFilter() override { return m_pane.openFilter(), true; }
  bool copySelection() override { return m_pane.copySelectedRows(), true; }
  IPopupMenu* contextMenu() override { return &m_pane.contextMenu().menu(); }
  QuoteMonitor* quoteMonitor() override { return &m_monitor; }
  std::vector<WatchedInstrument> selectedInstruments() const override {
    std::vector<WatchedInstrument> chosen;
    for (auto [hapl, security, expiry, strike] : m_monitor.selectedInstruments())
      chosen.push_back(WatchedInstrument{hapl, security, expiry, strike});
    return chosen;
  }
  // An empty filter or a direction of 0 leaves that part as it is. Only the sign of the direction
  // counts: 1 sorts ascending, -1 descending. As saveSettings stores the direction's enum value,
  // those values must keep these signs for a saved order to come back.
  void applyOrder(long sortColumn, long sortDirection, const std::string& filter) {
    if (!filter.empty()) m_pane.setFilter(filter);
    // The column may come from a profile, so one outside 0 to 31 is ignored before it reaches
    // sortBy.
    if (sortDirection != 0 && sortColumn >= 0 && sortColumn <= 31)
      m_monitor.sortBy(sortColumn, sortDirection > 0 ? MonitorOrder::ascending : MonitorOrder::descending);
  }
  // "id:width,..." as saved; unreadable entries are skipped.
  void applyWidths(const std::string& text) {
    std::vector<std::pair<long, long>> widths;
    std::istringstream in(text);
    std::string field;
    while (std::getline(in, field, ',')) {
      long id = 0, width = 0;
      char colon = 0;
      std::istringstream entry(field);
      // "7:120" gives column 7 a width of 120. "7;120" fails on the separator, and widths outside
      // 1 to 9999 are dropped. The id isn't checked here.
      if (entry >> id >> colon >> width && colon == ':' && width > 0 && width < 10000) widths.emplace_back(id, width);
    }
    // With no usable entry the monitor keeps the widths it has.
    if (!widths.empty()) m_monitor.setColumnWidths(widths);
  }
  // The table's present fonts go in as defaults, so a saved font that lacks a name or size can
  // take it from them.
  void applyFonts(Profile& profile) {
    bTable& table = m_monitor.table();
    loadFont(profile, "Cell", *table.cellFont(), [&](IFont& font) { table.setCellFont(&font, 1); });
    loadFont(profile, "Title", *table.titleBarFont(), [&](IFont& font) { table.setTitleBarFont(&font, 1); });
  }

 protected:
  // Writes the keys that makeDeskWindow reads back. A changed key or text form has to change in
  // both places, or saved desktops lose that setting.
  void saveSettings(Profile& profile) override {
    profile.addOrReplaceElementWithKey("Hapl", m_monitor.hapl());
    profile.addOrReplaceElementWithKey("Columns", IString(columnsText(m_monitor.columns()).c_str()));
    // Builds "id:width" pairs joined by commas, for example "7:80,29:60", as applyWidths expects
    // them.
    std::string widths;
    for (auto [id, width] : m_monitor.columnWidths())
      widths += (widths.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(width);
    profile.addOrReplaceElementWithKey("ColumnWidths", IString(widths.c_str()));
    const MonitorOrder& order = m_monitor.order();
    profile.addOrReplaceElementWithKey("SortColumn", order.sortColumn());
    profile.addOrReplaceElementWithKey("SortDirection", static_cast<long>(order.direction()));
    profile.addOrReplaceElementWithKey("Filter", IString(order.filter().c_str()));
    saveFont(profile, "Cell", *m_monitor.table().cellFont());
    saveFont(profile, "Title", *m_monitor.table().titleBarFont());
  }

 private:
  // m_title stays without the suffix and the full title is built anew each time, so repeated marks
  // can't add it twice.
  void markStale(bool stale) {
    m_monitor.setStale(stale);
    setTitleText((m_title + (stale ? " (veraltet)" : "")).c_str());
  }

  MonitorPane m_pane;
  QuoteMonitor& m_monitor;
  std::string m_title;
  StaleMarker m_staleMarker;  // last: marks from the start, stops before the rest goes
};

// Holds instruments of any venues and starts empty; makeDeskWindow adds the saved ones after
// construction.
class WatchListWindow : public DeskWindow {
 public:
  WatchListWindow(DesktopFrameWindow* frame, DeskData& data, const char* appName)
      : DeskWindow(frame, watchListType, appName),
        m_list(nextWindowId(), this, data.quotes),
        m_staleMarker(*this, data.session.feed().link(), [this](bool stale) {
          // This also runs during construction and sets the first title, which is why the
          // constructor's body sets none.
          m_list.setStale(stale);
          setTitleText(stale ? "Watchlist (veraltet)" : "Watchlist");
        }) {
    setClient(&m_list.table());
  }
  bTable* table() override { return &m_list.table(); }
  std::string contentsText() const override { return "watch list " + WatchList::toText(m_list.instruments()); }
  // True tells the caller that this window takes instruments; it doesn't say whether any of them
  // was new.
  bool addInstruments(const std::vector<WatchedInstrument>& instruments) override {
    m_list.add(instruments);
    return true;
  }

 protected:
  void saveSettings(Profile& profile) override {
    profile.addOrReplaceElementWithKey("Instruments", IString(WatchList::toText(m_list.instruments()).c_str()));
  }

 private:
  WatchList m_list;
  // Declared after m_list because its first mark already uses the list; being destroyed first, it
  // also stops listening while the list still exists.
  StaleMarker m_staleMarker;
};

// Shows one news page from data.news. It has no StaleMarker, so the title stays as the constructor
// sets it.
class NewsPageWindow : public DeskWindow {
 public:
  NewsPageWindow(DesktopFrameWindow* frame, DeskData& data, const char* appName, long page)
      : DeskWindow(frame, newsPageType, appName), m_view(nextWindowId(), this, data.news, page) {
    setClient(&m_view.canvas());
    setTitleText(("Seite " + std::to_string(page)).c_str());
    // Asked for after the view has been built on data.news, so the view is in place when the page
    // comes in.
    data.session.requestNewsPage(page);
  }
  std::string contentsText() const override { return "page " + std::to_string(m_view.page()); }

 protected:
  void saveSettings(Profile& profile) override { profile.addOrReplaceElementWithKey("Page", m_view.page()); }

 private:
  NewsPageView m_view;
};

class HeadlinesWindow : public DeskWindow {
 public:
  // The callback handed to the view opens a page in a window of its own through makeDeskWindow,
  // without a profile. It keeps the frame pointer and a reference to data, so both must outlive
  // this window.
  HeadlinesWindow(DesktopFrameWindow* frame, DeskData& data, const char* appName, long first, long count)
      : DeskWindow(frame, headlinesType, appName),
        m_view(nextWindowId(), this, data.news, first, count, [frame, &data](long page) {
          DeskWindowSettings settings;
          settings.page = page;
          makeDeskWindow(frame, data, newsPageType, settings);
        }) {
    setClient(&m_view.table());
    // A range starting at page 1 or below gets the plain title; one starting at 200 reads
    // "Schlagzeilen ab Seite 200".
    setTitleText(first <= 1 ? "Schlagzeilen" : ("Schlagzeilen ab Seite " + std::to_string(first)).c_str());
    data.session.watchHeadlines(first, count);
  }
  bTable* table() override { return &m_view.table(); }
  std::string contentsText() const override {
    return "headlines " + std::to_string(m_view.firstPage()) + " " + std::to_string(m_view.pageCount());
  }

 protected:
  // Saves the range the view reports, which makeDeskWindow passes back as first and count.
  void saveSettings(Profile& profile) override {
    profile.addOrReplaceElementWithKey("FirstPage", m_view.firstPage());
    profile.addOrReplaceElementWithKey("PageCount", m_view.pageCount());
  }

 private:
  HeadlinesView m_view;
};

class FilesDeskWindow : public DeskWindow {
 public:
  FilesDeskWindow(DesktopFrameWindow* frame, DeskData& data, const char* appName)
      : DeskWindow(frame, filesType, appName), m_files(nextWindowId(), this, data.files) {
    setClient(&m_files.table());
    setTitleText("Empfangene Dateien");
  }
  bTable* table() override { return &m_files.table(); }
  std::string contentsText() const override { return "received files"; }

 protected:
  // The list shows data.files and has no choices of its own to keep, so reopening needs only the
  // window's type and what the base saves.
  void saveSettings(Profile&) override {}

 private:
  FilesWindow m_files;
};

}  // namespace

// The base is constructed before the members, so the window takes its number first and its view
// the next: 101 and 102 for the first window.
DeskWindow::DeskWindow(DesktopFrameWindow* frame, long type, const char* appName)
    : DesktopChildWindow(nextWindowId(), frame, type, appName) {}

// Saves the window itself under the profile's default application, then the kind's own keys.
int DeskWindow::save(Profile* profile) {
  int saved = save(profile->defaultApplicationName().c_str());
  saveSettings(*profile);
  // saveSettings returns nothing, so a failed write there shows only in lastError. The result is 1
  // only if both steps succeeded.
  return saved && profile->lastError() == 0 ? 1 : 0;
}

// Builds the window of the given type from settings, with a profile's keys taking precedence where
// present, and shows it. An unknown type gives null, so callers must be ready for that.
DeskWindow* makeDeskWindow(DesktopFrameWindow* frame, DeskData& data, long type, const DeskWindowSettings& settings,
                           Profile* profile) {
  const char* appName = nullptr;
  // Declared outside the if because appName points into it and must stay valid until the window's
  // constructor has run.
  IString app;
  if (profile) {
    app = profile->defaultApplicationName();
    appName = app.c_str();
  }
  // The settings value doubles as the default for a missing key, so an incomplete profile still
  // gives a usable window.
  auto number = [profile](const char* key, long value) { return profile ? profile->getIntegerWithKey(key, value) : value; };
  DeskWindow* window = nullptr;
  switch (type) {
    case monitorType: {
      std::vector<long> columns =
          profile ? columnsFromText(profile->getElementWithKey("Columns", IString()).c_str()) : QuoteMonitor::defaultColumns();
      auto* monitor = new MonitorWindow(frame, data, appName, number("Hapl", settings.hapl), std::move(columns));
      if (profile) monitor->applyFonts(*profile);
      if (profile) monitor->applyWidths(profile->getElementWithKey("ColumnWidths", IString()).c_str());
      // Without a profile the filter is empty, so a new monitor can open sorted by its settings
      // but unfiltered.
      monitor->applyOrder(number("SortColumn", settings.sortColumn), number("SortDirection", settings.sortDirection),
                          filterFromSettings(profile));
      window = monitor;
      break;
    }
    case headlinesType:
      window = new HeadlinesWindow(frame, data, appName, number("FirstPage", settings.firstPage),
                                   number("PageCount", settings.pageCount));
      break;
    case newsPageType:
      window = new NewsPageWindow(frame, data, appName, number("Page", settings.page));
      break;
    case filesType:
      window = new FilesDeskWindow(frame, data, appName);
      break;
    case watchListType: {
      auto* list = new WatchListWindow(frame, data, appName);
      // Goes through the same add as instruments chosen later, so both follow the same rules.
      if (profile) list->addInstruments(WatchList::fromText(profile->getElementWithKey("Instruments", IString()).c_str()));
      window = list;
      break;
    }
    default:
      return nullptr;
  }
  // From here the object deletes itself when its window is destroyed. The returned pointer is for
  // use, not for delete, and is valid only while the window exists.
  window->setAutoDeleteObject();
  // Shown last, so saved fonts, widths, order and instruments are in place before the window
  // appears.
  window->show();
  return window;
}
