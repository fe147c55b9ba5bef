// The desktop's document windows, one DesktopChildWindow subclass per kind:
//   type 8 "Monitor"   quotes of one venue ("Hapl", "Columns", fonts "Cell"/"Title",
//                      "SortColumn", "SortDirection", "Filter")
//   type 6 "News"      headlines of a block of pages ("FirstPage", "PageCount")
//   type 7 "NewsPage"  one news page ("Page")
//   type 3 "User"      the files received over the broadcast channel
//   type 9 "Watchlist" chosen instruments of any venues ("Instruments")
// Each writes its own keys beside the frame state when the desktop is saved
// and reads them back when the desktop opens it (makeDeskWindow). Closing a
// window loses nothing, so every kind lets the close command through.
//
// Threads: the desktop frame's.
#pragma once

#include <string>

#include "market_session.h"
#include "news_store.h"
#include "quote_store.h"
#include "received_files.h"
#include "watch_list.h"
#include "zor/zoruil.h"

class QuoteMonitor;

// What the windows show and whom they ask for data; owned by the application.
struct DeskData {
  QuoteStore& quotes;
  NewsStore& news;
  ReceivedFiles& files;
  MarketSession& session;
};

enum DeskWindowType : long { filesType = 3, headlinesType = 6, newsPageType = 7, monitorType = 8, watchListType = 9 };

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
  // The venue a quote monitor shows, else 0.
  virtual long hapl() const { return 0; }
  // Opens a quote monitor's filter line; false for other kinds.
  virtual bool openFilter() { return false; }
  // Copies a quote monitor's selected rows to the clipboard; false for other kinds.
  virtual bool copySelection() { return false; }
  // The instruments of a monitor's selected rows; none for other kinds.
  virtual std::vector<WatchedInstrument> selectedInstruments() const { return {}; }
  // Adds instruments to a watch list; false for other kinds.
  virtual bool addInstruments(const std::vector<WatchedInstrument>&) { return false; }
  // A quote monitor's contents, or null for other kinds.
  virtual QuoteMonitor* quoteMonitor() { return nullptr; }
  // The pop-up menu of the right mouse button, or null.
  virtual IPopupMenu* contextMenu() { return nullptr; }
  // Report lines of the rows a window shows first, in its order ("" none).
  virtual std::string shownRowsText() const { return std::string(); }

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
};

// Creates, shows and returns a window of the type (null for a type the
// desktop does not have). With a profile, its default application is the
// saved window's and its keys override the settings.
DeskWindow* makeDeskWindow(DesktopFrameWindow* frame, DeskData& data, long type, const DeskWindowSettings& settings,
                           Profile* profile = nullptr);
