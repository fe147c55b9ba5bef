// satrecv: a receiving application of the broadcast. Loads libsatfeed.so,
// starts it, hands every block record (channel id 16-bit little-endian, then
// the 33-byte block) to NewFileBlock32 and, when the input ends, waits until
// the receiver has decoded every ready file and reports what the receiver
// delivered, refused or could not rebuild (receive_report.h). The receiver's
// own files go to the working directory (work_directory.h); deliveries go to
// its delivery root (docs/satfeed.md).
//
//   satrecv [--lib PATH] [--wait SECONDS] [--workdir DIR] [--tcp HOST:PORT | FILE | -]
// The library is --lib, else $SATFEED_LIBRARY, else the one of the build tree,
// else libsatfeed.so.1 from the library path. The trace sinks write to the
// file named by the settings key "traceFile" of the application "SATFEED".
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "receive_report.h"
#include "work_directory.h"
#include "zor/satfeed.h"

namespace fs = std::filesystem;

namespace {

using StartFunction = int (*)();
using BlockFunction = int (*)(short, unsigned short*);

constexpr std::size_t kRecordSize = 35;

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "satrecv: %s\n", text.c_str());
  std::exit(2);
}

std::string libraryPath(const std::string& option) {
  if (!option.empty()) return option;
  if (const char* env = std::getenv("SATFEED_LIBRARY"); env && *env) return env;
  if (fs::exists(SATFEED_BUILD_LIBRARY)) return SATFEED_BUILD_LIBRARY;
  return "libsatfeed.so.1";
}

int connectTo(const std::string& endpoint) {
  const auto colon = endpoint.rfind(':');
  if (colon == std::string::npos) fail("--tcp takes HOST:PORT");
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(endpoint.substr(0, colon).c_str(), endpoint.substr(colon + 1).c_str(), &hints, &found) !=
      0)
    fail("cannot resolve " + endpoint);
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) fail("cannot connect to " + endpoint);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lib, tcp, workdir, input = "-";
  double waitSeconds = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("option " + option + " needs a value");
      return argv[++i];
    };
    if (option == "--lib")
      lib = value();
    else if (option == "--tcp")
      tcp = value();
    else if (option == "--workdir")
      workdir = value();
    else if (option == "--wait")
      waitSeconds = std::atof(value().c_str());
    else if (option.size() > 1 && option[0] == '-')
      fail("unknown option " + option);
    else
      input = option;
  }

  const std::string path = libraryPath(lib);
  void* library = ::dlopen(path.c_str(), RTLD_NOW);
  if (!library) fail(std::string("cannot load ") + path + ": " + ::dlerror());
  auto start = reinterpret_cast<StartFunction>(::dlsym(library, "StartSATFEED"));
  auto newBlock = reinterpret_cast<BlockFunction>(::dlsym(library, "NewFileBlock32"));
  if (!start || !newBlock) fail("the library lacks StartSATFEED or NewFileBlock32");

  auto setHandler =
      reinterpret_cast<void (*)(SATFEED_EventHandler, void*)>(::dlsym(library, "SATFEED_SetEventHandler"));
  if (!setHandler) fail("the library lacks SATFEED_SetEventHandler");

  int fd = 0;
  if (!tcp.empty())
    fd = connectTo(tcp);
  else if (input != "-")
    fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open " + input + ": " + std::strerror(errno));

  satrecv::WorkDirectory work;
  std::string why;
  if (!work.enter(workdir, why)) {
    std::fprintf(stderr, "satrecv: %s\n", why.c_str());
    return satrecv::kExitCannotRun;
  }
  satrecv::ReceiveReport report(::isatty(STDERR_FILENO) == 1);
  setHandler(&satrecv::ReceiveReport::onEvent, &report);
  if (start() != 0) {
    std::fprintf(stderr, "satrecv: the receiver refused to start: %s\n",
                 satrecv::escapedName(report.startRefusal()).c_str());
    work.leave(false);
    return satrecv::kExitCannotRun;
  }

  // Records may straddle reads; a partial record at the end is ignored.
  std::string buffer;
  char chunk[64 * 1024];
  unsigned long taken = 0, ignored = 0;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t used = 0;
    for (; buffer.size() - used >= kRecordSize; used += kRecordSize) {
      const auto* record = reinterpret_cast<const unsigned char*>(buffer.data() + used);
      const short id = static_cast<short>(record[0] | record[1] << 8);
      alignas(unsigned short) unsigned char block[34];
      std::memcpy(block, record + 2, 33);
      if (newBlock(id, reinterpret_cast<unsigned short*>(block)) > 0)
        ++taken;
      else
        ++ignored;
    }
    buffer.erase(0, used);
    report.blocksArrived(taken);
  }
  if (fd > 0) ::close(fd);
  report.inputEnded(taken, ignored);

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(waitSeconds * 1000));
  std::size_t waiting = 0;
  while ((waiting = work.readyFilesLeft()) > 0 && std::chrono::steady_clock::now() < deadline) {
    report.decodingWaits(waiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const int status = report.finish(waiting == 0, taken, waitSeconds);
  std::error_code error;
  work.leave(waiting > 0 || fs::exists(work.recdat() + "/refused", error));
  std::fflush(stdout);
  // The auto-decode thread runs until the process ends.
  std::_Exit(status);
}
