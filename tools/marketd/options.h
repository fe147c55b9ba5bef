// The command line of marketd.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace marketd {

struct Options {
  long port = 1118;       // control port
  long dataPort = -1;     // -1: port + 1 (0 when port is 0)
  long requestPort = -1;  // -1: port + 2
  long feedPort = -1;     // -1: port + 3
  std::string pipe = "\\PIPE\\ZOR\\QUOTES";
  std::uint64_t seed = 1;
  long startSeconds = -1;  // --at: market time at start; -1 the local time
  double speed = 1;        // market seconds per real second (with --at)
  long intervalMilliseconds = 1000;
  long venueSize = 5600;                  // equities of venue 2
  std::string bindAddress = "127.0.0.1";  // the interface every port listens on
  bool status = false;                    // --status: print the status of a running marketd and end
};

// Reads the command line into options: nothing when marketd is to run, else
// the exit code (0 after --help or --version; 2 after a usage error, which is
// reported on standard error).
std::optional<int> parseOptions(int argc, char** argv, Options& options);

}  // namespace marketd
