// WatchList: a watch list window's contents, a bTable of chosen instruments
// from any venues (venue, security number, expiry code, strike), painted from
// the QuoteStore: symbol, name, venue, last price, time, change, change in %.
// Rows are added from a monitor's selection and removed with Delete or the
// context menu (right mouse button: Zeilen kopieren, Aus der Watchlist
// entfernen, Umbenennen ... when the window offers it: a NamePrompt); Ctrl+C copies the
// selected rows as tab-separated text. An instrument whose venue the store
// has no quotes of shows the venue's name, "unbekannt" for a venue number
// without one; the venue column is fitted to what it shows as rows come. The
// window saves them as "Instruments" (hapl:security:expiry:strike, ...).
// Tick colours and the flash of changed cells are the quote monitor's
// (TickFlash): each entry has a flash slot of its own, never reused, so a
// removed row's flash cannot land on another. While the feed is down the
// cells are drawn grey.
//
// Threads: made, used and destroyed on its window's thread; the store tells
// it of changes on the network thread, answered by posted row refreshes;
// ended flashes come from the flash thread and are repainted in one posted
// batch.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "stores/posted_batch.h"
#include "stores/quote_store.h"
#include "views/context_key.h"
#include "views/csv_table.h"
#include "views/name_prompt.h"
#include "views/tick_flash.h"
#include "zor/gui/ipopupmenu.h"
#include "zor/zoruil.h"

struct WatchedInstrument {
  long hapl = 0;
  long securityNumber = 0;
  long expiryCode = 0;
  long strike = 0;
  friend bool operator==(const WatchedInstrument&, const WatchedInstrument&) = default;
};

class WatchList : public QuoteStoreObserver {
 public:
  WatchList(unsigned long id, IWindow* parent, QuoteStore& store);
  ~WatchList() override;
  WatchList(const WatchList&) = delete;
  WatchList& operator=(const WatchList&) = delete;

  bTable& table() { return m_table; }
  std::vector<WatchedInstrument> instruments() const;
  // Adds instruments not yet in the list, at its end.
  void add(const std::vector<WatchedInstrument>& instruments);
  // Removes the selected rows, else the cursor row (Delete).
  void removeSelected();
  // The selected rows as shown, one line each, the columns' texts in the
  // table's order separated by tabs ("" when none is selected).
  std::string selectedRowsText() const;
  // Every row with the column titles, in the table's order (export).
  TableText shownTable() const;
  // The selected rows onto the clipboard (Ctrl+C, the menu).
  void copySelectedRows();
  // The pop-up menu on the right mouse button.
  enum MenuItem : unsigned long { copyRows = 701, removeRows, renameList };
  IPopupMenu& contextMenu() { return m_menu; }
  // Adds Umbenennen ... to the context menu: it asks for a new name in a
  // prompt (the current name typed in) and hands a non-empty answer to
  // renamed.
  void offerRename(std::function<std::string()> currentName, std::function<void(const std::string&)> renamed);
  // As the menu item; the open rename prompt, or null.
  void openRename();
  NamePrompt* renamePrompt() const;
  // While the feed is down the quotes are not live: cells are drawn grey.
  void setStale(bool stale);
  bool stale() const { return m_stale; }

  // "hapl:security:expiry:strike,..." and back (unreadable entries skipped).
  static std::string toText(const std::vector<WatchedInstrument>& instruments);
  static std::vector<WatchedInstrument> fromText(const std::string& text);

  void quoteChanged(long hapl, long row) override;
  void rowsChanged(long hapl, long rows) override;

 private:
  class Painter;
  class Keys;
  class FlashEnds;
  class Clicks;
  // The text of a cell: the store's, the security number for a symbol the
  // stock list has not brought yet.
  std::string cellText(long row, long column) const;
  void flashesEnded(long slot);
  // The venue column as wide as its widest text (window thread).
  void fitVenueColumn();

  QuoteStore& m_store;
  mutable std::mutex m_mutex;  // the list and its slots: read by the store's thread
  std::vector<WatchedInstrument> m_instruments;
  std::vector<long> m_slots;  // each entry's flash slot
  long m_nextSlot = 1;
  std::vector<long> m_columnIds;
  bool m_stale = false;
  bTable m_table;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<Keys> m_keys;
  std::unique_ptr<FlashEnds> m_flashEnds;
  std::unique_ptr<Clicks> m_clicks;
  IPopupMenu m_menu;
  std::function<std::string()> m_currentName;
  std::function<void(const std::string&)> m_renamed;
  NamePrompt* m_prompt = nullptr;  // deletes itself once closed
  std::shared_ptr<bool> m_promptAlive;
  ContextKey m_contextKey;             // Shift+F10, the Menu key
  PostedBatch<long> m_endedSlots;      // from the flash thread: rows to repaint
  std::unique_ptr<TickFlash> m_flash;  // last: its thread ends first
};
