#include "destination.h"

#include "paths.h"
#include "trace.h"

namespace satfeed {
namespace {

Destination inside(const std::string& directory, std::string_view systemName) {
  const std::string name = toLinuxPath(systemName);
  if (!isConfinedName(name)) return Destination{"", "name leaves its directory: " + std::string(systemName)};
  return Destination{directory + name, ""};
}

std::string_view withoutLeadingBackslash(std::string_view name) {
  if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  return name;
}

Destination generalRule(std::string_view name, const ReceiverDirectories& dirs) {
  if (hasDriveLetter(name)) return inside(dirs.recdat, fileNameAndExtension(name));
  // The root of the current drive becomes the configured delivery root.
  while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.remove_prefix(1);
  return inside(dirs.deliveryRoot, name);
}

}  // namespace

Destination RSDestinationOfGroup(const AcceptedHeader& header, const ReceiverDirectories& dirs,
                                 const SatfeedSettings& settings) {
  const unsigned group = header.base.group & 0xFFFF;
  const std::string_view name = header.name;
  switch (group) {
    case 0:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return generalRule(name, dirs);
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
      return inside(dirs.update, withoutLeadingBackslash(name));
    case 2:
    case 3:
    case 16:
    case 17:
      return inside(directorySetting(settings, "pathOrbiplotUpdates", dirs.chartUpdates, dirs.cwd),
                    withoutLeadingBackslash(name));
    case 50:
    case 51:
      return inside(directorySetting(settings, "pathUser", dirs.user, dirs.cwd),
                    withoutLeadingBackslash(name));
    default:
      traceLine("..GRUPPE UNDEFINIERT");
      return generalRule(name, dirs);
  }
}

}  // namespace satfeed
