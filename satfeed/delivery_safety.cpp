// Delivery safety: whether a directory would reach the receiver's own files, after resolving links.
#include "delivery_safety.h"

#include <filesystem>

#include "paths.h"

namespace satfeed {
namespace {

namespace fs = std::filesystem;

// Makes the path absolute and resolves links in the part that exists; the rest is only normalised.
// If that fails, the path is normalised as text. Trailing slashes go, since within compares
// without them.
std::string resolved(const std::string& path) {
  std::error_code error;
  fs::path result = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) result = fs::path(path).lexically_normal();
  std::string text = result.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// True when inner is outer or lies below it (both resolved).
bool within(const std::string& inner, const std::string& outer) {
  // The root needs its own case: it already ends in the slash that the test below expects after
  // outer.
  if (outer == "/") return true;
  // The slash check stops mere name prefixes: /data/recdat2 is not below /data/recdat.
  return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                            inner[outer.size()] == '/');
}

}  // namespace

std::string unsafeDeliveryDirectory(const std::string& directory, const ReceiverDirectories& dirs) {
  const std::string target = resolved(directory);
  const struct {
    const char* what;
    std::string path;
  } own[] = {{"the receive directory", dirs.recdat},
             {"the working directory", dirs.work},
             {"the protocol directory", directoryOf(dirs.transaFile)}};
  for (const auto& [what, path] : own) {
    const std::string ownPath = resolved(path);
    // Directories are tested both ways, because a delivery could land inside one or reach it from
    // above. For the single files below, only containment in the target matters.
    if (within(ownPath, target) || within(target, ownPath))
      return directory + " would reach " + what + " " + ownPath;
  }
  if (within(resolved(dirs.settingsFile), target))
    return directory + " contains the settings file " + dirs.settingsFile;
  if (!dirs.traceFile.empty() && within(resolved(dirs.traceFile), target))
    return directory + " contains the trace file " + dirs.traceFile;
  return "";
}

std::string unsafeReceiverDirectories(const ReceiverDirectories& dirs) {
  // The first conflict found is returned; later directories are then not checked.
  for (const std::string* directory : {&dirs.deliveryRoot, &dirs.update, &dirs.user, &dirs.chartUpdates})
    if (std::string why = unsafeDeliveryDirectory(*directory, dirs); !why.empty()) return why;
  return "";
}

}  // namespace satfeed
