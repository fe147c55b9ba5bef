// ProfileStore: one INI settings file on disk, shared safely between objects,
// threads and processes.
//
// - Every read looks at the file and parses it again when it changed since the
//   last look (another object or process wrote it), so all users see each
//   other's writes.
// - Every write is a read-modify-write under an exclusive advisory lock on the
//   file: it re-reads the current content, applies the change, writes the whole
//   text to a temporary file in the same directory, flushes it to disk and
//   renames it over the old file. A crash leaves the old or the new file, whole.
// - Lines the parser does not understand are kept when the file is rewritten
//   and reported once on the standard error stream.
// The file format is described in platform/profile/ini_document.h.
//
// Failures raise IException with these error ids: 5391 (0x150F) for a
// write-protected file or medium, 4384 (0x1120) for an invalid directory or an
// over-long name; other failures carry the system's error number (errno).
// A ProfileStore may be used from several threads at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

constexpr unsigned long kProfileWriteProtected = 5391;
constexpr unsigned long kProfileInvalidPath = 4384;

class ProfileStore {
public:
  // Checks that the file's directory exists and the name is not too long
  // (else raises 4384). The file itself is created by the first write.
  explicit ProfileStore(std::string path);
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  const std::string& path() const;

  std::optional<std::string> readString(std::string_view app, std::string_view key) const;
  // The leading decimal integer of the value (0 when it has none).
  std::optional<long> readInteger(std::string_view app, std::string_view key) const;
  std::vector<std::string> applications() const;  // in file order
  std::vector<std::string> keys(std::string_view app) const;  // in file order
  bool containsApplication(std::string_view app) const;

  void writeString(std::string_view app, std::string_view key, std::string_view value);
  void writeInteger(std::string_view app, std::string_view key, long value);
  // Deleting what does not exist is not an error and does not touch the file.
  void deleteKey(std::string_view app, std::string_view key);
  void deleteApplication(std::string_view app);

private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace zor
