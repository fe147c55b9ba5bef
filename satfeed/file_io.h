// Whole-file reads and writes for the receiver, in large buffers. The
// platform's sharing modes become advisory locks (flock): "shared with nobody"
// is an exclusive lock, "deny write" a shared one; a lock that is not granted
// at once counts as a failure to open. Deliveries are atomic: the bytes go to
// a temporary name beside the destination, which is then renamed into place,
// so a reader never sees a half-written file. Any thread may call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace satfeed {

// An open file descriptor, closed on destruction.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : m_fd(fd) {}
  FileHandle(FileHandle&& other) noexcept : m_fd(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int fd() const { return m_fd; }
  bool isOpen() const { return m_fd >= 0; }
  int release();
  // Closes the file; false when closing reported an error.
  bool close();

 private:
  int m_fd = -1;
};

enum class Sharing { denyNone, denyWrite, denyAll };

// Creates or replaces path for reading and writing.
FileHandle createFile(const std::string& path, Sharing sharing);
// Opens path for reading and writing, creating it when missing; the content
// stays (the caller overwrites it and cuts it to length).
FileHandle openOrCreate(const std::string& path, Sharing sharing);
// Opens an existing file for reading and writing.
FileHandle openExisting(const std::string& path, Sharing sharing);

bool writeAll(int fd, const std::uint8_t* data, std::size_t length);
bool readAll(int fd, std::uint8_t* data, std::size_t length);

// Reads a whole open file; false when it is larger than maxSize or on error.
bool readWholeFile(int fd, std::size_t maxSize, std::vector<std::uint8_t>& data);

// Writes data as the whole content of path (created or replaced).
bool writeWholeFile(const std::string& path, const std::uint8_t* data, std::size_t length);

// Writes data to path through a temporary file beside it and a rename; on
// failure errno tells why.
bool writeFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t length);

// Copies from to `to` atomically (temporary file and rename).
bool copyFileAtomically(const std::string& from, const std::string& to);

// Puts the file `from` in place at `to` atomically without copying it (a hard
// link under a temporary name, then a rename); where that is impossible (for
// example another file system) writes data, the same content, atomically.
// `from` must never be rewritten in place afterwards. On failure errno tells
// why.
bool deliverAtomically(const std::string& from, const std::string& to, const std::uint8_t* data,
                       std::size_t length);

// Renames from to `to` unless `to` exists already.
void moveAsideUnlessExists(const std::string& from, const std::string& to);

bool fileExists(const std::string& path);

}  // namespace satfeed
