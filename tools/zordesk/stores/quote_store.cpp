// QuoteStore: stock lists, merged broadcast updates, day roll-over.
#include "stores/quote_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "zor/cp850.h"

QuoteStore::QuoteStore() : m_date(IDate::today()) {}

namespace {
// Whether a held update is at least as recent as the stock list's quote (an
// update without a trade time counts as recent).
bool tradedSince(const Kurs& update, const Kurs& listed) {
  // A negative time means the update has no trade time. A listed quote without one is also
  // negative, so a timed update passes against it.
  float updateTime = update.values[kvTime];
  return updateTime < 0 || updateTime >= listed.values[kvTime];
}

// Whether quote a traded after quote b: a later trade time, or the same time
// with more volume of the day (both known).
bool tradedLater(const Kurs& a, const Kurs& b) {
  const float aTime = a.values[kvTime], bTime = b.values[kvTime];
  // With either time unknown the answer is false, so the callers let the newly arrived data win.
  if (aTime < 0 || bTime < 0) return false;
  return aTime > bTime || (aTime == bTime && a.values[kvVolume] > b.values[kvVolume]);
}
}  // namespace

// Builds the new venue aside while the old one stays in m_venues for comparison. Each new row
// starts from the list's record, then takes over the old quote if that traded later, then a held
// update if that is recent enough.
void QuoteStore::loadStockList(long hapl, const ExtKurs* records, std::size_t count) {
  long rowCount = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    noteVenue(hapl);
    Venue venue;
    auto loaded = m_venues.find(hapl);  // a list loaded again (after a reconnect) keeps later trades
    for (std::size_t i = 0; i < count; ++i) {
      ExtKurs record;
      std::memcpy(&record, records + i, sizeof record);  // the block may be unaligned
      if (record.kurs.hapl != hapl) continue;
      Instrument instrument{record.kurs.securityNumber, record.kurs.expiryCode, record.kurs.strike};
      auto known = venue.rowByInstrument.find(instrument);
      // A second record for the same instrument is merged into the row the first one made, so it
      // adds no row and the numbering follows first appearances.
      if (known != venue.rowByInstrument.end()) {
        venue.quotes[known->second] <<= &record;
        continue;
      }
      // The size before emplace_back is the index of the quote about to be added; callers see that
      // index plus 1 as the row.
      venue.rowByInstrument[instrument] = venue.quotes.size();
      venue.quotes.emplace_back(&record);
      if (loaded != m_venues.end()) {
        auto before = loaded->second.rowByInstrument.find(instrument);
        if (before != loaded->second.rowByInstrument.end()) {
          const Kurs& shown = *loaded->second.quotes[before->second].kurs();
          // The cast picks the <<= of KursClass, so the old quote is merged without replacing the
          // master data of the new list's record.
          if (tradedLater(shown, record.kurs)) static_cast<KursClass&>(venue.quotes.back()) <<= shown;
        }
      }
      // operator[] also makes the venue an expected one, so hold() keeps later updates for its
      // unknown instruments instead of dropping them.
      HeldVenue& waiting = m_held[hapl];
      auto held = waiting.updates.find(instrument);
      if (held != waiting.updates.end()) {
        if (tradedSince(held->second.update, record.kurs))
          static_cast<KursClass&>(venue.quotes.back()) <<= held->second.update;  // the quote part only
        // The held entry goes whether it was merged or was too old, and does not count as dropped.
        // The order node is erased first because its iterator lives in the map entry; order,
        // updates and m_heldCount must change together.
        waiting.order.erase(held->second.age);
        waiting.updates.erase(held);
        --m_heldCount;
      }
    }
    rowCount = static_cast<long>(venue.quotes.size());
    // Instruments missing from the new list disappear here and rows can be renumbered, so a row
    // number obtained earlier may now mean another instrument.
    m_venues[hapl] = std::move(venue);
  }
  std::lock_guard<std::mutex> lock(m_observerMutex);
  for (QuoteStoreObserver* observer : m_observers) observer->rowsChanged(hapl, rowCount);
}

long QuoteStore::merge(const Kurs& update) { return merge(update, false); }

long QuoteStore::mergeUnlessOlder(const Kurs& update) { return merge(update, true); }

// Looks up the instrument under m_mutex and merges the update into its quote, or hands it to
// hold(). Observers are told only when a stored quote was merged; a held, dropped or outdated
// update returns 0 silently.
long QuoteStore::merge(const Kurs& update, bool unlessOlder) {
  long hapl = update.hapl;
  Instrument instrument{update.securityNumber, update.expiryCode, update.strike};
  long row = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    noteVenue(hapl);
    auto venue = m_venues.find(hapl);
    // The default iterator is a placeholder for an unknown venue. The next condition tests the
    // venue first, so the placeholder is not compared.
    auto known = venue == m_venues.end() ? std::map<Instrument, std::size_t>::iterator()
                                         : venue->second.rowByInstrument.find(instrument);
    if (venue == m_venues.end() || known == venue->second.rowByInstrument.end()) {
      hold(hapl, instrument, update);
      return 0;
    }
    KursStammClass& stored = venue->second.quotes[known->second];
    // Equal times are decided by volume: a stored 500 beats an incoming 400 and stays, while an
    // incoming 500 is merged. If either time is unknown the update is merged.
    if (unlessOlder && tradedLater(*stored.kurs(), update)) return 0;
    static_cast<KursClass&>(stored) <<= update;
    row = static_cast<long>(known->second) + 1;
  }
  std::lock_guard<std::mutex> lock(m_observerMutex);
  for (QuoteStoreObserver* observer : m_observers) observer->quoteChanged(hapl, row);
  return row;
}

void QuoteStore::noteVenue(long hapl) {
  // Numbers outside 1 to 183 are left out of the seen list, which keeps the array index in range;
  // their quotes are still handled.
  if (hapl > 0 && hapl < static_cast<long>(m_seenVenues.size()))
    m_seenVenues[static_cast<std::size_t>(hapl)] = true;
}

void QuoteStore::expectVenue(long hapl) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Creating the empty entry is the whole effect, since hold() tests for its presence. Calling
  // again leaves updates already held untouched.
  m_held[hapl];
}

// Keeps one combined update per instrument until its stock list arrives. The caller must hold
// m_mutex.
void QuoteStore::hold(long hapl, const Instrument& instrument, const Kurs& update) {
  auto waiting = m_held.find(hapl);
  if (waiting == m_held.end()) {  // a venue the desktop does not show
    ++m_dropped;
    return;
  }
  HeldVenue& venue = waiting->second;
  auto held = venue.updates.find(instrument);
  if (held != venue.updates.end()) {
    // The newer update is merged into the held one with <<=, as it would be into a stored quote,
    // so one entry stands for the whole series of updates.
    KursClass older(held->second.update);
    older <<= update;
    held->second.update = *older.kurs();
    // A new sequence number and the move to the back go together: order stays sorted by sequence.
    // splice moves the node without copying it, so the stored age iterator stays valid.
    held->second.age->first = ++m_heldSequence;
    venue.order.splice(venue.order.end(), venue.order, held->second.age);
    return;
  }
  // Dropping one from a full venue also lowers the total by one, so the overall bound needs
  // checking only when the venue itself has room.
  if (venue.updates.size() >= maxHeldPerVenue)
    dropOldest(venue);
  else if (m_heldCount >= maxHeld)
    dropOldestOfAll();
  // The order node must exist first, because the map entry stores an iterator to it.
  venue.order.emplace_back(++m_heldSequence, instrument);
  venue.updates.emplace(instrument, HeldVenue::Held{update, std::prev(venue.order.end())});
  ++m_heldCount;
}

// The venue must hold at least one update, since front() of an empty list is undefined; both
// callers make sure of that.
void QuoteStore::dropOldest(HeldVenue& venue) {
  venue.updates.erase(venue.order.front().second);
  venue.order.pop_front();
  --m_heldCount;
  ++m_dropped;
}

// The front of each list is that venue's oldest, so comparing fronts is enough: with fronts 7 and
// 3, the update with sequence 3 goes.
void QuoteStore::dropOldestOfAll() {
  HeldVenue* oldest = nullptr;
  for (auto& [hapl, venue] : m_held)
    if (!venue.order.empty() && (!oldest || venue.order.front().first < oldest->order.front().first))
      oldest = &venue;
  if (oldest) dropOldest(*oldest);
}

int QuoteStore::rollOverIfNewDay() {
  IDate today = IDate::today();
  int rolled = 0;
  std::vector<std::pair<long, long>> venueRows;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The test is for a different date, not a later one, so a clock set back also triggers a
    // roll-over. A second call on the same date does nothing.
    if (today == m_date) return 0;
    m_date = today;
    for (auto& [hapl, venue] : m_venues) {
      for (KursStammClass& quote : venue.quotes) rolled += quote.reorg(today);
      venueRows.emplace_back(hapl, static_cast<long>(venue.quotes.size()));
    }
    // Held updates roll over too, so one merged later by a stock list has been through the same
    // date change. They are not counted in the result.
    for (auto& [hapl, venue] : m_held) {
      for (auto& [instrument, held] : venue.updates) {
        KursClass quote(held.update);
        quote.reorg(today);
        held.update = *quote.kurs();
      }
    }
  }
  std::lock_guard<std::mutex> lock(m_observerMutex);
  // Each loaded venue is reported with its row count, even if the count is unchanged or none of
  // its quotes rolled.
  for (QuoteStoreObserver* observer : m_observers)
    for (auto [hapl, rows] : venueRows) observer->rowsChanged(hapl, rows);
  return rolled;
}

std::vector<long> QuoteStore::venues() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<long> venues;
  for (long hapl = 0; hapl < static_cast<long>(m_seenVenues.size()); ++hapl)
    if (m_seenVenues[static_cast<std::size_t>(hapl)]) venues.push_back(hapl);
  return venues;
}

long QuoteStore::rows(long hapl) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto venue = m_venues.find(hapl);
  return venue == m_venues.end() ? 0 : static_cast<long>(venue->second.quotes.size());
}

long QuoteStore::rowOf(long hapl, long securityNumber, long expiryCode, long strike) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto venue = m_venues.find(hapl);
  if (venue == m_venues.end()) return 0;
  auto known = venue->second.rowByInstrument.find(Instrument{securityNumber, expiryCode, strike});
  return known == venue->second.rowByInstrument.end() ? 0 : static_cast<long>(known->second) + 1;
}

// The caller must hold m_mutex for as long as it uses the pointer, because loading a stock list
// replaces the vector it points into. Row 1 is index 0.
const KursStammClass* QuoteStore::find(long hapl, long row) const {
  auto venue = m_venues.find(hapl);
  if (venue == m_venues.end() || row < 1 || row > static_cast<long>(venue->second.quotes.size()))
    return nullptr;
  return &venue->second.quotes[static_cast<std::size_t>(row - 1)];
}

KursStammClass QuoteStore::quote(long hapl, long row) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const KursStammClass* found = find(hapl, row);
  return found ? KursStammClass(*found) : KursStammClass(static_cast<const ExtKurs*>(nullptr));
}

IString QuoteStore::text(long hapl, long row, int column) const {
  // The text is fetched under the lock but converted after it is released, so painting holds up
  // merging as briefly as possible.
  IString raw;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const KursStammClass* found = find(hapl, row);
    if (!found) return IString();
    raw = found->asString(column, -1);
  }
  return cp850ToUtf8(raw);
}

std::size_t QuoteStore::heldUpdates() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_heldCount;
}

unsigned long long QuoteStore::droppedUpdates() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dropped;
}

void QuoteStore::addObserver(QuoteStoreObserver* observer) {
  std::lock_guard<std::mutex> lock(m_observerMutex);
  m_observers.push_back(observer);
}

void QuoteStore::removeObserver(QuoteStoreObserver* observer) {
  std::lock_guard<std::mutex> lock(m_observerMutex);
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}
