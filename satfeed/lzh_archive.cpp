#include "lzh_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "file_io.h"
#include "paths.h"
#include "receiver_events.h"
#include "trace.h"

namespace satfeed {
namespace {

struct DosDateTime {
  int year, month, day, hour, minute, second;
};

DosDateTime fromDos(std::uint16_t date, std::uint16_t time) {
  return DosDateTime{1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                     time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

// Sets the access and modification times (Linux keeps no creation time).
void setFileTimes(const std::string& path, const DosDateTime& when) {
  std::tm local{};
  local.tm_year = when.year - 1900;
  local.tm_mon = when.month - 1;
  local.tm_mday = when.day;
  local.tm_hour = when.hour;
  local.tm_min = when.minute;
  local.tm_sec = when.second;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return;
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Whether the file system of directory keeps the reserve free after bytes
// more are written; true when it cannot be asked (the write reports then).
bool roomFor(const std::string& directory, std::uint64_t bytes) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return true;
  const std::uint64_t free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  return free >= bytes + kLzhFreeSpaceReserve;
}

}  // namespace

int EACFi(const std::uint8_t* member, std::size_t available, const std::string& archivePath,
          const std::string& targetDirectory, ArchiveBudget& budget) {
  LzhMemberHeader header;
  if (parseLzhMemberHeader(member, available, header) != LzhStatus::ok) return 0;
  if (header.nameLength == 0 || header.nameLength >= kLzhMaxNameLength) {
    traceLine("EACFi(error) FnLen=%d", header.nameLength);
    return 0;
  }
  const std::string name = toLinuxPath(header.name);
  const std::string output = targetDirectory + name;
  traceLine("EACFi(1) FN1=%s FnLen=%d wohin=%s", header.name.c_str(), header.nameLength, output.c_str());
  if (const std::string why = refusedNameReason(name); !why.empty()) {
    traceLine("EACFi(error) %s: %s", header.name.c_str(), why.c_str());
    emitEvent(SATFEED_EVENT_REFUSED, header.name, header.unpackedSize, "archive member: " + why);
    return 0;
  }
  if (header.unpackedSize > budget.outputLeft) {
    budget.exhausted = true;
    emitEvent(SATFEED_EVENT_REFUSED, header.name, header.unpackedSize,
              "archive member: the archive unpacks to more than its limit allows; the rest is not unpacked");
    return 0;
  }
  if (!roomFor(targetDirectory, header.unpackedSize)) {
    emitEvent(SATFEED_EVENT_NOT_REBUILT, header.name, 0,
              "archive member: not enough free space on the destination's file system");
    return 0;
  }
  budget.outputLeft -= header.unpackedSize;
  traceLine("vor DECOMPRESSLZH() sizeOrg=%d size=%d", static_cast<int>(header.unpackedSize),
            static_cast<int>(header.packedSize));
  std::vector<std::uint8_t> unpacked;
  const LzhStatus status = unpackLzhMember(member, available, unpacked);
  traceLine("nach DECOMPRESSLZH()");
  if (status != LzhStatus::ok) {
    traceLine("DECOMPRESSLZH() %s: %s", header.name.c_str(), lzhStatusText(status));
    emitEvent(SATFEED_EVENT_NOT_REBUILT, header.name, 0,
              std::string("archive member: ") + lzhStatusText(status));
    return 0;
  }
  if (!writeFileAtomically(output, unpacked.data(), unpacked.size())) {
    emitEvent(SATFEED_EVENT_NOT_REBUILT, header.name, 0,
              std::string("archive member cannot be written: ") + std::strerror(errno));
    return 0;
  }
  traceLine("EACFi(2) Decom. %s size=%u to %s size=%u", archivePath.c_str(), header.packedSize,
            output.c_str(), header.unpackedSize);
  const DosDateTime when = fromDos(header.date, header.time);
  setFileTimes(output, when);
  emitEvent(SATFEED_EVENT_DELIVERED, output, static_cast<long long>(unpacked.size()), "");
  char status_text[512];
  std::snprintf(status_text, sizeof status_text, "\r\n%s %u %d.%d.%d %d:%2.2d", output.c_str(),
                header.unpackedSize, when.day, when.month, when.year, when.hour, when.minute);
  statusLine(status_text);
  return 1;
}

int MLZHLi(const std::uint8_t* archive, std::size_t length, const std::string& archivePath,
           const std::string& targetDirectory, const ArchiveLimits& limits) {
  int result = 0;
  ArchiveBudget budget;
  budget.outputLeft = limits.maxOutput;
  std::size_t members = 0;
  std::size_t offset = 0;
  std::size_t previous = 1;
  for (;;) {
    if (offset == previous || offset >= length) {
      traceLine("MLZHLi(00) i=%d %s fehlerhaft size=%u , kein decom.", static_cast<int>(offset),
                archivePath.c_str(), static_cast<unsigned>(length));
      break;
    }
    previous = offset;
    std::uint8_t head[kMemberHeaderCopy] = {};
    std::memcpy(head, archive + offset, std::min(kMemberHeaderCopy, length - offset));
    if (head[0] == 0) break;  // end of archive
    const unsigned nameLength = head[21];
    if (nameLength == 0 || nameLength > kLzhMaxNameLength) {
      traceLine("MLZHLi(0) i=%d %s fehlerhaft size=%u , kein decom.", static_cast<int>(offset),
                archivePath.c_str(), static_cast<unsigned>(length));
      break;
    }
    const std::uint32_t packed =
        head[7] | head[8] << 8 | head[9] << 16 | static_cast<std::uint32_t>(head[10]) << 24;
    traceLine("MLZHLi(1) i=%d %.*s %u %s %s", static_cast<int>(offset),
              static_cast<int>(std::min<unsigned>(nameLength, kMemberHeaderCopy - 22)),
              reinterpret_cast<const char*>(head + 22), packed, archivePath.c_str(), targetDirectory.c_str());
    traceLine("MLZHLi(2) FnLen=%d headersize=%u", nameLength, head[0]);
    if (members++ == limits.maxMembers) {
      emitEvent(SATFEED_EVENT_REFUSED, archivePath, static_cast<long long>(length),
                "archive holds more than " + std::to_string(limits.maxMembers) +
                    " members; the rest is not unpacked");
      result = 0;
      break;
    }
    result = EACFi(archive + offset, length - offset, archivePath, targetDirectory, budget);
    if (budget.exhausted) break;
    const std::size_t next = offset + head[0] + static_cast<std::size_t>(packed) + 2;
    if (!result || next >= length) break;
    offset = next;
  }
  traceLine("MLZHLi(3) nach free(%X) res=%d size=%u", 0u, result, static_cast<unsigned>(length));
  return result;
}

int MNOS2Ex(const std::string& archivePath, const ArchiveLimits& limits) {
  const std::string target = directoryOf(archivePath);
  traceLine("MNOS2Ex() woher=%s wohin=%s", archivePath.c_str(), target.c_str());
  {
    FileHandle file = openExisting(archivePath, Sharing::denyWrite);
    std::vector<std::uint8_t> archive;
    if (file.isOpen() && readWholeFile(file.fd(), kMaxArchiveSize, archive)) {
      traceLine("MNOS2Ex() open=%s size=%d", archivePath.c_str(), static_cast<int>(archive.size()));
      if (!archive.empty()) MLZHLi(archive.data(), archive.size(), archivePath, target, limits);
    }
  }
  return ::unlink(archivePath.c_str());
}

}  // namespace satfeed
