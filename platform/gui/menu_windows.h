// The windows behind IMenuBar: the bar under a frame's title bar and the
// popups of open submenus, one per level (children of the frame's top-level
// window, in front of everything). The deepest popup holds the pointer and
// hands each mouse event to the popup (or the bar) under it:
//
// - hovering highlights an item; hovering an item with a submenu opens it
//   beside its popup, hovering another item closes deeper levels; hovering
//   another bar item while a menu is open opens that one;
// - a click on an item with a submenu opens it (no command), a click on
//   another item closes the menus and posts its command, a click outside
//   every menu closes them;
// - a submenu taller than the top-level window is laid out in columns.
//
// Keys (IMenuBar::takeKey, asked before the focus window gets a key): F10
// opens the first menu, Alt+letter the bar item that starts with it; while a
// menu is open Up and Down move in the deepest one, Right opens the
// highlighted item's submenu (or the next bar menu), Left closes the deepest
// level (or goes to the previous bar menu), Enter chooses, Escape closes one
// level. Internal.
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
  unsigned long itemAt(const IPoint& point) const;

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  IMenuBar* m_bar;
};

class MenuPopup : public IWindow {
 public:
  // The popup of the submenu of item submenuId, its upper-left corner at
  // `corner` (top-level coordinates) or, when it does not fit there, moved
  // to fit (beside `avoid` when it would cover it: the parent popup).
  MenuPopup(IWindow* topLevel, IMenuBar* bar, unsigned long submenuId, const IPoint& corner,
            const IRectangle& avoid);
  unsigned long submenuId() const { return m_submenuId; }
  IRectangle itemRect(unsigned long itemId) const;
  unsigned long itemAt(const IPoint& point) const;  // 0 on separators and outside
  unsigned long hotItem() const { return m_hot; }
  void setHotItem(unsigned long itemId);
  const std::vector<MenuItem>* items() const;
  // The next selectable item after (or before) the hot one, wrapping.
  unsigned long neighbour(int direction) const;

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  void layout(const IPoint& corner, const IRectangle& avoid);
  IMenuBar* m_bar;
  unsigned long m_submenuId;
  unsigned long m_hot = 0;
  long m_columnWidth = 60;
  long m_rowsPerColumn = 1;
};
}  // namespace zor::gui::detail
