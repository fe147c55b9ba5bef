// The securities of the simulated market (market_universe.h).
//
// Venues and what they list:
//   2 main German exchange: 5600 equities (or --venue-size); 3, 10-16, 30, 52, 53 the bigger
//     ones again (regional exchanges; 2, 10-16 and 52 carry price suffixes)
//   5, 7 bonds quoted with bid and ask only; 47 bonds quoted in 64ths
//   41, 42 warrants with issuer codes (bid and ask only)
//   6, 95 funds
//   1 options and futures on the 20 biggest equities; 4, 8 options on 10
//   44, 45 US options (two-character expiry codes) on 10 foreign equities
//   9, 18, 75, 22, 24, 79, 34-40, 43, 54, 60, 64, 65-70 foreign equities
#include "market_universe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "hashing.h"
#include "names.h"
#include "zor/identifiers.h"

namespace marketd {

namespace {

// Generates the simulated market from a seed and a date and answers key lookups on it. A Builder
// draws a German and a foreign company pool, then its list functions turn pool entries or freshly
// named papers into Security records, venue by venue. Because the pools are shared, a company
// keeps its number, symbol and previous close at the venues that list its shares. One random
// stream feeds the whole build, so adding or moving a draw changes what is generated after it. The
// final sort is what allows venueRange, lowerBound and find to search by bisection.
constexpr int germanOpen = 8 * 3600, germanClose = 17 * 3600 + 1800;
constexpr int foreignOpen = 9 * 3600, foreignClose = 17 * 3600 + 1800;
constexpr int usOpen = 15 * 3600 + 1800, usClose = 22 * 3600;

struct Company {
  std::int32_t number;
  std::string name;
  std::string symbol;
  float price;
  float volume;
  double volatility;
};

// Rounds to a multiple of step but not below one step, so a generated price cannot become 0:
// 0.0004 with step 0.001 rounds to 0 and is raised to 0.001.
float roundTo(double value, float step) {
  return static_cast<float>(std::max<double>(step, std::round(value / step) * step));
}

float tickFor(double price) { return price >= 1.0 ? 0.01f : 0.001f; }

std::vector<Company> companies(Stream& random, int count, std::int32_t firstNumber, std::int32_t stride,
                               bool german, std::set<std::string>& symbols) {
  std::vector<Company> pool;
  for (int i = 0; i < count; ++i) {
    Company c;
    // 99991 is prime and neither stride is a multiple of it, so numbers stay distinct for up to
    // 99991 companies. With stride 173, i = 578 gives 99994, which wraps to 3 and yields number
    // 500003.
    c.number = firstNumber + (i * stride) % 99991;
    c.name = german ? germanCompany(random) : internationalCompany(random);
    c.symbol = symbolFor(c.name, symbols);
    // The first ones are the big, expensive and busy ones.
    double low = i < 30 ? std::log(40.0) : std::log(2.0);
    double high = i < 30 ? std::log(800.0) : std::log(400.0);
    // The draw is uniform on the logarithm, which favours low prices: 0.5 between 2 and 400 gives
    // the square root of 800, about 28.28, not 201.
    c.price = roundTo(std::exp(low + random.unit() * (high - low)), 0.01f);
    // Volume falls with the rank in the pool: a draw of 0.5 gives 2,000,000 for i = 0 and 200,000
    // for i = 90.
    c.volume = static_cast<float>(std::round(2e6 / (1 + i / 10.0) * (0.5 + random.unit())));
    c.volatility = 0.008 + random.unit() * 0.025;
    pool.push_back(c);
  }
  return pool;
}

// Serves for a single build, which advances the stream and moves m_out away. The list functions
// append unsorted records and rely on build to sort them.
class Builder {
 public:
  Builder(std::uint64_t seed, const IDate& date, long mainVenueSize)
      : m_random(hash(seed, 0x5eed)), m_date(date), m_mainVenueSize(mainVenueSize) {}

  std::vector<Security> build() {
    std::set<std::string> symbols;
    // The pool holds at least 5600 companies even if venue 2 lists fewer, because the regional
    // venues, warrants and derivatives draw on it too. With a size of 100, venue 2 lists the first
    // 100 of 5600.
    const int germanCount =
        static_cast<int>(std::clamp(m_mainVenueSize, defaultMainVenueSize, maxMainVenueSize));
    std::vector<Company> german = companies(m_random, germanCount, 500000, 173, true, symbols);
    std::vector<Company> foreign = companies(m_random, 400, 800000, 211, false, symbols);

    listEquities(2, german, std::clamp(m_mainVenueSize, 1L, maxMainVenueSize), 600, true);
    const long regional[] = {3, 10, 11, 12, 13, 14, 15, 16, 30, 52, 53};
    for (long venue : regional) {
      long size = venue == 3 ? 800 : venue >= 30 ? 250 : 400;
      listEquities(venue, german, size, 60, venue != 3 && venue != 30 && venue != 53);
    }
    const long foreignVenues[] = {9,  18, 75, 22, 24, 79, 34, 35, 36, 37, 38, 39,
                                  40, 43, 54, 60, 64, 65, 66, 67, 68, 69, 70};
    // Venues other than 9 list 90 to 150 companies, well within the pool of 400: venue 18 gets 90
    // + 3 * 15 = 135.
    for (long venue : foreignVenues)
      listEquities(venue, foreign, venue == 9 ? 300 : 90 + venue % 5 * 15, 40, false);
    listBonds(5, 150, 0.0001f);
    listBonds(7, 150, 0.01f);
    // 1/64 is a power of two, so these bond prices are exact in a float, unlike multiples of 0.01.
    listBonds(47, 120, 1.0f / 64);
    listWarrants(41, german);
    listWarrants(42, german);
    listFunds(6);
    listFunds(95);
    listDerivatives(1, german, 20, true);
    listDerivatives(4, german, 10, false);
    listDerivatives(8, german, 10, false);
    listUsOptions(44, foreign);
    listUsOptions(45, foreign);

    // The fields and their order must stay the same as in keyBelow, or the binary searches return
    // wrong positions.
    std::sort(m_out.begin(), m_out.end(), [](const Security& a, const Security& b) {
      return std::tie(a.hapl, a.securityNumber, a.expiryCode, a.strike) <
             std::tie(b.hapl, b.securityNumber, b.expiryCode, b.strike);
    });
    // m_out is a member, so a plain return would copy the whole vector.
    return std::move(m_out);
  }

 private:
  Security base(long venue, std::int32_t number, const std::string& symbol, const std::string& name) {
    Security s;
    s.hapl = static_cast<std::int32_t>(venue);
    s.securityNumber = number;
    s.stammId = static_cast<std::int32_t>(static_cast<long>(HaPlId(venue).stammId()));
    // Copying one byte less than the array leaves its zero-initialised last byte as terminator;
    // longer texts are cut to 8 and 40 characters.
    std::strncpy(s.symbol, symbol.c_str(), sizeof s.symbol - 1);
    std::strncpy(s.name, name.c_str(), sizeof s.name - 1);
    bool us = venue == 44 || venue == 45;
    bool german = venue == 1 || venue == 2 || venue == 3 || (venue >= 10 && venue <= 16) || venue == 30 ||
                  venue == 52 || venue == 53;
    s.sessionOpen = us ? usOpen : german ? germanOpen : foreignOpen;
    s.sessionClose = us ? usClose : german ? germanClose : foreignClose;
    return s;
  }

  // Takes the first size companies of the pool, so a shorter venue lists a leading part of what a
  // longer one lists. busiest scales the activity: 600 keeps the pool's volume, 60 leaves a tenth
  // of it.
  void listEquities(long venue, const std::vector<Company>& pool, long size, int busiest, bool suffixes) {
    size = std::min<long>(size, static_cast<long>(pool.size()));
    for (long i = 0; i < size; ++i) {
      const Company& c = pool[static_cast<std::size_t>(i)];
      Security s = base(venue, c.number, c.symbol, c.name);
      s.prevClose = c.price;
      s.tick = tickFor(c.price);
      s.prevVolume = std::round(c.volume * busiest / 600.0f) + 100;
      s.lot = c.price > 100 ? 10 : 50;
      s.volatility = c.volatility;
      // Activity falls with rank: with busiest 600 and a last draw of 0, i = 0 gets 602 trades and
      // i = 150 gets 2 + 600 / 11, cut to 56.
      s.tradesPerDay = static_cast<int>(2 + busiest / (1.0 + i / 15.0) + m_random.between(0, 4));
      static const float codes[] = {1, 6, 16, 17, 2};
      // With suffixes false the test stops before drawing, so changing a venue's flag also shifts
      // the random values of what is listed later.
      if (suffixes && m_random.unit() < 0.1) s.suffixCode = codes[m_random.between(0, 4)];
      m_out.push_back(s);
    }
  }

  void listBonds(long venue, int count, float tick) {
    for (int i = 0; i < count; ++i) {
      std::string name = bondName(m_random, m_date.year());
      // With at most 150 bonds the sum stays below 99000, so nothing wraps and the numbers are
      // distinct within the venue. At venue 5, i = 1 gives 100000 + 397 + 35 = 100432.
      Security s = base(venue, 100000 + (i * 397 + static_cast<int>(venue) * 7) % 99000, "", name);
      s.kind = Instrument::bond;
      s.prevClose = roundTo(95.0 + m_random.unit() * 15.0, tick);
      s.tick = tick;
      s.lot = 1000;
      s.prevVolume = static_cast<float>(m_random.between(1, 500)) * 1000;
      s.volatility = 0.001 + m_random.unit() * 0.002;
      s.tradesPerDay = static_cast<int>(m_random.between(4, 40));
      m_out.push_back(s);
    }
  }

  void listWarrants(long venue, const std::vector<Company>& pool) {
    for (int i = 0; i < 150; ++i) {
      const Company& under = pool[static_cast<std::size_t>(i % 40)];
      std::string name = "OS " + under.name.substr(0, 26);
      // A venue's numbers span 149 * 13 = 1937, less than the 3000 between neighbouring venues, so
      // 41 (from 823000) and 42 (from 826000) do not overlap.
      Security s = base(venue, 700000 + i * 13 + static_cast<int>(venue) * 3000, "", name);
      s.kind = Instrument::warrant;
      s.prevClose = roundTo(0.2 + m_random.unit() * 4.8, 0.001f);
      s.tick = 0.001f;
      s.lot = 1000;
      s.prevVolume = static_cast<float>(m_random.between(10, 900)) * 1000;
      s.volatility = 0.03 + m_random.unit() * 0.05;
      s.tradesPerDay = static_cast<int>(m_random.between(10, 80));
      s.suffixCode = static_cast<float>(m_random.between(1, 18));  // issuer
      m_out.push_back(s);
    }
  }

  void listFunds(long venue) {
    for (int i = 0; i < 100; ++i) {
      std::string name = fundName(m_random);
      Security s = base(venue, 970000 + i * 17 + static_cast<int>(venue), "", name);
      s.kind = Instrument::fund;
      s.prevClose = roundTo(20 + m_random.unit() * 180, 0.01f);
      s.lot = 10;
      s.prevVolume = static_cast<float>(m_random.between(1, 200)) * 10;
      s.volatility = 0.004 + m_random.unit() * 0.006;
      s.tradesPerDay = static_cast<int>(m_random.between(1, 6));
      m_out.push_back(s);
    }
  }

  // The expiry month m (0 = this month) as month and year.
  std::pair<int, int> expiry(int m) const {
    // Counts months from 0 so that the division carries into the year: in December, m = 1 gives
    // index 12, hence month 1 of the next year.
    int index = m_date.monthOfYear() - 1 + m;
    return {index % 12 + 1, m_date.year() + index / 12};
  }

  // Picks 1, 2 or 5 times a power of ten, about 4 to 10 % of the price, which must be positive for
  // the logarithm. 87 gives 8.7 and step 5; 250 gives 25, magnitude 10, and step 20.
  static double strikeStep(double price) {
    double magnitude = std::pow(10.0, std::floor(std::log10(price / 10)));
    double step = price / 10 / magnitude;
    return (step < 2 ? 1 : step < 5 ? 2 : 5) * magnitude;
  }

  // Expects strike and expiryCode to be set already. s is a copy, so the caller can go on changing
  // its own record for the next option.
  void addOption(Security s, Instrument kind, double underlying, double months) {
    s.kind = kind;
    // Time value grows with the square root of the time left: for an underlying of 100 and half a
    // month it is about 2.45, of which the close below takes 60 % or more.
    double time = underlying * 0.3 * std::sqrt(months / 12.0) * 0.4;
    double intrinsic = kind == Instrument::call ? underlying - s.strike : s.strike - underlying;
    s.prevClose = roundTo(std::max(0.0, intrinsic) + time * (0.6 + 0.4 * m_random.unit()), 0.01f);
    s.tick = 0.01f;
    s.lot = 5;
    s.prevVolume = static_cast<float>(m_random.between(0, 300)) * 5;
    s.volatility = 0.04 + m_random.unit() * 0.04;
    s.tradesPerDay = static_cast<int>(m_random.between(1, 30));
    m_out.push_back(s);
  }

  void listDerivatives(long venue, const std::vector<Company>& pool, int underlyings, bool futures) {
    for (int u = 0; u < underlyings; ++u) {
      const Company& c = pool[static_cast<std::size_t>(u)];
      double step = strikeStep(c.price);
      for (int m = 0; m < (futures ? 4 : 3); ++m) {
        auto [month, year] = expiry(m);
        // Calls and futures use codes 1 to 120, puts 121 to 240; the year counts only by its last
        // digit. March 1999 gives 9 * 12 + 3 = 111 for the call and 231 for the put.
        int code = (year % 10) * 12 + month;
        Security s = base(venue, c.number, c.symbol, c.name);
        if (futures) {
          // The future shares number and expiry code with the calls of its month; its strike of 0
          // keeps the key unique, since option strikes start at 1.
          Security f = s;
          f.expiryCode = code;
          f.kind = Instrument::future;
          f.prevClose = roundTo(c.price * (1 + 0.003 * (m + 1)), 0.01f);
          f.lot = 1;
          f.prevVolume = static_cast<float>(m_random.between(100, 5000));
          f.volatility = c.volatility;
          f.tradesPerDay = static_cast<int>(m_random.between(100, 400)) / (m + 1);
          m_out.push_back(f);
        }
        for (int k = -3; k <= 3; ++k) {
          // Centres seven strikes on the multiple of step nearest the price: 87 with step 5 gives
          // 85, so the strikes run from 70 to 100.
          double strike = std::round(c.price / step) * step + k * step;
          if (strike < 1 || strike > 65535) continue;
          s.strike = static_cast<std::int32_t>(strike);
          s.expiryCode = code;
          addOption(s, Instrument::call, c.price, m + 0.5);
          s.expiryCode = code + 120;
          addOption(s, Instrument::put, c.price, m + 0.5);
        }
      }
    }
  }

  void listUsOptions(long venue, const std::vector<Company>& pool) {
    for (int u = 0; u < 10; ++u) {
      const Company& c = pool[static_cast<std::size_t>(u)];
      double step = strikeStep(c.price);
      for (int m = 0; m < 2; ++m) {
        int month = expiry(m).first;
        for (int k = -2; k <= 2; ++k) {
          double strike = std::round(c.price / step) * step + k * step;
          if (strike < 1) continue;
          Security s = base(venue, c.number, c.symbol, c.name);
          s.strike = static_cast<std::int32_t>(strike);
          int strikeLetter = 'A' + (k + 2);
          // Packs two characters into one number, the month letter in the high byte and the
          // strike's position A to E in the low one. The lowest March call is 'C', 'A' (0x4341),
          // the put 'O', 'A' (0x4F41).
          s.expiryCode = (('A' + month - 1) << 8) | strikeLetter;  // call months A..L
          addOption(s, Instrument::usOption, c.price, m + 0.5);
          s.expiryCode = (('M' + month - 1) << 8) | strikeLetter;  // put months M..X
          addOption(s, Instrument::usOption, c.price, m + 0.5);
        }
      }
    }
  }

  Stream m_random;
  IDate m_date;
  long m_mainVenueSize;
  std::vector<Security> m_out;
};

bool keyBelow(const Security& s, long hapl, long number, long expiry, long strike) {
  return std::tie(s.hapl, s.securityNumber, s.expiryCode, s.strike) <
         std::make_tuple(static_cast<std::int32_t>(hapl), static_cast<std::int32_t>(number),
                         static_cast<std::int32_t>(expiry), static_cast<std::int32_t>(strike));
}

}  // namespace

MarketUniverse::MarketUniverse(std::uint64_t seed, const IDate& date, long mainVenueSize)
    : m_securities(Builder(seed, date, mainVenueSize).build()) {}

// The second search starts at first, where the venue's own records form a prefix. An unknown venue
// gives two equal indices, the place where it would stand.
std::pair<std::size_t, std::size_t> MarketUniverse::venueRange(long hapl) const {
  auto first = std::partition_point(m_securities.begin(), m_securities.end(),
                                    [hapl](const Security& s) { return s.hapl < hapl; });
  auto last =
      std::partition_point(first, m_securities.end(), [hapl](const Security& s) { return s.hapl == hapl; });
  return {static_cast<std::size_t>(first - m_securities.begin()),
          static_cast<std::size_t>(last - m_securities.begin())};
}

// Searches the whole table, not just the venue. Without a match the result is where the next venue
// begins, or the table's size, so check the bound and the venue before reading the record.
std::size_t MarketUniverse::lowerBound(long hapl, long securityNumber, long expiryCode, long strike) const {
  auto at = std::partition_point(m_securities.begin(), m_securities.end(), [&](const Security& s) {
    return keyBelow(s, hapl, securityNumber, expiryCode, strike);
  });
  return static_cast<std::size_t>(at - m_securities.begin());
}

long MarketUniverse::find(long hapl, long securityNumber, long expiryCode, long strike) const {
  std::size_t at = lowerBound(hapl, securityNumber, expiryCode, strike);
  if (at == m_securities.size()) return -1;
  const Security& s = m_securities[at];
  // Compares the unnarrowed arguments, so a value that keyBelow had to cut to 32 bits cannot match
  // another security.
  if (s.hapl != hapl || s.securityNumber != securityNumber || s.expiryCode != expiryCode ||
      s.strike != strike) {
    return -1;
  }
  return static_cast<long>(at);
}

}  // namespace marketd
