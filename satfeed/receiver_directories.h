// The directories of the receiver. Its own files live below the process's
// directory at the first start (cwd); deliveries go below the delivery root,
// which must hold none of the receiver's own files (delivery_safety.h).
//   recdat      cwd/recdat/            receive and ready files
//   refused     cwd/recdat/refused/    receive files set aside after a refusal
//   work        cwd/work/              working files test.dat, .red, .enc, .clo
//   transa      cwd/TRANSA/auto.dat    its directory holds the day's protocol file
//   delivery    INI pathDelivery, else $XDG_DATA_HOME/zor/received/   general rule
//   update      delivery/update/                              groups 1, 4..7
//   user        INI pathUser, else delivery/USER/             groups 50, 51
//   chart       INI pathOrbiplotUpdates, else delivery/ORBIPLOT/UPDATES/  groups 2, 3, 16, 17
// With them the two files a delivery must never reach: the settings file and
// the operator's trace file (INI traceFile, relative to cwd; empty when none).
// All are Linux paths ending in '/'.
#pragma once

#include <string>

#include "settings.h"

namespace satfeed {

struct ReceiverDirectories {
  std::string cwd;
  std::string transaFile;
  std::string recdat;
  std::string refused;
  std::string work;
  std::string deliveryRoot;
  std::string update;
  std::string user;
  std::string chartUpdates;
  std::string settingsFile;
  std::string traceFile;
};

// A directory setting: backslashes become slashes, a relative value is taken
// from cwd, a final slash is added; fallback when the key is missing or empty.
std::string directorySetting(const SatfeedSettings& settings, const char* key, const std::string& fallback,
                             const std::string& cwd);

// The directories for a process whose directory is cwd; defaultDeliveryRoot
// applies when the settings name none (defaultDeliveryRoot() in settings.h).
ReceiverDirectories makeReceiverDirectories(const std::string& cwd, const SatfeedSettings& settings,
                                            const std::string& defaultDeliveryRoot);

}  // namespace satfeed
