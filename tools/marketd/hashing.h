// Reproducible pseudo-random numbers for the generated market: every value is
// a hash of the seed and what it describes (a security, a trade, a date), so
// the same seed gives the same data on every machine and in any order of
// generation. Pure functions.
#pragma once

#include <cstdint>

namespace marketd {

inline std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

inline std::uint64_t hash(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0) {
  return mix(mix(mix(mix(a) ^ b) ^ c) ^ d);
}

// A number in [0, 1).
inline double unit(std::uint64_t h) { return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0); }

// A whole number in [low, high].
inline long between(std::uint64_t h, long low, long high) {
  return low + static_cast<long>(h % static_cast<std::uint64_t>(high - low + 1));
}

// Roughly normal with mean 0 and deviation 1 (sum of four uniforms).
inline double normal(std::uint64_t h) {
  double sum = unit(mix(h)) + unit(mix(h + 1)) + unit(mix(h + 2)) + unit(mix(h + 3));
  return (sum - 2.0) * 1.7320508075688772;
}

// A stream of numbers from one starting hash.
class Stream {
 public:
  explicit Stream(std::uint64_t start) : m_state(start) {}
  std::uint64_t next() { return mix(m_state++); }
  double unit() { return marketd::unit(next()); }
  long between(long low, long high) { return marketd::between(next(), low, high); }
  double normal() { return marketd::normal(next()); }

 private:
  std::uint64_t m_state;
};

}  // namespace marketd
