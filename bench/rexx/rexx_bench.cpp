// ZORREXX against a frozen marketd on loopback:
//  - ReginaScript/n: the real `regina` running fetch_quotes.rexx, which loads
//    the package, connects and fetches n quotes of venue 2 into one stem
//    (30 × n variables); n = 0 is the baseline (start, load, connect).
//  - RexxRequestStocks/n: one in-store REXX script run (RexxStart) that
//    calls RxZorRequestStocks for n quotes; the session is opened once
//    beforehand.
//  - RequestStocks5000: the same request from C++ (transfer and checks only).
//  - RequestStockCount: round trips of requestStockCount from C++.
// The interpreter finds libzorrexx.so through LD_LIBRARY_PATH; the program
// sets it and starts itself again when it is missing.
#define INCL_RXSHV
#define INCL_RXFUNC
#include <rexxsaa.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "marketd_process.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

namespace {

MarketdProcess* server = nullptr;

// Runs an in-store script with one argument; answers its result text.
std::string runScript(const std::string& source, const std::string& argument) {
  RXSTRING arg{argument.size(), const_cast<char*>(argument.data())};
  std::string text = source;
  RXSTRING program[2] = {{text.size(), text.data()}, {0, nullptr}};
  RXSTRING result{0, nullptr};
  short returnCode = 0;
  RexxStart(1, &arg, "bench.rexx", program, "SYSTEM", RXCOMMAND, nullptr, &returnCode, &result);
  std::string answer = result.strptr != nullptr ? std::string(result.strptr, result.strlength) : "";
  if (result.strptr != nullptr) RexxFreeMemory(result.strptr);
  if (program[1].strptr != nullptr) RexxFreeMemory(program[1].strptr);
  return answer;
}

void RexxRequestStocks(benchmark::State& state) {
  const long quotes = state.range(0);
  std::string handle = runScript(
      "call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'\n"
      "call ZorLoadFuncs\n"
      "return RxZorConnect(arg(1), 1)\n",
      server->host());
  if (std::atol(handle.c_str()) <= 0) {
    state.SkipWithError("RxZorConnect failed");
    return;
  }
  const std::string request =
      "call RxZorRequestStocks arg(1), 'q', 2, " + std::to_string(quotes) + "\nreturn q.0\n";
  std::string answer;
  for (auto _ : state) answer = runScript(request, handle);
  if (answer != std::to_string(quotes)) state.SkipWithError(("unexpected answer: " + answer).c_str());
  runScript("return RxZorDisconnect(arg(1))\n", handle);
  state.counters["variables/s"] =
      benchmark::Counter(30.0 * static_cast<double>(quotes), benchmark::Counter::kIsIterationInvariantRate);
}

// One run of the real interpreter; its exit code (127: could not start).
int runRegina(const std::string& host, long quotes) {
  pid_t child = fork();
  if (child < 0) return 127;
  if (child == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);  // the session's port lines
    if (chdir(ZOR_REXX_BENCH_DIR) != 0) _exit(127);
    execlp("regina", "regina", "./fetch_quotes.rexx", host.c_str(), std::to_string(quotes).c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

void ReginaScript(benchmark::State& state) {
  const long quotes = state.range(0);
  for (auto _ : state) {
    int code = runRegina(server->host(), quotes);
    if (code != 0) {
      state.SkipWithError(("fetch_quotes.rexx exited with " + std::to_string(code)).c_str());
      break;
    }
  }
  state.counters["quotes"] = static_cast<double>(quotes);
}

void RequestStocks5000(benchmark::State& state) {
  TesselClient client(1);
  if (client.connect(server->host().c_str()) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  for (auto _ : state) {
    std::optional<TesselBlock> payload = client.requestStocks(2, 0, 0, 0, 5000);
    if (!payload || zor::tessel::stockListCount(payload->data(), payload->size()) != 5000) {
      state.SkipWithError("short reply");
      break;
    }
  }
  client.disconnect();
}

void RequestStockCount(benchmark::State& state) {
  TesselClient client(1);
  if (client.connect(server->host().c_str()) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(client.requestStockCount(2));
  state.counters["round trips/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  client.disconnect();
}

BENCHMARK(ReginaScript)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(5600)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RexxRequestStocks)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RequestStocks5000)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RequestStockCount)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  if (path == nullptr || std::strstr(path, ZOR_REXX_LIBRARY_DIR) == nullptr) {
    std::string with = std::string(ZOR_REXX_LIBRARY_DIR) + (path != nullptr ? std::string(":") + path : "");
    setenv("LD_LIBRARY_PATH", with.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("bench_rexx: execv");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  MarketdProcess marketd({"--seed", "1", "--at", "17:45:00", "--speed", "0"});
  if (!marketd.running()) {
    std::fprintf(stderr, "bench_rexx: marketd did not start\n");
    return 1;
  }
  server = &marketd;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
