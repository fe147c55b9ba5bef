// MNOS2Ex: unpacking a delivered archive member by member within its limits, then deleting it.
#include "lzh_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

// Unpacks a delivered archive into the directory it lies in. MNOS2Ex loads the file into memory
// and hands the image to MLZHLi, which steps from header to header and calls EACFi for each member
// it admits. EACFi checks name, size and disk space, unpacks into a buffer, and only then creates
// folders and writes the file. One ArchiveBudget passes through all EACFi calls of an archive, so
// that the output limit covers the members together. Failures of single members become events,
// while a broken header or a spent limit ends the walk.
struct DosDateTime {
  int year, month, day, hour, minute, second;
};

// Splits the packed FAT fields: date holds 7 bits of years since 1980, 4 of month and 5 of day;
// time holds 5 bits of hour, 6 of minute and 5 of seconds halved. Date 0x5A21 gives 45, 1, 1, thus
// 1 January 2025, and time 0x6C3D gives 13:33:58. Nothing is range-checked, so a month of 0 or 15
// comes through.
DosDateTime fromDos(std::uint16_t date, std::uint16_t time) {
  return DosDateTime{1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                     time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

// Sets the access and modification times (Linux keeps no creation time).
void setFileTimes(const std::string& path, const DosDateTime& when) {
  std::tm local{};
  local.tm_year = when.year - 1900;
  // tm counts months from 0. A stored month of 0 becomes -1, which mktime normalises to December
  // of the year before.
  local.tm_mon = when.month - 1;
  local.tm_mday = when.day;
  local.tm_hour = when.hour;
  local.tm_min = when.minute;
  local.tm_sec = when.second;
  // The archive does not say whether daylight saving time applied; -1 makes mktime decide from the
  // local time zone.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  // A time that cannot be represented leaves the file with the times it got when written.
  if (seconds == static_cast<std::time_t>(-1)) return;
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Whether the file system of directory keeps the reserve free after bytes
// more are written; true when it cannot be asked (the write reports then).
bool roomFor(const std::string& directory, std::uint64_t bytes) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return true;
  // f_bavail counts the blocks open to unprivileged processes. The cast makes the product 64 bits
  // wide even where the block count is narrower.
  const std::uint64_t free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  // With the 16 MiB reserve, a member of 1 MiB needs 17 MiB free.
  return free >= bytes + kLzhFreeSpaceReserve;
}

// Creates the folders of a member's name (checked by refusedNameReason: no
// absolute name, no "..") below directory; false with errno when one fails.
bool createMemberFolders(const std::string& directory, const std::string& name) {
  // Each slash ends one level: "dir/sub/file.txt" creates "dir", then "dir/sub", and leaves the
  // last component to the file write. directory must end in '/', as the name is appended directly.
  for (auto slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    const std::string level = directory + name.substr(0, slash);
    if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

// Takes one member through all checks before touching the disk. Each failure returns 0, and MLZHLi
// goes on with the next member unless budget.exhausted is set.
int EACFi(const std::uint8_t* member, std::size_t available, const std::string& archivePath,
          const std::string& targetDirectory, ArchiveBudget& budget) {
  LzhMemberHeader header;
  if (parseLzhMemberHeader(member, available, header) != LzhStatus::ok) return 0;
  if (header.nameLength == 0 || header.nameLength >= kLzhMaxNameLength) {
    traceLine("EACFi(error) FnLen=%d", header.nameLength);
    emitEvent(SATFEED_EVENT_REFUSED, header.name, header.unpackedSize,
              "archive member: name length " + std::to_string(header.nameLength) + " outside 1.." +
                  std::to_string(kLzhMaxNameLength - 1));
    return 0;
  }
  // Translation must come before refusedNameReason, which splits at '/' only; a "..\" left as it
  // is would not be seen as a component of its own.
  const std::string name = toLinuxPath(header.name);
  const std::string output = targetDirectory + name;
  traceLine("EACFi(1) FN1=%s FnLen=%d wohin=%s", header.name.c_str(), header.nameLength, output.c_str());
  if (const std::string why = refusedNameReason(name); !why.empty()) {
    traceLine("EACFi(error) %s: %s", header.name.c_str(), why.c_str());
    emitEvent(SATFEED_EVENT_REFUSED, header.name, header.unpackedSize, "archive member: " + why);
    return 0;
  }
  // Comparing before the subtraction below keeps the unsigned outputLeft from wrapping. With 24
  // MiB left, a member of 30 MiB sets exhausted, and even smaller members after it are not tried.
  if (header.unpackedSize > budget.outputLeft) {
    budget.exhausted = true;
    emitEvent(SATFEED_EVENT_REFUSED, header.name, header.unpackedSize,
              "archive member: the archive unpacks to more than its limit allows; the rest is not unpacked");
    return 0;
  }
  // Lack of space does not set exhausted, so a later, smaller member may still fit.
  if (!roomFor(targetDirectory, header.unpackedSize)) {
    emitEvent(SATFEED_EVENT_NOT_REBUILT, header.name, 0,
              "archive member: not enough free space on the destination's file system");
    return 0;
  }
  // Charged by the size in the header before decoding, so a member that turns out damaged still
  // uses up its share. Members refused above cost nothing.
  budget.outputLeft -= header.unpackedSize;
  traceLine("vor DECOMPRESSLZH() sizeOrg=%d size=%d", static_cast<int>(header.unpackedSize),
            static_cast<int>(header.packedSize));
  std::vector<std::uint8_t> unpacked;
  // Decoding goes to memory and includes the CRC check, so no folder or file is made for a damaged
  // member.
  const LzhStatus status = unpackLzhMember(member, available, unpacked);
  traceLine("nach DECOMPRESSLZH()");
  if (status != LzhStatus::ok) {
    traceLine("DECOMPRESSLZH() %s: %s", header.name.c_str(), lzhStatusText(status));
    emitEvent(SATFEED_EVENT_NOT_REBUILT, header.name, 0,
              std::string("archive member: ") + lzhStatusText(status));
    return 0;
  }
  if (!createMemberFolders(targetDirectory, name) ||
      !writeFileAtomically(output, unpacked.data(), unpacked.size())) {
    emitEvent(SATFEED_EVENT_NOT_REBUILT, header.name, 0,
              std::string("archive member cannot be written: ") + std::strerror(errno));
    return 0;
  }
  traceLine("EACFi(2) Decom. %s size=%u to %s size=%u", archivePath.c_str(), header.packedSize,
            output.c_str(), header.unpackedSize);
  const DosDateTime when = fromDos(header.date, header.time);
  // Must follow the write, which would otherwise replace the modification time set here.
  setFileTimes(output, when);
  emitEvent(SATFEED_EVENT_DELIVERED, output, static_cast<long long>(unpacked.size()), "");
  char status_text[512];
  std::snprintf(status_text, sizeof status_text, "\r\n%s %u %d.%d.%d %d:%2.2d", output.c_str(),
                header.unpackedSize, when.day, when.month, when.year, when.hour, when.minute);
  statusLine(status_text);
  return 1;
}

// Walks the image by the sizes in the headers. The result reflects only the last member tried, so
// earlier failures show up in events and not in the return value.
int MLZHLi(const std::uint8_t* archive, std::size_t length, const std::string& archivePath,
           const std::string& targetDirectory, const ArchiveLimits& limits) {
  int result = 0;
  ArchiveBudget budget;
  budget.outputLeft = limits.maxOutput;
  std::size_t members = 0;
  for (std::size_t offset = 0; offset < length;) {
    LzhMemberHeader header;
    const LzhStatus found = parseLzhMemberHeader(archive + offset, length - offset, header);
    // A zero size byte marks the end; an image that stops exactly after a member ends the loop by
    // its condition instead.
    if (found == LzhStatus::endOfArchive) break;
    if (found != LzhStatus::ok) {
      // Without a sound header the member after it cannot be found.
      traceLine("MLZHLi(0) i=%d %s fehlerhaft size=%u , kein decom.", static_cast<int>(offset),
                archivePath.c_str(), static_cast<unsigned>(length));
      emitEvent(SATFEED_EVENT_NOT_REBUILT, archivePath, 0,
                "archive broken at byte " + std::to_string(offset) + " (" + lzhStatusText(found) +
                    "): the members from there on are lost");
      result = 0;
      break;
    }
    traceLine("MLZHLi(1) i=%d %s %u %s %s", static_cast<int>(offset), header.name.c_str(), header.packedSize,
              archivePath.c_str(), targetDirectory.c_str());
    traceLine("MLZHLi(2) FnLen=%d headersize=%u", header.nameLength, header.headerSize);
    // The old count is compared: with a limit of 1024, the header of member 1025 finds 1024 and
    // stops the walk. Refused and damaged members count too.
    if (members++ == limits.maxMembers) {
      emitEvent(SATFEED_EVENT_REFUSED, archivePath, static_cast<long long>(length),
                "archive holds more than " + std::to_string(limits.maxMembers) +
                    " members; the rest is not unpacked");
      result = 0;
      break;
    }
    // A refused or damaged member is reported by EACFi; the next one follows.
    result = EACFi(archive + offset, length - offset, archivePath, targetDirectory, budget);
    if (budget.exhausted) break;
    // packedSize is used rather than dataLength because at level 1 it includes the extended
    // headers. With headerSize 35 and packedSize 1000 the next member starts 1037 bytes on. The
    // step is at least 2, so the loop always advances.
    offset += header.headerSize + std::size_t{2} + header.packedSize;
  }
  traceLine("MLZHLi(3) nach free(%X) res=%d size=%u", 0u, result, static_cast<unsigned>(length));
  return result;
}

// The inner block destroys the file handle and the buffer before the unlink. The result of MLZHLi
// is dropped; callers learn only whether the deletion worked.
int MNOS2Ex(const std::string& archivePath, const ArchiveLimits& limits) {
  const std::string target = directoryOf(archivePath);
  traceLine("MNOS2Ex() woher=%s wohin=%s", archivePath.c_str(), target.c_str());
  {
    FileHandle file = openExisting(archivePath, Sharing::denyWrite);
    std::vector<std::uint8_t> archive;
    // A file that cannot be opened or read skips the unpacking but still reaches the unlink below.
    if (file.isOpen() && readWholeFile(file.fd(), kMaxArchiveSize, archive)) {
      traceLine("MNOS2Ex() open=%s size=%d", archivePath.c_str(), static_cast<int>(archive.size()));
      if (!archive.empty()) MLZHLi(archive.data(), archive.size(), archivePath, target, limits);
    }
  }
  return ::unlink(archivePath.c_str());
}

}  // namespace satfeed
