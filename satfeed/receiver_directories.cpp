#include "receiver_directories.h"

#include "paths.h"

namespace satfeed {

std::string directorySetting(const SatfeedSettings& settings, const char* key, const std::string& fallback,
                             const std::string& cwd) {
  const auto value = settings.readString(key);
  if (!value || value->empty()) return fallback;
  std::string path = toLinuxPath(*value);
  if (path.front() != '/') path = cwd + path;
  return withFinalSlash(path);
}

ReceiverDirectories makeReceiverDirectories(const std::string& cwd, const SatfeedSettings& settings) {
  ReceiverDirectories d;
  d.cwd = withFinalSlash(cwd);
  d.transaFile = d.cwd + "TRANSA/auto.dat";
  d.recdat = d.cwd + "recdat/";
  d.update = d.cwd + "update/";
  d.user = directorySetting(settings, "pathUser", d.cwd + "USER/", d.cwd);
  d.chartUpdates = directorySetting(settings, "pathOrbiplotUpdates", d.cwd + "ORBIPLOT/UPDATES/", d.cwd);
  d.deliveryRoot = directorySetting(settings, "pathDelivery", d.cwd, d.cwd);
  d.work = d.cwd;
  return d;
}

}  // namespace satfeed
