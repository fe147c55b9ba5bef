// Keeps deliveries away from the receiver's own files. A broadcast decides
// the names of the files it delivers, so no delivery directory (the delivery
// root, the user and chart update directories) may contain the settings file,
// the trace file or the receiver's own directories (recdat, work, TRANSA), nor
// lie inside one of those directories. The receiver refuses to start
// otherwise, and refuses a delivery into a directory that a changed setting
// made unsafe. Paths are compared after resolving symbolic links of the parts
// that exist. Pure apart from reading the file system; any thread.
#pragma once

#include <string>

#include "receiver_directories.h"

namespace satfeed {

// Why directory must not receive deliveries, or empty when it is safe.
std::string unsafeDeliveryDirectory(const std::string& directory, const ReceiverDirectories& dirs);

// Why the receiver must not start with these directories, or empty.
std::string unsafeReceiverDirectories(const ReceiverDirectories& dirs);

}  // namespace satfeed
