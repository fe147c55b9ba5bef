// DeskWindow: what every document window of the desktop has. The kinds,
// each in a file of its own and made through one table (makeDeskWindow):
//   type 8 "Monitor"   quotes of one venue ("Hapl", "Columns", fonts "Cell"/"Title",
//                      "SortColumn", "SortDirection", "Filter")   monitor_window.h
//   type 6 "News"      headlines of a block of pages ("FirstPage", "PageCount")
//   type 7 "NewsPage"  one news page ("Page")
//   type 3 "User"      the files received over the broadcast channel
//   type 9 "Watchlist" chosen instruments of any venues ("Instruments")
//   type 10 "Umsätze"  the trades of one instrument, newest first ("Hapl",
//                      "SecurityNumber", "ExpiryCode", "Strike")
// Each writes its own keys beside the frame state when the desktop is saved
// and reads them back when the desktop opens it. Closing a window loses
// nothing, so every kind lets the close command through. What only one kind
// can do is reached through quoteMonitor() and watchList().
//
// Threads: the desktop frame's.
#pragma once

#include <string>

#include "links/market_session.h"
#include "stores/news_store.h"
#include "stores/quote_store.h"
#include "stores/received_files.h"
#include "views/csv_table.h"
#include "zor/zoruil.h"

class DeskCommands;
class MonitorWindow;
class WatchList;

// What the windows show and whom they ask for data; owned by the application.
struct DeskData {
  QuoteStore& quotes;
  NewsStore& news;
  ReceivedFiles& files;
  MarketSession& session;
};

enum DeskWindowType : long {
  filesType = 3,
  headlinesType = 6,
  newsPageType = 7,
  monitorType = 8,
  watchListType = 9,
  timeSalesType = 10
};

class DeskWindow : public DesktopChildWindow {
 public:
  DeskWindow(DesktopFrameWindow* frame, long type, const char* appName);
  bool processCloseEvent() override { return false; }
  using DesktopChildWindow::save;
  // The frame state, then the window's own keys.
  int save(Profile* profile) override;
  int loadSettings(Profile*) override { return 1; }
  // The table the font commands change, or null.
  virtual bTable* table() { return nullptr; }
  // One line naming what the window shows ("monitor 2", "page 2001", ...).
  virtual std::string contentsText() const = 0;
  // This window as a quote monitor, or null for the other kinds.
  virtual MonitorWindow* quoteMonitor() { return nullptr; }
  // The watch list this window shows, or null for the other kinds.
  virtual WatchList* watchList() { return nullptr; }
  // What the window's table shows, titles and rows, for an export; no
  // columns for a kind that has nothing to export.
  virtual TableText shownTable() const { return {}; }

 protected:
  virtual void saveSettings(Profile& profile) = 0;
};

// Settings of a new window of a kind; unset fields take the kind's defaults.
struct DeskWindowSettings {
  long hapl = 2;
  long firstPage = 1;  // every news page
  long pageCount = 65534;
  long page = 0;
  long sortColumn = 0;  // with sortDirection 1 ascending, -1 descending, 0 the stock list's order
  long sortDirection = 0;
  long securityNumber = 0;  // with hapl, expiryCode and strike: one instrument
  long expiryCode = 0;
  long strike = 0;
};

// Where a window lives: its frame, the commands it may give the frame, and
// the application's data.
struct DeskContext {
  DesktopFrameWindow& frame;
  DeskCommands& commands;
  DeskData& data;
};

// Creates, shows and returns a window of the type (null for a type the
// desktop does not have). With a profile, its default application is the
// saved window's and its keys override the settings.
DeskWindow* makeDeskWindow(const DeskContext& desk, long type, const DeskWindowSettings& settings,
                           Profile* profile = nullptr);

// A fresh id for a window or pane of the desktop.
unsigned long nextDeskWindowId();
