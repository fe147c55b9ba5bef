// The command line of zorbridge: where the quote feed is, which NATS
// servers to publish to and as whom, the stream's replicas.
#pragma once

#include <optional>

#include "nats_settings.h"

namespace zor::bridge {

struct Options {
  std::string feed;
  natslink::NatsSettings nats;
  long replicas = 1;
  long connectSeconds = 30;
  long statusSeconds = 60;
};

// Nothing when the bridge is to run, else the exit code (help, version,
// usage error).
std::optional<int> parseOptions(int argc, char** argv, Options& options);

}  // namespace zor::bridge
