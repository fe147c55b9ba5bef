// Word lists and name building (names.h).
#include "names.h"

#include <cctype>
#include <cstdio>

namespace marketd {

namespace {

// Puts names together from word lists with draws from the caller's stream, and derives short
// unique symbols from them. The lists are UTF-8; the builders convert the finished name to code
// page 850 in one go, except internationalCompany, whose words are plain ASCII. symbolFor works on
// the converted name, where a letter is one byte. Changing a list's length or order changes the
// names a given seed produces.
const char* const familyNames[] = {
    "Müller", "Schröder", "Bäumer", "Kühne", "Weiß",   "Schäfer", "Köhler",   "Krüger", "Hoffmann",
    "Wagner", "Becker",   "Lorenz", "Vogt",  "Brandt", "Jäger",   "Fröhlich", "Hansen", "Stölzle",
    "Oswald", "Kessler",  "Dörr",   "Engel", "Rieger", "Haas",    "Gärtner",  "Sommer", "Ullrich",
};
const char* const regions[] = {
    "Nord",   "Süd",   "Rhein", "Alpen", "Hanse",  "Elbe", "Main",  "Isar",   "Weser",  "Donau",
    "Ostsee", "Mosel", "Harz",  "Spree", "Neckar", "Saar", "Eifel", "Allgäu", "Taunus", "Lausitz",
};
const char* const trades[] = {
    "Maschinenbau",   "Elektro",  "Chemie",   "Stahl",    "Textil", "Brauerei", "Versicherung",
    "Bank",           "Energie",  "Logistik", "Software", "Bau",    "Papier",   "Pharma",
    "Optik",          "Werkzeug", "Möbel",    "Zucker",   "Kabel",  "Glas",     "Immobilien",
    "Medizintechnik", "Druck",    "Verkehr",  "Handel",   "Mühlen", "Keramik",  "Motoren",
};
const char* const legalForms[] = {"AG", "AG", "AG", "AG Vz.", "KGaA", "SE", "Holding AG"};

const char* const places[] = {"Northern",    "Pacific",  "Atlantic", "Continental", "Highland", "Coastal",
                              "Great Lakes", "Southern", "Eastern",  "Western",     "Royal",    "United"};
const char* const industries[] = {"Mining",   "Rail",      "Oil",      "Airways", "Steel",
                                  "Foods",    "Chemicals", "Motors",   "Telecom", "Insurance",
                                  "Shipping", "Paper",     "Utilities"};
const char* const corporateForms[] = {"Corp.", "Inc.", "plc", "Ltd.", "N.V.", "S.A.", "Co."};

const char* const issuers[] = {"Bund",          "Treuhand",     "Bahn", "Post",   "Land NRW",
                               "Hypo Pfandbr.", "Kommunalobl.", "KfW",  "Berlin", "Bayern"};
const char* const fundWords[] = {"Renten", "Aktien", "Europa", "Global", "Zins", "Wachstum", "Rohstoff"};

// The array length is deduced, so a list can grow without a change here; n - 1 is its last valid
// index.
template <std::size_t n>
const char* pick(Stream& random, const char* const (&words)[n]) {
  return words[random.between(0, static_cast<long>(n) - 1)];
}

}  // namespace

// Apply it once only: bytes already in code page 850 are not valid UTF-8 and would turn into '?'.
// The result is never longer than the input, as the two bytes of "ü" become the single byte 0x81.
std::string toCp850(const std::string& utf8) {
  struct Letter {
    const char* utf8;
    char cp850;
  };
  static const Letter letters[] = {{"ä", '\x84'}, {"ö", '\x94'}, {"ü", '\x81'}, {"Ä", '\x8e'},
                                   {"Ö", '\x99'}, {"Ü", '\x9a'}, {"ß", '\xe1'}, {"é", '\x82'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    bool found = false;
    for (const Letter& letter : letters) {
      std::size_t length = std::char_traits<char>::length(letter.utf8);
      if (utf8.compare(i, length, letter.utf8) == 0) {
        out += letter.cp850;
        i += length;
        found = true;
        break;
      }
    }
    if (!found) {
      out += '?';
      // Skips the continuation bytes (10xxxxxx) as well, so a three-byte character such as the
      // euro sign leaves one '?' and not three.
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

std::string germanCompany(Stream& random) {
  std::string first = random.unit() < 0.5 ? pick(random, familyNames) : pick(random, regions);
  return toCp850(first + " " + pick(random, trades) + " " + pick(random, legalForms));
}

std::string internationalCompany(Stream& random) {
  return std::string(pick(random, places)) + " " + pick(random, industries) + " " +
         pick(random, corporateForms);
}

std::string bondName(Stream& random, int year) {
  char text[64];
  // Held in quarters to avoid fractions: 23 prints as 23 / 4 = 5 and 3 * 25 = 75, thus "5,75%".
  int coupon = static_cast<int>(random.between(8, 32));  // in quarter percent
  int issued = static_cast<int>(year - random.between(1, 8));
  std::snprintf(text, sizeof text, "%d,%02d%% %s %02d/%02d", coupon / 4, coupon % 4 * 25,
                pick(random, issuers), issued % 100, static_cast<int>(issued + random.between(5, 12)) % 100);
  return toCp850(text);
}

std::string fundName(Stream& random) {
  return toCp850(std::string(pick(random, regions)) + "-" + pick(random, fundWords) + "fonds");
}

// Collects the first three letters plus the initials of later words, up to five. In "Müller Chemie
// AG" the umlaut is skipped and ends a word, so M, L, L, C, A give "MLLCA"; if that is taken, four
// letters and a counter give "MLLC2".
std::string symbolFor(const std::string& name, std::set<std::string>& used) {
  std::string letters;
  bool wordStart = true;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u) && u < 0x80) {
      if (wordStart || letters.size() < 3) letters += static_cast<char>(std::toupper(u));
      wordStart = false;
    } else {
      wordStart = true;
    }
    if (letters.size() >= 5) break;
  }
  // A name without ASCII letters would otherwise yield an empty symbol.
  if (letters.empty()) letters = "X";
  std::string symbol = letters;
  for (int n = 2; used.count(symbol) != 0; ++n) symbol = letters.substr(0, 4) + std::to_string(n);
  used.insert(symbol);
  return symbol;
}

}  // namespace marketd
