// End to end through the exported C interface only: the transmitter turns a
// file into a block stream, the stream goes to libsatfeed.so (loaded with
// dlopen) through NewFileBlock32, and the auto-decode thread delivers it.
// One receiver per process: it is started once in a directory of its own.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "test_support.h"
#include "transmitter.h"

using namespace satfeed_test;
namespace fs = std::filesystem;

namespace {

// The exports the tests call, null until ReceiverEnvironment::SetUp has resolved them. data1 and
// data2 are addresses of variables inside the library, so writing through them changes the
// library's own state.
struct Library {
  void* handle = nullptr;
  int (*StartSATFEED)() = nullptr;
  void (*StopSATFEED)() = nullptr;
  int (*NewFileBlock32)(short, unsigned short*) = nullptr;
  int (*function1)() = nullptr;
  int (*function2)() = nullptr;
  int (*ordinal1)() = nullptr;
  int* data1 = nullptr;
  int* data2 = nullptr;
};

// Both are set in SetUp before the first test and never deleted: the receiver's thread still uses
// the directory while the process ends.
Library* library = nullptr;
TempDir* home = nullptr;

// Throws on a missing export, so a wrong name fails during set-up with that name instead of
// crashing later in a call through a null pointer. Serves functions and variables alike.
template <typename T>
T symbol(void* handle, const char* name) {
  void* address = ::dlsym(handle, name);
  if (!address) throw std::runtime_error(std::string("missing export ") + name);
  return reinterpret_cast<T>(address);
}

// Runs once before the first test. The order matters: settings file, working directory and
// resolved symbols must all be in place before StartSATFEED.
class ReceiverEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home = new TempDir;
    ::setenv("ZOR_USER_PROFILE", (home->path() + "os2user.ini").c_str(), 1);
    // The temporary stream is destroyed at the end of this statement, so the settings are flushed
    // and closed before the library is loaded.
    std::ofstream(home->path() + "os2user.ini")
        << "[SATFEED]\ntraceFile=" << home->path() << "trace.txt\npathDelivery=received\npro=1\n";
    // pathDelivery is relative ("received"), and the tests look for deliveries below home, so the
    // process has to be in home before the receiver starts.
    if (::chdir(home->path().c_str()) != 0) throw std::runtime_error("chdir failed");
    library = new Library;
    // RTLD_NOW binds every undefined function at load time; an unresolved dependency is reported
    // here through dlerror, not at some later first call.
    library->handle = ::dlopen(SATFEED_LIBRARY, RTLD_NOW);
    if (!library->handle) throw std::runtime_error(::dlerror());
    library->StartSATFEED = symbol<int (*)()>(library->handle, "StartSATFEED");
    library->StopSATFEED = symbol<void (*)()>(library->handle, "StopSATFEED");
    library->NewFileBlock32 = symbol<int (*)(short, unsigned short*)>(library->handle, "NewFileBlock32");
    library->function1 = symbol<int (*)()>(library->handle, "function1");
    library->function2 = symbol<int (*)()>(library->handle, "function2");
    library->ordinal1 = symbol<int (*)()>(library->handle, "SATFEED_Ordinal1");
    library->data1 = symbol<int*>(library->handle, "data1");
    library->data2 = symbol<int*>(library->handle, "data2");
    if (library->StartSATFEED() != 0) throw std::runtime_error("StartSATFEED failed");
  }
  // The receiver, its thread and its directory live until the process ends.
};

// Initialising this variable registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ReceiverEnvironment);

// Polls every 50 ms and tests the condition before the deadline, so one that comes true during the
// last sleep still counts. The steady clock keeps changes of the system time out of the limit.
bool waitFor(const std::function<bool()>& condition, int seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// An empty recdat also gives true, whether files were delivered or given up. That is why transmit
// checks the destination as well.
bool noReadyFiles() {
  for (const auto& entry : fs::directory_iterator(home->path() + "recdat"))
    if (entry.path().extension() == ".rdy") return false;
  return true;
}

// The same seed gives the same bytes, so failures can be repeated. The arithmetic wraps modulo
// 2^32, and the top byte is taken because the low bits of such a generator repeat after short
// periods.
std::vector<std::uint8_t> pseudoRandom(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

// Sends the blocks, waits until the receiver has decoded them and returns
// whether the file appeared at path.
bool transmit(const std::vector<satfeed::Block>& blocks, const std::string& path) {
  for (auto block : blocks) {
    // The interface takes unsigned short*, so the byte buffer needs that type's alignment.
    alignas(unsigned short) std::uint8_t copy[34];
    std::copy(block.begin(), block.end(), copy);
    // An accepted block returns the 46 passed in; any other result ends the transmission as a
    // failure.
    if (library->NewFileBlock32(46, reinterpret_cast<unsigned short*>(copy)) != 46) return false;
  }
  const bool decoded = waitFor(noReadyFiles);
  return decoded && exists(path);
}

// Faults are applied after the image is cut, so burstStart and burstLength count blocks, not
// bytes. The default faults serve as the clean channel.
std::vector<satfeed::Block> streamOf(const satfeed::TransmitFile& file,
                                     const satfeed::ChannelFaults& faults = {}) {
  return satfeed::applyFaults(satfeed::cutIntoBlocks(satfeed::buildReceiveImage(file)), faults);
}

TEST(SatfeedExports, DataAndFunctions) {
  EXPECT_EQ(library->function2(), 453);
  EXPECT_EQ(library->function1(), 0);
  EXPECT_EQ(library->ordinal1(), 0);
  *library->data1 = 17;
  // function1 follows the value written through data1, which shows that both refer to one
  // variable. It is set back to 0 for whatever runs later in this process.
  EXPECT_EQ(library->function1(), 17);
  *library->data1 = 0;
  EXPECT_EQ(library->NewFileBlock32(46, nullptr), -1);
  std::uint16_t block[17] = {};
  EXPECT_EQ(library->NewFileBlock32(45, block), 0);
  EXPECT_EQ(library->StartSATFEED(), 0);  // a second start keeps everything running
  // The tests below use the same loaded library after this call; the next one starts the receiver
  // again.
  library->StopSATFEED();
  EXPECT_TRUE(fs::is_directory(home->path() + "TRANSA"));
  EXPECT_TRUE(fs::is_directory(home->path() + "received/USER"));
  EXPECT_TRUE(fs::is_directory(home->path() + "received/ORBIPLOT/UPDATES"));
}

// Every start creates the day's protocol file and keeps nothing of it open.
TEST(SatfeedExports, ProtocolFileIsCreatedAndClosedAtEveryStart) {
  EXPECT_EQ(library->StartSATFEED(), 0);
  std::size_t protocols = 0;
  for (const auto& entry : fs::directory_iterator(home->path() + "TRANSA"))
    protocols += entry.path().extension() == ".pro";
  // SetUp has already started the receiver, so a count of one also shows that repeated starts add
  // no second protocol file.
  EXPECT_EQ(protocols, 1u);
  // The library runs inside this process, so a file it left open would appear among these
  // descriptors.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    // A descriptor may be closed between listing and reading. The error then yields an empty path,
    // whose extension is not ".pro".
    std::error_code ignored;
    EXPECT_NE(fs::read_symlink(fd.path(), ignored).extension(), ".pro") << fd.path();
  }
}

TEST(SatfeedEndToEnd, CleanChannelDeliversTheFile) {
  const auto original = pseudoRandom(50000, 1);
  ASSERT_TRUE(
      transmit(streamOf({"\\clean.dat", 1, 5, original}), home->path() + "received/update/clean.dat"));
  EXPECT_EQ(readBytes(home->path() + "received/update/clean.dat"), original);
}

// The trace file is the one named in SetUp's settings. The lines are searched for separately, so
// their order is not checked.
TEST(SatfeedEndToEnd, TheOperatorsTraceFileShowsWhatHappened) {
  const auto original = pseudoRandom(1000, 6);
  ASSERT_TRUE(
      transmit(streamOf({"\\traced.dat", 1, 5, original}), home->path() + "received/update/traced.dat"));
  const auto bytes = readBytes(home->path() + "trace.txt");
  const std::string trace(bytes.begin(), bytes.end());
  for (const char* line : {"RSDatenEmpfangStart()", "1.Header ok", "Decodefile --> ok", "RSCopyFile(ok)"})
    EXPECT_NE(trace.find(line), std::string::npos) << line;
}

TEST(SatfeedEndToEnd, HundredTwentyConsecutiveLostBlocksAreRepaired) {
  const auto original = pseudoRandom(100000, 2);  // I = 465
  satfeed::ChannelFaults faults;
  faults.burstStart = 1000;
  // 120 blocks of 31 bytes are 3720 bytes; spread over 465 codewords that is 8 each, exactly what
  // 16 check bytes can repair.
  faults.burstLength = 120;
  ASSERT_TRUE(transmit(streamOf({"lost.dat", 1, 0, original}, faults), home->path() + "received/lost.dat"));
  EXPECT_EQ(readBytes(home->path() + "received/lost.dat"), original);
}

TEST(SatfeedEndToEnd, ScatteredCorruptedBytesAreRepaired) {
  const auto original = pseudoRandom(100000, 3);
  satfeed::ChannelFaults faults;
  faults.corruptRate = 0.2;  // about 700 bytes, at most a few per codeword
  faults.seed = 11;
  ASSERT_TRUE(transmit(streamOf({"\\c.dat", 1, 50, original}, faults), home->path() + "received/USER/c.dat"));
  EXPECT_EQ(readBytes(home->path() + "received/USER/c.dat"), original);
}

TEST(SatfeedEndToEnd, DamagedFrontHeaderUsesTheTrailer) {
  const auto original = pseudoRandom(3000, 4);
  auto blocks = streamOf({"\\front.dat", 1, 2, original});
  // Two bytes precede the 31 data bytes of a block, hence 2 + 16 for header byte 16. XOR with a
  // nonzero value is certain to change it.
  blocks[0][2 + 16] ^= 0x5A;  // the front copy's checksum
  ASSERT_TRUE(transmit(blocks, home->path() + "received/ORBIPLOT/UPDATES/front.dat"));
  EXPECT_EQ(readBytes(home->path() + "received/ORBIPLOT/UPDATES/front.dat"), original);
}

TEST(SatfeedEndToEnd, ArchiveFromARealLhaToolUnpacksWithDates) {
  const auto archive = readBytes(dataPath("two.lzh"));
  // Waits for an unpacked member, not pack.lzh, because the archive itself is gone after
  // unpacking.
  ASSERT_TRUE(transmit(streamOf({"\\pack.lzh", 2, 4, archive}), home->path() + "received/update/kurse.txt"));
  EXPECT_FALSE(exists(home->path() + "received/update/pack.lzh"));
  EXPECT_EQ(readBytes(home->path() + "received/update/kurse.txt"), readBytes(dataPath("kurse.txt")));
  EXPECT_EQ(readBytes(home->path() + "received/update/a.txt"), readBytes(dataPath("a.txt")));
  ASSERT_TRUE(exists(home->path() + "received/update/a.txt"));
  const std::tm local = localModification(home->path() + "received/update/a.txt");
  // std::tm counts years from 1900 and months from 0, hence the two corrections.
  EXPECT_EQ(local.tm_year + 1900, 2001);
  EXPECT_EQ(local.tm_mon + 1, 12);
  EXPECT_EQ(local.tm_mday, 24);
  EXPECT_EQ(local.tm_hour, 8);
  EXPECT_EQ(local.tm_min, 5);
  EXPECT_EQ(local.tm_sec, 10);
}

TEST(SatfeedEndToEnd, ChannelLosingMoreThanTheCodeRepairsDeliversNothing) {
  const auto original = pseudoRandom(100000, 5);
  satfeed::ChannelFaults faults;
  faults.burstStart = 500;
  faults.burstLength = 200;  // 6200 bytes: 13 or 14 per codeword
  EXPECT_FALSE(
      transmit(streamOf({"toomuch.dat", 1, 0, original}, faults), home->path() + "received/toomuch.dat"));
  // transmit also returns false on a timeout or a refused block. This check shows that the
  // receiver did finish with the file.
  EXPECT_TRUE(noReadyFiles());
  for (const auto& entry : fs::directory_iterator(home->path() + "recdat"))
    EXPECT_NE(entry.path().extension(), ".rec") << "the receive file is given up";
}

}  // namespace
