// makeReceiverDirectories: the receiver's own directories and the delivery ones from the settings.
#include "receiver_directories.h"

#include "paths.h"

namespace satfeed {

// Works out the receiver's paths from the process's directory, the settings and a default delivery
// root, without creating or checking them. Its own paths hang from cwd; the delivery paths go
// through directorySetting, which returns the fallback unchanged, so a caller must supply that
// with its final slash.
std::string directorySetting(const SatfeedSettings& settings, const char* key, const std::string& fallback,
                             const std::string& cwd) {
  const auto value = settings.readString(key);
  if (!value || value->empty()) return fallback;
  std::string path = toLinuxPath(*value);
  if (path.front() != '/') path = cwd + path;
  return withFinalSlash(path);
}

ReceiverDirectories makeReceiverDirectories(const std::string& cwd, const SatfeedSettings& settings,
                                            const std::string& defaultDeliveryRoot) {
  ReceiverDirectories d;
  d.cwd = withFinalSlash(cwd);
  d.transaFile = d.cwd + "TRANSA/auto.dat";
  d.recdat = d.cwd + "recdat/";
  d.refused = d.recdat + "refused/";
  d.work = d.cwd + "work/";
  // An empty or relative default is taken from cwd; an empty one yields cwd itself.
  const std::string fallbackRoot = defaultDeliveryRoot.empty() || defaultDeliveryRoot.front() != '/'
                                       ? d.cwd + defaultDeliveryRoot
                                       : defaultDeliveryRoot;
  d.deliveryRoot = directorySetting(settings, "pathDelivery", withFinalSlash(fallbackRoot), d.cwd);
  d.update = d.deliveryRoot + "update/";
  // The fallback follows the resolved root: pathDelivery "out" with cwd /srv/ gives
  // /srv/out/USER/.
  d.user = directorySetting(settings, "pathUser", d.deliveryRoot + "USER/", d.cwd);
  d.chartUpdates =
      directorySetting(settings, "pathOrbiplotUpdates", d.deliveryRoot + "ORBIPLOT/UPDATES/", d.cwd);
  d.settingsFile = settings.path();
  if (const auto trace = settings.readString("traceFile"); trace && !trace->empty()) {
    // Not read through directorySetting, which would add a final slash to a file name.
    d.traceFile = toLinuxPath(*trace);
    if (d.traceFile.front() != '/') d.traceFile = d.cwd + d.traceFile;
  }
  return d;
}

}  // namespace satfeed
