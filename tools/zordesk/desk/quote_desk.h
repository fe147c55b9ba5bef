// QuoteDesk: the quote desktop's main window, a DesktopFrameWindow with the
// application's menu bar:
//   Datei      Desktop öffnen (the desktop files of the settings directory),
//              Desktop sichern, Als neuen Desktop sichern, Jetzt verbinden
//              (ends the wait between two attempts to reach the server; a
//              click on the status bar does the same), Exportieren (the
//              front table as CSV into a file the user names), Beenden
//   Neu        Kursmonitor (every venue the store has quotes of, grouped by
//              kind: venue_menu.h), Schlagzeilen, Empfangene Dateien,
//              Watchlist (another named list)
//   Fenster    (submenu 10000) Untereinander, Nebeneinander, Kacheln,
//              Überlappend, then the open windows
//   Schriften  Zellenschrift, Titelschrift of the front window's table
//   Monitor    Filter, Zeilen kopieren, Zur Watchlist hinzufügen, Spalten
//              (the column chooser) for the front quote monitor; Instrument
//              suchen (Ctrl+K anywhere on the desktop: search_prompt.h)
// Below the document windows a status bar shows the state of the links
// (status_bar.h).
// The desktop file is "desktop.ini" in the settings directory (the settings
// profile "settings.ini" beside it). Closing the main window saves the
// desktop first, so the next start brings the same windows back. A desktop
// file is used by one desktop at a time (desktop_lock.h): a second desktop
// on it says so in its title and status bar and never saves over it (Als
// neuen Desktop sichern saves its windows into a new file).
//
// Thread: the one that made it (the event loop's).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desk/desk_commands.h"
#include "desk/desk_window.h"
#include "desk/desktop_lock.h"
#include "desk/venue_menu.h"
#include "views/column_chooser.h"
#include "views/name_prompt.h"
#include "views/search_prompt.h"
#include "views/status_bar.h"
#include "views/watch_list.h"

class QuoteDesk : public DesktopFrameWindow, public DeskCommands {
 public:
  enum Command : unsigned long {
    cmdSave = 101,
    cmdSaveAsNew,
    cmdExit,
    cmdConnectNow,
    cmdExport,
    cmdOpenMenu = 110,
    cmdNewHeadlines = 201,
    cmdNewFiles,
    cmdNewWatchList = 206,
    cmdNewMonitorMenu = 210,
    cmdVenueGroupFirst = 211,  // + index of the group in the Kursmonitor submenu
    cmdTileVertically = 301,
    cmdTileHorizontally,
    cmdTileTotally,
    cmdCascade,
    cmdCellFont = 401,
    cmdTitleFont,
    cmdFilter = 501,
    cmdCopy,
    cmdAddToWatchList,
    cmdChooseColumns,
    cmdSearch = 510,
    cmdOpenFirst = 1100,       // + index of the desktop file listed
    cmdNewMonitorFirst = 2100  // + venue
  };
  // The venues the Neu menu offers monitors for before the store knows any.
  static const std::vector<long>& menuVenues();

  // settingsDirectory must exist; the desktop file lives in it.
  QuoteDesk(DeskData& data, const std::string& settingsDirectory);
  ~QuoteDesk() override;

  // Opens the desktop file; when it holds no readable desktop, opens the
  // default desktop (monitors, headlines, received files, tiled). A desktop
  // file the settings store refuses (no regular file, too large) is named
  // with the reason on standard error. Answers whether the saved desktop was
  // used.
  bool start();
  // Saves the desktop into the current desktop file; true when written.
  // False without writing when another desktop uses the file.
  bool saveDesktop();
  // False while another desktop uses the current desktop file.
  bool ownsDesktopFile() const { return m_lock.held(); }
  // Whether the last save failed (the program then ends non-zero).
  bool lastSaveFailed() const { return m_lastSaveFailed; }
  // Opens a new window of the type (the received-files window only once).
  DeskWindow* newWindow(long type, const DeskWindowSettings& settings = {}) override;
  void postAddToWatchList() override;
  void postChooseColumns() override;

  int openWindow(Profile* profile) override;
  IMenuBar& menu() { return m_menu; }
  // Brings the Kursmonitor submenu up to date with the venues the store
  // knows (as opening the Neu menu does).
  void listVenues();
  StatusBar& statusBar() { return *m_statusBar; }
  const std::string& settingsDirectory() const { return m_settingsDirectory; }
  // The desktop files the open menu lists (file names in the settings directory).
  std::vector<std::string> desktopFiles() const;
  // Opens the column chooser for the front quote monitor (one chooser at a
  // time: an open one closes first).
  void chooseColumns();
  // The open column chooser, or null.
  ColumnChooser* columnChooser() const;
  // Asks for a file name and exports the front table into it.
  void openExport();
  // The open export prompt, or null.
  NamePrompt* exportPrompt() const;
  // Writes the front window's table as CSV (header line, UTF-8 with a byte
  // order mark, the separators of [Export] Separators= in settings.ini:
  // "semicolon", the default, or "comma") into the file a typed name stands
  // for (exportPath). Answers "" when written, else why not; the status bar
  // says which.
  std::string exportFrontTable(const std::string& typedName);
  // Opens the instrument search (one at a time: an open one comes to the
  // front). The stock lists of the menu's venues not loaded yet are asked
  // for; the market session loads them one after another.
  void openSearch();
  // The open search, or null.
  SearchPrompt* searchPrompt() const;
  // Brings the venue's monitor to the front (a new one when none is open)
  // with the instrument's row selected.
  void showInstrument(const SearchEntry& entry);

 private:
  class Commands;
  class MenuFiller;
  class SaveOnClose;
  class SearchKey;
  void buildMenu();
  void addStatusBar();
  bool command(unsigned long id);
  void fontFromDialog(bool cell);
  // Makes path the desktop file and takes its lock; a desktop that cannot
  // take it is read-only, in its title and status bar.
  void useDesktopFile(const std::string& path);
  // The front document window, or null.
  DeskWindow* frontWindow() const;
  // The front window when it is a quote monitor, else null.
  MonitorWindow* frontMonitor() const;
  // Adds the front monitor's selected rows to the front-most watch list (a
  // new one when there is none).
  void addToWatchList();
  void addToWatchList(const std::vector<WatchedInstrument>& chosen);
  // The received-files window, if one is open (there is never more than one:
  // the list has one observer).
  DesktopChildWindow* filesWindow() const;

  DeskData& m_data;
  std::string m_settingsDirectory;
  IMenuBar m_menu;
  VenueMenu m_venueMenu;
  std::unique_ptr<Commands> m_commands;
  std::unique_ptr<MenuFiller> m_menuFiller;
  std::unique_ptr<SaveOnClose> m_saveOnClose;
  std::unique_ptr<SearchKey> m_searchKey;
  std::unique_ptr<IMultiCellCanvas> m_layout;  // the viewport above the status bar
  std::unique_ptr<StatusBar> m_statusBar;
  std::vector<std::string> m_listedFiles;  // what the open menu shows now
  DesktopLock m_lock;
  ColumnChooser* m_chooser = nullptr;  // deletes itself once closed
  bool m_lastSaveFailed = false;
  std::shared_ptr<bool> m_chooserAlive;
  NamePrompt* m_exportPrompt = nullptr;  // deletes itself once closed
  std::shared_ptr<bool> m_exportPromptAlive;
  SearchPrompt* m_search = nullptr;  // deletes itself once closed
  std::shared_ptr<bool> m_searchAlive;
};
