/// @file
/// Keyed quotes for applications that keep many quotes in sorted collections:
/// WPKey, the four-part key of a quote (venue, security number, expiry code,
/// strike); WPKurs, a key with the 21 quote values that incoming Kurs records
/// refresh by fixed update rules; WPExtKurs, which adds the security's symbol
/// and name. All three give the column texts of KursClass::asString through
/// string(column, format), with the differences noted at WPKurs::string.
///
/// Plain values holding no resources; not synchronised: one object is used by
/// one thread at a time. Nothing here throws: a key text that cannot be read
/// gives the key 0, 0, 0, 0 and one line on standard error.
#pragma once

#include <cstdint>

#include "zor/istring.h"
#include "zor/records.h"

namespace zor {

class WPKey {
 public:
  WPKey() = default;  ///< all four fields 0
  WPKey(long hapl, long securityNumber, long expiryCode, long strike);
  explicit WPKey(const Kurs& kurs);  ///< the quote's four key fields
  /// "hapl;securityNumber;expiryCode;strike" as decimal numbers (leading blanks
  /// and a sign allowed, reading stops at the first non-digit, no digits give 0,
  /// numbers beyond the 32-bit range are held to its limits). Fewer than four
  /// fields give the key 0, 0, 0, 0 and the message "WPKey::WPKey: %s.\n";
  /// fields after the fourth are ignored.
  explicit WPKey(const IString& text);

  int operator==(const WPKey& other) const;
  int operator!=(const WPKey& other) const { return !(*this == other); }
  /// Lexicographic over hapl, securityNumber, expiryCode, strike (signed).
  int operator<(const WPKey& other) const;

  /// The four fields joined by ",", for example "2,123456,0,0".
  IString asString() const;
  /// Key columns: 21 security number, 24 expiry designation (only from
  /// expiryCode; the month name for format -3 alone), 25 strike, 26 venue
  /// name; every other column "".
  IString string(long column, long format) const;

  std::int32_t hapl = 0;
  std::int32_t securityNumber = 0;
  std::int32_t expiryCode = 0;
  std::int32_t strike = 0;
};

static_assert(sizeof(WPKey) == 16, "a key is four 32-bit fields");

class WPKurs {
 public:
  WPKurs();                           ///< key 0, 0, 0, 0; values -1.0
  explicit WPKurs(const WPKey& key);  ///< values -1.0
  WPKurs(const WPKurs& other) = default;
  WPKurs& operator=(const WPKurs& other) = default;
  virtual ~WPKurs() = default;

  /// Value index 0..20; any other index is reported on standard error
  /// ("WPKurs::wert: ungültiger Index %i.\n") and answered with -1.0.
  float wert(unsigned int index) const;

  /// All 21 values from the quote (the key stays); an unset last price is then
  /// derived from bid and ask where the venue has no own last price.
  void setKurs(const Kurs& kurs);
  /// Refreshes the values from an incoming quote. A set flag bit of the quote
  /// keeps the stored open (bit 0) and moves the stored high (bit 1) and low
  /// (bit 2) only outwards; a clear bit lets the incoming value replace the
  /// stored one (with bit 1 clear also an unset incoming high). Other values
  /// are replaced where the quote has them set. Then the last price is derived
  /// when the quote brought none, and open, high and low are filled from it.
  void updateKurs(const Kurs& kurs);
  /// At a venue without own last price: last = ask, bid, or their middle,
  /// whichever are set (greater than 0 or not a number); nothing when neither.
  void setLastFromBidAndAsk();
  /// With a last price set: an unset open becomes the last price, a high below
  /// it and a low above it move to it (an unset low stays unset).
  void setOpenHighLowFromLast();
  void resetKurs();  ///< all values -1.0, the key stays

  /// Column texts as KursClass::asString for the key's venue, with these
  /// differences: columns 21, 24, 25, 26 are the key's (WPKey::string);
  /// column 28 multiplies the change by 100 before dividing by the previous
  /// close; 16, 17, 22, 23, 27 and 30 are "".
  virtual IString string(long column, long format) const;

  WPKey key;
  float values[kursValueCount];
};

class WPExtKurs : public WPKurs {
 public:
  WPExtKurs();
  explicit WPExtKurs(const WPKey& key);
  explicit WPExtKurs(const WPKurs& kurs);  ///< key and values, no symbol or name
  WPExtKurs(const WPExtKurs& other) = default;
  WPExtKurs& operator=(const WPExtKurs& other) = default;
  ~WPExtKurs() override = default;

  /// Symbol and name of master data with the key's security number (copied as
  /// texts, cut to the field width); master data of another security changes
  /// nothing.
  void setStamm(const Stamm& stamm);
  void setExtKurs(const ExtKurs& extKurs);     ///< setKurs, then setStamm
  void updateExtKurs(const ExtKurs& extKurs);  ///< updateKurs, then setStamm

  /// Column 22 the symbol, 23 the name (code page 850 bytes), every other
  /// column as WPKurs::string.
  IString string(long column, long format) const override;

  char symbol[9];
  char name[41];
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::WPExtKurs;
using zor::WPKey;
using zor::WPKurs;
#endif
