/// @file
/// Menus of a frame window: IMenuBar (the bar under the title), ISubmenu (the
/// items of one submenu, as a menu handler receives it) and their common
/// operations in IMenu.
///
/// Items have identifiers and texts; an item may hold a submenu; separators
/// are items too. deleteItem of an identifier that is in neither the menu nor
/// its submenus throws IException ("IMenu::deleteItem: no item %lu"), which
/// code that empties a menu item by item relies on.
///
/// Opening a submenu (clicking its item on the bar, clicking or hovering an
/// item with a submenu in an open one) sends the menu-showing event
/// (wmMenuShowing, parameter 1 = the item's identifier) to the frame first,
/// so menu handlers can change the submenu; choosing an item without a
/// submenu posts a command event (wmCommand, parameter 1 = its identifier) to
/// the frame; an item with a submenu sends none. The hovered item is
/// highlighted, items with a submenu show an arrow, a submenu taller than the
/// window shows in columns.
///
/// Keys, before the focus window gets them: F10 opens the first menu and
/// Alt+letter the bar item that starts with the letter; in an open menu Up
/// and Down move, Right opens the highlighted submenu (or the next menu),
/// Left closes a submenu (or opens the previous menu), Enter chooses, Escape
/// closes one level, F10 closes all.
/// Thread: the frame's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zor/gui/igeometry.h"
#include "zor/istring.h"

namespace zor {

class IFrameWindow;
class IWindow;

namespace gui::detail {
class MenuPopup;
struct MenuItem {
  unsigned long id = 0;
  std::string text;
  bool separator = false;
  bool hasSubmenu = false;
  std::vector<MenuItem> submenu;
};
}  // namespace gui::detail

class IMenu {
 public:
  virtual ~IMenu();
  /// Adds an item at the end of this menu or of the submenu of item intoSubmenuId.
  IMenu& addText(unsigned long itemId, const char* text, unsigned long intoSubmenuId = 0);
  IMenu& addSeparator(unsigned long itemId, unsigned long intoSubmenuId = 0);
  /// Gives the item a (so far empty) submenu.
  IMenu& addSubmenu(unsigned long itemId);
  IMenu& deleteItem(unsigned long itemId);
  IMenu& setItemText(unsigned long itemId, const char* text);
  IString itemText(unsigned long itemId) const;
  bool containsItem(unsigned long itemId) const;
  /// Identifiers of this menu's own items, in order.
  std::vector<unsigned long> itemIds() const;

 protected:
  IMenu& addItem(const zor::gui::detail::MenuItem& item, unsigned long intoSubmenuId);
  virtual std::vector<zor::gui::detail::MenuItem>& items() = 0;
  virtual const std::vector<zor::gui::detail::MenuItem>& items() const = 0;
  virtual void changed() {}
};

class IMenuBar : public IMenu {
 public:
  explicit IMenuBar(IFrameWindow* frame);
  ~IMenuBar() override;
  IFrameWindow* frame() const { return m_frame; }
  IWindow* window() const { return m_window; }
  /// Where an item shows, in the frame's coordinates: an item of the bar, or
  /// an item of the submenu that is open; empty when it is not shown.
  IRectangle itemRect(unsigned long itemId) const;
  /// Opens the submenu of an item (of the bar or of any submenu, with the
  /// submenus on the way) as clicks on them do; closes every open submenu.
  void openSubmenu(unsigned long itemId);
  void closeSubmenu();
  bool isSubmenuOpen() const;
  // The bar item whose submenu is open, or 0.
  unsigned long openBarItem() const;

  /// Layer internals.
  zor::gui::detail::MenuItem* findItem(unsigned long itemId);
  std::vector<zor::gui::detail::MenuItem>& barItems() { return m_items; }
  std::vector<zor::gui::detail::MenuPopup*> openPopups() const;
  // An item clicked or chosen by Enter: opens its submenu, or closes the
  // menus and posts its command.
  void activate(unsigned long itemId);
  // The pointer at a desktop point while a submenu is open (pressed: a click).
  void pointerAt(const IPoint& desktopPoint, bool pressed);
  // A key for the menus (zor/gui/imenu.h's keys); true when they took it.
  bool takeKey(int key, unsigned long keys);

 protected:
  std::vector<zor::gui::detail::MenuItem>& items() override { return m_items; }
  const std::vector<zor::gui::detail::MenuItem>& items() const override { return m_items; }
  void changed() override;

 private:
  bool openLevel(unsigned long itemId, std::size_t depth);
  void closeLevelsFrom(std::size_t depth);
  IFrameWindow* m_frame;
  std::shared_ptr<bool> m_frameAlive;
  IWindow* m_window;
  std::vector<zor::gui::detail::MenuItem> m_items;
};

class ISubmenu : public IMenu {
 public:
  ISubmenu(IMenuBar& menuBar, unsigned long itemId);
  unsigned long id() const { return m_itemId; }

 protected:
  std::vector<zor::gui::detail::MenuItem>& items() override;
  const std::vector<zor::gui::detail::MenuItem>& items() const override;
  void changed() override;

 private:
  IMenuBar& m_bar;
  unsigned long m_itemId;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IFrameWindow;
using zor::IMenu;
using zor::IMenuBar;
using zor::ISubmenu;
using zor::IWindow;
#endif
