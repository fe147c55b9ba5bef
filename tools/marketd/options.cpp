// The command line of marketd (options.h).
#include "options.h"

#include <arpa/inet.h>

#include <cstdio>

#include "command_line.h"

namespace marketd {

namespace {

// "HH:MM" or "HH:MM:SS" as seconds of the day.
std::string timeOfDay(const std::string& text, long* seconds) {
  // Returns an empty text on success, else the wording of what was expected, and then leaves
  // *seconds as it was. secs stays 0 when the text has no seconds part.
  int hours = 0, minutes = 0, secs = 0, used = 0;
  // %n stores how many characters were read so far and is not counted in sscanf's result, so a
  // result of 2 means HH:MM. For "09:30" used is 5, for "09:30:15" it is 8; a NUL at that index
  // shows that nothing follows, so "09:30:" (used 5, then a colon) is refused. %2d also takes a
  // sign with one digit, hence the tests below zero.
  if (std::sscanf(text.c_str(), "%2d:%2d%n:%2d%n", &hours, &minutes, &used, &secs, &used) < 2 ||
      text[static_cast<std::size_t>(used)] != '\0' || hours > 23 || minutes > 59 || secs > 59 || hours < 0 ||
      minutes < 0 || secs < 0) {
    return "a time of day HH:MM or HH:MM:SS";
  }
  *seconds = hours * 3600L + minutes * 60L + secs;
  return {};
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& options) {
  zor::cli::CommandLine line(
      "marketd",
      "The market-data server simulator: control, data and request ports of the client\n"
      "protocol and a quote feed over TCP and a named pipe. Runs until a signal ends it.");
  line.number("--port", "N", "control port (default 1118; 0 lets the system choose every port)", options.port,
              0, 65535);
  line.number("--data-port", "N", "data port announced to clients (default port + 1)", options.dataPort, 0,
              65535);
  line.number("--request-port", "N", "request port announced to clients (default port + 2)",
              options.requestPort, 0, 65535);
  line.number("--feed-port", "N", "TCP port of the quote feed (default port + 3)", options.feedPort, 0,
              65535);
  line.option("--bind", "ADDRESS",
              "IPv4 address of the interface every port listens on\n(default 127.0.0.1; 0.0.0.0: all)",
              [&options](const std::string& value) {
                // inet_pton returns 1 for a dotted IPv4 address and 0 for other text, so a host
                // name is refused. The parsed address is dropped; the text itself is kept.
                in_addr address{};
                if (::inet_pton(AF_INET, value.c_str(), &address) != 1) return std::string("an IPv4 address");
                options.bindAddress = value;
                return std::string();
              });
  line.text("--pipe", "NAME", "named pipe of the quote feed (default \\PIPE\\ZOR\\QUOTES)", options.pipe);
  long seed = 1;
  // Read into a signed local and copied to the unsigned options.seed after parsing.
  line.number("--seed", "N", "seed of the generated market (default 1)", seed, 0, 2147483647);
  // timeOfDay yields 0..86399, so a given time cannot be mistaken for the -1 that stands for the
  // local time.
  line.option("--at", "HH:MM[:SS]", "market time at start (default: the local time of day)",
              [&options](const std::string& value) { return timeOfDay(value, &options.startSeconds); });
  line.real("--speed", "F", "market seconds per second after --at (default 1; 0 freezes)", options.speed, 0,
            10000);
  line.number("--interval", "MS", "milliseconds between quote feed rounds (default 1000)",
              options.intervalMilliseconds, 10, 3600000);
  line.flag("--status",
            "print the status of the marketd on --port at --bind (clients, queues,\n"
            "rates, clients cut) and end",
            options.status);
  line.number(
      "--venue-size", "N",
      "equities venue 2 lists (default 5600, at most 99991): a large venue\nto measure clients against",
      options.venueSize, 1, 99991);
  line.epilogue(
      "On start marketd prints one line with the ports and the pipe it serves. A port or pipe\n"
      "that cannot be served ends it with the reason and exit code 1.\n"
      "\n"
      "Exit status:\n"
      "  0  stopped by a signal, or --help, --version, or --status answered\n"
      "  1  a port or the pipe cannot be served, or --status had no answer\n"
      "  2  a wrong option or value\n"
      "\n"
      "Signals:\n"
      "  SIGTERM  stops marketd cleanly: clients closed, pipe socket removed, exit 0\n"
      "  SIGINT, SIGQUIT, SIGUSR1, SIGUSR2  the same as SIGTERM\n"
      "  SIGHUP  ignored with one line on standard error: there is nothing to reload\n"
      "  SIGPIPE  ignored: a client that went away is dropped");
  // A value here is the exit code for the caller; the seed and the derived ports are then left
  // unset.
  if (std::optional<int> exit = line.parse(argc, argv)) return exit;
  options.seed = static_cast<std::uint64_t>(seed);
  // Has to run after parse(), when --port is final. A negative port is one that was not given; an
  // explicit 0 stays. With --port 5000 the three become 5001, 5002 and 5003, with --port 0 they
  // are all 0. The offsets count from options.port, so a given --data-port does not move the other
  // two.
  auto derived = [&options](long& port, long offset) {
    if (port < 0) port = options.port == 0 ? 0 : (options.port + offset) % 65536;
  };
  derived(options.dataPort, 1);
  derived(options.requestPort, 2);
  derived(options.feedPort, 3);
  return std::nullopt;
}

}  // namespace marketd
