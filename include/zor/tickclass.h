// TickClass: wrapper of one Tick record, made from a tick or converted from a
// quote (today's date, the quote's trade time, last, quantities, bid, ask).
// Plain value, not synchronised.
#pragma once

#include "zor/istring.h"
#include "zor/quoteclasses.h"
#include "zor/records.h"

namespace zor {

class TickClass {
 public:
  TickClass();                        // date and time bytes 0, the five values -1.0
  TickClass(const Kurs* kurs);        // NOLINT: null gives the default tick
  TickClass(const Kurs& kurs);        // NOLINT
  TickClass(const KursClass* kurs);   // NOLINT
  TickClass(const KursClass& kurs);   // NOLINT
  TickClass(const Tick* tick);        // NOLINT
  TickClass(const Tick& tick);        // NOLINT
  TickClass(const TickClass* other);  // NOLINT
  TickClass(const TickClass& other);
  virtual ~TickClass();

  virtual Tick* tick();
  virtual operator Tick*();  // NOLINT
  const Tick* tick() const { return &m_tick; }

  // Display text of column 0..30 of a tick of venue hapl (a tick does not
  // carry its venue). Reads today's date: a tick dated before today minus two
  // days is old and carries the day's open, high and low.
  virtual IString asString(int hapl, int column, int format);

  // Copies the tick; a null pointer changes nothing.
  TickClass& operator=(const Tick* tick);
  TickClass& operator=(const Tick& tick);
  TickClass& operator=(const TickClass* other);
  TickClass& operator=(const TickClass& other);
  // Converts the quote into a tick; a null pointer changes nothing.
  TickClass& operator=(const Kurs* kurs);
  TickClass& operator=(const Kurs& kurs);
  TickClass& operator=(const KursClass* kurs);
  TickClass& operator=(const KursClass& kurs);

 private:
  void convert(const Kurs& kurs);
  bool isRecent() const;
  Tick m_tick;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::TickClass;
#endif
