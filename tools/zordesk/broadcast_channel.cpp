// BroadcastChannel: loading the receiver, reading block records, scanning.
#include "broadcast_channel.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "tcp_connect.h"

namespace {

// Loads the receiver library, then feeds it fixed-size records from a file or stream on a separate
// thread. start() finds both entry points before it opens the source, and sets m_newBlock before
// the thread that uses it exists. run() cuts the bytes into records and scans for files in the
// same loop; stop() clears m_running and joins. A record is 2 bytes of id and 33 of block, 35 in
// all.
constexpr std::size_t kRecordSize = 35;

// A readable file, else HOST:PORT of a stream.
int openSource(const std::string& source) {
  if (::access(source.c_str(), R_OK) == 0) return ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  return connectTcp(source);
}

}  // namespace

BroadcastChannel::BroadcastChannel(ReceivedFiles& files, std::string library)
    : m_files(files), m_library(std::move(library)) {}

BroadcastChannel::~BroadcastChannel() { stop(); }

std::string BroadcastChannel::start(const std::string& source) {
  // The receiver keeps its decoding thread until the process ends, so the
  // library is never unloaded.
  void* handle = ::dlopen(m_library.c_str(), RTLD_NOW);
  if (!handle) return std::string("cannot load ") + m_library + ": " + ::dlerror();
  auto startReceiver = reinterpret_cast<int (*)()>(::dlsym(handle, "StartSATFEED"));
  m_newBlock = reinterpret_cast<int (*)(short, unsigned short*)>(::dlsym(handle, "NewFileBlock32"));
  if (!startReceiver || !m_newBlock) return m_library + " lacks StartSATFEED or NewFileBlock32";
  int fd = openSource(source);
  if (fd < 0) return "cannot open " + source;
  m_files.baseline();
  startReceiver();
  m_running = true;
  m_thread = std::thread([this, fd] { run(fd); });
  return {};
}

void BroadcastChannel::stop() {
  m_running = false;
  if (m_thread.joinable()) m_thread.join();
}

// Owns fd and closes it at the end. The 200 ms limit on waiting lets the loop notice stop() and
// keep scanning while the source is silent.
void BroadcastChannel::run(int fd) {
  std::string buffer;
  char chunk[16 * 1024];
  auto nextScan = std::chrono::steady_clock::now();
  bool open = true;
  while (m_running) {
    pollfd waitFor{fd, POLLIN, 0};
    if (open && ::poll(&waitFor, 1, 200) > 0) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) {
        // End of input or a read error ends only the reading; scanning goes on until stop().
        open = false;
      } else {
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t used = 0;
        // A full chunk of 16384 bytes holds 468 records (16380 bytes); the other 4 stay in the
        // buffer.
        for (; buffer.size() - used >= kRecordSize; used += kRecordSize) {
          const auto* record = reinterpret_cast<const unsigned char*>(buffer.data() + used);
          const short id = static_cast<short>(record[0] | record[1] << 8);
          // Copied to an aligned buffer because the block is passed as unsigned short*: the second
          // record's block starts at offset 37, which is odd.
          alignas(unsigned short) unsigned char block[34];
          std::memcpy(block, record + 2, 33);
          if (m_newBlock(id, reinterpret_cast<unsigned short*>(block)) > 0) ++m_taken;
        }
        buffer.erase(0, used);  // a record split across reads waits for its rest
      }
    } else if (!open) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (std::chrono::steady_clock::now() >= nextScan) {
      m_files.scan();
      nextScan = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    }
  }
  ::close(fd);
}
