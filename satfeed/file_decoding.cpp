// FileDecoder: from a complete receive file through the working files to the delivered file.
#include "file_decoding.h"

#include <unistd.h>

#include <algorithm>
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
  // These errors lie in the path itself, so deliver() refuses the file for good. Others, such as
  // ENOSPC on a full disk, make it answer kRetryLater.
  return error == ENAMETOOLONG || error == ENOTDIR || error == EISDIR || error == ELOOP || error == EINVAL ||
         error == EILSEQ;
}

// The archive limits of the settings "archiveOutputMiB" and "archiveMembers".
ArchiveLimits archiveLimits(const SatfeedSettings& settings) {
  constexpr long kMiB = 1 << 20;
  ArchiveLimits limits;
  const long output =
      settings.readInteger("archiveOutputMiB", static_cast<long>(kLzhMaxArchiveOutput / kMiB));
  // The clamp comes before the multiplication, so 0 or a negative setting becomes 1 MiB and the
  // largest possible limit is 2^20 MiB, which is 2^40 bytes.
  limits.maxOutput = static_cast<std::size_t>(std::clamp(output, 1L, 1L << 20)) * kMiB;
  limits.maxMembers = static_cast<std::size_t>(std::clamp(
      settings.readInteger("archiveMembers", static_cast<long>(kLzhMaxArchiveMembers)), 1L, 1L << 24));
  return limits;
}

}  // namespace

FileDecoder::FileDecoder(ReceiverDirectories directories, const SatfeedSettings& settings)
    : m_dirs(std::move(directories)), m_settings(settings) {}

DecodeStep FileDecoder::Decoding(const std::string& recPath) {
  // The decoder is reused, so an early return must not leave the header, destination or counts of
  // the previous file behind. m_enc and m_original need no clearing here: the steps that fill them
  // resize them first.
  m_rec.clear();
  m_header.reset();
  m_destination = Destination{};
  m_changed.clear();
  m_correctedBytes = m_failedCodewords = 0;
  {
    // A missing file and one that another holder has locked exclusively look the same here, and
    // both are tried again later. The enclosing block closes the file, and with it the lock,
    // before decoding goes on from m_rec.
    FileHandle rec = openExisting(recPath, Sharing::denyWrite);
    if (!rec.isOpen()) {
      traceLine("Receive File nicht vorhanden!");
      return kRetryLater;
    }
    traceLine("Receive File offen");
    // A file above the size limit or a failed read leaves m_header empty, so it ends below as
    // kFinished and is not retried.
    if (readWholeFile(rec.fd(), kMaxReceiveFileSize, m_rec))
      m_header = acceptHeader(m_rec.data(), m_rec.size());
  }
  traceLine("Receive File geschlossen");
  if (!m_header) {
    traceLine("Header nicht lesbar oder nicht vorhanden\noder *.rec zu klein");
    notRebuilt(recPath, "no readable header, or the receive file is shorter than its header says");
    return kFinished;
  }
  m_destination = RSDestinationOfGroup(*m_header, m_dirs, m_settings);
  if (!m_destination.accepted()) return refuse(m_destination.refusal);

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

  // The file holds header, data, padding, redundancy and a second header, so the redundancy is
  // what remains after the others. The sum is signed so that a short file gives a negative number
  // instead of wrapping. With Size 1000, lh 62 and ex 23, a file of 8587 bytes leaves 7440, which
  // is 16 parity bytes for each of 465 codewords.
  const std::int64_t red = static_cast<std::int64_t>(m_rec.size()) - size - 2 * lh - g.ex;
  if (red < 0) {
    notRebuilt(m_header->name, "the receive file is too short");
    return kFinished;
  }
  // The regions point into m_rec and own nothing, so m_rec must stay unchanged until
  // MakeOriginDataFile() has used them.
  m_regions.data = m_rec.data() + lh;
  m_regions.dataLength = size;
  m_regions.redundancy = m_rec.data() + lh + size + g.ex;
  m_regions.redundancyLength = static_cast<std::size_t>(red);
  m_regions.depth = g.depth;
  return kNextStep;
}

DecodeStep FileDecoder::GetReduFileFromReceive() {
  const AcceptedHeader& h = *m_header;
  traceLine("GetReduFileFromReceive()->");
  traceLine("red=%ld rec=%ld dat=%ld ex=%ld lh=%ld anzh=%u", static_cast<long>(m_regions.redundancyLength),
            static_cast<long>(m_rec.size()), static_cast<long>(h.base.size), static_cast<long>(m_geometry.ex),
            static_cast<long>(h.base.lh), 2u);
  CreatePathDirs(m_dirs.work);
  // Only the first "test.red" is kept, as "test.re"; once that name exists, later ones are
  // overwritten in place.
  moveAsideUnlessExists(work("test.red"), work("test.re"));
  // The following steps work from the regions in memory and do not read these two files back.
  if (!writeWholeFile(work("test.red"), m_regions.redundancy, m_regions.redundancyLength) ||
      !writeWholeFile(work("test.dat"), m_regions.data, m_regions.dataLength))
    return workingFilesFailed();
  return kNextStep;
}

DecodeStep FileDecoder::Fehlerkorrektur() {
  moveAsideUnlessExists(work("test.enc"), work("test.en"));
  // Opened before the correction, so an unavailable working file ends the step before the costly
  // part.
  FileHandle enc = openOrCreate(work("test.enc"), Sharing::denyWrite);
  if (!enc.isOpen()) return workingFilesFailed();
  traceLine("Encode File offen");
  m_enc.resize(static_cast<std::size_t>(m_regions.depth) * N);
  const CorrectionCounts counts = correctCodewords(m_regions, m_enc.data(), m_changed, m_fenster);
  m_correctedBytes = counts.correctedBytes;
  m_failedCodewords = counts.failedCodewords;
  // The file was opened without emptying it, so the cut to length removes what a longer earlier
  // decoding left at the end.
  const bool written = writeAll(enc.fd(), m_enc.data(), m_enc.size()) &&
                       ::ftruncate(enc.fd(), static_cast<off_t>(m_enc.size())) == 0;
  enc.close();
  traceLine("Encode File geschlossen");
  // Tested before the codeword count: when the write failed, the receive file is retried even if
  // some codewords could not be repaired.
  if (!written) return workingFilesFailed();
  // A single failed codeword is enough to give up the whole file. That ends as kFinished, since
  // the same bytes would fail again.
  if (counts.failedCodewords == 0) {
    traceLine("Decodefile --> ok");
    return kNextStep;
  }
  if (m_fenster) reportDetail("Decodierung fehlgeschlagen:  korr. Fehler=%u", counts.correctedBytes);
  reportStatus("kein Datenfile generiert: %u Codew. falsch", counts.failedCodewords);
  notRebuilt(m_header->name, std::to_string(counts.failedCodewords) + " of " +
                                 std::to_string(m_regions.depth) +
                                 " codewords have more errors than the code repairs");
  traceDestination();
  traceLine("RSCopyFile(error) %s %s", m_destination.path.c_str(), "test.clo");
  return kFinished;
}

DecodeStep FileDecoder::MakeOriginDataFile() {
  traceLine("MakeOriginDataFile()");
  const std::uint32_t size = m_header->base.size;
  m_original.resize(size);
  rebuildOriginal(m_regions, m_enc.data(), m_changed, size, m_original.data());
  if (m_fenster) reportDetail("Originalfile generieren: %s", "test.clo");
  // A new file each time: the delivery may share it (deliverAtomically).
  if (!writeFileAtomically(work("test.clo"), m_original.data(), m_original.size()))
    return workingFilesFailed();
  traceLine("..OriginDataFile ok");
  if (m_fenster) reportDetail("Decodierung erfolgreich:  korr. Fehler=%u ", m_correctedBytes);
  reportStatus("Datenfile generiert: %u Codew. falsch", m_failedCodewords);
  return kNextStep;
}

DecodeResult FileDecoder::deliver() {
  const std::string& destination = m_destination.path;
  traceDestination();
  CreatePathDirs(destination);
  // "test.clo" is normally linked into place; m_original holds the same bytes and serves as the
  // source when linking fails.
  if (deliverAtomically(work("test.clo"), destination, m_original.data(), m_original.size())) {
    traceLine("RSCopyFile(ok) %s %s", destination.c_str(), "test.clo");
    // From header version 2 on, the delivered file is passed to MNOS2Ex with the archive limits,
    // and this method emits no delivered event itself.
    if (m_header->base.ver >= 2)
      MNOS2Ex(destination, archiveLimits(m_settings));
    else
      emitEvent(SATFEED_EVENT_DELIVERED, destination, static_cast<long long>(m_original.size()), "");
    return kFinished;
  }
  // Saved at once, because the tracing and event calls below may change errno.
  const int error = errno;
  if (permanentFailure(error)) return refuse(std::string("cannot be delivered: ") + std::strerror(error));
  traceLine("RSCopyFile(retry) %s: %s", destination.c_str(), std::strerror(error));
  emitEvent(SATFEED_EVENT_DELIVERY_WAITS, destination, 0, std::strerror(error));
  // Nothing of this decoding is carried over: the next attempt starts again from the receive file.
  return kRetryLater;
}

void FileDecoder::traceDestination() {
  traceLine("ORIGINAL=%s cwd=%s Rec=%s", m_destination.path.c_str(), m_dirs.cwd.c_str(), m_recPath.c_str());
  reportStatus("->Original: %s ..", m_destination.path.c_str());
}

DecodeResult FileDecoder::workingFilesFailed() {
  traceLine("Arbeitsdateien nicht schreibbar (%s): spaeter erneut", std::strerror(errno));
  return kRetryLater;
}

DecodeResult FileDecoder::refuse(const std::string& reason) {
  traceLine("Ziel abgelehnt: %s", reason.c_str());
  emitEvent(SATFEED_EVENT_REFUSED, m_header ? m_header->name : std::string(),
            m_header ? m_header->base.size : 0, reason);
  return kSetAside;
}

void FileDecoder::notRebuilt(const std::string& subject, const std::string& reason) {
  emitEvent(SATFEED_EVENT_NOT_REBUILT, subject, 0, reason);
}

DecodeResult FileDecoder::RSCopyFile(const std::string& recPath) {
  // exchange() tests and sets the flag in one step, so of two simultaneous callers just one goes
  // on. The other leaves before it touches the shared decoding state.
  if (m_active.exchange(true)) return kRetryLater;
  emitEvent(SATFEED_EVENT_DECODING, recPath, 0, "");
  m_recPath = recPath;
  // The steps in line: each either hands on to the next or ends with the result.
  DecodeStep step = Decoding(recPath);
  // This asks whether the optional is empty, not what it holds. A step that ends with kRetryLater,
  // whose value is 0, still holds a result, so the remaining steps and deliver() are skipped.
  if (!step) step = GetReduFileFromReceive();
  if (!step) step = Fehlerkorrektur();
  if (!step) step = MakeOriginDataFile();
  const DecodeResult result = step ? *step : deliver();
  m_active.store(false);
  return result;
}

}  // namespace satfeed
