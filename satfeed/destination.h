// Where a rebuilt file goes, by the group of its header:
//   0, 8..15 and undefined groups: the general rule; 1, 4..7: update directory;
//   2, 3, 16, 17: INI pathOrbiplotUpdates; 50, 51: INI pathUser.
// General rule: a name with a drive letter names a drive that cannot be
// selected, so the file goes to the recdat directory under its file name and
// extension; any other name goes below the configured delivery root. A name
// that would leave its directory (absolute after the drop of one leading
// backslash, or with a ".." component) is refused. Pure apart from reading
// the INI keys again.
#pragma once

#include <string>

#include "receive_header.h"
#include "receiver_directories.h"

namespace satfeed {

struct Destination {
  std::string path;     // Linux path of the delivered file
  std::string refusal;  // why the name was refused; empty when accepted
  bool accepted() const { return refusal.empty(); }
};

Destination RSDestinationOfGroup(const AcceptedHeader& header, const ReceiverDirectories& dirs,
                                 const SatfeedSettings& settings);

}  // namespace satfeed
