// Extraction of a delivered LHA archive: every member is unpacked into the
// archive's own directory with the date and time stored for it, and the
// archive file is deleted afterwards whatever happened. Member names stay
// inside that directory (no absolute names, no ".."); each member file
// appears whole or not at all (temporary name and rename). Runs on the
// auto-decode thread; no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lzh_member.h"

namespace satfeed {

inline constexpr std::size_t kMemberHeaderCopy = 102;  // header bytes examined per member
inline constexpr std::size_t kMaxArchiveSize = 64u << 20;

// Unpacks the archive at archivePath and deletes it; the result is that of
// the deletion (0 deleted).
int MNOS2Ex(const std::string& archivePath);

// Unpacks all members of the archive image into targetDirectory (ending in
// '/'); 1 when the last member tried was unpacked, else 0.
int MLZHLi(const std::uint8_t* archive, std::size_t length, const std::string& archivePath,
           const std::string& targetDirectory);

// Unpacks one member (available bytes from its header on) into a file; 1 on
// success, else 0.
int EACFi(const std::uint8_t* member, std::size_t available, const std::string& archivePath,
          const std::string& targetDirectory);

}  // namespace satfeed
