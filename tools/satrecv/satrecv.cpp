// satrecv: a receiving application of the broadcast. Loads libsatfeed.so,
// starts it, hands every block record (channel id 16-bit little-endian, then
// the 33-byte block) to NewFileBlock32 and, when the input ends, waits until
// the receiver has decoded every ready file and reports the delivered files.
// Works in the current directory, which becomes the receiver's directory.
//
//   satrecv [--lib PATH] [--wait SECONDS] [--tcp HOST:PORT | FILE | -]
// The library is --lib, else as tools/cli/satfeed_library.h says. The trace
// sinks write to the file named by the settings key "traceFile" of the
// application "SATFEED".
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "command_line.h"
#include "satfeed_library.h"

namespace fs = std::filesystem;

namespace {

using StartFunction = int (*)();
using BlockFunction = int (*)(short, unsigned short*);

constexpr std::size_t kRecordSize = 35;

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

bool readyFilesLeft(const fs::path& recdat) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(recdat, error))
    if (entry.path().extension() == ".rdy") return true;
  return false;
}

// Status-change times of the files below cwd (nanoseconds), to tell which
// files the receiver delivered.
std::map<std::string, long long> changeTimes(const fs::path& cwd) {
  std::map<std::string, long long> times;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(cwd, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    struct stat info {};
    if (it->is_regular_file() && ::stat(it->path().c_str(), &info) == 0)
      times[fs::relative(it->path(), cwd).string()] =
          info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
  }
  return times;
}

bool isWorkingFile(const fs::path& relative) {
  const std::string first = relative.begin()->string();
  if (first == "recdat" || first == "TRANSA") return true;
  return first.rfind("test.", 0) == 0 && std::distance(relative.begin(), relative.end()) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lib, tcp, input = "-";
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

  const fs::path cwd = fs::current_path();
  const auto before = changeTimes(cwd);
  start();

  int fd = 0;
  if (!tcp.empty())
    fd = connectTo(tcp);
  else if (input != "-")
    fd = ::open(input.c_str(), O_RDONLY);
  if (fd < 0) fail("cannot open " + input);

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
  }
  if (fd > 0) ::close(fd);
  std::fprintf(stderr, "satrecv: %lu blocks taken, %lu ignored\n", taken, ignored);

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(waitSeconds * 1000));
  bool done = false;
  while (!(done = !readyFilesLeft(cwd / "recdat")) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

  for (const auto& [name, time] : changeTimes(cwd)) {
    const auto earlier = before.find(name);
    if (isWorkingFile(name) || (earlier != before.end() && earlier->second == time)) continue;
    std::printf("delivered %s %lld\n", name.c_str(), static_cast<long long>(fs::file_size(cwd / name)));
  }
  if (!done) std::fprintf(stderr, "satrecv: ready files still waiting after %.0f s\n", waitSeconds);
  std::fflush(stdout);
  // The auto-decode thread runs until the process ends.
  std::_Exit(done ? 0 : 1);
}
