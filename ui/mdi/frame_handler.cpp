// IMDIFrameWindowHandler: the window menu (submenu 10000) listing the
// document windows, items 10002, 10003, ... after a separator 10001, and the
// commands of those items, which bring a window to the front. A maximised
// window, which stands in the client canvas's place, is listed first.
#include "zor/gui/imenu.h"
#include "zor/iexception.h"
#include "zor/ui/imdiframewindow.h"

namespace zor {

IMDIFrameWindowHandler& IMDIFrameWindowHandler::handleEventsFor(IMDIFrameWindow* frame) {
  m_frame = frame;
  IMenuHandler::handleEventsFor(frame);
  ICommandHandler::handleEventsFor(frame);
  return *this;
}

IHandler& IMDIFrameWindowHandler::handleEventsFor(IWindow* window) {
  // Only an MDI frame has a window menu to keep.
  if (auto* frame = dynamic_cast<IMDIFrameWindow*>(window)) handleEventsFor(frame);
  return static_cast<IMenuHandler&>(*this);
}

bool IMDIFrameWindowHandler::menuShowing(IMenuEvent&, ISubmenu& submenu) {
  if (submenu.id() != windowMenuId || m_frame == nullptr) return false;
  // The platform's report of a missing item ends the emptying.
  for (unsigned long item = windowMenuId + 1;; ++item) {
    try {
      submenu.deleteItem(item);
    } catch (const IException&) {
      break;
    }
  }
  unsigned long item = firstWindowItemId;
  for (IWindow* child : m_frame->documentWindows()) {
    if (item == firstWindowItemId) submenu.addSeparator(windowMenuId + 1);
    submenu.addText(item++, child->text());
  }
  return true;
}

bool IMDIFrameWindowHandler::command(ICommandEvent& event) {
  unsigned long id = event.commandId();
  if (id <= windowMenuId || m_frame == nullptr) return false;
  unsigned long number = firstWindowItemId;
  for (IWindow* child : m_frame->documentWindows()) {
    if (number++ != id) continue;
    auto* frame = dynamic_cast<IFrameWindow*>(child);
    if (frame && frame->isMinimized()) frame->restore();
    child->setFocus();
    child->show();
    return true;
  }
  return false;
}

}  // namespace zor
