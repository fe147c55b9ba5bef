// Names of the generated market: company names, bond and warrant names and
// exchange symbols, built from word lists by a seeded stream. Names are
// returned in code page 850, as the server's records carry them.
#pragma once

#include <set>
#include <string>

#include "hashing.h"

namespace marketd {

// A UTF-8 text in code page 850 (the German letters and é; other non-ASCII
// characters become '?').
std::string toCp850(const std::string& utf8);

std::string germanCompany(Stream& random);
std::string internationalCompany(Stream& random);
std::string bondName(Stream& random, int year);
std::string fundName(Stream& random);

// A symbol of at most 8 upper-case letters and digits derived from the name,
// not yet in used (which it is added to).
std::string symbolFor(const std::string& name, std::set<std::string>& used);

}  // namespace marketd
