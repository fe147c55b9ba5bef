// Reserving room in a stem before a large fill, for Regina before 3.7.
//
// Regina 3.6 grows the table of a stem's elements far too often when many
// compound variables with two-part tails ("Q.17.XLTP") are set through the
// variable pool: its tail hash adds the letters and the digit runs of a tail,
// so such tails collide in long chains, and the table's collision check then
// rebuilds the table at five times its element count on nearly every set
// (5,000 quotes, 150,000 variables, take minutes). The reserve step makes the
// table large enough once, before the real variables are set:
//   1. fetch STEM. (its default value, if any) and drop STEM.;
//   2. set STEM.1 ... STEM.<n+1> to "" (numeric tails hash apart, so the
//      table grows only by its cheap size check);
//   3. set STEM.1.0, STEM.2.0, STEM.3.0 to "" (their tails collide), which
//      makes the interpreter rebuild the table once at 5 x (n + 4) buckets;
//   4. drop STEM. again (the elements go, the table stays) and give it back
//      its default value.
// Every value the fill sets afterwards is exactly what it would be without
// the step; the difference a script sees is that the stem is emptied first
// (its default value kept).
//
// Threads: on the calling REXX thread, inside an external function.
#pragma once

#include <cstddef>
#include <string>

namespace zor::rexx {

// Fills of fewer variables than this are fast without the step (50 quotes
// take about 20 ms without it, 100 quotes 0.6 s).
inline constexpr std::size_t reserveThreshold = 1500;

// Whether a fill of that many variables into the stem gets the reserve step:
// the interpreter reports a Regina version below 3.7 (pool request 7,
// "VERSION"), the fill is at least reserveThreshold variables, and the stem
// is a plain stem name. The environment variable ZORREXX_STEM_RESERVE set to
// "always" or "never" overrides the version and size test (for tests and
// measurements).
bool stemNeedsReserve(const std::string& stem, std::size_t variables);

// Runs the reserve step for variables compound variables into the stem
// (a plain stem name such as "q", any case).
void reserveStem(const std::string& stem, std::size_t variables);

// "REXX-Regina_3.6(MT) 5.00 31 Dec 2011" -> true; 3.7 and later, and other
// interpreters, -> false.
bool versionNeedsReserve(const std::string& version);

}  // namespace zor::rexx
