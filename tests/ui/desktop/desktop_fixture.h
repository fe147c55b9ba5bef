// Shared fixture of the desktop tests: a headless desktop frame whose
// openWindow creates TestWindow objects (deleted when closed), a scratch
// directory for desktop files, and readers of what a file holds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "zor/gui_testing.h"
#include "zor/zoruil.h"

// Supplies the desktop tests with a window that can refuse to close or fail to save, a desktop
// frame that creates such windows from a profile, and a fixture owning the frame and a scratch
// directory. Saving goes from saveDesktop() through the frame to each window's save(); opening
// goes through openWindow(), which loads the settings before showing the window. Window events are
// asynchronous, so tests call settle() before they look at the result.
class TestWindow : public DesktopChildWindow {
 public:
  TestWindow(DesktopFrameWindow* frame, long type, const char* appName)
      : DesktopChildWindow(next++, frame, type, appName) {
    // Created with new and owned by nobody else: the window deletes itself after closing, so a
    // test must not use its pointer once a close has settled.
    setAutoDeleteObject();
  }
  bool processCloseEvent() override { return keepOpen; }
  bool canClose() override { return closable; }
  using DesktopChildWindow::save;
  int save(Profile* profile) override {
    // Thrown before anything of this window is written.
    if (failSave) throw IException("save failed on purpose");
    int result = DesktopChildWindow::save(profile->defaultApplicationName());
    // The note goes to the current desktop profile under the same application name that the base
    // class was given, which is why saveDesktop() sets the file name first.
    Profile own = desktopFrame()->currentDesktopProfile();
    own.addOrReplaceElementWithKey("Note", note, profile->defaultApplicationName());
    return result;
  }
  int loadSettings(Profile* profile) override {
    note = profile->getElementWithKey("Note", IString());
    return 1;
  }

  IString note;
  bool keepOpen = false;
  bool closable = true;
  bool failSave = false;
  static inline unsigned long next = 500;
};

class TestDesktop : public DesktopFrameWindow {
 public:
  TestDesktop() : DesktopFrameWindow(IFrameWindow::defaultStyle(), 1) {}
  int openWindow(Profile* profile) override {
    long type = profile->getIntegerWithKey("Type", 0);
    auto* window = new TestWindow(this, type, profile->defaultApplicationName());
    window->loadSettings(profile);
    window->show();
    opened.push_back(window);
    return 1;
  }
  // In creation order; entries stay here after their window has closed.
  std::vector<TestWindow*> opened;
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::gui::useHeadless(1280, 1024);
    // Process id and test name keep tests running in parallel out of each other's directory.
    dir = std::filesystem::temp_directory_path() /
          ("zor_desktop_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = (dir / "desk.ini").string();
    frame = std::make_unique<TestDesktop>();
    frame->moveSizeTo(IRectangle(IPoint(100, 200), ISize(808, 628)));
    frame->setDirectoryPrefix((dir.string() + "/").c_str());
    frame->show();
    settle();
  }
  void TearDown() override {
    frame.reset();
    settle();  // windows marked for deletion go now
    std::filesystem::remove_all(dir);
  }
  static void settle() { ASSERT_TRUE(zor::gui::processEvents(10000)); }

  // Takes the distance from the top edge, as the desktop file stores it, and converts it to the
  // lower-left origin that moveSizeTo expects.
  TestWindow* addWindow(long type, const IRectangle& upperLeft, const char* appName = nullptr) {
    auto* window = new TestWindow(frame.get(), type, appName);
    window->moveSizeTo(frame->toLowerLeft(upperLeft));
    window->show();
    settle();
    return window;
  }
  std::vector<std::string> applications() const {
    Profile profile(file.c_str());
    std::vector<std::string> names;
    Profile::Cursor cursor(profile.iprofile());
    for (bool more = cursor.setToFirst(); more && cursor.isValid(); more = cursor.setToNext())
      names.push_back(profile.applicationOrKeyAt(cursor).str());
    return names;
  }
  std::string content() const {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string& text) const { std::ofstream(file) << text; }
  // Returns what the frame's save reports: 1 when written, 0 when it failed.
  int saveDesktop() {
    frame->setDesktopFileName(file.c_str());
    Profile profile(file.c_str());
    return frame->save(&profile);
  }

  std::filesystem::path dir;
  std::string file;
  std::unique_ptr<TestDesktop> frame;
};

inline IRectangle ul(long x, long y, long w, long h) { return IRectangle(IPoint(x, y), ISize(w, h)); }
