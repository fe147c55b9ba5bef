// Prints column 24 (expiry) of a December call, strike 150, on 15 December
// 1998: "C 12/98", built as the standard the outside project chose.
#include <zor/tesselclient.h>
#include <zor/zorstd.h>

#include <cstdio>

#include "standard_check.h"

int main() {
  zor::pinClock(1998, 12, 15, 12, 0, 0);
  KursStammClass quote(2, 846900, 108, 150);
  TesselClient session(1);  // not connected: links ZORREXX
  std::printf("%s\n", quote.asString(24, -1).c_str());
  return 0;
}
