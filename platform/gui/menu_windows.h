// The windows behind IMenuBar: the bar under a frame's title bar and the
// popup of an open submenu (a child of the frame's top-level window, in
// front of everything, holding the pointer until an item is chosen or the
// user clicks elsewhere). Internal.
#pragma once

#include <vector>

#include "zor/gui/imenu.h"
#include "zor/gui/iwindow.h"

namespace zor::gui::detail {
class MenuBarWindow : public IWindow {
public:
  MenuBarWindow(IFrameWindow* frame, IMenuBar* bar);
  // The item's rectangle in this window, empty when it is not on the bar.
  IRectangle itemRect(unsigned long itemId) const;

protected:
  bool defaultProcedure(IEvent& event) override;

private:
  IMenuBar* m_bar;
};

class MenuPopup : public IWindow {
public:
  MenuPopup(IWindow* topLevel, IMenuBar* bar, unsigned long submenuId, const IPoint& topLeft);
  unsigned long submenuId() const { return m_submenuId; }
  IRectangle itemRect(unsigned long itemId) const;

protected:
  bool defaultProcedure(IEvent& event) override;

private:
  const std::vector<MenuItem>* items() const;
  IMenuBar* m_bar;
  unsigned long m_submenuId;
};
}  // namespace zor::gui::detail
