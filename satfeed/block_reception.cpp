// BlockReceiver: numbered blocks into receive files, fillers for lost blocks, the ready file at the end.
#include "block_reception.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_io.h"
#include "paths.h"
#include "receiver_events.h"
#include "trace.h"
#include "zor/clock.h"

namespace satfeed {
namespace {

constexpr int hProfile = -1;  // no block protocol file is kept open
constexpr std::uint8_t kFiller = 0x30;
// One write covers at most 2048 * 31 = 63488 bytes, and the buffer in writeFillers is built once
// at that size.
constexpr std::size_t kFillerChunkBlocks = 2048;  // fillers written per system call

// Bytes the regular files directly in directory take on disk.
std::uint64_t diskUsage(const std::string& directory) {
  std::uint64_t used = 0;
  DIR* dir = ::opendir(directory.c_str());
  // A directory that cannot be opened counts as 0 bytes, so it does not hold up reception.
  if (!dir) return 0;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat info {};
    // st_blocks counts units of 512 bytes, so the sum is allocated space, not file length. Links
    // are not followed and subdirectories are not entered.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      used += static_cast<std::uint64_t>(info.st_blocks) * 512;
  }
  ::closedir(dir);
  return used;
}

}  // namespace

BlockReceiver::BlockReceiver(std::string recdatDirectory) : m_recdat(std::move(recdatDirectory)) {}

// Closes receive files still open without creating a ready file, so an unfinished transmission is
// not announced as complete.
BlockReceiver::~BlockReceiver() {
  for (auto& channel : m_channels)
    if (channel.hFile >= 0) ::close(channel.hFile);
}

// The flag m_busy makes calls exclusive, because the channel entries have no lock of their own.
// lpBlock must point to 33 readable bytes. The number is put together from single bytes, so the
// result does not depend on the byte order of the host.
int BlockReceiver::NewFileBlock32(short ID, const unsigned short* lpBlock) {
  if (!lpBlock) {
    traceLine("NFB32(Ende)-> lpBlock=0 return -1");
    return -1;
  }
  if (m_busy.test_and_set(std::memory_order_acquire)) {
    traceLine("NFB32(Ende)-> Wiedereintritt return -1");
    return -1;
  }
  const auto* block = reinterpret_cast<const std::uint8_t*>(lpBlock);
  const std::uint16_t blk = static_cast<std::uint16_t>(block[0] | block[1] << 8);
  if (blk == START_BLOCK || blk >= kFirstEndBlock)
    traceLine("NFB32(Start)->blk=%u hProfile=%d bNurText=%d", blk, hProfile, 0);
  int result = 0;
  // ID 46 maps to entry 0 of m_channels. Any other ID leaves the table untouched and returns 0.
  if (ID == kReceivedChannel) {
    processBlock(m_channels[ID - kReceivedChannel], ID, block);
    result = kReceivedChannel;
  }
  // The release pairs with the acquire above: the next caller, perhaps on another thread, sees the
  // channel state this call left.
  m_busy.clear(std::memory_order_release);
  traceLine("NFB32(Ende)->blk=%u result=%d lpBlock=%X\r\n", blk, result,
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(lpBlock)));
  return result;
}

// Chooses by block number what happens around the storing of the payload. Start and end blocks
// carry payload too, so RSDatenBlockEmpfang runs for them as well.
void BlockReceiver::processBlock(ChannelEntry& channel, short id, const std::uint8_t* block) {
  const std::uint16_t blk = static_cast<std::uint16_t>(block[0] | block[1] << 8);
  if (blk == START_BLOCK) {
    if (channel.wZust != leer && !channel.bStartBlock) {
      traceLine("START_BLOCK bisher noch nicht empf. aber wZust > leer");
      RSDatenEmpfangEnde(channel);
    }
    // While a file is open, a further START_BLOCK opens no second one. It is handled as block 0:
    // written again at offset 0 if nothing higher is stored yet, otherwise ignored.
    if (!channel.bStartBlock) RSDatenEmpfangStart(channel);
    traceLine("START_BLOCK empf.");
    RSDatenBlockEmpfang(channel, id, block);
  } else if (blk >= kFirstEndBlock) {
    // Read before the block is stored, because storing can change wZust. The payload goes in first
    // and the file is finished after it; without an open file an end block has no effect.
    const bool receiving = channel.wZust == FileEmpfang;
    RSDatenBlockEmpfang(channel, id, block);
    if (receiving) RSDatenEmpfangEnde(channel);
  } else {
    RSDatenBlockEmpfang(channel, id, block);
  }
}

bool BlockReceiver::workingSpaceFull(std::uint64_t& used) const {
  used = 0;
  for (const std::string& directory : m_workingDirectories) used += diskUsage(directory);
  // Reaching the limit exactly already counts as full.
  return used >= m_workingSpaceLimit;
}

// Gives up the current file: closes it, deletes it and reports it. The path is copied first
// because the report still needs it after szRecFile is cleared. hFile is -1 afterwards, so later
// blocks are dropped until a START_BLOCK opens a new file.
void BlockReceiver::abandon(ChannelEntry& channel, const std::string& reason) {
  const std::string file = channel.szRecFile;
  traceLine("%s verworfen: %s", file.c_str(), reason.c_str());
  CloseRSDatenFile(channel);
  ::unlink(file.c_str());
  channel.szRecFile.clear();
  emitEvent(SATFEED_EVENT_NOT_REBUILT, file, 0, reason);
}

// Finds a free name and opens the receive file. Each early return leaves hFile at -1 and
// bStartBlock at 0, so the data blocks that follow are dropped and the next START_BLOCK tries
// again.
void BlockReceiver::RSDatenEmpfangStart(ChannelEntry& channel) {
  traceLine("RSDatenEmpfangStart()");
  std::uint64_t used = 0;
  // Without configured directories no limit applies and nothing is scanned.
  if (!m_workingDirectories.empty() && workingSpaceFull(used)) {
    traceLine("Arbeitsbereich voll: %llu Bytes", static_cast<unsigned long long>(used));
    channel.szRecFile.clear();
    emitEvent(SATFEED_EVENT_NOT_REBUILT, m_recdat, 0,
              "the receiver's working space is full (" + std::to_string(used >> 20) + " MiB in use, limit " +
                  std::to_string(m_workingSpaceLimit >> 20) + " MiB): a transmission is not received");
    return;
  }
  const std::tm now = zor::localNow();
  char base[16];
  std::snprintf(base, sizeof base, "%02u%02u%02u%02u", static_cast<unsigned>(now.tm_mday),
                static_cast<unsigned>(now.tm_hour), static_cast<unsigned>(now.tm_min),
                static_cast<unsigned>(now.tm_sec));
  // Base 10 is given explicitly because the name can begin with 0: day 7 at 09:05:03 gives
  // "07090503" and the number 7090503. A suffix is not part of the number.
  m_lCurRecName.store(static_cast<std::uint32_t>(std::strtoul(base, nullptr, 10)));
  // A name whose receive or ready file still exists is never taken again: an
  // earlier transmission of the same second waits there to be decoded.
  channel.szRecFile.clear();
  // Tries up to 100 names. If 07090503.rdy still exists, the next candidate is 07090503_01.rec.
  for (unsigned suffix = 0; suffix <= kMaxNameSuffix && channel.szRecFile.empty(); ++suffix) {
    char name[32];
    if (suffix == 0)
      std::snprintf(name, sizeof name, "%s", base);
    else
      std::snprintf(name, sizeof name, "%s_%02u", base, suffix);
    const std::string rec = m_recdat + name + ".rec";
    if (!fileExists(rec) && !fileExists(m_recdat + name + ".rdy")) channel.szRecFile = rec;
  }
  if (channel.szRecFile.empty()) {
    traceLine("kein freier Name fuer %s.rec", base);
    emitEvent(SATFEED_EVENT_NOT_REBUILT, m_recdat + base + ".rec", 0,
              "every name of this second is taken: the transmission is lost");
    return;
  }
  OpenRSDatenFile(channel);
  // Set only after opening, since OpenRSDatenFile resets the flag to 0.
  if (channel.hFile >= 0) channel.bStartBlock = 1;
}

void BlockReceiver::OpenRSDatenFile(ChannelEntry& channel) {
  traceLine("OpenRSDatenFile()");
  FileHandle file = createFile(channel.szRecFile, Sharing::denyAll);
  if (!file.isOpen()) {
    // Saved at once, because the trace call below may change errno before the report uses it.
    const int error = errno;
    if (m_debugOut) traceLine("%s konnte nicht geoeffnet werden", channel.szRecFile.c_str());
    emitEvent(SATFEED_EVENT_NOT_REBUILT, channel.szRecFile, 0,
              std::string("the receive file cannot be created: ") + std::strerror(error) +
                  "; the transmission is lost");
    channel.szRecFile.clear();
    return;
  }
  // From here the channel entry owns the descriptor; CloseRSDatenFile or the destructor closes it.
  channel.hFile = file.release();
  if (m_debugOut) traceLine("%s wurde geöffnet hFile=%d", channel.szRecFile.c_str(), channel.hFile);
  channel.FilePtr = 0;
  channel.wGapBlocks = 0;
  channel.lastblk = 0;
  channel.receivedBlocks = 0;
  channel.bStartBlock = 0;
  channel.wZust = leer;
}

void BlockReceiver::RSDatenBlockEmpfang(ChannelEntry& channel, short id, const std::uint8_t* block) {
  traceLine("RSDatenBlockEmpfang()->");
  std::uint16_t n = static_cast<std::uint16_t>(block[0] | block[1] << 8);
  const std::uint16_t last = channel.lastblk;
  // An end block carries no position of its own, so it is placed right after the last stored block
  // and never opens a gap. With lastblk 120, block 0xFFF3 becomes 121 and its payload goes to
  // offset 121 * 31 = 3751.
  if (n >= kFirstEndBlock && last < kFirstEndBlock) n = static_cast<std::uint16_t>(last + 1);
  traceLine("ID=%d blk=%u lastblk=%u Zust=%u", id, n, last, channel.wZust);
  if (channel.hFile < 0) return;
  channel.wZust = FileEmpfang;
  // Only lower numbers are dropped. A block equal to lastblk passes and is written over itself at
  // the same offset.
  if (n < last) {
    traceLine("RED-Empfang ignoriert!!");
    return;
  }
  if (n > last + 1) {
    const std::uint32_t gap = n - last - 1u;
    // Checked before any filler is written, and over all fillers of the file, not just this gap.
    // After 100 received blocks the limit is 2048 + 4 * 100 = 2448. With lastblk 10 and block 14
    // the gap is 3, blocks 11 to 13.
    if (channel.wGapBlocks + gap > kGapAllowanceBlocks + kGapBlocksPerReceived * channel.receivedBlocks) {
      abandon(channel, "the transmission skipped " + std::to_string(gap) + " blocks after " +
                           std::to_string(channel.receivedBlocks) + " received: not a real transmission");
      return;
    }
    writeFillers(channel, static_cast<std::uint16_t>(last + 1), n - 1);
  }
  RSWriteBlockToDatenfile(channel, n, block + 2);
  // A repeated block must not count, or repeats would raise the gap allowance. lastblk is also 0
  // before anything is stored, so the second condition lets the first block 0 count.
  if (n != last || channel.receivedBlocks == 0) ++channel.receivedBlocks;
  channel.lastblk = n;
}

// Fills blocks first to last, both included, in chunks: 5000 lost blocks take writes of 2048, 2048
// and 904.
void BlockReceiver::writeFillers(ChannelEntry& channel, std::uint16_t first, std::uint16_t last) {
  static const auto fillers = [] {
    std::string bytes(kFillerChunkBlocks * kPayloadSize, static_cast<char>(kFiller));
    return bytes;
  }();
  traceLine("RSWriteBlockToDatenfile()->");
  for (unsigned m = first; m <= last;) {
    const unsigned count = std::min<unsigned>(last - m + 1, kFillerChunkBlocks);
    channel.FilePtr = m * kPayloadSize;
    traceLine("hFile=%d blk=%u FilePtr=%lu lpBlock=%X ", channel.hFile, m,
              static_cast<unsigned long>(channel.FilePtr), 0u);
    const std::size_t length = count * kPayloadSize;
    const ssize_t wrote = ::pwrite(channel.hFile, fillers.data(), length, channel.FilePtr);
    if (wrote != static_cast<ssize_t>(length))
      traceLine("RSWBTD()-> DW(1) error hFile=%d blk=%d ulWrote=%d", channel.hFile, m,
                static_cast<int>(wrote));
    traceLine("llen=%d ulWrote=%d", static_cast<int>(length), static_cast<int>(wrote));
    channel.wGapBlocks = static_cast<std::uint16_t>(channel.wGapBlocks + count);
    m += count;
  }
}

int BlockReceiver::RSWriteBlockToDatenfile(ChannelEntry& channel, std::uint16_t blk,
                                           const std::uint8_t* payload) {
  traceLine("RSWriteBlockToDatenfile()->");
  if (channel.hFile < 0) return 0;
  // The offset depends only on the block number, so block 3 always starts at 93, whatever was
  // written before it.
  channel.FilePtr = blk * kPayloadSize;
  traceLine("hFile=%d blk=%u FilePtr=%lu lpBlock=%X ", channel.hFile, blk,
            static_cast<unsigned long>(channel.FilePtr),
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(payload)));
  const ssize_t wrote = ::pwrite(channel.hFile, payload, kPayloadSize, channel.FilePtr);
  if (wrote != static_cast<ssize_t>(kPayloadSize))
    traceLine("RSWBTD()-> DW(2) error hFile=%d blk=%d ulWrote=%d", channel.hFile, blk,
              static_cast<int>(wrote));
  traceLine("llen=%d ulWrote=%d", static_cast<int>(kPayloadSize), static_cast<int>(wrote));
  return static_cast<int>(wrote < 0 ? 0 : wrote);
}

void BlockReceiver::RSDatenEmpfangEnde(ChannelEntry& channel) {
  traceLine("RSDatenEmpfangEnde()");
  traceLine("close %s", channel.szRecFile.c_str());
  if (channel.hFile < 0) return;  // no receive file is open: nothing to make ready
  const std::string ready = withExtension(channel.szRecFile, "rdy");
  traceLine("open %s", ready.c_str());
  // The receive file must be closed before the ready file appears, since the ready file tells the
  // decoding side that it may be read.
  CloseRSDatenFile(channel);
  FileHandle readyFile = createFile(ready, Sharing::denyAll);
  if (readyFile.isOpen()) traceLine("...open *.rdy OK");
}

// Resets the entry for the next transmission but keeps szRecFile. A second call does nothing.
void BlockReceiver::CloseRSDatenFile(ChannelEntry& channel) {
  traceLine("CloseRSDatenFile()");
  if (channel.hFile < 0) return;
  ::close(channel.hFile);
  // Keeps a later close from hitting a descriptor number the system has since given to another
  // file.
  channel.hFile = -1;
  channel.FilePtr = 0;
  channel.wGapBlocks = 0;
  channel.lastblk = 0;
  channel.receivedBlocks = 0;
  channel.bStartBlock = 0;
  channel.wZust = leer;
}

}  // namespace satfeed
