// TickFlash: what a quote monitor shows about the latest changes of its
// quotes: the direction of the last trade against the one before (the last
// price and change columns are drawn green after an up-tick, red after a
// down-tick) and, for a short while after an update, which display columns
// it changed (those cells flash).
//
// A thread of its own waits for the earliest flash to end and hands the
// ended cells to a callback, which posts their repaint; flash ends are taken
// in slots of flashSlot, so a busy venue wakes it at most once a slot and a
// cell that changes again before its flash ends is handed over once.
//
// Threads: record and reset on the thread that changes the store, the
// queries on the window thread while painting, the callback on the flash
// thread; one mutex. The destructor stops the thread: destroy a TickFlash
// before what its callback uses.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "zor/records.h"
#include "zor/zoruil.h"

class TickFlash {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Tick : unsigned char { none, up, down };
  static constexpr std::chrono::milliseconds flashTime{400};
  static constexpr std::chrono::milliseconds flashSlot{100};
  // Bit c set: display column c (0..31) changed.
  using ColumnMask = std::uint32_t;
  // Called on the flash thread with a row (1-based, store order) and the
  // columns whose flash ended.
  using EndedCallback = std::function<void(long row, ColumnMask columns)>;

  explicit TickFlash(EndedCallback ended);
  ~TickFlash();
  TickFlash(const TickFlash&) = delete;
  TickFlash& operator=(const TickFlash&) = delete;

  // Forgets every row and takes the quotes as they are now (index 0 = row 1),
  // without tick or flash.
  void reset(const std::vector<Kurs>& quotes);
  // An update of a row: compared with the values seen last, it sets the
  // row's tick when the last price moved and flashes the changed columns
  // until now + flashTime. Returns the changed columns. A row seen for the
  // first time only has its values taken.
  ColumnMask record(long row, const Kurs& quote, Clock::time_point now);

  Tick tick(long row) const;
  // The row's columns flashing at that time.
  ColumnMask flashing(long row, Clock::time_point now) const;

  // The display columns whose text differs between the two quotes: each
  // value's own column, change and change in % after the last price or the
  // previous close, expiry and strike after their stand-ins.
  static ColumnMask changedColumns(const Kurs& before, const Kurs& after);
  static bool isTickColumn(long column) {
    return column == kvLast || column == dcChangePercent || column == dcChange;
  }

 private:
  struct Row {
    bool seen = false;
    Tick tick = Tick::none;
    float values[kursValueCount] = {};
    ColumnMask flashing = 0;
    Clock::time_point flashEnd{};
  };
  void run();

  EndedCallback m_ended;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::vector<Row> m_rows;                              // index = row - 1
  std::multimap<Clock::time_point, long> m_endsByTime;  // slot end -> row (stale entries skipped)
  std::thread m_thread;
};

// The look of a monitor cell of display column `column` showing store row
// `row` (called after the table's default cell colours are set): a flashing
// cell's background is filled with flashColor; a tick column's pen is green
// after an up-tick and red after a down-tick (lighter on a selected row).
// With changes coloured by their sign (setChangeColouredBySign), the change
// columns (28, 29) take their colour from their own text instead: green
// above zero, red below, the plain pen at zero.
void styleQuoteCell(IGraphicContext& gc, const TickFlash& flash, long row, long column,
                    const IRectangle& cellRect, int flags, TickFlash::Clock::time_point now,
                    const char* text = nullptr);
// The desktop's setting ("ChangeColour=sign" of application "Monitor" in
// settings.ini); off (tick colours) by default. Any thread.
void setChangeColouredBySign(bool on);
bool changeColouredBySign();
inline constexpr unsigned long flashColor = 0xFFE08A, upTickColor = 0x008A00, downTickColor = 0xD00000;
