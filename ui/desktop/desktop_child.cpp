// DesktopChildWindow: opening at the saved place, saving the frame state,
// closing on request of the subclass, type names and sizing to the content.
#include <algorithm>
#include <cstdio>

#include "desktop_values.h"
#include "zor/iexception.h"
#include "zor/ui/desktopchildwindow.h"
#include "zor/ui/desktopframewindow.h"

namespace zor {

namespace {
// "*" matches any run of characters, "?" one character.
bool matches(const char* pattern, const char* text) {
  // The recursion lets "*" match nothing first and then swallow one character at a time. For
  // "WINDOW_*" and "WINDOW_3" the seven leading characters pair off, "*" fails as an empty run
  // before "3", takes the "3" and then matches at the end of both strings. "WINDOW_" alone matches
  // too.
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') return matches(pattern + 1, text) || (*text != '\0' && matches(pattern, text + 1));
  if (*text == '\0') return false;
  return (*pattern == '?' || *pattern == *text) && matches(pattern + 1, text + 1);
}

// A saved window is used at its place unless it lies wholly outside the
// client canvas, where it would be out of reach.
int keepSavedPlace(DesktopFrameWindow* frame, const IRectangle& rect, const char* appName) {
  // A result of 0 makes the base class pull the rectangle into view; names that are not desktop
  // parts, null included, get that treatment as well.
  if (!DesktopChildWindow::isDesktopPartAppName(appName)) return 0;
  return rect.intersects(IRectangle(IPoint(), frame->clientCanvas()->size())) ? 1 : 0;
}
}  // namespace

// savedRectangle runs before this window joins the frame's list, so the window does not find its
// own name taken there.
DesktopChildWindow::DesktopChildWindow(const IResourceId& id, DesktopFrameWindow* frame, long type,
                                       const char* appName)
    : DesktopChildWindow(id, frame, type, appName, savedRectangle(frame, appName)) {}

DesktopChildWindow::DesktopChildWindow(const IResourceId& id, DesktopFrameWindow* frame, long type,
                                       const char* appName, const IRectangle& rect)
    : IMDIChildWindow(id, frame, rect, keepSavedPlace(frame, rect, appName), IFrameWindow::defaultStyle(),
                      nullptr),
      m_desktop(frame),
      m_desktopAlive(frame->usableToken()),
      m_type(type),
      m_appName(appName) {
  // Registered before the state is restored, because maximizeAfterLoading may queue this pointer
  // in the frame.
  frame->addDesktopChild(this);
  if (appName) {
    Profile profile = frame->currentDesktopProfile();
    profile.setDefaultApplicationName(appName);
    // MINIMIZED wins over MAXIMIZED. While a desktop loads, the frame takes over the maximising,
    // since showing a later window would end it again.
    if (profile.getIntegerWithKey("MINIMIZED", 0))
      minimize();
    else if (profile.getIntegerWithKey("MAXIMIZED", 0) && !frame->maximizeAfterLoading(this))
      maximize();
  }
  ICommandHandler::handleEventsFor(this);
}

DesktopChildWindow::~DesktopChildWindow() {
  // An exception that left a destructor could end the program, so it is logged and dropped here.
  try {
    leaveDesktop();
  } catch (const IException& exception) {
    std::fprintf(stderr, "~DesktopChildWindow: Exception: %s\n", exception.text());
  } catch (...) {
    std::fprintf(stderr, "~DesktopChildWindow: Exception\n");
  }
}

// Reached from wmDestroy and again from the destructor; the second call finds nothing to erase.
// The flag keeps a child that outlives its frame from touching it.
void DesktopChildWindow::leaveDesktop() {
  if (*m_desktopAlive) m_desktop->removeDesktopChild(this);
}

bool DesktopChildWindow::defaultProcedure(IEvent& event) {
  if (event.eventId() == wmDestroy) leaveDesktop();
  return IMDIChildWindow::defaultProcedure(event);
}

bool DesktopChildWindow::canClose() { return true; }

bool DesktopChildWindow::systemCommand(ICommandEvent& event) {
  if (event.commandId() != scClose || event.window() != this) return false;
  // A refused close returns true, which marks the command as handled, so the default handling does
  // not close the window after all.
  if (!canClose()) return true;
  return processCloseEvent();
}

int DesktopChildWindow::save(const char* appName) {
  // A maximised or minimised window saves the rectangle it would be restored to, not the one it
  // fills now.
  IRectangle r = isMaximized() ? mdiRestoreRect() : isMinimized() ? restoreRect() : rect();
  // Stored from the upper-left corner, so a window keeps its distance from the top when the canvas
  // has another height on loading; savedRectangle converts back.
  r = MDIParent()->toUpperLeft(r);
  Profile profile = m_desktop->currentDesktopProfile();
  profile.setDefaultApplicationName(appName);
  profile.addOrReplaceElementWithKey("MAXIMIZED", isMaximized() ? 1L : 0L);
  profile.addOrReplaceElementWithKey("MINIMIZED", isMinimized() ? 1L : 0L);
  profile.addOrReplaceElementWithKey("Type", m_type);
  profile.addOrReplaceElementWithKey("PosAndSize", zor::ui::rectangleText(r));
  return profile.lastError() == 0 ? 1 : 0;
}

IString DesktopChildWindow::nameOfType(long type) {
  // The position is the type number less one, so 8 gives "Monitor". The numbers are saved under
  // "Type" and the names begin profile sections, so reordering would detach saved data.
  static const char* const names[] = {
      "H:",       "H:",           "User",         "Contributor", "C:",          "News",
      "NewsPage", "Monitor",      "TANDS",        "Chart",       "Gattung",     "Ticker",
      "ORBIPLOT", "SuchErgebnis", "StammWindow:", "Host",        "MarketDepth", "LimitWindow"};
  if (type >= 1 && type <= 18) return IString(names[type - 1]);
  std::fprintf(stderr, "DesktopChildWindow::nameOfType: unbekannter Typ.");
  return IString("unknown");
}

bool DesktopChildWindow::isDesktopPartAppName(const char* name) { return name && matches("WINDOW_*", name); }

IRectangle DesktopChildWindow::savedRectangle(DesktopFrameWindow* frame, const char* appName) {
  IRectangle upperLeft;
  bool found = false;
  // True only while no open window has this name; a second window of the same name gets the
  // default place.
  if (appName && frame->firstOpenedChildWithAppName(appName)) {
    try {
      Profile profile = frame->currentDesktopProfile();
      found = zor::ui::readRectangle(profile, appName, upperLeft);
    } catch (const IException&) {
      found = false;
    }
  }
  if (!found) upperLeft = zor::ui::defaultDocumentRect(frame->clientCanvas()->size());
  return frame->toLowerLeft(upperLeft);
}

void DesktopChildWindow::sizeToClient(long width, long height, long minWidth) {
  if (isMaximized()) return;
  long currentHeight = size().height();
  // The height can only shrink. It is capped again below, because the frame's borders are added to
  // it in between.
  long h = std::min(height, currentHeight);
  IRectangle frameRect = frameRectFor(IRectangle(IPoint(), ISize(width, h)));
  long newWidth = std::max(frameRect.width(), minWidth);
  long newHeight = std::min(frameRect.height(), currentHeight);
  long top = rect().top();
  // The origin is at the bottom, so keeping the top edge means moving the bottom: with top 400 and
  // a new height of 230, the bottom goes to 170.
  moveSizeTo(IRectangle(IPoint(rect().left(), top - newHeight), ISize(newWidth, newHeight)));
}

}  // namespace zor
