// QuoteStore: the desktop's quotes, keyed by venue and instrument (security
// number, expiry code and strike: options and futures share their
// underlying's number), in the order the venue's stock list gave them (row 1
// = first entry). The stock list loads a venue; broadcast updates are merged
// into the stored quote with <<=. An update for an instrument not (yet) in the
// store is kept and merged when its stock list arrives if it traded no
// earlier than the list's quote, so no update is lost to a late stock list
// and none older than the list overwrites it. A stock list loaded again and a
// feed snapshot keep a stored quote that traded later than theirs.
//
// What is held is bounded, whatever a feed sends: updates are held only for
// venues the desktop shows (expectVenue; others are dropped), at most
// maxHeldPerVenue instruments of a venue and maxHeld in all; beyond either
// the instrument updated longest ago is dropped first. droppedUpdates()
// counts every update dropped so.
//
// Threads: every operation may be called from any thread (one mutex). The
// network thread merges, window threads read texts while painting. Observers
// are told after the lock is released, on the thread that changed the store;
// they must not wait for a window thread (post, never send).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "zor/idate.h"
#include "zor/istring.h"
#include "zor/quoteclasses.h"
#include "zor/records.h"

class QuoteStoreObserver {
 public:
  virtual ~QuoteStoreObserver() = default;
  // The quote at row of venue hapl changed.
  virtual void quoteChanged(long hapl, long row) = 0;
  // The venue's number of rows changed (a stock list arrived).
  virtual void rowsChanged(long hapl, long rows) = 0;
};

class QuoteStore {
 public:
  QuoteStore();

  static constexpr std::size_t maxHeldPerVenue = 20000;
  static constexpr std::size_t maxHeld = 100000;
  // The desktop shows the venue: updates for its instruments not yet in the
  // store are held (a venue loaded is expected too).
  void expectVenue(long hapl);

  // Replaces the venue's quotes by the stock list (records of other venues
  // are skipped); updates held for these securities are merged in.
  void loadStockList(long hapl, const ExtKurs* records, std::size_t count);
  // Merges a broadcast update into its stored quote; returns the row it
  // changed, or 0 when the security is not known yet (the update is held).
  long merge(const Kurs& update);
  // The same for a snapshot's quote, which may be older than a stock list
  // loaded meanwhile: a stored quote that traded later is kept (0 returned).
  long mergeUnlessOlder(const Kurs& update);
  // Rolls every quote over to the current date when it differs from the
  // date of the last roll-over (read through the clock); returns the number
  // of quotes that rolled over.
  int rollOverIfNewDay();

  long rows(long hapl) const;
  // The venues the store has seen quotes of (stock lists and updates, those
  // dropped included), ascending.
  std::vector<long> venues() const;
  // The row of an instrument, 0 when unknown.
  long rowOf(long hapl, long securityNumber, long expiryCode = 0, long strike = 0) const;
  // A copy of the quote (the empty quote for a row out of range).
  KursStammClass quote(long hapl, long row) const;
  // The display text of a column, UTF-8 (master-data texts come as code page 850).
  IString text(long hapl, long row, int column) const;
  std::size_t heldUpdates() const;
  // Updates dropped: of venues not shown, or held longest beyond the bounds.
  unsigned long long droppedUpdates() const;

  void addObserver(QuoteStoreObserver* observer);
  void removeObserver(QuoteStoreObserver* observer);

 private:
  // Security number, expiry code, strike.
  using Instrument = std::tuple<long, long, long>;
  struct Venue {
    std::vector<KursStammClass> quotes;
    std::map<Instrument, std::size_t> rowByInstrument;  // -> index
  };
  // Updates of one expected venue's instruments not in the store, with the
  // order they were last updated in (front: longest ago).
  struct HeldVenue {
    struct Held {
      Kurs update;
      std::list<std::pair<std::uint64_t, Instrument>>::iterator age;
    };
    std::map<Instrument, Held> updates;
    std::list<std::pair<std::uint64_t, Instrument>> order;  // (sequence of the last update, instrument)
  };
  const KursStammClass* find(long hapl, long row) const;
  long merge(const Kurs& update, bool unlessOlder);
  void hold(long hapl, const Instrument& instrument, const Kurs& update);
  // Drops the held update updated longest ago, of one venue or of all.
  void dropOldest(HeldVenue& venue);
  void dropOldestOfAll();
  void noteVenue(long hapl);  // under m_mutex

  mutable std::mutex m_mutex;
  std::map<long, Venue> m_venues;
  std::map<long, HeldVenue> m_held;      // key: every expected venue
  std::array<bool, 184> m_seenVenues{};  // by venue number 1..183
  std::size_t m_heldCount = 0;
  std::uint64_t m_heldSequence = 0;
  unsigned long long m_dropped = 0;
  IDate m_date;
  std::vector<QuoteStoreObserver*> m_observers;
  std::mutex m_observerMutex;
};
