// Prints column 24 (expiry) of a December call, strike 150, on 15 December
// 1998: "C 12/98", built as the standard the outside project chose.
#include <zor/tesselclient.h>
#include <zor/version.h>
#include <zor/zorstd.h>

#include <cstdio>
#include <cstring>

#include "standard_check.h"

int main() {
  // The header, the library and the CMake package's version file agree.
  if (std::strcmp(zor::version(), ZOR_VERSION_STRING) != 0 ||
      std::strcmp(ZOR_VERSION_STRING, ZOR_PACKAGE_VERSION) != 0) {
    std::printf("version: library %s, header %s, package %s\n", zor::version(), ZOR_VERSION_STRING,
                ZOR_PACKAGE_VERSION);
    return 1;
  }
  zor::pinClock(1998, 12, 15, 12, 0, 0);
  KursStammClass quote(2, 846900, 108, 150);
  TesselClient session(1);  // not connected: links the session library
  std::printf("%s\n", quote.asString(24, -1).c_str());
  return 0;
}
