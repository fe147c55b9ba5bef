// DesktopFrameWindow: opening, loading, saving and closing a desktop, and
// the profiles of the desktop and of the settings.
#include <algorithm>
#include <cstdio>
#include <string>

#include "desktop_values.h"
#include "zor/iexception.h"
#include "zor/profile_store.h"
#include "zor/ui/desktopchildwindow.h"
#include "zor/ui/desktopframewindow.h"

namespace zor {

namespace {
// A saved main-window rectangle clamped to the screen: the size at most the
// screen's, the window wholly on it (a screen smaller than the one it was
// saved on, or a window the window manager let hang off the edge).
IRectangle onScreen(IRectangle r) {
  ISize screen = IWindow::desktopWindow()->size();
  // The size is cut first, so that the upper limits given to std::clamp below cannot be negative.
  // On a screen 1000 wide, a window 300 wide saved at left 900 moves to 700.
  r.sizeTo(ISize(std::min(r.width(), screen.width()), std::min(r.height(), screen.height())));
  r.moveTo(IPoint(std::clamp(r.left(), 0L, screen.width() - r.width()),
                  std::clamp(r.bottom(), 0L, screen.height() - r.height())));
  return r;
}

// The names are gathered before the callers act on them: saveInto deletes applications while going
// through the list, which would disturb a live cursor.
std::vector<IString> applicationNames(Profile& profile) {
  std::vector<IString> names;
  Profile::Cursor cursor(profile.iprofile());
  for (bool more = cursor.setToFirst(); more && cursor.isValid(); more = cursor.setToNext())
    names.push_back(profile.applicationOrKeyAt(cursor));
  return names;
}
}  // namespace

DesktopFrameWindow::DesktopFrameWindow(const IFrameWindow::Style& style, const IResourceId& id)
    : IMDIFrameWindow(style, id) {
  m_children.reserve(100);
}

// Children destroyed later see this flag in leaveDesktop and leave the dead frame alone.
DesktopFrameWindow::~DesktopFrameWindow() { *m_usable = false; }

void DesktopFrameWindow::addDesktopChild(DesktopChildWindow* child) { m_children.push_back(child); }

void DesktopFrameWindow::removeDesktopChild(DesktopChildWindow* child) {
  std::erase(m_children, child);
  // A child that goes away during loading must also leave this queue, or load would maximise a
  // destroyed window.
  std::erase(m_maximizeAfterLoading, child);
}

bool DesktopFrameWindow::maximizeAfterLoading(DesktopChildWindow* child) {
  // False tells the child's constructor to maximise itself at once.
  if (!m_loading) return false;
  m_maximizeAfterLoading.push_back(child);
  return true;
}

void DesktopFrameWindow::processCloseEvent() {
  // Closing a child can change m_children, so the loop runs over a copy and looks up each pointer
  // in the live list before using it.
  std::vector<DesktopChildWindow*> children = m_children;
  for (DesktopChildWindow* child : children)
    if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
      child->processCloseEvent();
}

bool DesktopFrameWindow::canClose() {
  return std::all_of(m_children.begin(), m_children.end(),
                     [](DesktopChildWindow* c) { return c->canClose(); });
}

Profile DesktopFrameWindow::settingsProfile() {
  return Profile((m_directoryPrefix + "settings.ini").c_str());
}

Profile DesktopFrameWindow::currentDesktopProfile() {
  // The order matters: during a save, document windows that ask for the current profile must get
  // the file being saved. Otherwise it is the open desktop's file, or the settings when no desktop
  // is open.
  if (!m_savingFile.isEmpty()) return Profile(m_savingFile.c_str());
  if (m_desktopFile.isEmpty()) return settingsProfile();
  return Profile(m_desktopFile.c_str());
}

Profile DesktopFrameWindow::profileWithDefaultAppForType(long type, IString suffix) {
  IString app = DesktopChildWindow::nameOfType(type) + suffix;
  Profile desktop = currentDesktopProfile();
  // The desktop's own section wins over the settings. Type 10 with suffix "1" looks for "Chart1";
  // the settings profile is returned with that name set even if it has no such section.
  if (desktop.containsApplication(app)) {
    desktop.setDefaultApplicationName(app);
    return desktop;
  }
  Profile settings = settingsProfile();
  settings.setDefaultApplicationName(app);
  return settings;
}

// Returns 1 when no open child has the name, and 0 when one has it or the name is null.
int DesktopFrameWindow::firstOpenedChildWithAppName(const char* name) {
  if (name == nullptr) return 0;
  for (DesktopChildWindow* child : m_children)
    if (child->appName() == name) return 0;
  return 1;
}

// Opens nothing here; load calls it for each WINDOW_ section with that section set as default and
// ignores the result.
int DesktopFrameWindow::openWindow(Profile*) { return 0; }

int DesktopFrameWindow::open(const char* fileName) {
  // The old windows close while m_desktopFile still names their desktop. The new name must be set
  // before load, because the new windows read their place through currentDesktopProfile.
  closeDesktop();
  m_desktopFile = IString(fileName);
  Profile profile(fileName);
  return load(&profile);
}

bool DesktopFrameWindow::readDesktopRect(Profile& profile, IRectangle& rect) {
  IRectangle saved;
  if (!zor::ui::readRectangle(profile, "DESKTOP", saved)) return false;
  rect = onScreen(saved);
  return true;
}

int DesktopFrameWindow::load(Profile* profile) {
  IRectangle saved;
  try {
    if (profile == nullptr || !readDesktopRect(*profile, saved))
      return 0;  // nothing readable: nothing changes
  } catch (const IException&) {
    return 0;
  }
  long savedMaximized = profile->getIntegerWithKey("MAXIMIZED", 0, "DESKTOP");
  // Maximising comes before setRestoreRect, so that the saved rectangle is set last as the place
  // to return to.
  if (savedMaximized && !isMaximized()) maximize();
  try {
    setRestoreRect(saved);
    if (!isMaximized() && rect() != saved) moveSizeTo(saved);
    // The frame was maximised but the saved desktop was not: restoring now lands on the rectangle
    // set above.
    if (isMaximized() && !savedMaximized) restore();
  } catch (const IException&) {
    // The window stays where it is; the document windows still open.
  }
  // From here until the loop ends, children that ask to be maximised are queued instead.
  m_loading = true;
  m_maximizeAfterLoading.clear();
  try {
    for (const IString& name : applicationNames(*profile)) {
      if (!name.startsWith("WINDOW_")) continue;
      std::fprintf(stderr, "Appname Cur: %s\n", name.c_str());
      profile->setDefaultApplicationName(name);
      openWindow(profile);
    }
  } catch (const IException& exception) {
    std::fprintf(stderr, "DesktopFrameWindow::load: Exc: %s\n", exception.text());
  }
  m_loading = false;
  std::vector<DesktopChildWindow*> pending;
  // Maximised only now that all windows are open, since showing a document window releases a
  // maximised one.
  pending.swap(m_maximizeAfterLoading);
  for (DesktopChildWindow* child : pending)
    if (child->isValid()) child->maximize();
  return 1;
}

// Applies only the main window's place and state; no document windows are opened or closed.
int DesktopFrameWindow::setDesktopSize(const char* fileName) {
  try {
    Profile profile(fileName);
    IRectangle saved;
    if (!readDesktopRect(profile, saved)) return 0;
    moveSizeTo(saved);
    if (profile.getIntegerWithKey("MAXIMIZED", 0, "DESKTOP")) maximize();
    return 1;
  } catch (const IException&) {
    return 0;
  }
}

void DesktopFrameWindow::closeDesktop() {
  std::vector<DesktopChildWindow*> children = m_children;
  for (DesktopChildWindow* child : children) {
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end() || !child->isValid())
      continue;
    // Without its name, a window that refuses to close no longer blocks the saved place of a
    // window with that name in the next desktop.
    child->setAppName(nullptr);
    // Sent as a system command so that systemCommand asks canClose first.
    child->sendEvent(wmSystemCommand, static_cast<unsigned long>(scClose));
  }
}

int DesktopFrameWindow::save(Profile* profile) {
  try {
    // All values of the save go into one batch and reach the file in one
    // durable replace, or not at all.
    std::string fileName = profile->iprofile().name().str();
    zor::ProfileBatch batch(fileName);
    Profile working(fileName.c_str());
    // Redirects currentDesktopProfile to the file being saved. It is cleared on both the normal
    // and the exception path, or later reads would keep going to this file.
    m_savingFile = IString(fileName);
    int result = 0;
    try {
      result = saveInto(working);
    } catch (...) {
      m_savingFile = IString();
      throw;
    }
    m_savingFile = IString();
    if (result) batch.commit();
    return result;
  } catch (const IException& exception) {
    std::fprintf(stderr, "DesktopFrameWindow::save: Exc: %s\n", exception.text());
    return 0;
  }
}

int DesktopFrameWindow::saveInto(Profile& profile) {
  if (profile.numberOfApplications() > 0) {
    for (const IString& name : applicationNames(profile)) {
      // Old window sections go, so windows closed since the last save do not come back;
      // applications of other names are kept.
      if (!DesktopChildWindow::isDesktopPartAppName(name) && name != "DESKTOP") continue;
      std::fprintf(stderr, "Appname delCur: %s\n", name.c_str());
      profile.deleteElementWithApplication(name);
    }
  }
  int childrenSaved = 1;
  long number = 0;
  std::vector<DesktopChildWindow*> children = m_children;
  for (DesktopChildWindow* child : children) {
    // Counted before the filter, so skipped windows leave gaps: with the second of three hidden,
    // WINDOW_1 and WINDOW_3 are written. load goes by the prefix and does not need a closed
    // sequence.
    ++number;
    if (!child->isDesktopMember() || !child->isValid() || !child->isShown()) continue;
    IString app = IString("WINDOW_") + IString(number);
    profile.setDefaultApplicationName(app);
    // One failed child makes the whole result 0, and save then does not commit the batch.
    if (!child->save(&profile)) childrenSaved = 0;
  }
  // The frame's rectangle is written without the change of origin that document windows get, and
  // load uses it the same way.
  IRectangle r = (isMaximized() || isMinimized()) ? restoreRect() : rect();
  profile.addOrReplaceElementWithKey("MAXIMIZED", isMaximized() ? 1L : 0L, "DESKTOP");
  profile.addOrReplaceElementWithKey("PosAndSize", zor::ui::rectangleText(r), "DESKTOP");
  return profile.lastError() == 0 && childrenSaved ? 1 : 0;
}

}  // namespace zor
