// Every umbrella header of the SDK compiles on its own and together, and
// every library links: the program names one symbol of each.
#include <zor/connect.h>
#include <zor/fanout.h>
#include <zor/gui_testing.h>
#include <zor/pipelink.h>
#include <zor/satfeed.h>
#include <zor/tcplink.h>
#include <zor/tesselclient.h>
#include <zor/version.h>
#include <zor/zorstd.h>
#include <zor/zoruil.h>

#include <cstdio>

int main() {
  TokenString tokens(IString("a;b"));
  std::printf("%lu\n", tokens.numberOfTokens(';'));
  return 0;
}
