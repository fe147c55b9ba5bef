// The directories of the receiver, fixed at the first start from the process's
// directory at that moment (cwd). All are Linux paths ending in '/'.
//   recdat      cwd/recdat/            receive and ready files; fallback destination
//   update      cwd/update/            groups 1, 4..7
//   user        INI pathUser, else cwd/USER/                groups 50, 51
//   chart       INI pathOrbiplotUpdates, else cwd/ORBIPLOT/UPDATES/  groups 2, 3, 16, 17
//   delivery    INI pathDelivery, else cwd/   root of the general rule
//   transa      cwd/TRANSA/auto.dat    its directory holds the day's protocol file
//   work        cwd/                   working files test.dat, .red, .enc, .clo
#pragma once

#include <string>

#include "settings.h"

namespace satfeed {

struct ReceiverDirectories {
  std::string cwd;
  std::string transaFile;
  std::string recdat;
  std::string update;
  std::string user;
  std::string chartUpdates;
  std::string deliveryRoot;
  std::string work;
};

// A directory setting: backslashes become slashes, a relative value is taken
// from cwd, a final slash is added; fallback when the key is missing or empty.
std::string directorySetting(const SatfeedSettings& settings, const char* key, const std::string& fallback,
                             const std::string& cwd);

// The directories for a process whose directory is cwd (ending in '/').
ReceiverDirectories makeReceiverDirectories(const std::string& cwd, const SatfeedSettings& settings);

}  // namespace satfeed
