// TickFlash: tick directions, changed columns and the thread that ends flashes.
#include "views/tick_flash.h"

#include <atomic>
#include <cstring>

namespace {
// Compares each recorded quote with the row's previous values to find the columns that flash and
// the direction of the last price. record() files a row under the rounded end of its flash, and
// the thread in run() waits for the earliest one and reports the ended columns to the callback. A
// flashing row has one entry in m_endsByTime; further changes only move its flashEnd, and run()
// files it again. One mutex guards the rows and the ends, and styleQuoteCell() reads them through
// tick() and flashing() while painting.
float valueOf(const Kurs& quote, int index) {
  float value;  // copied out: the record is packed
  std::memcpy(&value, reinterpret_cast<const char*>(&quote.values) + index * sizeof(float), sizeof value);
  return value;
}

// Rounds up to a multiple of flashSlot, so flashes ending close together share one wake-up. With a
// slot of 50 ms, 101 becomes 150 and 100 stays 100. Rounding down would report a flash before it
// is over.
TickFlash::Clock::time_point slotEnd(TickFlash::Clock::time_point end) {
  auto slot = std::chrono::duration_cast<TickFlash::Clock::duration>(TickFlash::flashSlot);
  auto since = end.time_since_epoch();
  return TickFlash::Clock::time_point(((since + slot - TickFlash::Clock::duration(1)) / slot) * slot);
}
}  // namespace

// The thread starts during initialisation and uses the other members at once, so m_thread must
// stay the last one declared.
TickFlash::TickFlash(EndedCallback ended) : m_ended(std::move(ended)), m_thread([this] { run(); }) {}

TickFlash::~TickFlash() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  // After the join no callback runs any more, so what it uses may then be destroyed. The callback
  // must not wait for the thread that is destroying this object.
  m_thread.join();
}

TickFlash::ColumnMask TickFlash::changedColumns(const Kurs& before, const Kurs& after) {
  ColumnMask mask = 0;
  for (int i = 0; i < kursValueCount; ++i)
    if (valueOf(before, i) != valueOf(after, i)) mask |= ColumnMask{1} << i;
  // Change and change in % are not among the compared values; they follow from the last price and
  // the previous close. A new last price alone thus marks three columns.
  if (mask & ((ColumnMask{1} << kvLast) | (ColumnMask{1} << kvPrevClose)))
    mask |= (ColumnMask{1} << dcChangePercent) | (ColumnMask{1} << dcChange);
  if (mask & ((ColumnMask{1} << kvExpiryStandIn) | (ColumnMask{1} << kvStrikeStandIn)))
    mask |= (ColumnMask{1} << dcExpiry) |
            (ColumnMask{1} << dcStrike);  // expiry and strike shown from the stand-ins
  return mask;
}

void TickFlash::reset(const std::vector<Kurs>& quotes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_rows.assign(quotes.size(), Row{});
  m_endsByTime.clear();
  for (std::size_t i = 0; i < quotes.size(); ++i) {
    // Marked as seen, so the next record() compares with these values instead of taking them as
    // the first. Old ticks and running flashes are dropped without a callback.
    m_rows[i].seen = true;
    for (int v = 0; v < kursValueCount; ++v) m_rows[i].values[v] = valueOf(quotes[i], v);
  }
}

TickFlash::ColumnMask TickFlash::record(long row, const Kurs& quote, Clock::time_point now) {
  if (row < 1) return 0;
  bool wake = false;
  ColumnMask mask = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (static_cast<std::size_t>(row) > m_rows.size()) m_rows.resize(static_cast<std::size_t>(row));
    Row& entry = m_rows[static_cast<std::size_t>(row - 1)];
    // The stored values are put back into a quote so that changedColumns() can compare them; its
    // other fields stay zero.
    Kurs before{};
    std::memcpy(before.values, entry.values, sizeof entry.values);
    bool seen = entry.seen;
    entry.seen = true;
    for (int v = 0; v < kursValueCount; ++v) entry.values[v] = valueOf(quote, v);
    // A row's first quote has nothing to compare with: it is stored but neither flashes nor sets a
    // tick.
    if (!seen) return 0;
    mask = changedColumns(before, quote);
    if (mask == 0) return 0;
    float last = valueOf(quote, kvLast), previous = valueOf(before, kvLast);
    // A price of 0 on either side gives no direction. An unchanged price keeps the old one: after
    // 10 to 10.5, a change of volume alone leaves the tick up.
    if (last > 0 && previous > 0 && last != previous) entry.tick = last > previous ? Tick::up : Tick::down;
    bool pending = entry.flashing != 0;
    entry.flashing |= mask;
    // The end moves for the whole row, so columns that were already flashing go on with the new
    // ones.
    entry.flashEnd = now + flashTime;
    if (!pending) {
      auto end = slotEnd(entry.flashEnd);
      // Tested before the insertion, while the first entry is still the one the thread waits for.
      // Only an earlier end needs to wake it.
      wake = m_endsByTime.empty() || end < m_endsByTime.begin()->first;
      m_endsByTime.emplace(end, row);
    }
  }
  if (wake) m_wake.notify_one();
  return mask;
}

TickFlash::Tick TickFlash::tick(long row) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (row < 1 || static_cast<std::size_t>(row) > m_rows.size()) return Tick::none;
  return m_rows[static_cast<std::size_t>(row - 1)].tick;
}

TickFlash::ColumnMask TickFlash::flashing(long row, Clock::time_point now) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (row < 1 || static_cast<std::size_t>(row) > m_rows.size()) return 0;
  const Row& entry = m_rows[static_cast<std::size_t>(row - 1)];
  // Uses the exact end, not the slot's, so a cell repainted between the two is already drawn
  // without its flash.
  return now < entry.flashEnd ? entry.flashing : 0;
}

// Waits for the earliest slot end; a row whose flash was extended meanwhile
// goes back in at its new slot, the others are handed to the callback
// outside the lock.
void TickFlash::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  std::vector<std::pair<long, ColumnMask>> ended;
  while (!m_stop) {
    if (m_endsByTime.empty()) {
      m_wake.wait_for(lock, std::chrono::seconds(1));
      continue;
    }
    auto due = m_endsByTime.begin()->first;
    if (Clock::now() < due) {
      m_wake.wait_until(lock, due);
      continue;
    }
    auto now = Clock::now();
    while (!m_endsByTime.empty() && m_endsByTime.begin()->first <= now) {
      long row = m_endsByTime.begin()->second;
      m_endsByTime.erase(m_endsByTime.begin());
      if (static_cast<std::size_t>(row) > m_rows.size()) continue;  // reset meanwhile
      Row& entry = m_rows[static_cast<std::size_t>(row - 1)];
      if (entry.flashing == 0) continue;
      // record() extended this flash without a new entry. The new slot lies after now, so this
      // loop won't meet it again.
      if (now < entry.flashEnd) {
        m_endsByTime.emplace(slotEnd(entry.flashEnd), row);
        continue;
      }
      ended.emplace_back(row, entry.flashing);
      entry.flashing = 0;
    }
    // The callback may then call tick() or flashing(), which take the same mutex, and record() is
    // not held up by it.
    lock.unlock();
    for (auto [row, columns] : ended) m_ended(row, columns);
    ended.clear();
    lock.lock();
  }
}

namespace {
std::atomic<bool> colourBySign{false};

// The sign of a change text: "-0 3/64" and "-0.05 %" are below zero, "0.00"
// and "0    " are zero.
int signOf(const char* text) {
  // Only a digit from 1 to 9 makes the text non-zero, so "-0.00" counts as zero in spite of its
  // minus.
  bool digit = false;
  for (const char* c = text; *c; ++c)
    if (*c >= '1' && *c <= '9') digit = true;
  if (!digit) return 0;
  while (*text == ' ') ++text;
  return *text == '-' ? -1 : 1;
}
}  // namespace

void setChangeColouredBySign(bool on) { colourBySign = on; }
bool changeColouredBySign() { return colourBySign; }

void styleQuoteCell(IGraphicContext& gc, const TickFlash& flash, long row, long column,
                    const IRectangle& cellRect, int flags, TickFlash::Clock::time_point now,
                    const char* text) {
  // Splits 0xRRGGBB into its bytes: 0x60FF60 gives red 0x60, green 0xFF and blue 0x60.
  auto rgb = [](unsigned long color) {
    return IColor(static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 8),
                  static_cast<unsigned char>(color));
  };
  bool selected = (flags & bcfSelected) != 0;
  // A selected cell keeps its selection background. The bounds on the column come first, as they
  // keep the shift within 32 bits.
  if (!selected && column >= 0 && column < 32 &&
      (flash.flashing(row, now) & (TickFlash::ColumnMask{1} << column))) {
    gc.setFillColor(rgb(flashColor)).setBackgroundColor(rgb(flashColor));
    gc.fillRectangle(cellRect);
  }
  if (!TickFlash::isTickColumn(column)) return;
  // The sign of the text takes the place of the tick here. A zero change leaves the pen as it was,
  // and the return keeps the tick from colouring it.
  if (text && colourBySign && (column == 28 || column == 29)) {
    const int sign = signOf(text);
    if (sign > 0) gc.setPenColor(selected ? rgb(0x60FF60) : rgb(upTickColor));
    if (sign < 0) gc.setPenColor(selected ? rgb(0xFF7070) : rgb(downTickColor));
    return;
  }
  switch (flash.tick(row)) {
    case TickFlash::Tick::up:
      gc.setPenColor(selected ? rgb(0x60FF60) : rgb(upTickColor));
      break;
    case TickFlash::Tick::down:
      gc.setPenColor(selected ? rgb(0xFF7070) : rgb(downTickColor));
      break;
    case TickFlash::Tick::none:
      break;
  }
}
