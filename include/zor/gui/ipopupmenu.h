/// @file
/// IPopupMenu: a menu that opens at a point of a window, as a context menu on
/// the right mouse button does. The window layer draws it as a child of the
/// owner's top-level window, in front of everything, holding the pointer until
/// the next click: a click on an item closes it and posts a command event
/// (wmCommand, parameter 1 = the item's identifier) to the owner; a click
/// elsewhere closes it without a command. Its items are IMenu's; submenus are
/// not shown. Thread: the owner's.
#pragma once

#include <memory>
#include <vector>

#include "zor/gui/imenu.h"

namespace zor::gui::detail {
class PopupMenuWindow;
}

namespace zor {

class IPopupMenu : public IMenu {
 public:
  explicit IPopupMenu(IWindow* owner);
  ~IPopupMenu() override;
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  IWindow* owner() const { return m_owner; }
  /// Opens the menu with its top-left corner at a point of the owner (moved
  /// to stay inside the top-level window); an open one closes first.
  void show(const IPoint& at);
  void close();
  bool isShown() const;
  /// Where an item shows, in the owner's coordinates; empty when closed.
  IRectangle itemRect(unsigned long itemId) const;

 protected:
  std::vector<zor::gui::detail::MenuItem>& items() override { return m_items; }
  const std::vector<zor::gui::detail::MenuItem>& items() const override { return m_items; }
  void changed() override;

 private:
  friend class zor::gui::detail::PopupMenuWindow;
  IWindow* m_owner;
  std::shared_ptr<bool> m_ownerAlive;
  std::vector<zor::gui::detail::MenuItem> m_items;
  zor::gui::detail::PopupMenuWindow* m_window = nullptr;
  std::shared_ptr<bool> m_windowAlive;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IPopupMenu;
#endif
