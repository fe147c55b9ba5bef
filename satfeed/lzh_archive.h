// Extraction of a delivered LHA archive: every member is unpacked into the
// archive's own directory with the date and time stored for it, and the
// archive file is deleted afterwards whatever happened. A member that is
// refused or damaged is reported and the next one follows, as long as its
// header can be found. Member names stay inside that directory (no absolute
// names, no ".."); the folders of a name ("dir\file.txt") are created below
// it. Each member file appears whole or not at all (temporary name and
// rename). What one archive may cost is bounded: its output in all and its
// number of members (members beyond either are refused with the reason), and
// a member is written only when its file system keeps kLzhFreeSpaceReserve
// free afterwards. Runs on the auto-decode thread; no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lzh_member.h"

namespace satfeed {

inline constexpr std::size_t kMaxArchiveSize = 64u << 20;
// Defaults of the settings "archiveOutputMiB" and "archiveMembers".
inline constexpr std::size_t kLzhMaxArchiveOutput = 64u << 20;
inline constexpr std::size_t kLzhMaxArchiveMembers = 1024;
inline constexpr std::uint64_t kLzhFreeSpaceReserve = 16u << 20;

struct ArchiveLimits {
  std::size_t maxOutput = kLzhMaxArchiveOutput;  // unpacked bytes of all members together
  std::size_t maxMembers = kLzhMaxArchiveMembers;
};

// Unpacks the archive at archivePath and deletes it; the result is that of
// the deletion (0 deleted).
int MNOS2Ex(const std::string& archivePath, const ArchiveLimits& limits = {});

// Unpacks all members of the archive image into targetDirectory (ending in
// '/'); 1 when the last member tried was unpacked, else 0.
int MLZHLi(const std::uint8_t* archive, std::size_t length, const std::string& archivePath,
           const std::string& targetDirectory, const ArchiveLimits& limits = {});

// What is left of an archive's limits while its members are unpacked.
struct ArchiveBudget {
  std::size_t outputLeft = kLzhMaxArchiveOutput;
  bool exhausted = false;  // a member passed the output cap: the rest is not unpacked
};

// Unpacks one member (available bytes from its header on) into a file,
// charged to budget; 1 on success, else 0.
int EACFi(const std::uint8_t* member, std::size_t available, const std::string& archivePath,
          const std::string& targetDirectory, ArchiveBudget& budget);

}  // namespace satfeed
