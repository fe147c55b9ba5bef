// Receiver: the start of the process's receiver, its block intake and the auto-decode thread's polls.
#include "receiver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "block_reception.h"
#include "delivery_safety.h"
#include "file_decoding.h"
#include "file_io.h"
#include "paths.h"
#include "receiver_directories.h"
#include "receiver_events.h"
#include "settings.h"
#include "trace.h"
#include "zor/clock.h"

namespace satfeed {
namespace {

// Runs the one receiver of the process. A start works out and checks the directories, creates
// them, and the first time also builds the block receiver and the decoder and launches the
// auto-decode thread. Blocks handed to receiveBlock go to the block receiver; the thread polls
// recdat for .rdy files, decodes the .rec file beside each, and then removes the pair, sets it
// aside or leaves it for a later poll. Starts are serialised by a mutex, while the block path here
// reads one atomic pointer without locking.
constexpr int kPriorityDrop = 15;  // steps below the process's priority

// getcwd also fails when the path does not fit the buffer; the receiver then works relative to
// "./".
std::string currentDirectory() {
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return "./";
  return withFinalSlash(buffer.data());
}

// The setting "workingSpaceMiB": what recdat/ and work/ may hold together.
std::uint64_t workingSpaceLimit(const SatfeedSettings& settings) {
  const long mib = settings.readInteger("workingSpaceMiB", static_cast<long>(kDefaultWorkingSpace >> 20));
  // A zero or negative setting becomes 1 MiB, and the upper bound of 2^30 MiB gives 2^50 bytes, so
  // the shift stays within 64 bits.
  return static_cast<std::uint64_t>(std::clamp(mib, 1L, 1L << 30)) << 20;
}

// Returns full paths. A directory that cannot be opened gives an empty list, the same as one
// without ready files.
std::vector<std::string> readyFiles(const std::string& recdat) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(recdat.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".rdy") != 0) continue;
    struct stat info {};
    if (::stat((recdat + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) found.push_back(recdat + name);
  }
  ::closedir(dir);
  // readdir gives no particular order, so sorting fixes it. The order is textual: "10.rdy" comes
  // before "9.rdy".
  std::sort(found.begin(), found.end());
  return found;
}

// m_startMutex guards starts only. The auto-decode thread works without it, because the members it
// uses are filled before it is created and later starts change nothing in m_dirs but traceFile,
// which its methods here do not read.
class Receiver {
 public:
  int StartSATFEED();
  int NewFileBlock32(short id, const unsigned short* block) {
    // Null until the first successful start; until then a block is dropped with 0 and a null block
    // answered with -1.
    BlockReceiver* blocks = m_blocks.load(std::memory_order_acquire);
    return blocks ? blocks->NewFileBlock32(id, block) : (block ? 0 : -1);
  }

 private:
  void AutoDecode();
  void pollOnce(int& quietCycles);
  int refuseToStart(const std::string& why);
  void setAside(const std::string& receiveFile, const std::string& readyFile);

  std::mutex m_startMutex;
  bool m_started = false;
  std::unique_ptr<SatfeedSettings> m_settings;
  ReceiverDirectories m_dirs;
  std::unique_ptr<BlockReceiver> m_blockStorage;
  std::atomic<BlockReceiver*> m_blocks{nullptr};
  std::unique_ptr<FileDecoder> m_decoder;
};

// The first successful call fixes cwd and the delivery root; later calls reuse them even if the
// process has changed its directory since.
int Receiver::StartSATFEED() {
  std::lock_guard lock(m_startMutex);
  const bool first = !m_started;
  if (first) {
    m_settings = std::make_unique<SatfeedSettings>(userProfilePath());
    m_dirs = makeReceiverDirectories(currentDirectory(), *m_settings, defaultDeliveryRoot());
  } else {
    // The trace file is read again at every start.
    m_dirs.traceFile = makeReceiverDirectories(m_dirs.cwd, *m_settings, m_dirs.deliveryRoot).traceFile;
  }
  // Checked first, so that a refused start neither switches the trace file nor creates
  // directories.
  if (const std::string why = unsafeReceiverDirectories(m_dirs); !why.empty()) return refuseToStart(why);
  if (!m_dirs.traceFile.empty()) setTraceFile(m_dirs.traceFile);
  if (first) {
    CreatePathDirs(m_dirs.work);
    CreatePathDirs(m_dirs.deliveryRoot);
  }

  const std::tm today = zor::localNow();
  char proName[32];
  // tm_year counts from 1900 and tm_mon from 0, so 100 is written as 2000 and month 0 as 01.
  std::snprintf(proName, sizeof proName, "%04u%02u%02u.pro", static_cast<unsigned>(today.tm_year + 1900),
                static_cast<unsigned>(today.tm_mon + 1), static_cast<unsigned>(today.tm_mday));
  const std::string protocolFile = directoryOf(m_dirs.transaFile) + proName;

  // transaFile has no final slash, so this creates TRANSA/ but not auto.dat. The protocol file
  // opened below needs that directory.
  CreatePathDirs(m_dirs.transaFile);
  CreatePathDirs(m_dirs.chartUpdates);
  CreatePathDirs(m_dirs.user);

  const bool fenster = m_settings->readInteger("fenster", 0) != 0;
  if (first) CreatePathDirs(m_dirs.recdat);
  const bool debugout = m_settings->readInteger("debugout", 1) != 0;
  // The day's protocol file: created if new, left as it was otherwise.
  if (m_settings->readInteger("pro", 0) != 0) {
    const FileHandle protocol(::open(protocolFile.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!protocol.isOpen()) traceLine("%s konnte nicht angelegt werden", protocolFile.c_str());
  }
  if (first) {
    m_blockStorage = std::make_unique<BlockReceiver>(m_dirs.recdat);
    m_blockStorage->setWorkingSpace({m_dirs.recdat, m_dirs.refused, m_dirs.work},
                                    workingSpaceLimit(*m_settings));
    m_decoder = std::make_unique<FileDecoder>(m_dirs, *m_settings);
  }
  m_decoder->setFenster(fenster);
  m_blockStorage->setDebugOut(debugout);
  if (first) {
    // Published only once the block receiver is set up: the release pairs with the acquire in
    // NewFileBlock32. The thread follows, as pollOnce uses m_blocks and m_decoder without a null
    // check.
    m_blocks.store(m_blockStorage.get(), std::memory_order_release);
    std::thread([this] { AutoDecode(); }).detach();
    m_started = true;
  } else if (m_decoder->bDecoderActive()) {
    traceLine("bDecoderActive=TRUE");
  }
  return 0;
}

// A refused first start drops the settings, so the next call loads the profile anew. Once started
// they must stay, because later starts read from them.
int Receiver::refuseToStart(const std::string& why) {
  traceLine("StartSATFEED abgelehnt: %s", why.c_str());
  emitEvent(SATFEED_EVENT_START_REFUSED, m_dirs.cwd, 0, why);
  if (!m_started) m_settings.reset();
  return -1;
}

// Keeps a refused receive file for the operator, out of the polling.
void Receiver::setAside(const std::string& receiveFile, const std::string& readyFile) {
  CreatePathDirs(m_dirs.refused);
  // readyFiles does not descend into subdirectories, so a file kept here is not found again. An
  // earlier file of the same name is replaced.
  const std::string kept = m_dirs.refused + receiveFile.substr(receiveFile.rfind('/') + 1);
  if (std::rename(receiveFile.c_str(), kept.c_str()) != 0) ::unlink(receiveFile.c_str());
  traceLine("abgelegt: %s", kept.c_str());
  ::unlink(readyFile.c_str());
}

// The pause follows each poll, so a long decode delays the next search and polls do not overlap.
void Receiver::AutoDecode() {
  // On Linux a thread id limits the change to this thread. A nice value of 0 becomes 15, and 10
  // becomes 19, the weakest level.
  const int current = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), std::min(current + kPriorityDrop, 19));
  int quietCycles = 0;
  for (;;) {
    pollOnce(quietCycles);
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollIntervalMs));
  }
}

void Receiver::pollOnce(int& quietCycles) {
  const std::string pattern = m_dirs.recdat + "*.rdy";
  const char* who = "SATFEED:AutoDecode()->\r\n";
  traceLine("%s suche: %s", who, pattern.c_str());
  const std::vector<std::string> ready = readyFiles(m_dirs.recdat);
  if (ready.empty()) {
    // After three empty polls in a row this message stops until a ready file has been found again.
    if (quietCycles < 3) traceLine("%s suche: %s\r\nkeine *.rdy vorhanden", who, pattern.c_str());
    ++quietCycles;
    return;
  }
  quietCycles = 0;
  for (const std::string& readyFile : ready) {
    const std::string base = readyFile.substr(readyFile.rfind('/') + 1);
    // For example recdat/17.rdy belongs to recdat/17.rec.
    const std::string receiveFile = withExtension(readyFile, "rec");
    struct stat info {};
    ::stat(readyFile.c_str(), &info);
    traceLine("AUTODECODE()-> lCurRecName=%lu lRecName=%lu RecInReceive=%d",
              static_cast<unsigned long>(m_blocks.load()->lCurRecName()),
              std::strtoul(base.c_str(), nullptr, 10), 0);
    traceLine("..finde: %s size=%lu", readyFile.c_str(), static_cast<unsigned long>(info.st_size));
    traceLine("szTempName=%s szReceiveFile=%s", readyFile.c_str(), receiveFile.c_str());
    traceLine(".. decodiere");
    if (!fileExists(receiveFile)) {
      // Nothing can bring it back: report it once and stop looking for it.
      emitEvent(SATFEED_EVENT_NOT_REBUILT, receiveFile, 0, "the receive file of a ready file is missing");
      ::unlink(readyFile.c_str());
      continue;
    }
    // kRetryLater leaves both files in place, so the next poll tries again; kSetAside moves the
    // receive file away, and every other result deletes the pair.
    const int result = m_decoder->RSCopyFile(receiveFile);
    if (result == kSetAside) {
      setAside(receiveFile, readyFile);
    } else if (result != kRetryLater) {
      ::unlink(receiveFile.c_str());
      ::unlink(readyFile.c_str());
    }
  }
  traceLine("%s gerade in Empf.", ready.back().c_str());
}

// Lives until the process ends: the auto-decode thread may run to the last.
Receiver& receiver() {
  // A local static is initialised once even when two threads call first together, so both get the
  // same receiver.
  static Receiver* const instance = new Receiver;
  return *instance;
}

}  // namespace

int startReceiver() { return receiver().StartSATFEED(); }

// May come before startReceiver: it then creates the Receiver object but starts nothing.
int receiveBlock(short id, const unsigned short* block) { return receiver().NewFileBlock32(id, block); }

}  // namespace satfeed
