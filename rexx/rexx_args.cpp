// Reading REXX arguments and writing result strings (rexx_package.h).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rexx_package.h"

namespace zor::rexx {

// Copies at most size - 1 bytes and adds the terminator itself, since the length comes from
// strlength and not from a NUL. With 64 bytes, an argument of 80 characters keeps its first 63.
// The size must be at least 1, or size - 1 would wrap around.
const char* argText(const RXSTRING& arg, char* buffer, std::size_t size) {
  std::size_t length = arg.strptr != nullptr ? arg.strlength : 0;
  if (length >= size) length = size - 1;
  if (length > 0) std::memcpy(buffer, arg.strptr, length);
  buffer[length] = '\0';
  return buffer;
}

long argLong(const RXSTRING& arg) {
  char text[64];
  return std::atol(argText(arg, text, sizeof text));
}

std::shared_ptr<Session> argSession(const RXSTRING& arg) {
  long handle = argLong(arg);
  // Must come before the cast: -1 would turn into a huge unsigned handle. Text without a number
  // reads as 0 and ends here too.
  if (handle <= 0) return nullptr;
  return findSession(static_cast<unsigned long>(handle));
}

namespace {

// One field of a time: one or two digits, nothing else.
bool timeField(const char* text, std::size_t length, long* value) {
  // Refuses the empty fields of "12:" and ":30", and keeps the value at 99 or less.
  if (length == 0 || length > 2) return false;
  *value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<long> argTimeOfDay(const RXSTRING& arg) {
  char text[32];
  argText(arg, text, sizeof text);
  long fields[3] = {0, 0, 0};
  int count = 0;
  const char* start = text;
  for (;;) {
    const char* colon = std::strchr(start, ':');
    std::size_t length = colon != nullptr ? static_cast<std::size_t>(colon - start) : std::strlen(start);
    // The count is tested first, so a fourth field stops here before anything is written past the
    // array.
    if (count == 3 || !timeField(start, length, &fields[count])) return std::nullopt;
    ++count;
    if (colon == nullptr) break;
    start = colon + 1;
  }
  if (count < 2) return std::nullopt;  // an hour without minutes
  if (fields[0] >= 24 || fields[1] >= 60 || fields[2] >= 60) return std::nullopt;
  // "9:05:30" gives 32400 + 300 + 30 = 32730; without seconds the third field stays 0.
  return fields[0] * 3600 + fields[1] * 60 + fields[2];
}

std::optional<std::chrono::milliseconds> argSeconds(const RXSTRING& arg) {
  char text[64];
  argText(arg, text, sizeof text);
  char* end = nullptr;
  double seconds = std::strtod(text, &end);
  while (end != nullptr && *end == ' ') ++end;
  // Written as a negation so that NaN fails as well; the upper bound of 365 days also stops
  // infinity before the integer conversion.
  if (end == text || end == nullptr || *end != '\0' || !(seconds >= 0) || seconds > 86400.0 * 365)
    return std::nullopt;
  // Adding 0.5 rounds to the nearest millisecond: 0.0126 becomes 12.6, then 13.
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

void setResult(PRXSTRING result, const char* text) {
  std::size_t length = std::strlen(text);
  // On entry strlength is the room in the caller's buffer. A longer text goes into a block from
  // the interpreter's own allocator, because the interpreter releases it.
  if (result->strptr == nullptr || result->strlength < length) {
    char* block = static_cast<char*>(RexxAllocateMemory(static_cast<ULONG>(length + 1)));
    if (block == nullptr) {
      result->strlength = 0;
      return;
    }
    result->strptr = block;
  }
  std::memcpy(result->strptr, text, length);
  result->strlength = length;
}

void setResult(PRXSTRING result, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  setResult(result, text);
}

}  // namespace zor::rexx
