// satrecv: a receiving application of the broadcast. Loads libsatfeed.so,
// starts it, hands every block record (channel id 16-bit little-endian, then
// the 33-byte block) to NewFileBlock32 and, when the input ends, waits until
// the receiver has decoded every ready file and reports what the receiver
// delivered, refused or could not rebuild (receive_report.h). The receiver's
// own files go to the working directory (work_directory.h); deliveries go to
// its delivery root (docs/satfeed.md).
//
//   satrecv [--lib PATH] [--wait SECONDS] [--workdir DIR] [--tcp HOST:PORT | FILE | -]
// The library is --lib, else as tools/cli/satfeed_library.h says. The trace
// sinks write to the file named by the settings key "traceFile" of the
// application "SATFEED".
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

#include "command_line.h"
#include "receive_report.h"
#include "satfeed_library.h"
#include "wire/block_record_codec.h"
#include "work_directory.h"
#include "zor/satfeed.h"

namespace fs = std::filesystem;

namespace {

using StartFunction = int (*)();
using BlockFunction = int (*)(short, unsigned short*);


[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "satrecv: %s\n", text.c_str());
  std::exit(2);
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
  zor::cli::CommandLine line("satrecv",
                             "A receiving application of the broadcast channel: hands every block record of FILE\n"
                             "(standard input when FILE is - or missing) to SATFEED and reports the delivered files.");
  line.operands("[FILE | -]", 0, 1);
  line.text("--lib", "PATH",
            "the SATFEED library (default: $SATFEED_LIBRARY, else libsatfeed.so.1\nbeside the program, else "
            "through the run path and the library path)",
            lib);
  line.text("--tcp", "HOST:PORT", "read the block records from a TCP connection instead of FILE", tcp);
  line.text("--workdir", "DIR",
            "the receiver's working directory (default: a temporary one, removed\nunless files are left in it)",
            workdir);
  line.real("--wait", "SECONDS", "how long to wait for the decoding of received files (default 60)", waitSeconds, 0,
            86400);
  if (std::optional<int> exit = line.parse(argc, argv)) return *exit;
  if (!line.operandValues().empty()) input = line.operandValues().front();

  const std::string path = zor::cli::satfeedLibrary(lib);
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
  zor::wire::blockrecord::RecordStream records;
  char chunk[64 * 1024];
  unsigned long taken = 0, ignored = 0;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    records.feed(chunk, static_cast<std::size_t>(n), [&](auto& record) {
      if (newBlock(static_cast<short>(record.channel), record.words()) > 0)
        ++taken;
      else
        ++ignored;
    });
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
