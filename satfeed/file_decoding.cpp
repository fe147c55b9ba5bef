#include "file_decoding.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "codeword_correction.h"
#include "file_io.h"
#include "galois_field.h"
#include "lzh_archive.h"
#include "paths.h"
#include "receiver_events.h"
#include "trace.h"

namespace satfeed {
namespace {

// A delivery that failed for a reason that will not pass by itself.
bool permanentFailure(int error) {
  return error == ENAMETOOLONG || error == ENOTDIR || error == EISDIR || error == ELOOP || error == EINVAL ||
         error == EILSEQ;
}

}  // namespace

FileDecoder::FileDecoder(ReceiverDirectories directories, const SatfeedSettings& settings)
    : m_dirs(std::move(directories)), m_settings(settings) {}

int FileDecoder::Decoding(const std::string& recPath) {
  m_header.reset();
  m_destination = Destination{};
  m_correctedBytes = m_failedCodewords = 0;
  FileHandle rec = openExisting(recPath, Sharing::denyWrite);
  if (!rec.isOpen()) {
    traceLine("Receive File nicht vorhanden!");
    return 0;
  }
  traceLine("Receive File offen");
  if (readWholeFile(rec.fd(), kMaxReceiveFileSize, m_rec))
    m_header = acceptHeader(m_rec.data(), m_rec.size());
  if (!m_header) {
    traceLine("Header nicht lesbar oder nicht vorhanden\noder *.rec zu klein");
    notRebuilt(recPath, "no readable header, or the receive file is shorter than its header says");
    return 1;
  }
  m_destination = RSDestinationOfGroup(*m_header, m_dirs, m_settings);
  if (!m_destination.accepted()) return 1;

  const std::uint32_t size = m_header->base.size;
  const std::uint32_t lh = m_header->base.lh;
  m_geometry = interleaveGeometry(size);
  const Geometry& g = m_geometry;
  traceLine("Nach Header lesen:");
  traceLine("Decoding: %s  N=%u T=%u I=%ld Size=%ld fak=%ld ex=%ld", recPath.c_str(), N, T,
            static_cast<long>(g.depth), static_cast<long>(size), static_cast<long>(g.fak),
            static_cast<long>(g.ex));
  if (m_fenster)
    reportStatus("%s N=%u T=%u I=%ld Size=%ld", recPath.c_str(), N, T, static_cast<long>(g.depth),
                 static_cast<long>(size));

  const std::int64_t red = static_cast<std::int64_t>(m_rec.size()) - size - 2 * lh - g.ex;
  if (!GetReduFileFromReceive(red)) {
    notRebuilt(m_header->name, red < 0 ? "the receive file is too short" : "working files cannot be written");
    return 1;
  }

  CodewordRegions regions;
  regions.data = m_rec.data() + lh;
  regions.dataLength = size;
  regions.redundancy = m_rec.data() + lh + size + g.ex;
  regions.redundancyLength = static_cast<std::size_t>(red);
  regions.depth = g.depth;
  Fehlerkorrektur(regions);
  rec.close();
  traceLine("Receive File geschlossen");
  return 1;
}

bool FileDecoder::GetReduFileFromReceive(std::int64_t red) {
  const AcceptedHeader& h = *m_header;
  traceLine("GetReduFileFromReceive()->");
  traceLine("red=%ld rec=%ld dat=%ld ex=%ld lh=%ld anzh=%u", static_cast<long>(red),
            static_cast<long>(m_rec.size()), static_cast<long>(h.base.size), static_cast<long>(m_geometry.ex),
            static_cast<long>(h.base.lh), 2u);
  if (red < 0) return false;  // the regions overlap the trailer: nothing to split
  CreatePathDirs(m_dirs.work);
  moveAsideUnlessExists(work("test.red"), work("test.re"));
  const std::uint8_t* data = m_rec.data() + h.base.lh;
  return writeWholeFile(work("test.red"), data + h.base.size + m_geometry.ex,
                        static_cast<std::size_t>(red)) &&
         writeWholeFile(work("test.dat"), data, h.base.size);
}

void FileDecoder::Fehlerkorrektur(const CodewordRegions& regions) {
  moveAsideUnlessExists(work("test.enc"), work("test.en"));
  FileHandle enc = openOrCreate(work("test.enc"), Sharing::denyWrite);
  if (!enc.isOpen()) {
    notRebuilt(m_header->name, "working files cannot be written");
    return;
  }
  traceLine("Encode File offen");
  m_enc.resize(static_cast<std::size_t>(regions.depth) * N);
  std::vector<std::uint32_t> changed;
  const CorrectionCounts counts = correctCodewords(regions, m_enc.data(), changed, m_fenster);
  m_correctedBytes = counts.correctedBytes;
  m_failedCodewords = counts.failedCodewords;
  const bool written = writeAll(enc.fd(), m_enc.data(), m_enc.size()) &&
                       ::ftruncate(enc.fd(), static_cast<off_t>(m_enc.size())) == 0;
  enc.close();
  traceLine("Encode File geschlossen");
  if (!written) {
    notRebuilt(m_header->name, "working files cannot be written");
    return;
  }

  if (counts.failedCodewords == 0) {
    traceLine("Decodefile --> ok");
    if (MakeOriginDataFile(regions, changed)) {
      m_decodeSuccess = true;
      traceLine("..OriginDataFile ok");
      if (m_fenster) reportDetail("Decodierung erfolgreich:  korr. Fehler=%u ", counts.correctedBytes);
      reportStatus("Datenfile generiert: %u Codew. falsch", counts.failedCodewords);
    } else {
      notRebuilt(m_header->name, "working files cannot be written");
    }
  } else {
    if (m_fenster) reportDetail("Decodierung fehlgeschlagen:  korr. Fehler=%u", counts.correctedBytes);
    reportStatus("kein Datenfile generiert: %u Codew. falsch", counts.failedCodewords);
    notRebuilt(m_header->name, std::to_string(counts.failedCodewords) + " of " +
                                   std::to_string(regions.depth) +
                                   " codewords have more errors than the code repairs");
  }
}

bool FileDecoder::MakeOriginDataFile(const CodewordRegions& regions,
                                     const std::vector<std::uint32_t>& changed) {
  traceLine("MakeOriginDataFile()");
  const std::uint32_t size = m_header->base.size;
  m_original.resize(size);
  rebuildOriginal(regions, m_enc.data(), changed, size, m_original.data());
  if (m_fenster) reportDetail("Originalfile generieren: %s", "test.clo");
  // A new file each time: the delivery may share it (deliverAtomically).
  return writeFileAtomically(work("test.clo"), m_original.data(), m_original.size());
}

int FileDecoder::refuse(const std::string& reason) {
  traceLine("Ziel abgelehnt: %s", reason.c_str());
  emitEvent(SATFEED_EVENT_REFUSED, m_header ? m_header->name : std::string(),
            m_header ? m_header->base.size : 0, reason);
  return kSetAside;
}

void FileDecoder::notRebuilt(const std::string& subject, const std::string& reason) {
  emitEvent(SATFEED_EVENT_NOT_REBUILT, subject, 0, reason);
}

int FileDecoder::RSCopyFile(const std::string& recPath) {
  if (m_active.exchange(true)) return kRetryLater;
  m_decodeSuccess = false;
  emitEvent(SATFEED_EVENT_DECODING, recPath, 0, "");
  const int decoded = Decoding(recPath);
  m_active.store(false);
  if (decoded == 0) return kRetryLater;
  if (m_header && !m_destination.accepted()) return refuse(m_destination.refusal);

  const std::string& destination = m_destination.path;
  traceLine("ORIGINAL=%s cwd=%s Rec=%s", destination.c_str(), m_dirs.cwd.c_str(), recPath.c_str());
  reportStatus("->Original: %s ..", destination.c_str());
  int result = kFinished;
  if (m_decodeSuccess) {
    CreatePathDirs(destination);
    if (deliverAtomically(work("test.clo"), destination, m_original.data(), m_original.size())) {
      traceLine("RSCopyFile(ok) %s %s", destination.c_str(), "test.clo");
      if (m_header->base.ver >= 2)
        MNOS2Ex(destination);
      else
        emitEvent(SATFEED_EVENT_DELIVERED, destination, static_cast<long long>(m_original.size()), "");
    } else if (const int error = errno; permanentFailure(error)) {
      result = refuse(std::string("cannot be delivered: ") + std::strerror(error));
    } else {
      traceLine("RSCopyFile(retry) %s: %s", destination.c_str(), std::strerror(error));
      emitEvent(SATFEED_EVENT_DELIVERY_WAITS, destination, 0, std::strerror(error));
      result = kRetryLater;
    }
  } else {
    traceLine("RSCopyFile(error) %s %s", destination.c_str(), "test.clo");
  }
  m_decodeSuccess = false;
  return result;
}

}  // namespace satfeed
