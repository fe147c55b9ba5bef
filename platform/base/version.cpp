// The library's version (zor/version.h).
#include "zor/version.h"

namespace zor {

const char* version() noexcept { return ZOR_VERSION_STRING; }

}  // namespace zor
