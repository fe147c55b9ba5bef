// The command line of zorbridge (options.h).
#include "options.h"

#include <cstdlib>

#include "command_line.h"

namespace zor::bridge {

// Declares the options, lets the parser fill the caller's Options, then checks what the parser
// cannot know: that a feed is named and has a colon, and that the NATS list holds at least one
// server. A returned number is the exit code and main work must not start; nullopt means the
// options are ready. On an early return the struct may be only partly filled. The password comes
// from the environment, not from an option.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
  zor::cli::CommandLine line(
      "zorbridge",
      "Publishes a quote feed onto NATS: live per venue on zor.v.<venue>, the last value of every\n"
      "instrument on zor.q.<venue>.<security>.<expiry>.<strike> into the stream ZORQ, a heartbeat\n"
      "on zor.hb every second. Runs as a service until SIGINT or SIGTERM.");
  // Set before parse(), so that this address stands when --nats is not given.
  options.nats.urls = "nats://127.0.0.1:4222";
  line.text("--feed", "HOST:PORT", "the quote feed to read (marketd's feed port)", options.feed);
  line.text("--nats", "URL[,URL...]",
            "NATS servers (nats://HOST:PORT or tls://HOST:PORT;\ndefault nats://127.0.0.1:4222)",
            options.nats.urls);
  line.text("--creds", "FILE", "credentials: a NATS .creds file or one line user:password",
            options.nats.credentialsFile);
  line.text("--user", "NAME", "user name; the password is taken from ZORBRIDGE_PASSWORD", options.nats.user);
  line.text("--tls-ca", "FILE", "CA certificates that sign the servers' certificates (turns TLS on)",
            options.nats.caFile);
  line.number("--replicas", "N", "replicas of the stream ZORQ when it is created (default 1; 3 on a cluster)",
              options.replicas, 1, 5);
  line.number("--connect-wait", "S", "seconds to keep trying the first NATS connection (default 30)",
              options.connectSeconds, 1, 3600);
  line.number("--status-interval", "S", "seconds between status lines (default 60)", options.statusSeconds, 1,
              86400);
  line.epilogue(
      "Every log line on standard error starts with the UTC time. The feed is followed for ever:\n"
      "a lost feed is connected again after 1 s, doubling to 30 s.\n\n"
      "Exit status: 0 after SIGINT or SIGTERM; 1 when NATS cannot be reached within --connect-wait,\n"
      "refuses the login or the certificate, or the stream ZORQ cannot be created or differs;\n"
      "2 on a usage error.");
  if (std::optional<int> exit = line.parse(argc, argv)) return exit;
  if (options.feed.empty()) return line.usageError("--feed HOST:PORT is needed");
  // Only the presence of a colon is checked: "localhost" is refused here, "localhost:9000" goes
  // on.
  if (options.feed.rfind(':') == std::string::npos) return line.usageError("--feed takes HOST:PORT");
  if (natslink::splitUrls(options.nats.urls).empty()) return line.usageError("--nats names no server");
  if (!options.nats.user.empty()) {
    // getenv gives null for an unset variable, and a std::string must not be built from null, so
    // an unset password becomes an empty one. Without --user the variable is not read.
    const char* password = std::getenv("ZORBRIDGE_PASSWORD");
    options.nats.password = password != nullptr ? password : "";
  }
  options.nats.clientName = "zorbridge";
  return std::nullopt;
}

}  // namespace zor::bridge
