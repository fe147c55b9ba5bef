// The command line of marketd (options.h).
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marketd {

namespace {

const char* const usage =
    "usage: marketd [--port N] [--data-port N] [--request-port N] [--feed-port N]\n"
    "               [--pipe NAME] [--seed N] [--at HH:MM[:SS]] [--speed F] [--interval MS]\n"
    "  --port          control port (default 1118; 0 lets the system choose every port)\n"
    "  --data-port     data port announced to clients (default port + 1)\n"
    "  --request-port  request port announced to clients (default port + 2)\n"
    "  --feed-port     TCP port of the quote feed (default port + 3)\n"
    "  --pipe          named pipe of the quote feed (default \\PIPE\\ZOR\\QUOTES)\n"
    "  --seed          seed of the generated market (default 1)\n"
    "  --at            market time at start (default: the local time of day)\n"
    "  --speed         market seconds per second after --at (default 1; 0 freezes)\n"
    "  --interval      milliseconds between quote feed rounds (default 1000)\n";

bool wholeNumber(const char* text, long low, long high, long* value) {
  char* end = nullptr;
  long result = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || result < low || result > high) return false;
  *value = result;
  return true;
}

bool timeOfDay(const char* text, long* seconds) {
  int hours = 0, minutes = 0, secs = 0, used = 0;
  if (std::sscanf(text, "%2d:%2d%n:%2d%n", &hours, &minutes, &used, &secs, &used) < 2 ||
      text[used] != '\0' || hours > 23 || minutes > 59 || secs > 59 || hours < 0 || minutes < 0 || secs < 0) {
    return false;
  }
  *seconds = hours * 3600L + minutes * 60L + secs;
  return true;
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* name = argv[i];
    if (std::strcmp(name, "--help") == 0) {
      std::fputs(usage, stderr);
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "marketd: %s needs a value\n%s", name, usage);
      return std::nullopt;
    }
    const char* value = argv[++i];
    long number = 0;
    bool ok = true;
    if (std::strcmp(name, "--port") == 0) {
      ok = wholeNumber(value, 0, 65535, &options.port);
    } else if (std::strcmp(name, "--data-port") == 0) {
      ok = wholeNumber(value, 0, 65535, &options.dataPort);
    } else if (std::strcmp(name, "--request-port") == 0) {
      ok = wholeNumber(value, 0, 65535, &options.requestPort);
    } else if (std::strcmp(name, "--feed-port") == 0) {
      ok = wholeNumber(value, 0, 65535, &options.feedPort);
    } else if (std::strcmp(name, "--pipe") == 0) {
      options.pipe = value;
    } else if (std::strcmp(name, "--seed") == 0) {
      ok = wholeNumber(value, 0, 2147483647, &number);
      options.seed = static_cast<std::uint64_t>(number);
    } else if (std::strcmp(name, "--at") == 0) {
      ok = timeOfDay(value, &options.startSeconds);
    } else if (std::strcmp(name, "--speed") == 0) {
      char* end = nullptr;
      options.speed = std::strtod(value, &end);
      ok = end != value && *end == '\0' && options.speed >= 0 && options.speed <= 10000;
    } else if (std::strcmp(name, "--interval") == 0) {
      ok = wholeNumber(value, 10, 3600000, &options.intervalMilliseconds);
    } else {
      std::fprintf(stderr, "marketd: unknown option %s\n%s", name, usage);
      return std::nullopt;
    }
    if (!ok) {
      std::fprintf(stderr, "marketd: bad value for %s: %s\n", name, value);
      return std::nullopt;
    }
  }
  auto derived = [&options](long& port, long offset) {
    if (port < 0) port = options.port == 0 ? 0 : (options.port + offset) % 65536;
  };
  derived(options.dataPort, 1);
  derived(options.requestPort, 2);
  derived(options.feedPort, 3);
  return options;
}

}  // namespace marketd
