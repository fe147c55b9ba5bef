// The received-files window (type 3 "User"): the files delivered over the
// broadcast channel. It has no keys of its own; the frame keeps it single.
#include "desk/window_kinds.h"
#include "views/files_window.h"

namespace {

class FilesDeskWindow : public DeskWindow {
 public:
  FilesDeskWindow(const DeskContext& desk, const char* appName)
      : DeskWindow(&desk.frame, filesType, appName), m_files(nextDeskWindowId(), this, desk.data.files) {
    setClient(&m_files.table());
    setTitleText("Empfangene Dateien");
  }
  bTable* table() override { return &m_files.table(); }
  std::string contentsText() const override { return "received files"; }

 protected:
  void saveSettings(Profile&) override {}

 private:
  FilesWindow m_files;
};

}  // namespace

DeskWindow* makeFilesDeskWindow(const DeskContext& desk, const char* appName, const DeskWindowSettings&,
                                Profile*) {
  return new FilesDeskWindow(desk, appName);
}
