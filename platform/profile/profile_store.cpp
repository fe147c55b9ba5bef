// ProfileStore: the settings file on disk (see zor/profile_store.h).
#include "zor/profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "ini_document.h"
#include "pending_batch.h"
#include "write_hook.h"
#include "zor/iexception.h"

namespace zor {
namespace {

// Reads a settings file through a cache and rewrites it as a whole under a file lock. Reads go
// through current(), which parses again when the file's stat data differ. A write is first offered
// to record(), which keeps it if this thread has a batch open on the file; otherwise modify()
// locks, parses, changes and replaces the file. ProfileBatch gathers such changes and commit()
// applies them in a single modify(). The State mutex orders threads using one store, and flock
// orders the writers of different stores and processes.
std::atomic<void (*)()> writeHook{nullptr};

[[noreturn]] void fail(const std::string& what, int error) {
  unsigned long id = static_cast<unsigned long>(error);
  // Several errno values share one id for callers, while the message text still names the original
  // error.
  if (error == EROFS || error == EACCES || error == EPERM) id = kProfileWriteProtected;
  if (error == ENAMETOOLONG || error == ENOTDIR) id = kProfileInvalidPath;
  std::string text = what + ": " + std::strerror(error);
  throw IException(text.c_str(), id, "IAccessError");
}

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/x/a.ini" gives "/x"; "/a.ini" gives "/", where a plain cut would leave an empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sameVersion(const struct stat& a, const struct stat& b) {
  // A file put in place by rename normally has another inode, and an edit in place shows in size
  // or modification time.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string readAll(int fd, const std::string& path) {
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("reading " + path, errno);
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kProfileMaxFileSize) fail("reading " + path + " (longer than its limit)", EFBIG);
  }
}

// Refuses what is no regular file (a device, a FIFO, a socket: a read could
// hang or never end) or one over the size limit, saying which.
void checkRegular(int fd, const std::string& path, struct stat* out) {
  if (::fstat(fd, out) != 0) fail("reading " + path, errno);
  if (!S_ISREG(out->st_mode)) {
    const char* kind = S_ISFIFO(out->st_mode)                           ? "a FIFO"
                       : S_ISCHR(out->st_mode) || S_ISBLK(out->st_mode) ? "a device"
                       : S_ISDIR(out->st_mode)                          ? "a directory"
                       : S_ISSOCK(out->st_mode)                         ? "a socket"
                                                                        : "no regular file";
    fail("settings file " + path + " is " + kind + ", not a regular file: not read", EINVAL);
  }
  if (static_cast<unsigned long long>(out->st_size) > kProfileMaxFileSize)
    fail("settings file " + path + " has " + std::to_string(out->st_size) +
             " bytes, more than the limit of " + std::to_string(kProfileMaxFileSize) + ": not read",
         EFBIG);
}

// Opens the settings file for reading without waiting (a FIFO would block
// the open) and checks it; answers the descriptor.
int openRegular(const std::string& path, int flags, struct stat* out) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return fd;
  try {
    checkRegular(fd, path, out);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The parsed files of the process, shared by every store of the same file
// while it is unchanged: a desktop whose windows each read their part of one
// file parses it once. Lines not understood are reported once per process.
struct ParsedFile {
  struct stat version {};
  std::shared_ptr<const IniDocument> document;
};
std::mutex parsedMutex;
std::unordered_map<std::string, ParsedFile> parsedFiles;
std::set<std::string> reportedLines;  // path + '\n' + line, under parsedMutex

void writeAll(int fd, const std::string& text, const std::string& path) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("writing " + path, errno);
    // write may take fewer bytes than asked, so the rest is offered again from where it stopped.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// An open descriptor, closed on scope exit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void setProfileWriteHook(void (*hook)()) { writeHook = hook; }

struct ProfileStore::State {
  std::string path;
  mutable std::mutex mutex;  // guards the cache and serialises this object's writers
  mutable std::shared_ptr<const IniDocument> document = std::make_shared<const IniDocument>();
  mutable struct stat version {};
  mutable bool cached = false;
  mutable std::string identity;  // set on first use while this thread has a batch open

  // This thread's open batch on the file, or null; caller holds the mutex.
  PendingBatch* batch() const {
    // Spares the path work in the usual case of a thread without a batch. Batches of other threads
    // are not seen.
    if (!threadHasPendingBatch()) return nullptr;
    if (identity.empty()) identity = settingsFileIdentity(path);
    return pendingBatchOf(identity);
  }

  // Takes the change into this thread's batch on the file; false without one.
  bool record(IniChange change) {
    std::lock_guard<std::mutex> guard(mutex);
    PendingBatch* open = batch();
    if (!open) return false;
    // Makes the change visible to this thread's own reads. The answer is ignored: a change without
    // effect on the view may still matter to the file as it is at commit.
    change.applyTo(open->view);
    open->changes.push_back(std::move(change));
    return true;
  }

  void report(const IniDocument& doc) const {
    std::lock_guard<std::mutex> lock(parsedMutex);
    for (const std::string& line : doc.unknownLines())
      if (reportedLines.insert(path + '\n' + line).second)
        std::fprintf(stderr, "ProfileStore: %s: line not understood, kept as it is: %s\n", path.c_str(),
                     line.c_str());
  }

  // Brings the cache up to date with the file; caller holds the mutex.
  const IniDocument& current() const {
    if (const PendingBatch* open = batch()) return open->view;
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) {
      if (errno != ENOENT) fail("reading " + path, errno);
      document = std::make_shared<const IniDocument>();
      cached = false;
      return *document;
    }
    if (cached && sameVersion(now, version)) return *document;
    {
      std::lock_guard<std::mutex> lock(parsedMutex);
      auto parsed = parsedFiles.find(path);
      if (parsed != parsedFiles.end() && sameVersion(now, parsed->second.version)) {
        document = parsed->second.document;
        version = parsed->second.version;
        cached = true;
        return *document;
      }
    }
    struct stat opened {};
    Fd file{openRegular(path, O_RDONLY, &opened)};
    if (file.fd < 0) fail("opening " + path, errno);
    ::flock(file.fd, LOCK_SH);  // a writer renames whole files; the lock only orders us after it
    ::fstat(file.fd, &opened);
    document = std::make_shared<const IniDocument>(IniDocument::parse(readAll(file.fd, path)));
    version = opened;
    cached = true;
    report(*document);
    std::lock_guard<std::mutex> lock(parsedMutex);
    parsedFiles[path] = ParsedFile{opened, document};
    return *document;
  }

  // Opens and exclusively locks the file as it is on disk now, creating it
  // empty when missing. Retries when a writer replaced the file meanwhile.
  int lockCurrentFile() const {
    for (;;) {
      struct stat opened {};
      int fd = openRegular(path, O_RDONLY | O_CREAT, &opened);
      if (fd < 0) fail("opening " + path, errno == ENOENT ? ENOTDIR : errno);
      if (::flock(fd, LOCK_EX) != 0) {
        int error = errno;
        ::close(fd);
        fail("locking " + path, error);
      }
      struct stat locked {
      }, onDisk{};
      ::fstat(fd, &locked);
      if (::stat(path.c_str(), &onDisk) == 0 && locked.st_ino == onDisk.st_ino &&
          locked.st_dev == onDisk.st_dev)
        return fd;
      ::close(fd);
    }
  }

  // Applies change to the file's current content and writes the result when
  // change answers true. Without a file, only a creating change proceeds.
  void modify(bool creates, const std::function<bool(IniDocument&)>& change) {
    std::lock_guard<std::mutex> guard(mutex);
    struct stat before {};
    bool exists = ::stat(path.c_str(), &before) == 0;
    // Deleting from a missing file is already done; going on would create an empty one.
    if (!exists && !creates) return;
    // A rename needs write permission on the directory, not on the file, so the mode is tested
    // here: 0444 & 0222 is 0 and is refused, 0644 & 0222 is 0200 and goes on.
    if (exists && (before.st_mode & 0222) == 0)
      fail("writing " + path, EACCES);  // write-protected, also for a privileged user
    // Held until the function returns, so reading, changing and replacing form one step for other
    // writers.
    Fd lock{lockCurrentFile()};
    struct stat locked {};
    ::fstat(lock.fd, &locked);
    removeTemporariesOfDeadWriters();
    IniDocument doc = IniDocument::parse(readAll(lock.fd, path));
    report(doc);
    // Without a change the file is not replaced, and other stores' caches stay valid.
    if (!change(doc)) return;
    // Hands on the permission bits of the old file, because mkostemp creates its file with mode
    // 0600.
    replaceFile(doc.serialize(), locked.st_mode & 07777);
    cached = false;
  }

  // Writers create their temporary file only while holding the lock, so when
  // we hold it, any temporary file left beside the settings file belongs to a
  // writer that died before its rename.
  void removeTemporariesOfDeadWriters() const {
    std::string prefix = "." + baseNameOf(path) + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directoryOf(path), error)) {
      std::string name = entry.path().filename().string();
      // The six characters are those mkostemp filled in. For "a.ini" the prefix ".a.ini." has 7,
      // so names of 13 characters match.
      if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
        std::filesystem::remove(entry.path(), error);
    }
  }

  // Writes a complete new file and renames it over the old one, so a reader opens either the old
  // or the new text, not a part. The caller must hold the file lock.
  void replaceFile(const std::string& text, mode_t mode) const {
    std::string directory = directoryOf(path);
    // In the same directory, because rename does not work across file systems.
    std::string temp = directory + "/." + baseNameOf(path) + ".XXXXXX";
    // mkostemp writes the final name over the X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    Fd out{::mkostemp(name.data(), O_CLOEXEC)};
    if (out.fd < 0) fail("writing " + path, errno == ENOENT ? ENOTDIR : errno);
    try {
      ::fchmod(out.fd, mode ? mode : 0644);
      writeAll(out.fd, text, path);
      // Flushed before the rename; otherwise a crash could leave the settings name on a file whose
      // data never reached the disk.
      if (::fsync(out.fd) != 0) fail("flushing " + path, errno);
      if (auto hook = writeHook.load()) hook();
      if (::rename(name.data(), path.c_str()) != 0) fail("replacing " + path, errno);
    } catch (...) {
      ::unlink(name.data());
      throw;
    }
    // Flushes the directory entry so that the rename itself survives a crash. Failure is not
    // raised, as the new file is already in place.
    Fd dir{::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
  }
};

ProfileStore::ProfileStore(std::string path) : m_state(std::make_unique<State>()) {
  m_state->path = std::move(path);
  const std::string& p = m_state->path;
  // Checks the path early and creates nothing; the file may be missing, but its directory must
  // exist.
  if (p.empty() || p.back() == '/') fail("settings file name '" + p + "'", ENOTDIR);
  if (baseNameOf(p).size() > NAME_MAX || p.size() >= PATH_MAX) fail("settings file name", ENAMETOOLONG);
  struct stat dir {};
  if (::stat(directoryOf(p).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
    fail("settings directory of " + p, ENOTDIR);
}

ProfileStore::~ProfileStore() = default;

const std::string& ProfileStore::path() const { return m_state->path; }

std::optional<std::string> ProfileStore::readString(std::string_view app, std::string_view key) const {
  std::lock_guard<std::mutex> guard(m_state->mutex);
  return m_state->current().value(app, key);
}

std::optional<long> ProfileStore::readInteger(std::string_view app, std::string_view key) const {
  // readString takes and releases the mutex, so this method must not hold it: a std::mutex cannot
  // be locked twice by one thread.
  auto text = readString(app, key);
  if (!text) return std::nullopt;
  // Leading digits count: "12abc" gives 12 and "abc" gives 0. Values out of range become LONG_MAX
  // or LONG_MIN.
  return std::strtol(text->c_str(), nullptr, 10);
}

std::vector<std::string> ProfileStore::applications() const {
  std::lock_guard<std::mutex> guard(m_state->mutex);
  return m_state->current().applications();
}

std::vector<std::string> ProfileStore::keys(std::string_view app) const {
  std::lock_guard<std::mutex> guard(m_state->mutex);
  return m_state->current().keys(app);
}

bool ProfileStore::containsApplication(std::string_view app) const {
  std::lock_guard<std::mutex> guard(m_state->mutex);
  return m_state->current().containsApplication(app);
}

void ProfileStore::writeString(std::string_view app, std::string_view key, std::string_view value) {
  if (m_state->record({IniChange::Set, std::string(app), std::string(key), std::string(value)})) return;
  m_state->modify(true, [&](IniDocument& doc) {
    // Tested against the content read under the lock, not the cache, which may be older.
    if (doc.value(app, key) == value) return false;
    doc.setValue(app, key, value);
    return true;
  });
}

void ProfileStore::writeInteger(std::string_view app, std::string_view key, long value) {
  writeString(app, key, std::to_string(value));
}

void ProfileStore::deleteKey(std::string_view app, std::string_view key) {
  if (m_state->record({IniChange::RemoveKey, std::string(app), std::string(key), {}})) return;
  m_state->modify(false, [&](IniDocument& doc) { return doc.removeKey(app, key); });
}

void ProfileStore::deleteApplication(std::string_view app) {
  if (m_state->record({IniChange::RemoveApplication, std::string(app), {}, {}})) return;
  m_state->modify(false, [&](IniDocument& doc) { return doc.removeApplication(app); });
}

ProfileBatch::ProfileBatch(std::string path)
    : m_store(std::move(path)), m_pending(std::make_unique<PendingBatch>()) {
  ProfileStore::State& state = *m_store.m_state;
  std::lock_guard<std::mutex> guard(state.mutex);
  m_pending->fileIdentity = settingsFileIdentity(state.path);
  m_pending->view = state.current();
  openPendingBatch(m_pending.get());
}

// Without a commit the recorded changes are dropped and the file stays as it was.
ProfileBatch::~ProfileBatch() { close(); }

void ProfileBatch::close() {
  // Repeating this is harmless, as when the destructor follows commit: erasing an absent pointer
  // does nothing.
  if (m_pending) closePendingBatch(m_pending.get());
}

void ProfileBatch::commit() {
  // From here this thread's reads go to the file again, even if the write below raises.
  close();
  // Emptied before writing, so a second commit applies nothing, also after a failed one.
  std::vector<IniChange> changes = std::move(m_pending->changes);
  m_pending->changes.clear();
  // A batch of deletes alone must not create a missing file.
  bool creates = std::any_of(changes.begin(), changes.end(),
                             [](const IniChange& change) { return change.kind == IniChange::Set; });
  m_store.m_state->modify(creates, [&](IniDocument& doc) {
    bool changed = false;
    // Applies the changes in order to the file's present content, not the view, so what others
    // wrote meanwhile is kept. applyTo stands left of "||" so that it runs for each change; on the
    // right it would be skipped after the first success.
    for (const IniChange& change : changes) changed = change.applyTo(doc) || changed;
    return changed;
  });
}

}  // namespace zor
