// The reserve step of a stem (stem_reserve.h).
#include "stem_reserve.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rexx_package.h"

namespace zor::rexx {

namespace {

constexpr std::size_t chainLength = 1024;

// One variable-pool request for a name and a value, both kept alive by the caller.
SHVBLOCK request(unsigned char code, const std::string& name, const std::string& value) {
  SHVBLOCK block{};
  block.shvname.strptr = const_cast<char*>(name.data());
  block.shvname.strlength = name.size();
  block.shvnamelen = name.size();
  block.shvvalue.strptr = const_cast<char*>(value.data());
  block.shvvalue.strlength = value.size();
  block.shvvaluelen = value.size();
  block.shvcode = code;
  return block;
}

// Runs the requests as chains of chainLength.
void runChained(std::vector<SHVBLOCK>& blocks) {
  for (std::size_t start = 0; start < blocks.size(); start += chainLength) {
    std::size_t end = std::min(blocks.size(), start + chainLength);
    for (std::size_t i = start; i < end; ++i) blocks[i].shvnext = i + 1 < end ? &blocks[i + 1] : nullptr;
    RexxVariablePool(&blocks[start]);
  }
}

// The interpreter's version text (pool request 7), or "" if it gives none.
std::string interpreterVersion() {
  std::string name = "VERSION";
  SHVBLOCK block = request(RXSHV_PRIV, name, std::string());
  block.shvvalue.strptr = nullptr;  // the interpreter allocates the answer
  block.shvvalue.strlength = 0;
  block.shvvaluelen = 0;
  if (RexxVariablePool(&block) != RXSHV_OK || block.shvvalue.strptr == nullptr) return "";
  std::string version(block.shvvalue.strptr, block.shvvalue.strlength);
  RexxFreeMemory(block.shvvalue.strptr);
  return version;
}

// Asked once per process: one process runs one interpreter.
bool interpreterNeedsReserve() {
  static std::atomic<int> known{-1};
  int answer = known.load();
  if (answer < 0) {
    answer = versionNeedsReserve(interpreterVersion()) ? 1 : 0;
    known.store(answer);
  }
  return answer == 1;
}

// A stem name the pool's direct requests take as it is: upper case, no dot.
bool plainStemName(const std::string& stem) {
  if (stem.empty() || std::isdigit(static_cast<unsigned char>(stem[0])) || stem[0] == '.') return false;
  for (char c : stem) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("!?_@#$", c) == nullptr) return false;
  }
  return true;
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool versionNeedsReserve(const std::string& version) {
  std::size_t at = version.find("Regina_");
  if (at == std::string::npos) return false;
  const char* text = version.c_str() + at + 7;
  char* end = nullptr;
  long major = std::strtol(text, &end, 10);
  if (end == text || *end != '.') return false;
  long minor = std::strtol(end + 1, nullptr, 10);
  return major < 3 || (major == 3 && minor < 7);
}

bool stemNeedsReserve(const std::string& stem, std::size_t variables) {
  if (!plainStemName(stem)) return false;
  const char* forced = std::getenv("ZORREXX_STEM_RESERVE");
  if (forced != nullptr && std::strcmp(forced, "always") == 0) return true;
  if (forced != nullptr && std::strcmp(forced, "never") == 0) return false;
  return variables >= reserveThreshold && interpreterNeedsReserve();
}

void reserveStem(const std::string& stem, std::size_t variables) {
  const std::string stemName = upperCase(stem) + ".";
  const std::string empty;

  // 1. The default value, then the stem emptied.
  SHVBLOCK fetch = request(RXSHV_FETCH, stemName, empty);
  fetch.shvvalue.strptr = nullptr;
  fetch.shvvalue.strlength = 0;
  fetch.shvvaluelen = 0;
  RexxVariablePool(&fetch);
  bool hasDefault = (fetch.shvret & RXSHV_NEWV) == 0 && fetch.shvvalue.strptr != nullptr;
  std::string defaultValue;
  if (hasDefault) defaultValue.assign(fetch.shvvalue.strptr, fetch.shvvalue.strlength);
  if (fetch.shvvalue.strptr != nullptr) RexxFreeMemory(fetch.shvvalue.strptr);
  SHVBLOCK drop = request(RXSHV_DROPV, stemName, empty);
  RexxVariablePool(&drop);

  // 2. and 3. One-part numeric tails, then three colliding ones.
  std::vector<std::string> names;
  names.reserve(variables + 4);
  for (std::size_t i = 1; i <= variables + 1; ++i) names.push_back(stemName + std::to_string(i));
  for (const char* tail : {"1.0", "2.0", "3.0"}) names.push_back(stemName + tail);
  std::vector<SHVBLOCK> blocks;
  blocks.reserve(names.size());
  for (const std::string& name : names) blocks.push_back(request(RXSHV_SET, name, empty));
  runChained(blocks);

  // 4. The elements go, the table stays; the default comes back.
  drop = request(RXSHV_DROPV, stemName, empty);
  RexxVariablePool(&drop);
  if (hasDefault) {
    SHVBLOCK restore = request(RXSHV_SET, stemName, defaultValue);
    RexxVariablePool(&restore);
  }
}

}  // namespace zor::rexx
