// The package in an interpreter embedded with RexxStart: an in-store script,
// its SAY output captured by an RXSIO exit. The dynamic linker finds
// libzorrexx.so through LD_LIBRARY_PATH, which CTest sets for this program.
#include <gtest/gtest.h>

#define INCL_RXSHV
#define INCL_RXFUNC
#define INCL_RXSYSEXIT
#include <rexxsaa.h>

#include <string>
#include <vector>

#include "marketd_process.h"

namespace {

std::vector<std::string> said;

LONG APIENTRY captureSay(LONG exitNumber, LONG subfunction, PEXIT parameters) {
  if (exitNumber != RXSIO || subfunction != RXSIOSAY) return RXEXIT_NOT_HANDLED;
  const RXSTRING& line = reinterpret_cast<RXSIOSAY_PARM*>(parameters)->rxsio_string;
  said.emplace_back(line.strptr, line.strlength);
  return RXEXIT_HANDLED;
}

}  // namespace

TEST(RexxEmbedded, AnInStoreScriptUsesThePackage) {
  MarketdProcess server({"--seed", "7", "--at", "17:45:00", "--speed", "0"});
  ASSERT_TRUE(server.running());
  std::string source =
      "options noext_commands_as_funcs\n"
      "call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'\n"
      "say ZorLoadFuncs()\n"
      "h = RxZorConnect(arg(1), 9)\n"
      "say RxZorRequestStockCount(h, 2)\n"
      "call RxZorRequestStocks h, 'q', 5, 2\n"
      "say q.0 q.1.XTABLE\n"
      "say RxZorDisconnect(h)\n"
      "return 0\n";
  ASSERT_EQ(RexxRegisterExitExe("ZORTEST", captureSay, nullptr), 0ul);
  RXSYSEXIT exits[] = {{const_cast<char*>("ZORTEST"), RXSIO}, {nullptr, RXENDLST}};
  std::string host = server.host();
  RXSTRING argument{host.size(), host.data()};
  RXSTRING program[2] = {{source.size(), source.data()}, {0, nullptr}};
  RXSTRING result{0, nullptr};
  short returnCode = -1;
  said.clear();
  LONG rc =
      RexxStart(1, &argument, "embedded.rexx", program, "SYSTEM", RXCOMMAND, exits, &returnCode, &result);
  if (result.strptr != nullptr) RexxFreeMemory(result.strptr);
  if (program[1].strptr != nullptr) RexxFreeMemory(program[1].strptr);
  RexxDeregisterExit("ZORTEST", nullptr);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(returnCode, 0);
  ASSERT_EQ(said.size(), 4u);
  EXPECT_EQ(said[0], "0");
  EXPECT_EQ(said[1], "5600");
  EXPECT_EQ(said[2].substr(0, 2), "2 ");  // two bonds with the name of venue 5
  EXPECT_EQ(said[3], "0");
}
