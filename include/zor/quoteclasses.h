/// @file
/// Wrapper classes of quote and master-data records: KursClass (a Kurs),
/// StammClass (a Stamm) and KursStammClass (both, from an ExtKurs). Each owns
/// its record by value; copying a wrapper copies the record. Plain values, not
/// synchronised: one object is used by one thread at a time.
///
/// Assignment from a null pointer changes nothing; construction from a null
/// pointer gives the empty object. Every assignment of a quote applies the
/// last-price rule: at a venue without own last price (HaPlId::isHaplWithoutLast)
/// an unset last price becomes the middle of bid and ask when both are set.
///
/// asString(column, format) gives the display text of a column 0..30 (format
/// -1 default, -2 short, -3 long, 0 and above decimals of a price); "" for a
/// value that is not shown. Master-data texts are code page 850 bytes as the
/// record carries them.
#pragma once

#include "zor/idate.h"
#include "zor/istring.h"
#include "zor/records.h"

namespace zor {

class WPKey;

class KursClass {
 public:
  /// The key fields from the arguments, flags/month/day 0, auxValue -1, values -1.0.
  KursClass(long hapl, long securityNumber, long expiryCode, long strike);
  KursClass(const WPKey& key);  // NOLINT: defined with WPKey
  /// From a null pointer the empty quote: all four key fields -1.
  KursClass(const Kurs* kurs);        // NOLINT
  KursClass(const KursClass* other);  // NOLINT
  KursClass(const Kurs& kurs);        // NOLINT
  KursClass(const KursClass& other);
  virtual ~KursClass();

  virtual Kurs* kurs();
  virtual operator Kurs*();  // NOLINT
  const Kurs* kurs() const { return &m_kurs; }

  /// Rolls the quote over to the trading day date; 1 when it rolled over.
  virtual int reorg(const IDate& date);
  virtual IString asString(int column, int format) const;

  KursClass& operator=(const Kurs* kurs);
  KursClass& operator=(const KursClass* other);
  KursClass& operator=(const Kurs& kurs);
  KursClass& operator=(const KursClass& other);

  /// Equal when key, flags, auxValue and all 21 values are equal (as floats);
  /// month and day are not compared. A null pointer is never equal.
  int operator==(const Kurs* kurs) const;
  int operator==(const Kurs& kurs) const;
  int operator==(const KursClass* other) const;
  int operator==(const KursClass& other) const;
  int operator!=(const Kurs* kurs) const { return !(*this == kurs); }
  /// Exact matches for plain Kurs pointers, so that they are never compared
  /// as addresses through operator Kurs*().
  int operator==(Kurs* kurs) const { return *this == static_cast<const Kurs*>(kurs); }
  int operator!=(Kurs* kurs) const { return !(*this == static_cast<const Kurs*>(kurs)); }
  int operator!=(const Kurs& kurs) const { return !(*this == kurs); }
  int operator!=(const KursClass* other) const { return !(*this == other); }
  int operator!=(const KursClass& other) const { return !(*this == other); }

  /// Merging an older stored quote with a newer one: << gives the merge as a
  /// new object, <<= stores it.
  KursClass operator<<(const Kurs* newer) const;
  KursClass operator<<(const Kurs& newer) const;
  KursClass operator<<(const KursClass* newer) const;
  KursClass operator<<(const KursClass& newer) const;
  KursClass& operator<<=(const Kurs* newer);
  KursClass& operator<<=(const Kurs& newer);
  KursClass& operator<<=(const KursClass* newer);
  KursClass& operator<<=(const KursClass& newer);

  int hasHaplWithoutLast() const;

 private:
  void assign(const Kurs& kurs);
  Kurs m_kurs;
};

class StammClass {
 public:
  StammClass();                         ///< no master data: stammId -1, securityNumber -1
  StammClass(const Stamm* stamm);       // NOLINT
  StammClass(const StammClass* other);  // NOLINT
  StammClass(const Stamm& stamm);       // NOLINT
  StammClass(const StammClass& other);
  virtual ~StammClass();

  virtual operator Stamm*();  // NOLINT
  virtual IString asString(int column, int format) const;
  Stamm* stamm() { return &m_stamm; }
  const Stamm* stamm() const { return &m_stamm; }

  /// Copies valid master data (stammId >= 0 and securityNumber > 0); anything
  /// else stores the empty master data (stammId -1, securityNumber 0, no texts).
  StammClass& operator=(const Stamm* stamm);
  StammClass& operator=(const Stamm& stamm);
  /// Copies when the other object's stammId is at least 0, else empties.
  StammClass& operator=(const StammClass* other);
  StammClass& operator=(const StammClass& other);

  /// The newer master data replaces the older as a whole.
  StammClass operator<<(const StammClass* newer) const;
  StammClass operator<<(const StammClass& newer) const;
  StammClass operator<<(const Stamm* newer) const;
  StammClass operator<<(const Stamm& newer) const;
  StammClass& operator<<=(const StammClass* newer);
  StammClass& operator<<=(const StammClass& newer);
  StammClass& operator<<=(const Stamm* newer);
  StammClass& operator<<=(const Stamm& newer);

  bool isValid() const;  ///< stammId >= 0 and securityNumber > 0

 private:
  void clear(std::int32_t securityNumber);
  Stamm m_stamm;
};

class KursStammClass : public KursClass, public StammClass {
 public:
  KursStammClass(long hapl, long securityNumber, long expiryCode, long strike);
  KursStammClass(const ExtKurs* extKurs);       // NOLINT: null gives both parts empty
  KursStammClass(const KursStammClass* other);  // NOLINT
  KursStammClass(const KursStammClass& other);
  ~KursStammClass() override;

  using KursClass::kurs;
  using StammClass::stamm;

  /// Columns 22 and 23 from the master data, or the security number when that
  /// text is empty; every other column from the quote.
  IString asString(int column, int format) const override;

  KursStammClass& operator=(const KursStammClass* other);
  KursStammClass& operator=(const KursStammClass& other);
  KursStammClass& operator=(const ExtKurs* extKurs);
  KursStammClass& operator=(const ExtKurs& extKurs);
  KursStammClass& operator=(const Kurs* kurs);  ///< only the quote part
  KursStammClass& operator=(const Kurs& kurs);
  KursStammClass& operator=(const Stamm* stamm);  ///< only the master-data part
  KursStammClass& operator=(const Stamm& stamm);

  /// Combined merge: the quotes merged, the master data replaced when it
  /// belongs to the newer quote.
  KursStammClass operator<<(const KursStammClass* newer) const;
  KursStammClass operator<<(const KursStammClass& newer) const;
  KursStammClass operator<<(const ExtKurs* newer) const;
  KursStammClass operator<<(const ExtKurs& newer) const;
  KursStammClass& operator<<=(const KursStammClass* newer);
  KursStammClass& operator<<=(const KursStammClass& newer);
  KursStammClass& operator<<=(const ExtKurs* newer);
  KursStammClass& operator<<=(const ExtKurs& newer);
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::KursClass;
using zor::KursStammClass;
using zor::StammClass;
using zor::WPKey;
#endif
