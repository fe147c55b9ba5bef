// The Chien search of the RS decoder: the roots among alpha^0 .. alpha^254 of
// an error locator of degree 1..8. The portable form steps through the
// positions one at a time; on x86-64 with AVX2 (chosen at run time) 32
// positions are evaluated together, each term of the locator advanced by a
// constant product through nibble tables and byte shuffles. Thread safe.
#pragma once

#include <cstdint>

namespace satfeed {

// locator[0..degree], lowest power first. Writes the roots found, in the
// order of their exponent, to roots and returns their number; stops once
// degree roots are found.
int chienRoots(const std::uint8_t* locator, int degree, std::uint8_t* roots);

// The portable form (also the reference in tests).
int chienRootsScalar(const std::uint8_t* locator, int degree, std::uint8_t* roots);

}  // namespace satfeed
