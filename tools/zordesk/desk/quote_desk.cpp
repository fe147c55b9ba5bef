// QuoteDesk: menu bar, commands, the desktop file and the default desktop.
#include "desk/quote_desk.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "desk/export_file.h"
#include "desk/monitor_window.h"
#include "views/clipboard_copy.h"
#include "views/column_fit.h"
#include "zor/iexception.h"
#include "zor/profile_store.h"

namespace {
// Runs the desktop's main window: menu openings, menu picks, Ctrl+K and closing arrive through
// four small handlers that forward to the desk, and command() turns an id into an action on the
// front window or a new one. Where the desktop is saved, and whether it may be, hangs on the
// desktop file name and m_lock, which useDesktopFile() changes together. The chooser and the
// prompts delete themselves, so each is reached through a pointer paired with an alive token. The
// status bar must exist before a desktop file is taken, because the outcome is shown there.
constexpr unsigned long fileMenu = 100, newMenu = 200, fontMenu = 400, monitorMenu = 500;
// Keeps the ids of the listed files within 1100 to 1149, far below the monitor commands that start
// at 2100.
constexpr std::size_t maxListedFiles = 50;
constexpr unsigned long statusLayoutId = 90;

const char* const defaultDesktopFile = "desktop.ini";
const char* const deskTitle = "Zor Desktop – Börse";  // "Zor Desktop – Börse"
}  // namespace

// Serves twice: as the menu's venues while the store knows none, and as the venues the search
// loads, asked for in this order. The list is static, so the reference handed out stays valid.
const std::vector<long>& QuoteDesk::menuVenues() {
  static const std::vector<long> venues = {2, 3, 10, 12, 13, 14, 15, 16, 30, 1, 41, 47};
  return venues;
}

// Adapter between the menu's command events and QuoteDesk::command(); its answer tells the library
// whether the event was handled.
class QuoteDesk::Commands : public ICommandHandler {
 public:
  explicit Commands(QuoteDesk& desk) : m_desk(desk) {}

 protected:
  bool command(ICommandEvent& event) override { return m_desk.command(event.commandId()); }

 private:
  QuoteDesk& m_desk;
};

// Lists the desktop files when the file menu opens.
class QuoteDesk::MenuFiller : public IMenuHandler {
 public:
  explicit MenuFiller(QuoteDesk& desk) : m_desk(desk) {}

 protected:
  bool menuShowing(IMenuEvent& event, ISubmenu&) override {
    // Filling the venues does not end the handling: the event still falls through to the return of
    // false below.
    if (event.menuItemId() == newMenu) m_desk.listVenues();
    if (event.menuItemId() != fileMenu) return false;
    IMenuBar& menu = m_desk.m_menu;
    // The old entries go first, while m_listedFiles still has their count. Afterwards item
    // cmdOpenFirst + i must stand for m_listedFiles[i], since command() turns the id back into
    // that index.
    for (std::size_t i = 0; i < m_desk.m_listedFiles.size(); ++i) menu.deleteItem(cmdOpenFirst + i);
    m_desk.m_listedFiles = m_desk.desktopFiles();
    for (std::size_t i = 0; i < m_desk.m_listedFiles.size(); ++i)
      menu.addText(cmdOpenFirst + i, m_desk.m_listedFiles[i].c_str(), cmdOpenMenu);
    return false;  // the window menu's handler may want the event too
  }

 private:
  QuoteDesk& m_desk;
};

// Saves the desktop when the main window is closed, before its windows go.
class QuoteDesk::SaveOnClose : public IHandler {
 public:
  explicit SaveOnClose(QuoteDesk& desk) : m_desk(desk) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == wmClose) m_desk.saveDesktop();
    // False lets the close go on, whether or not the desktop was saved; a failed write is
    // remembered in m_lastSaveFailed.
    return false;
  }

 private:
  QuoteDesk& m_desk;
};

// Ctrl+K opens the search whichever window has the focus: the key is taken
// before the focus window sees it.
class QuoteDesk::SearchKey : public IHandler {
 public:
  explicit SearchKey(QuoteDesk& desk) : m_desk(desk) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != wmPreviewKey) return false;
    IKeyboardEvent key(event);
    // Only the key press with Ctrl and without Alt counts. AltGr arrives as Ctrl+Alt on Windows,
    // so characters typed with it are left alone. Both letter cases are accepted, so Shift or Caps
    // Lock makes no difference.
    if (key.isUpTransition() || !key.isCtrlDown() || key.isAltDown() ||
        (key.key() != 'k' && key.key() != 'K'))
      return false;
    // Posted, not called, so the search opens through command() after this key event is finished.
    // The result and the true below keep the key from the focus window.
    m_desk.postEvent(wmCommand, static_cast<unsigned long>(cmdSearch));
    event.setResult(1UL);
    return true;
  }

 private:
  QuoteDesk& m_desk;
};

// The handlers are made with the members but attached only in the body, once the menu is built.
// useDesktopFile() comes last because it writes the title and a notice to the status bar, which
// addStatusBar() has to create first.
QuoteDesk::QuoteDesk(DeskData& data, const std::string& settingsDirectory)
    : DesktopFrameWindow(IFrameWindow::defaultStyle(), 1),
      m_data(data),
      m_settingsDirectory(settingsDirectory),
      m_menu(this),
      m_venueMenu(m_menu, cmdNewMonitorMenu, cmdVenueGroupFirst, cmdNewMonitorFirst),
      m_commands(std::make_unique<Commands>(*this)),
      m_menuFiller(std::make_unique<MenuFiller>(*this)),
      m_saveOnClose(std::make_unique<SaveOnClose>(*this)),
      m_searchKey(std::make_unique<SearchKey>(*this)) {
  setDirectoryPrefix((settingsDirectory + "/").c_str());
  buildMenu();
  m_commands->handleEventsFor(this);
  m_menuFiller->handleEventsFor(this);
  m_saveOnClose->handleEventsFor(this);
  m_searchKey->handleEventsFor(this);
  addStatusBar();
  useDesktopFile(settingsDirectory + "/" + defaultDesktopFile);
}

void QuoteDesk::useDesktopFile(const std::string& path) {
  if (m_lock.held() && path == desktopFileName().c_str()) return;  // never let go of the file in use
  // The name changes even when the lock cannot be had. The desktop then carries the name of a file
  // that saveDesktop() refuses to write, until another file is taken.
  setDesktopFileName(path.c_str());
  const bool owned = m_lock.take(path);
  const std::string name = std::filesystem::path(path).filename().string();
  setTitleText(owned ? deskTitle : (std::string(deskTitle) + " (nur lesen)").c_str());
  if (owned) {
    // Clears a "Nur lesen" notice left from a file that was open read-only before.
    m_statusBar->setNotice("");
    return;
  }
  std::fprintf(stderr, "zordesk: %s: opened read-only, changes are not saved\n", m_lock.problem().c_str());
  m_statusBar->setNotice("Nur lesen: " + name + " ist in einem anderen Desktop offen");
}

QuoteDesk::~QuoteDesk() {
  // The notice callback captures this and uses the status bar, so it is taken back before either
  // is destroyed. Deleting the results below is harmless when nothing is open, as the accessors
  // then answer null.
  setCopyNotice(nullptr);
  delete columnChooser();  // one being closed is deleted by the loop
  delete exportPrompt();
  delete searchPrompt();
  viewPort()->setParent(this);  // the viewport is the frame's: back before the layout goes
  setClient(viewPort());
}

// Puts a canvas between the frame and its viewport: the viewport becomes the canvas's child in row
// 1, which takes the spare height, and the bar sits in row 2 at a fixed height. The destructor
// undoes the change of parent.
void QuoteDesk::addStatusBar() {
  m_layout = std::make_unique<IMultiCellCanvas>(statusLayoutId, this, this);
  viewPort()->setParent(m_layout.get());
  m_statusBar = std::make_unique<StatusBar>(statusLayoutId + 1, m_layout.get());
  setCopyNotice([this](const std::string& notice) { m_statusBar->setNotice(notice); });
  m_layout->addToCell(viewPort(), 1, 1).addToCell(&m_statusBar->window(), 1, 2);
  m_layout->setColumnWidth(1, 0, true).setRowHeight(1, 0, true).setRowHeight(2, StatusBar::height);
  setClient(m_layout.get());
  m_statusBar->addLink(m_data.session.link());
  m_statusBar->addLink(m_data.session.feed().link());
  m_statusBar->onClick([this] { m_data.session.connectNow(); });
}

void QuoteDesk::buildMenu() {
  m_menu.addText(fileMenu, "Datei").addSubmenu(fileMenu);
  m_menu.addText(cmdOpenMenu, "Desktop öffnen", fileMenu).addSubmenu(cmdOpenMenu);
  m_menu.addText(cmdSave, "Desktop sichern", fileMenu);
  m_menu.addText(cmdSaveAsNew, "Als neuen Desktop sichern", fileMenu);
  m_menu.addText(cmdConnectNow, "Jetzt verbinden", fileMenu);
  m_menu.addText(cmdExport, "Exportieren ...", fileMenu);
  m_menu.addSeparator(109, fileMenu);
  m_menu.addText(cmdExit, "Beenden", fileMenu);

  m_menu.addText(newMenu, "Neu").addSubmenu(newMenu);
  m_menu.addText(cmdNewMonitorMenu, "Kursmonitor", newMenu).addSubmenu(cmdNewMonitorMenu);
  // Needs the submenu added just above. This first fill is the fixed list; listVenues() replaces
  // it each time the Neu menu opens.
  m_venueMenu.show(menuVenues());
  m_menu.addText(cmdNewHeadlines, "Schlagzeilen", newMenu);
  m_menu.addText(cmdNewFiles, "Empfangene Dateien", newMenu);
  m_menu.addText(cmdNewWatchList, "Watchlist", newMenu);

  const unsigned long windowMenu = IMDIFrameWindowHandler::windowMenuId;
  m_menu.addText(windowMenu, "Fenster").addSubmenu(windowMenu);
  m_menu.addText(cmdTileVertically, "Untereinander", windowMenu);
  m_menu.addText(cmdTileHorizontally, "Nebeneinander", windowMenu);
  m_menu.addText(cmdTileTotally, "Kacheln", windowMenu);
  m_menu.addText(cmdCascade, "Überlappend", windowMenu);

  m_menu.addText(fontMenu, "Schriften").addSubmenu(fontMenu);
  m_menu.addText(cmdCellFont, "Zellenschrift ...", fontMenu);
  m_menu.addText(cmdTitleFont, "Titelschrift ...", fontMenu);

  m_menu.addText(monitorMenu, "Monitor").addSubmenu(monitorMenu);
  m_menu.addText(cmdFilter, "Filter ... (Strg+F)", monitorMenu);
  m_menu.addText(cmdCopy, "Zeilen kopieren (Strg+C)", monitorMenu);
  m_menu.addText(cmdAddToWatchList, "Zur Watchlist hinzufügen", monitorMenu);
  m_menu.addText(cmdChooseColumns, "Spalten ...", monitorMenu);
  m_menu.addText(cmdSearch, "Instrument suchen ... (Strg+K)", monitorMenu);
}

// An empty store falls back to the fixed list, so the submenu offers monitors before any quotes
// have arrived.
void QuoteDesk::listVenues() {
  std::vector<long> venues = m_data.quotes.venues();
  m_venueMenu.show(venues.empty() ? menuVenues() : venues);
}

bool QuoteDesk::start() {
  if (std::filesystem::exists(desktopFileName().c_str())) {
    // Reading the file through the store first brings a refusal out as an exception here, where
    // its reason can be printed. After that, or when open() answers false, control falls through
    // to the default windows.
    try {
      zor::ProfileStore(std::string(desktopFileName().c_str()))
          .applications();  // parsed once: the windows share it
      if (open(desktopFileName().c_str())) return true;
    } catch (const IException& e) {
      std::fprintf(stderr, "zordesk: the desktop file is not used, the default desktop opens: %s\n",
                   e.text());
    }
  }
  // Venue 2 keeps the default order; venue 12 is sorted by percent change, with -1 for descending.
  for (long hapl : {2L, 12L}) {
    DeskWindowSettings settings;
    settings.hapl = hapl;
    if (hapl == 12) settings.sortColumn = dcChangePercent, settings.sortDirection = -1;  // top movers first
    newWindow(monitorType, settings);
  }
  newWindow(headlinesType);
  newWindow(filesType);
  tileTotally();
  return false;
}

bool QuoteDesk::saveDesktop() {
  // Returns before m_lastSaveFailed is touched, so a desktop that is merely read-only does not
  // count as a failed save.
  if (!m_lock.held()) {
    std::fprintf(stderr, "zordesk: %s is used by another desktop: not saved\n", desktopFileName().c_str());
    return false;
  }
  Profile profile(desktopFileName().c_str());
  m_lastSaveFailed = !save(&profile);
  if (!m_lastSaveFailed) return true;
  std::fprintf(stderr, "zordesk: the desktop could not be saved to %s\n", desktopFileName().c_str());
  return false;
}

DesktopChildWindow* QuoteDesk::filesWindow() const {
  for (DesktopChildWindow* child : desktopChildren())
    if (child->type() == filesType) return child;
  return nullptr;
}

DeskWindow* QuoteDesk::newWindow(long type, const DeskWindowSettings& settings) {
  if (type == filesType) {  // one list of received files
    // An open list is shown and focused and handed back in place of a new window, so a caller gets
    // a window either way.
    if (DesktopChildWindow* files = filesWindow()) {
      files->show().setFocus();
      return dynamic_cast<DeskWindow*>(files);
    }
  }
  return makeDeskWindow({*this, *this, m_data}, type, settings);
}

// Goes through the event queue and comes back by way of command(), so the caller's own event is
// finished before the watch list changes or a new window takes the focus.
void QuoteDesk::postAddToWatchList() { postEvent(wmCommand, static_cast<unsigned long>(cmdAddToWatchList)); }

void QuoteDesk::postChooseColumns() { postEvent(wmCommand, static_cast<unsigned long>(cmdChooseColumns)); }

// Makes one window from its saved settings and answers 1, or 0 when none was made. A second
// received-files entry is skipped here, whereas newWindow() would bring the open one to the front.
int QuoteDesk::openWindow(Profile* profile) {
  long type = profile->getIntegerWithKey("Type", 0);
  if (type == filesType && filesWindow()) return 0;
  return makeDeskWindow({*this, *this, m_data}, type, {}, profile) ? 1 : 0;
}

std::vector<std::string> QuoteDesk::desktopFiles() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(m_settingsDirectory, error)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(error) || entry.path().extension() != ".ini" || name == "settings.ini")
      continue;
    if (name.rfind("desktop", 0) != 0) continue;  // other settings files live here too
    names.push_back(name);
  }
  // The order is by characters, not by number: "desktop.ini", "desktop10.ini", "desktop2.ini".
  // Cutting after the sort keeps the first fifty names in that order.
  std::sort(names.begin(), names.end());
  if (names.size() > maxListedFiles) names.resize(maxListedFiles);
  return names;
}

// Takes the first of documentWindows() as the front one. A null answer means no document window or
// one that is not a DeskWindow, and callers must check for it.
DeskWindow* QuoteDesk::frontWindow() const {
  std::vector<IWindow*> windows = documentWindows();
  return windows.empty() ? nullptr : dynamic_cast<DeskWindow*>(windows.front());
}

MonitorWindow* QuoteDesk::frontMonitor() const {
  DeskWindow* front = frontWindow();
  return front ? front->quoteMonitor() : nullptr;
}

void QuoteDesk::chooseColumns() {
  MonitorWindow* monitor = frontMonitor();
  if (!monitor) return;
  // The old chooser is only told to close; m_chooser and its token are then overwritten and follow
  // the new one.
  if (ColumnChooser* open = columnChooser()) open->destroy();
  m_chooser = new ColumnChooser(this, monitor->monitor());
  m_chooserAlive = m_chooser->aliveToken();
}

ColumnChooser* QuoteDesk::columnChooser() const {
  // The order matters: the token is read first, because the chooser may already have deleted
  // itself and m_chooser would then dangle. Only a living one is asked isValid(), which rules out
  // one that is closing. The two prompts below are checked the same way.
  return m_chooserAlive && *m_chooserAlive && m_chooser->isValid() ? m_chooser : nullptr;
}

void QuoteDesk::openExport() {
  if (NamePrompt* open = exportPrompt()) open->destroy();
  m_exportPrompt =
      new NamePrompt(this, "Exportieren", "Dateiname (in " + defaultExportDirectory() + "):", "export.csv",
                     [this](const std::string& name) { exportFrontTable(name); });
  m_exportPromptAlive = m_exportPrompt->aliveToken();
}

NamePrompt* QuoteDesk::exportPrompt() const {
  return m_exportPromptAlive && *m_exportPromptAlive && m_exportPrompt->isValid() ? m_exportPrompt : nullptr;
}

std::string QuoteDesk::exportFrontTable(const std::string& typedName) {
  DeskWindow* front = frontWindow();
  TableText shown = front ? front->shownTable() : TableText{};
  std::string problem;
  const std::string path = exportPath(typedName);
  // A window without a table gives a TableText without titles, just as having no front window
  // does. This is tested before the name, so it is the reason reported when both are missing.
  if (shown.titles.empty())
    problem = "das vordere Fenster hat keine Tabelle";
  else if (path.empty())
    problem = "kein Dateiname";
  if (problem.empty()) {
    // Read anew for each export, so a changed separator applies without a restart.
    Profile settings((m_settingsDirectory + "/settings.ini").c_str());
    const IString named = settings.getElementWithKey("Separators", "semicolon", "Export").lowerCased();
    const std::string bytes = "\xEF\xBB\xBF" + csvText(shown, csvSeparatorsNamed(named.c_str()));
    problem = writeFileWhole(path, bytes);
  }
  if (problem.empty())
    m_statusBar->setNotice(std::to_string(shown.rows.size()) + " Zeilen exportiert nach " + path);
  else
    m_statusBar->setNotice("Export fehlgeschlagen: " + problem);
  return problem;
}

void QuoteDesk::openSearch() {
  if (SearchPrompt* open = searchPrompt()) {
    open->show().setFocus();
    return;
  }
  std::vector<long> loading;
  // A venue with at least one row counts as loaded. The others are requested and also passed to
  // the prompt as still loading.
  for (long hapl : menuVenues()) {
    if (m_data.quotes.rows(hapl) > 0) continue;
    m_data.session.requestVenue(hapl);
    loading.push_back(hapl);
  }
  m_search = new SearchPrompt(
      this, m_data.quotes, std::move(loading), [this](const SearchEntry& entry, SearchPrompt::Choice choice) {
        if (choice == SearchPrompt::Choice::open)
          showInstrument(entry);
        else
          addToWatchList({{entry.hapl, entry.securityNumber, entry.expiryCode, entry.strike}});
        // The prompt is looked up again because it may have closed since; if it is still there, it
        // takes the focus back from the window just shown.
        if (SearchPrompt* open = searchPrompt()) open->show().setFocus();  // typing goes on
      });
  m_searchAlive = m_search->aliveToken();
}

SearchPrompt* QuoteDesk::searchPrompt() const {
  return m_searchAlive && *m_searchAlive && m_search->isValid() ? m_search : nullptr;
}

void QuoteDesk::showInstrument(const SearchEntry& entry) {
  MonitorWindow* monitor = nullptr;
  for (DesktopChildWindow* child : desktopChildren()) {
    auto* window = dynamic_cast<DeskWindow*>(child);
    MonitorWindow* candidate = window ? window->quoteMonitor() : nullptr;
    // The test for null keeps the first match, so later monitors of the same venue do not replace
    // it.
    if (candidate && candidate->hapl() == entry.hapl && !monitor) monitor = candidate;
  }
  if (!monitor) {
    DeskWindowSettings settings;
    settings.hapl = entry.hapl;
    DeskWindow* made = newWindow(monitorType, settings);
    monitor = made ? made->quoteMonitor() : nullptr;
  }
  if (!monitor) return;
  monitor->show().setFocus();
  // The row may be hidden by the monitor's filter. The notice is left out on a read-only desktop,
  // where it would overwrite the "Nur lesen" text.
  if (!monitor->monitor().showRow(entry.row) && m_lock.held())
    m_statusBar->setNotice(entry.symbol + " ist im Monitor ausgefiltert");
}

void QuoteDesk::fontFromDialog(bool cell) {
  DeskWindow* front = frontWindow();
  bTable* table = front ? front->table() : nullptr;
  if (!table) return;
  // The columns follow the new font, so that no value loses digits.
  if (cell) {
    // A copy, since the table's own font may change in the dialog. If it is the same afterwards,
    // as after a cancel, the column widths stay as the user set them.
    const IFont before = *table->cellFont();
    table->setCellFontFromDialog(IFontDialog::defaultStyle());
    if (!sameFont(before, *table->cellFont())) refitColumnsToCellFont(*table, before);
  } else {
    const IFont before = *table->titleBarFont();
    table->setTitleBarFontFromDialog(IFontDialog::defaultStyle());
    if (!sameFont(before, *table->titleBarFont())) refitColumnsToTitleFont(*table);
  }
}

void QuoteDesk::addToWatchList() {
  MonitorWindow* monitor = frontMonitor();
  // Without a monitor in front the selection is empty, and the overload below returns at once
  // without opening a watch list.
  addToWatchList(monitor ? monitor->selectedInstruments() : std::vector<WatchedInstrument>{});
}

void QuoteDesk::addToWatchList(const std::vector<WatchedInstrument>& chosen) {
  if (chosen.empty()) return;
  // The front-most watch list of those open (several may be).
  DeskWindow* holder = nullptr;
  // Goes through the windows front to back, so the first hit is the front-most list; the second
  // loop only matters when this one finds none.
  for (IWindow* shown : documentWindows()) {
    auto* window = dynamic_cast<DeskWindow*>(shown);
    if (window && window->watchList() && !holder) holder = window;
  }
  for (DesktopChildWindow* child : desktopChildren()) {  // minimised ones too
    auto* window = dynamic_cast<DeskWindow*>(child);
    if (window && window->watchList() && !holder) holder = window;
  }
  if (!holder) holder = newWindow(watchListType);
  WatchList* list = holder ? holder->watchList() : nullptr;
  if (!list) return;
  const std::size_t before = list->instruments().size();
  list->add(chosen);
  // Counted by how much the list grew. With 5 rows chosen and growth from 10 to 13, the notice
  // says 3 Zeilen and "(2 schon darin)".
  const std::size_t added = list->instruments().size() - before;
  // Where the rows went: the list comes to the front and the bar says how
  // many were new (a notice of a read-only desktop stays).
  holder->show().setFocus();
  if (m_lock.held())
    m_statusBar->setNotice(
        std::to_string(added) + (added == 1 ? " Zeile" : " Zeilen") + " zur Watchlist hinzugefügt" +
        (added < chosen.size() ? " (" + std::to_string(chosen.size() - added) + " schon darin)" : ""));
}

// Answers true when the id was handled. Two id ranges carry a value in the id itself and are
// tested before the switch.
bool QuoteDesk::command(unsigned long id) {
  if (id >= cmdOpenFirst && id < cmdOpenFirst + m_listedFiles.size()) {
    // Saved first, while the windows and the file name still belong to the old desktop. Id 1102
    // then opens m_listedFiles[2], and useDesktopFile() moves name and lock to that file.
    saveDesktop();
    const std::string path = m_settingsDirectory + "/" + m_listedFiles[id - cmdOpenFirst];
    open(path.c_str());
    useDesktopFile(path);
    return true;
  }
  // The venue is the distance from the base: 2112 opens venue 12. The base itself would mean venue
  // 0 and is excluded; 2283 is the last id accepted.
  if (id > cmdNewMonitorFirst && id <= cmdNewMonitorFirst + 183) {
    DeskWindowSettings settings;
    settings.hapl = static_cast<long>(id - cmdNewMonitorFirst);
    newWindow(monitorType, settings);
    return true;
  }
  switch (id) {
    case cmdSave:
      saveDesktop();
      return true;
    case cmdSaveAsNew: {
      // Takes the first free number: with desktop2.ini present, desktop3.ini is used. The file
      // must be taken before saving, because saveDesktop() writes to the current name and needs
      // its lock.
      for (int n = 2; n < 1000; ++n) {
        std::string name = m_settingsDirectory + "/desktop" + std::to_string(n) + ".ini";
        if (std::filesystem::exists(name)) continue;
        useDesktopFile(name);
        saveDesktop();
        break;
      }
      return true;
    }
    case cmdExit:
      // Sends the same event as closing the window by hand, so SaveOnClose saves the desktop on
      // this way out too.
      sendEvent(wmClose);
      return true;
    case cmdConnectNow:
      m_data.session.connectNow();
      return true;
    case cmdExport:
      openExport();
      return true;
    case cmdNewHeadlines:
      newWindow(headlinesType);
      return true;
    case cmdNewFiles:
      newWindow(filesType);
      return true;
    case cmdNewWatchList:
      newWindow(watchListType);
      return true;
    case cmdTileVertically:
      tileVertically();
      return true;
    case cmdTileHorizontally:
      tileHorizontally();
      return true;
    case cmdTileTotally:
      tileTotally();
      return true;
    case cmdCascade:
      cascade();
      return true;
    case cmdCellFont:
      fontFromDialog(true);
      return true;
    case cmdTitleFont:
      fontFromDialog(false);
      return true;
    case cmdChooseColumns:
      chooseColumns();
      return true;
    case cmdAddToWatchList:
      addToWatchList();
      return true;
    case cmdSearch:
      openSearch();
      return true;
    case cmdFilter:
    case cmdCopy: {
      MonitorWindow* monitor = frontMonitor();
      // With no monitor in front the command counts as not handled, and the event may go on to
      // other handlers.
      if (!monitor) return false;
      if (id == cmdFilter)
        monitor->openFilter();
      else
        monitor->copySelection();
      return true;
    }
    default:
      return false;
  }
}
