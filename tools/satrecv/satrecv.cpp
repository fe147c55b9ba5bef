// satrecv: a receiving application of the broadcast. Loads libsatfeed.so,
// starts it, hands every block record (channel id 16-bit little-endian, then
// the 33-byte block) to NewFileBlock32, reports each file the receiver
// delivers, refuses or cannot rebuild as it happens (receive_report.h) and,
// when the input ends, waits until the receiver has decoded every ready file.
// SIGTERM, SIGINT, SIGHUP and SIGQUIT end it cleanly at any time: the summary,
// the clean-up of the working directory, exit status 0 unless a file was
// refused or lost. The receiver's own files go to the working directory
// (work_directory.h, locked against a second receiver); deliveries go to its
// delivery root (docs/satfeed.md).
//
//   satrecv [--lib PATH] [--wait SECONDS] [--workdir DIR] [--tcp HOST:PORT | FILE | -]
// The library is --lib, else as tools/cli/satfeed_library.h says. The trace
// sinks write to the file named by the settings key "traceFile" of the
// application "SATFEED".
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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

// The stop signals, blocked in every thread (the receiver's threads inherit
// the mask) and read from a signalfd by the main thread.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&m_set);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&m_set, number);
    pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
    m_fd = ::signalfd(-1, &m_set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_fd < 0) fail(std::string("cannot watch for signals: ") + std::strerror(errno));
  }
  int fd() const { return m_fd; }
  // The signal that arrived (0: none); the first one is kept.
  int arrived() {
    signalfd_siginfo info{};
    if (m_signal == 0 && ::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      m_signal = static_cast<int>(info.ssi_signo);
      std::fprintf(stderr, "satrecv: SIG%s: stopping\n", sigabbrev_np(m_signal));
    }
    return m_signal;
  }
  // Waits up to milliseconds for a stop signal; true when one came.
  bool wait(int milliseconds) {
    pollfd ready{m_fd, POLLIN, 0};
    if (m_signal == 0) ::poll(&ready, 1, milliseconds);
    return arrived() != 0;
  }

 private:
  sigset_t m_set;
  int m_fd = -1;
  int m_signal = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string lib, tcp, workdir, input = "-";
  double waitSeconds = 60;
  zor::cli::CommandLine line(
      "satrecv",
      "A receiving application of the broadcast channel: hands every block record of FILE\n"
      "(standard input when FILE is - or missing) to SATFEED and reports the delivered files.");
  line.operands("[FILE | -]", 0, 1);
  line.text("--lib", "PATH",
            "the SATFEED library (default: $SATFEED_LIBRARY, else libsatfeed.so.1\nbeside the program, else "
            "through the run path and the library path)",
            lib);
  line.text("--tcp", "HOST:PORT", "read the block records from a TCP connection instead of FILE", tcp);
  line.text(
      "--workdir", "DIR",
      "the receiver's working directory (default: a temporary one, removed\nunless files are left in it)",
      workdir);
  line.real("--wait", "SECONDS", "how long to wait for the decoding of received files (default 60)",
            waitSeconds, 0, 86400);
  line.epilogue(
      "Each file the receiver delivers is reported at once as \"delivered PATH SIZE\" on\n"
      "standard output; refusals, files that cannot be rebuilt and deliveries that wait\n"
      "(a delivery folder that is not writable) go to standard error as they happen.\n"
      "\n"
      "Exit status:\n"
      "  0  every received file was delivered, or stopped by a signal with none lost\n"
      "  1  the receiver refused to start, or no working directory (one that another\n"
      "     receiver holds is refused)\n"
      "  2  command line, library or input unusable\n"
      "  3  no file rebuilt, a file could not be rebuilt, or files still waiting\n"
      "  4  a transmitted file was refused\n"
      "\n"
      "Signals:\n"
      "  SIGTERM  stops reading, prints the summary, removes the temporary working\n"
      "      directory unless files wait in it, and ends\n"
      "  SIGINT, SIGHUP, SIGQUIT  the same as SIGTERM");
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
  // From here on a stop signal ends satrecv cleanly (before, while it waits
  // for a FIFO's writer or the sender, it ends it at once: nothing to clean).
  StopSignals stopSignals;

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
    pollfd ready[2] = {{fd, POLLIN, 0}, {stopSignals.fd(), POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0 && errno != EINTR) break;
    if (stopSignals.arrived() != 0) break;
    if (ready[0].revents == 0) continue;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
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
    if (stopSignals.wait(100)) break;
  }
  const bool stopped = stopSignals.arrived() != 0;
  const int status = report.finish(waiting == 0, taken, waitSeconds, stopped);
  std::error_code error;
  work.leave(waiting > 0 || fs::exists(work.recdat() + "/refused", error));
  std::fflush(stdout);
  // The auto-decode thread runs until the process ends.
  std::_Exit(status);
}
