// Destination: the delivery path of a rebuilt file by its group, or why the name is refused.
#include "destination.h"

#include "delivery_safety.h"
#include "paths.h"
#include "trace.h"

namespace satfeed {
namespace {

Destination inside(const std::string& directory, std::string_view systemName) {
  const std::string name = toLinuxPath(systemName);
  if (std::string why = refusedNameReason(name); !why.empty()) return Destination{"", std::move(why)};
  return Destination{directory + name, ""};
}

// A directory named by a setting read again now: refused when it would reach
// the receiver's own files.
Destination insideSetting(const std::string& directory, std::string_view systemName,
                          const ReceiverDirectories& dirs) {
  if (std::string why = unsafeDeliveryDirectory(directory, dirs); !why.empty())
    return Destination{"", std::move(why)};
  return inside(directory, systemName);
}

std::string_view withoutLeadingBackslash(std::string_view name) {
  if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  return name;
}

Destination generalRule(std::string_view name, const ReceiverDirectories& dirs) {
  // Linux has no drives: a name on a drive goes into the delivery root under
  // its file name and extension; the root of the current drive is the root.
  if (hasDriveLetter(name)) return inside(dirs.deliveryRoot, fileNameAndExtension(name));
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
      return insideSetting(directorySetting(settings, "pathOrbiplotUpdates", dirs.chartUpdates, dirs.cwd),
                           withoutLeadingBackslash(name), dirs);
    case 50:
    case 51:
      return insideSetting(directorySetting(settings, "pathUser", dirs.user, dirs.cwd),
                           withoutLeadingBackslash(name), dirs);
    default:
      traceLine("..GRUPPE UNDEFINIERT");
      return generalRule(name, dirs);
  }
}

}  // namespace satfeed
