// The X11 backend under a real X server: the test starts Xvfb on a free
// display, opens a frame with a canvas, sends real X mouse input with
// xdotool and compares a screenshot of the X window (ImageMagick's import)
// with the headless rendering of the same window tree, made in a child
// process; the clipboard's text read by another X client as the CLIPBOARD
// selection. Skips when Xvfb is not installed.
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "gui_fixture.h"
#include "tests/support/pump_until.h"
#include "zor/gui/iclipboard.h"

#include <X11/Xlib.h>  // after GoogleTest: its macros clash with GoogleTest's names

extern char** environ;

namespace {
// CTest runs these cases a second time with ZOR_GUI_BACKEND=gtk.
bool gtkBackendAsked() {
  const char* wanted = std::getenv("ZOR_GUI_BACKEND");
  return wanted != nullptr && std::string(wanted) == "gtk";
}

constexpr const char* kTitle = "ZorX11Test";
const IPoint kClickX11(60, 200);  // in the X window, y down

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// The window tree both renderings draw.
struct Scene {
  Scene()
      : frame(1, nullptr, nullptr, IRectangle(0, 1024 - 300, 400, 1024), IFrameWindow::defaultStyle(),
              kTitle),
        canvas(2, &frame, &frame),
        painter([](IGraphicContext& gc, const IRectangle&) {
          gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), gc.size()));
          gc.setFillColor(IColor::red).fillRectangle(IRectangle(20, 20, 120, 80));
          gc.setPenColor(IColor::black).drawLine(IPoint(0, 100), IPoint(300, 100));
          gc.setFont(IFont("Helv", 14)).setPenColor(IColor::darkBlue);
          gc.drawString("Zor 1,23 Kurs", IPoint(20, 150));
        }) {
    frame.setClient(&canvas);
    painter.handleEventsFor(&canvas);
    clicks.handleEventsFor(&canvas);
    frame.show();
  }
  IPoint clickInCanvas() const {
    return IWindow::mapPoint(IPoint(kClickX11.x(), frame.size().height() - 1 - kClickX11.y()), &frame,
                             &canvas);
  }
  struct Clicks : IMouseHandler {
    int count = 0;
    IPoint at;
    bool mouseClicked(IMouseClickEvent& e) override {
      if (e.mouseAction() == IMouseClickEvent::click) {
        ++count;
        at = e.mousePosition();
      }
      return false;
    }
  };
  IFrameWindow frame;
  ICanvas canvas;
  FunctionPainter painter;
  Clicks clicks;
};

cairo_surface_t* loadPng(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// Stops Xvfb when the process ends: the thread's X connection stays open
// until then, and Xlib ends the process when its server goes away first.
struct ServerReaper {
  pid_t pid = 0;
  ~ServerReaper() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};
ServerReaper g_reaper;

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed: the X11 test is skipped";
    // A display number no server uses (no lock file, nobody answers, also
    // not through the abstract socket another machine user's server may
    // hold), spread by process id so that parallel runs rarely meet; when
    // Xvfb still fails to start on it, the next number is tried.
    for (int attempt = 0; attempt < 20; ++attempt) {
      int n = 200 + static_cast<int>((::getpid() + attempt * 37) % 700);
      std::string display = ":" + std::to_string(n);
      if (exists("/tmp/.X" + std::to_string(n) + "-lock") || exists("/tmp/.X11-unix/X" + std::to_string(n)))
        continue;
      if (Display* other = XOpenDisplay(display.c_str())) {
        XCloseDisplay(other);
        continue;
      }
      if (startServer(display)) {
        m_display = display;
        return;
      }
    }
    FAIL() << "could not start Xvfb";
  }

  // Starts Xvfb on a display and waits until it answers; false if it ended.
  bool startServer(const std::string& display) {
    const char* argv[] = {"/usr/bin/Xvfb", display.c_str(), "-screen",  "0",    "1280x1024x24",
                          "-nolisten",     "tcp",           "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;  // the number was taken after all
      if (Display* d = XOpenDisplay(display.c_str())) {
        XCloseDisplay(d);
        m_server = pid;
        g_reaper.pid = pid;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
  std::string m_display;
  pid_t m_server = 0;
};
}  // namespace

TEST_F(X11Test, ScreenshotMatchesHeadlessRenderingAndXInputArrives) {
  // Named by the process: the plain and the GTK run of this case may run at once.
  std::string stem = ::testing::TempDir() + "zor_x11_" + std::to_string(::getpid());
  std::string reference = stem + "_reference.png";
  std::string shot = stem + "_shot.png";

  // The headless rendering, in a child process that has not chosen a backend.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    zor::gui::useHeadless(1280, 1024);
    Scene scene;
    zor::gui::processEvents(10000);
    zor::gui::mouseClick(&scene.canvas, scene.clickInCanvas(), 1, false,
                         false);  // activates, as the X click does
    zor::gui::processEvents(10000);
    ::_exit(zor::gui::savePng(&scene.frame, reference.c_str()) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ::setenv("DISPLAY", m_display.c_str(), 1);
  // GTK draws text with the desktop's font settings: here the layer's own,
  // which the headless rendering has.
  if (gtkBackendAsked())
    run("/usr/bin/xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "
        "'Xft.antialias:\t1\nXft.hinting:\t1\nXft.hintstyle:\thintslight\nXft.rgba:\tnone\n'");
  Scene scene;
  ASSERT_EQ(zor::gui::isX11Backend(), !gtkBackendAsked());
  zor::gui::processEvents(10000);
  std::string id =
      run("/usr/bin/xdotool search --sync --name " + std::string(kTitle) + " 2>/dev/null | head -1");
  ASSERT_FALSE(id.empty());
  id.erase(id.find_last_not_of(" \n") + 1);
  run("/usr/bin/xdotool mousemove --window " + id + " " + std::to_string(kClickX11.x()) + " " +
      std::to_string(kClickX11.y()) + " click 1");
  zor_test::pumpUntil([&] { return scene.clicks.count != 0; }, std::chrono::seconds(20));
  ASSERT_EQ(scene.clicks.count, 1);
  EXPECT_EQ(scene.clicks.at, scene.clickInCanvas());
  EXPECT_TRUE(scene.frame.isActiveFrame());
  zor::gui::processEvents(10000);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  zor::gui::processEvents(10000);

  run("/usr/bin/import -window " + id + " " + shot + " 2>/dev/null");
  cairo_surface_t* x = loadPng(shot);
  cairo_surface_t* h = loadPng(reference);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(h, nullptr);
  int width = cairo_image_surface_get_width(h);
  int height = cairo_image_surface_get_height(h);
  ASSERT_EQ(cairo_image_surface_get_width(x), width);
  ASSERT_EQ(cairo_image_surface_get_height(x), height);
  long differing = 0;
  for (int row = 0; row < height; ++row) {
    auto* a = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(x) +
                                               row * cairo_image_surface_get_stride(x));
    auto* b = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(h) +
                                               row * cairo_image_surface_get_stride(h));
    for (int col = 0; col < width; ++col)
      if ((a[col] & 0xFFFFFF) != (b[col] & 0xFFFFFF)) ++differing;
  }
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(x);
  cairo_surface_destroy(h);
  std::remove(shot.c_str());
  std::remove(reference.c_str());
}

TEST_F(X11Test, ClipboardTextIsTheClipboardSelectionOfOtherClients) {
  ::setenv("DISPLAY", m_display.c_str(), 1);
  Scene scene;
  ASSERT_EQ(zor::gui::isX11Backend(), !gtkBackendAsked());
  zor::gui::processEvents(2000);
  const std::string text = "S1\tÖl AG\t10,50\nS2\tBüro\t9,00\n";
  zor::gui::setClipboardText(text);
  EXPECT_EQ(zor::gui::clipboardText(), text);

  Display* other = XOpenDisplay(m_display.c_str());
  ASSERT_NE(other, nullptr);
  Window requestor = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
  Atom property = XInternAtom(other, "ZOR_PASTE", False);
  XConvertSelection(other, clipboard, utf8, property, requestor, CurrentTime);
  XFlush(other);
  bool answered = false;
  std::string received;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    zor::gui::processEvents(20);
    while (XPending(other) > 0) {
      XEvent event;
      XNextEvent(other, &event);
      if (event.type != SelectionNotify) continue;
      answered = true;
      if (event.xselection.property == None) continue;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(other, requestor, property, 0, 1 << 20, False, AnyPropertyType, &type, &format,
                         &items, &after, &data);
      if (data) {
        received.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XDestroyWindow(other, requestor);
  XCloseDisplay(other);
  EXPECT_TRUE(answered);
  EXPECT_EQ(received, text);
}
