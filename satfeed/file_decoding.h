// File decoding: turns one complete receive file into the transmitted file and
// delivers it. Decoding accepts the header (front copy, else trailer copy),
// splits the data and redundancy regions into the working files "test.dat" and
// "test.red", puts the interleaved codewords into "test.enc", corrects them,
// rebuilds "test.clo" and works out the destination by group; RSCopyFile then
// delivers it atomically and unpacks archives (header version 2). The steps
// stand in line in RSCopyFile, each handing on to the next or ending the
// decoding with its result.
//
// Working files are written whole, each with one system call; the receive file
// is read once. A working file that cannot be written leaves the receive file
// to be decoded again at the next poll. Only the auto-decode thread decodes; bDecoderActive keeps a
// second decoding from starting while one runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "destination.h"
#include "interleave.h"
#include "receive_header.h"
#include "receiver_directories.h"
#include "settings.h"

namespace satfeed {

// Results of RSCopyFile, and of each step of the decoding that ends it.
enum DecodeResult : int {
  kRetryLater = 0,  // nothing was done, or a passing failure (working files, delivery)
  kFinished = 1,    // the receive file is finished with (delivered or not)
  kSetAside = 2,    // refused for good: the receive file is kept aside, not retried
};

// What a step of the decoding leaves: the next step follows (kNextStep), or
// the decoding ends with a result.
using DecodeStep = std::optional<DecodeResult>;
inline constexpr DecodeStep kNextStep = std::nullopt;

// The largest receive file block reception can write: 65521 blocks of 31 bytes.
inline constexpr std::size_t kMaxReceiveFileSize = 65521u * 31u;

class FileDecoder {
 public:
  FileDecoder(ReceiverDirectories directories, const SatfeedSettings& settings);

  // Decodes and delivers the receive file at recPath. Each outcome is also an
  // event (receiver_events.h).
  DecodeResult RSCopyFile(const std::string& recPath);

  // INI "fenster": adds the per-codeword lines to the decode report.
  void setFenster(bool on) { m_fenster = on; }

  bool bDecoderActive() const { return m_active.load(); }
  const ReceiverDirectories& directories() const { return m_dirs; }

  // Results of the last decoding, for the trace and for tests.
  std::uint32_t correctedBytes() const { return m_correctedBytes; }
  std::uint32_t failedCodewords() const { return m_failedCodewords; }

 private:
  // The steps of RSCopyFile, in their order.
  DecodeStep Decoding(const std::string& recPath);  // reads the receive file, its header and destination
  DecodeStep GetReduFileFromReceive();              // "test.dat" and "test.red"
  DecodeStep Fehlerkorrektur();                     // "test.enc", the codewords corrected
  DecodeStep MakeOriginDataFile();                  // "test.clo"
  DecodeResult deliver();

  void traceDestination();
  std::string work(const char* name) const { return m_dirs.work + name; }
  DecodeResult workingFilesFailed();
  DecodeResult refuse(const std::string& reason);
  void notRebuilt(const std::string& subject, const std::string& reason);

  ReceiverDirectories m_dirs;
  const SatfeedSettings& m_settings;
  bool m_fenster = false;
  std::atomic<bool> m_active{false};  // while RSCopyFile runs

  // State of the decoding in progress.
  std::string m_recPath;
  std::vector<std::uint8_t> m_rec;
  std::optional<AcceptedHeader> m_header;
  Destination m_destination;
  Geometry m_geometry;
  CodewordRegions m_regions;
  std::vector<std::uint32_t> m_changed;  // codewords corrected
  std::vector<std::uint8_t> m_enc;
  std::vector<std::uint8_t> m_original;
  std::uint32_t m_correctedBytes = 0;
  std::uint32_t m_failedCodewords = 0;
};

}  // namespace satfeed
