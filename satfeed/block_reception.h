// Block reception: collects the numbered 33-byte blocks of one broadcast
// channel into a receive file ("DDhhmmss.rec" in the recdat directory, with a
// suffix "_NN" while that name's receive or ready file exists), fills
// the places of lost blocks with 31 bytes of '0' (0x30) and, on the end block,
// closes the file and creates its empty ready file ("DDhhmmss.rdy"). A
// transmission whose receive file cannot be created is reported as lost.
//
// Block: 0 block number u16 LE (0 START_BLOCK, 1..0xFFEF data, 0xFFF0..0xFFFF
// end) | 2 payload[31]. The payload of block n belongs at offset n * 31.
//
// What a transmission may cost before it has shown it is real is bounded: a
// gap would make the fillers of the file more than kGapAllowanceBlocks plus
// kGapBlocksPerReceived for every block received, and the receive file is
// abandoned (deleted, reported as not rebuilt). A new receive file is refused
// (one report) while the receiver's working space (recdat/ with refused/, and
// work/) holds its limit or more.
//
// NewFileBlock32 may be called from any thread; a call that begins while
// another is running is refused (-1) instead of waiting. The receiver owns the
// open receive file; the decoding side only ever sees closed files.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace satfeed {

inline constexpr std::size_t kBlockSize = 33;
inline constexpr std::size_t kPayloadSize = 31;
inline constexpr std::uint16_t START_BLOCK = 0;
inline constexpr std::uint16_t kFirstEndBlock = 0xFFF0;
inline constexpr short kReceivedChannel = 46;
inline constexpr std::size_t kChannelCount = 2;
// Receive files of the same second: "DDhhmmss.rec", then "DDhhmmss_01.rec"
// up to this suffix.
inline constexpr unsigned kMaxNameSuffix = 99;
inline constexpr std::uint32_t kGapAllowanceBlocks = 2048;
inline constexpr std::uint32_t kGapBlocksPerReceived = 4;
// Default of the setting "workingSpaceMiB".
inline constexpr std::uint64_t kDefaultWorkingSpace = 256u << 20;

// Reception states of a channel (wZust).
inline constexpr std::uint16_t leer = 0;
inline constexpr std::uint16_t FileEmpfang = 3;

struct ChannelEntry {
  std::uint16_t wGapBlocks = 0;  // filler blocks written in the current file
  std::int32_t bStartBlock = 0;  // a START_BLOCK opened the current file
  int hFile = -1;                // open receive file, -1 when none
  std::uint32_t FilePtr = 0;     // offset of the last block write
  std::uint16_t wZust = leer;
  std::string szRecFile;             // path of the receive file
  std::uint16_t lastblk = 0;         // number of the last block stored
  std::uint32_t receivedBlocks = 0;  // blocks stored in the current file (fillers not counted)
};

class BlockReceiver {
 public:
  // recdatDirectory ends with '/'.
  explicit BlockReceiver(std::string recdatDirectory);
  ~BlockReceiver();
  BlockReceiver(const BlockReceiver&) = delete;
  BlockReceiver& operator=(const BlockReceiver&) = delete;

  // 46: taken for channel 46; 0: other channel, ignored; -1: null block or
  // re-entry.
  int NewFileBlock32(short ID, const unsigned short* lpBlock);

  // Whether opening and failing receive files is traced (INI "debugout").
  void setDebugOut(bool on) { m_debugOut = on; }

  // The directories whose files count as the receiver's working space (each
  // ending in '/', the files directly in them), and its limit in bytes. Set
  // before the first block.
  void setWorkingSpace(std::vector<std::string> directories, std::uint64_t limit) {
    m_workingDirectories = std::move(directories);
    m_workingSpaceLimit = limit;
  }

  // Numeric value of the base name of the receive file opened last.
  std::uint32_t lCurRecName() const { return m_lCurRecName.load(); }

  // For tests and the trace: the state of a channel table entry.
  const ChannelEntry& channel(std::size_t entry) const { return m_channels[entry]; }

 private:
  void processBlock(ChannelEntry& channel, short id, const std::uint8_t* block);
  void RSDatenEmpfangStart(ChannelEntry& channel);
  void OpenRSDatenFile(ChannelEntry& channel);
  void RSDatenBlockEmpfang(ChannelEntry& channel, short id, const std::uint8_t* block);
  int RSWriteBlockToDatenfile(ChannelEntry& channel, std::uint16_t blk, const std::uint8_t* payload);
  void writeFillers(ChannelEntry& channel, std::uint16_t first, std::uint16_t last);
  void RSDatenEmpfangEnde(ChannelEntry& channel);
  void CloseRSDatenFile(ChannelEntry& channel);
  void abandon(ChannelEntry& channel, const std::string& reason);
  bool workingSpaceFull(std::uint64_t& used) const;

  std::string m_recdat;
  ChannelEntry m_channels[kChannelCount];
  std::atomic<std::uint32_t> m_lCurRecName{0};
  std::atomic_flag m_busy = ATOMIC_FLAG_INIT;  // the re-entry flag
  bool m_debugOut = true;
  std::vector<std::string> m_workingDirectories;
  std::uint64_t m_workingSpaceLimit = kDefaultWorkingSpace;
};

}  // namespace satfeed
