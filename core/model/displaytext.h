// The building blocks of the column texts shared by quotes and ticks: price,
// quantity, fraction, notation-suffix, issuer, time and expiry texts. Internal
// to ZORSTD; every function builds its text anew from constant tables.
#pragma once

#include "zor/istring.h"

namespace zor {

namespace displaytext {

// The integer part of a record value, 0 for NaN, held to the 32-bit range the
// records' integers have.
long integerPart(double value);

// Decimals of a price at a venue for format -1: 4, 2, or -4 (fractions of 1/64).
int venueDecimals(long hapl);

// A price rounded to decimals (halves away from zero) and written with that
// many decimals for 0..4, as fractions for -4, as the default text of the
// double for any other value.
IString priceText(double value, int decimals);

// "n k/64" with the fraction reduced, "n    " for a whole number; a negative
// value is "-" and the text of its magnitude ("-0 3/64", "-1 1/2").
IString fractionText(double value);

IString quantityText(double value);  // "%.0f"

// Notation suffix of German exchange prices, from the bit groups of code.
IString suffixText(long code);
// Issuer abbreviation of bits 0..15 of code, "" outside the table.
IString issuerText(long code);

// "hh:mm" for format -2, otherwise "hh:mm:ss".
IString timeText(long hours, long minutes, long seconds, int format);

// Expiry designation of an option or future (column 24); "" when expiry <= 0.
IString expiryText(long hapl, long expiry, long strike, int format);

}  // namespace displaytext

}  // namespace zor
