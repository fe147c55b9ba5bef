// BroadcastChannel: loading the receiver, reading block records, scanning.
#include "links/broadcast_channel.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "links/reconnect_backoff.h"
#include "links/tcp_connect.h"
#include "wire/block_record_codec.h"

namespace {

// A readable file, else HOST:PORT of a stream.
int openSource(const std::string& source, const std::function<bool()>& keepGoing = {}) {
  if (::access(source.c_str(), R_OK) == 0) return ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  return connectTcp(source, connectTimeout, keepGoing);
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
  const bool stream = ::access(source.c_str(), R_OK) != 0 && source.rfind(':') != std::string::npos;
  if (fd < 0 && !stream) return "cannot open " + source;
  m_files.baseline();
  startReceiver();
  m_running = true;
  m_link.connecting(1, LinkSnapshot::Clock::now());
  m_thread = std::thread([this, source, fd] { run(source, fd); });
  return fd < 0 ? "cannot open " + source + " (trying again)" : std::string();
}

std::string BroadcastChannel::deliveryRoot(const std::string& library) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW);  // kept: start() loads the same library
  auto root =
      handle ? reinterpret_cast<int (*)(char*, int)>(::dlsym(handle, "SATFEED_DeliveryRoot")) : nullptr;
  char buffer[4096];
  return root && root(buffer, sizeof buffer) >= 0 ? std::string(buffer) : std::string();
}

void BroadcastChannel::stop() {
  m_running = false;
  if (m_thread.joinable()) m_thread.join();
}

void BroadcastChannel::scanIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now < m_nextScan) return;
  if (m_files.scan() > 0) {
    m_takenAtDelivery = m_taken;
    m_cutOff = false;
  }
  // Blocks of a cut-off stream that no file took up once the receiver had
  // time to deliver: the file is lost (unless later blocks complete it).
  if (m_cutOff && m_taken > m_takenAtDelivery && now - m_lastBlock > deliveryGrace) {
    m_files.noteLost("(Empfang um " + LinkState::clockText(m_cutOffAt) +
                     " unterbrochen: unvollständige Datei)");
    m_takenAtDelivery = m_taken;
    m_cutOff = false;
  }
  m_nextScan = now + std::chrono::seconds(1);
}

void BroadcastChannel::follow(int fd) {
  zor::wire::blockrecord::RecordStream records;
  char chunk[16 * 1024];
  while (m_running) {
    pollfd waitFor{fd, POLLIN, 0};
    if (::poll(&waitFor, 1, 200) > 0) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) return;
      // A record split across reads waits in the stream for its rest.
      const std::size_t got = records.feed(chunk, static_cast<std::size_t>(n), [this](auto& record) {
        if (m_newBlock(static_cast<short>(record.channel), record.words()) > 0) ++m_taken;
      });
      if (got > 0) {
        m_link.received(static_cast<unsigned long>(got));
        m_lastBlock = std::chrono::steady_clock::now();
      }
    }
    scanIfDue();
  }
}

void BroadcastChannel::run(std::string source, int fd) {
  const bool stream = ::access(source.c_str(), R_OK) != 0;
  ReconnectBackoff backoff;
  while (m_running) {
    if (fd < 0) fd = openSource(source, [this] { return m_running.load(); });
    if (fd >= 0) {
      m_link.connected();
      backoff.reset();
      follow(fd);
      ::close(fd);
      fd = -1;
      if (!m_running) break;
      if (!stream) {  // a file read to its end: its blocks are all in
        m_link.off();
        break;
      }
      m_link.lost("Verbindung geschlossen");
      if (m_taken > m_takenAtDelivery && !m_cutOff) {
        m_cutOff = true;
        m_cutOffAt = LinkSnapshot::Clock::now();
      }
    } else {
      m_link.lost("Verbindung abgelehnt");
    }
    const std::chrono::milliseconds delay = backoff.next();
    m_link.connecting(
        backoff.failures() + 1,
        LinkSnapshot::Clock::now() + std::chrono::duration_cast<LinkSnapshot::Clock::duration>(delay));
    for (auto until = std::chrono::steady_clock::now() + delay;
         m_running && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      scanIfDue();
    }
  }
  // The receiver keeps decoding what it has: deliveries are still listed.
  while (m_running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    scanIfDue();
  }
  if (fd >= 0) ::close(fd);
}
