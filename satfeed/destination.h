// Where a rebuilt file goes, by the group of its header:
//   0, 8..15 and undefined groups: the general rule; 1, 4..7: update directory;
//   2, 3, 16, 17: INI pathOrbiplotUpdates; 50, 51: INI pathUser.
// General rule: a name with a drive letter names a drive that cannot be
// selected, so the file goes into the delivery root under its file name and
// extension; any other name goes below the delivery root. Names are refused
// as refusedNameReason (paths.h) says: absolute after the drop of one leading
// backslash, a component starting with '.', control characters, too long.
// A directory setting read again that would reach the receiver's own files
// (delivery_safety.h) refuses the delivery. Pure apart from reading the INI
// keys and resolving those directories.
#pragma once

#include <string>

#include "receive_header.h"
#include "receiver_directories.h"

namespace satfeed {

struct Destination {
  std::string path;     // Linux path of the delivered file
  std::string refusal;  // why it was refused (never quotes the name); empty when accepted
  bool accepted() const { return refusal.empty(); }
};

Destination RSDestinationOfGroup(const AcceptedHeader& header, const ReceiverDirectories& dirs,
                                 const SatfeedSettings& settings);

}  // namespace satfeed
