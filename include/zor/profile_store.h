/// @file
/// ProfileStore: one INI settings file on disk, shared safely between objects,
/// threads and processes.
///
/// - Every read looks at the file and parses it again when it changed since the
///   last look (another object or process wrote it), so all users see each
///   other's writes.
/// - Every write is a read-modify-write under an exclusive advisory lock on the
///   file: it re-reads the current content, applies the change, writes the whole
///   text to a temporary file in the same directory, flushes it to disk and
///   renames it over the old file. A crash leaves the old or the new file, whole.
/// - Lines the parser does not understand are kept when the file is rewritten
///   and reported once per process on the standard error stream.
/// - Stores of the same file share its parsed form while it is unchanged, so
///   many stores over one file (a window each) parse it once.
/// The file format, one line each: "[application]" starts an application
/// (section), "key=value" is an entry of the current application, "; text" and
/// "# text" are comments, blank lines are allowed. Names, keys and values are
/// escaped with a backslash so that no text breaks a line or a header: `\\`
/// backslash, `\n` line feed, `\r` carriage return; names also escape `\=`,
/// `\[`, `\]`, `\;` and `\#`. Integers are decimal text.
///
/// Failures raise IException with these error ids: 5391 (0x150F) for a
/// write-protected file or medium, 4384 (0x1120) for an invalid directory or an
/// over-long name; other failures carry the system's error number (errno).
/// A ProfileStore may be used from several threads at once.
///
/// ProfileBatch writes many values with one durable replace of the file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

constexpr unsigned long kProfileWriteProtected = 5391;
constexpr unsigned long kProfileInvalidPath = 4384;
// The largest settings file read; a longer one is refused (EFBIG), as is a
// path that is no regular file, a FIFO or a device (EINVAL), with a text
// that says why.
constexpr unsigned long long kProfileMaxFileSize = 64ull * 1024 * 1024;

class ProfileStore {
 public:
  /// Checks that the file's directory exists and the name is not too long
  /// (else raises 4384). The file itself is created by the first write.
  explicit ProfileStore(std::string path);
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  const std::string& path() const;

  std::optional<std::string> readString(std::string_view app, std::string_view key) const;
  /// The leading decimal integer of the value (0 when it has none).
  std::optional<long> readInteger(std::string_view app, std::string_view key) const;
  std::vector<std::string> applications() const;              ///< in file order
  std::vector<std::string> keys(std::string_view app) const;  ///< in file order
  bool containsApplication(std::string_view app) const;

  void writeString(std::string_view app, std::string_view key, std::string_view value);
  void writeInteger(std::string_view app, std::string_view key, long value);
  /// Deleting what does not exist is not an error and does not touch the file.
  void deleteKey(std::string_view app, std::string_view key);
  void deleteApplication(std::string_view app);

 private:
  friend class ProfileBatch;
  struct State;
  std::unique_ptr<State> m_state;
};

struct PendingBatch;

/// ProfileBatch: the changes of one save (a desktop, many keys at once)
/// written as one durable replace of the settings file instead of one per
/// value. While a batch is open, every ProfileStore on the same file used by
/// the thread that opened it (also through IProfile and Profile) reads and
/// writes the batch, and the file stays untouched; other threads and processes
/// see the old file until commit. commit() applies the changes, in order, to
/// the file's content of that moment under the file's exclusive lock and
/// replaces the file once, exactly like a single write (temporary file, fsync,
/// rename, fsync of the directory): a crash leaves the old file or the new
/// one, whole. Without commit the changes are dropped. Write failures
/// (write-protected file, errno) surface from commit. One batch per file and
/// thread at a time (a second raises errno EBUSY); used by its own thread only.
class ProfileBatch {
 public:
  /// Raises like the ProfileStore constructor.
  explicit ProfileBatch(std::string path);
  ~ProfileBatch();  ///< drops what was not committed
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  /// Writes the changes (nothing when they change nothing) and closes the
  /// batch, also when it raises.
  void commit();

 private:
  void close();

  ProfileStore m_store;
  std::unique_ptr<PendingBatch> m_pending;
};

}  // namespace zor
