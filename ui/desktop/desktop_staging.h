// DesktopStaging: makes saving a desktop all or nothing. The new desktop is
// written into a working copy beside the file (".<name>.saving", starting
// from the file's current content, so foreign applications survive) and
// renamed over the file once it is whole; until then the old file stays as
// it was. A working copy left by a crash is overwritten by the next save.
// One saving thread per desktop file.
#pragma once

#include <string>

namespace zor::ui {
class DesktopStaging {
 public:
  // Copies the file (if it exists) to the working copy; throws IException
  // when that fails.
  explicit DesktopStaging(const std::string& fileName);
  ~DesktopStaging();  // removes the working copy unless committed
  DesktopStaging(const DesktopStaging&) = delete;
  DesktopStaging& operator=(const DesktopStaging&) = delete;

  const std::string& workingFile() const { return m_working; }
  // Flushes the working copy and renames it over the file; false on failure.
  bool commit();

 private:
  std::string m_file;
  std::string m_working;
  bool m_committed = false;
};
}  // namespace zor::ui
