// IMenu, IMenuBar and ISubmenu: the item tree and its operations.
#include <algorithm>
#include <cctype>

#include "menu_windows.h"
#include "zor/gui/ievents.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/imenu.h"
#include "zor/iexception.h"

namespace zor {

using zor::gui::detail::MenuItem;

namespace {
// The item with this identifier in a tree, and the list that holds it.
MenuItem* find(std::vector<MenuItem>& items, unsigned long id, std::vector<MenuItem>** holder = nullptr) {
  // Searches depth first, an item before its submenu, so with duplicate identifiers the first in
  // that order is found. The result points into a vector and is good only until the list holding
  // it, or a list above it, changes.
  for (MenuItem& item : items) {
    if (item.id == id) {
      if (holder) *holder = &items;
      return &item;
    }
    if (MenuItem* inner = find(item.submenu, id, holder)) return inner;
  }
  return nullptr;
}

// The open menus of the thread (one menu bar's at a time): the popups,
// from the bar's submenu down.
struct OpenLevel {
  zor::gui::detail::MenuPopup* popup = nullptr;
  std::shared_ptr<bool> alive;
  // The token must be tested before popup, which may already be deleted.
  bool usable() const { return alive && *alive && popup->isValid(); }
};
// levels[0] is the popup of a bar item, and each later level belongs to an item of the level
// before it. bar tells whose menus these are; the other methods compare it with this before they
// use the levels.
struct OpenMenus {
  IMenuBar* bar = nullptr;
  std::vector<OpenLevel> levels;
};
thread_local OpenMenus t_open;

// The chain of items from a bar item down to the item with this identifier.
bool pathTo(std::vector<MenuItem>& items, unsigned long id, std::vector<unsigned long>& path) {
  // For item 12 inside 11 inside bar item 10, the path becomes 10, 11, 12. A branch without the
  // item takes its own entry off again, so a failed search leaves the path as it was.
  for (MenuItem& item : items) {
    path.push_back(item.id);
    if (item.id == id || pathTo(item.submenu, id, path)) return true;
    path.pop_back();
  }
  return false;
}
}  // namespace

IMenu::~IMenu() = default;

IMenu& IMenu::addItem(const MenuItem& item, unsigned long intoSubmenuId) {
  std::vector<MenuItem>* target = &items();
  // Zero means this menu's own list, so an item with identifier 0 cannot be named as the submenu
  // to add to.
  if (intoSubmenuId != 0) {
    MenuItem* holder = find(items(), intoSubmenuId);
    if (holder == nullptr) throw IException("IMenu: no such submenu");
    // Adding into an item turns it into a submenu, so addSubmenu need not be called first.
    holder->hasSubmenu = true;
    target = &holder->submenu;
  }
  target->push_back(item);
  changed();
  return *this;
}

IMenu& IMenu::addText(unsigned long itemId, const char* text, unsigned long intoSubmenuId) {
  MenuItem item;
  item.id = itemId;
  item.text = text ? text : "";
  return addItem(item, intoSubmenuId);
}

IMenu& IMenu::addSeparator(unsigned long itemId, unsigned long intoSubmenuId) {
  MenuItem item;
  item.id = itemId;
  item.separator = true;
  return addItem(item, intoSubmenuId);
}

IMenu& IMenu::addSubmenu(unsigned long itemId) {
  MenuItem* item = find(items(), itemId);
  if (item == nullptr) throw IException("IMenu::addSubmenu: no such item");
  // The submenu may still be empty; the flag, not the number of entries, decides whether it can
  // open.
  item->hasSubmenu = true;
  changed();
  return *this;
}

IMenu& IMenu::deleteItem(unsigned long itemId) {
  std::vector<MenuItem>* holder = nullptr;
  MenuItem* item = find(items(), itemId, &holder);
  if (item == nullptr) {
    IString text = IString("IMenu::deleteItem: no item ") + IString(itemId);
    throw IException(text.c_str(), itemId);
  }
  // The difference of the pointers is the item's index in its list: an item in slot 2 is erased at
  // begin() + 2. Its whole submenu goes with it.
  holder->erase(holder->begin() + (item - holder->data()));
  changed();
  return *this;
}

IMenu& IMenu::setItemText(unsigned long itemId, const char* text) {
  MenuItem* item = find(items(), itemId);
  if (item == nullptr) throw IException("IMenu::setItemText: no such item");
  item->text = text ? text : "";
  changed();
  return *this;
}

IString IMenu::itemText(unsigned long itemId) const {
  // The cast is needed only because find takes a mutable tree; nothing is changed through it.
  MenuItem* item = find(const_cast<IMenu*>(this)->items(), itemId);
  if (item == nullptr) throw IException("IMenu::itemText: no such item");
  return IString(item->text);
}

bool IMenu::containsItem(unsigned long itemId) const {
  return find(const_cast<IMenu*>(this)->items(), itemId) != nullptr;
}

std::vector<unsigned long> IMenu::itemIds() const {
  std::vector<unsigned long> ids;
  // Only this menu's own level is listed, separators included; items in nested submenus are left
  // out.
  for (const MenuItem& item : items()) ids.push_back(item.id);
  return ids;
}

IMenuBar::IMenuBar(IFrameWindow* frame) : m_frame(frame) {
  // Checked before the bar window is created, since everything below needs the frame.
  if (frame == nullptr) throw IException("IMenuBar: no frame window");
  m_window = new zor::gui::detail::MenuBarWindow(frame, this);
  m_frameAlive = frame->aliveToken();
  frame->setMenuBar(this, m_window);
}

IMenuBar::~IMenuBar() {
  // The popups go first because they call back into this bar. The frame is then told to forget the
  // bar and its window, if it still exists, before the window is deleted.
  closeSubmenu();
  if (*m_frameAlive && m_frame->isValid()) m_frame->setMenuBar(nullptr, nullptr);
  delete m_window;
}

MenuItem* IMenuBar::findItem(unsigned long itemId) { return find(m_items, itemId); }

// The bar is repainted at every change, but the popups only when the open menus belong to this
// bar.
void IMenuBar::changed() {
  m_window->refresh();
  if (t_open.bar != this) return;
  for (const OpenLevel& level : t_open.levels)
    if (level.usable()) level.popup->refresh();
}

bool IMenuBar::isSubmenuOpen() const {
  return t_open.bar == this && !t_open.levels.empty() && t_open.levels[0].usable();
}

// Returns 0 when no menu of this bar is open.
unsigned long IMenuBar::openBarItem() const {
  return isSubmenuOpen() ? t_open.levels[0].popup->submenuId() : 0;
}

std::vector<zor::gui::detail::MenuPopup*> IMenuBar::openPopups() const {
  std::vector<zor::gui::detail::MenuPopup*> popups;
  if (t_open.bar != this) return popups;
  // Levels whose window is gone are left out, so the result can be shorter than t_open.levels.
  for (const OpenLevel& level : t_open.levels)
    if (level.usable()) popups.push_back(level.popup);
  return popups;
}

void IMenuBar::openSubmenu(unsigned long itemId) {
  std::vector<unsigned long> path;
  // An unknown identifier leaves the open menus as they are.
  if (!pathTo(m_items, itemId, path)) return;
  // Keep the levels already open along the way; open the rest.
  std::vector<zor::gui::detail::MenuPopup*> open = openPopups();
  // Counts the open popups that already match the path. With 10 and 11 open and a path of 10, 13,
  // one level is kept, the popup of 11 closes and 13 opens at depth 1.
  std::size_t keep = 0;
  while (keep < open.size() && keep < path.size() && open[keep]->submenuId() == path[keep]) ++keep;
  if (keep == 0)
    closeSubmenu();
  else
    closeLevelsFrom(keep);
  // Opening stops at the first item without a submenu, so naming a plain item shows the menus that
  // lead to it and nothing more.
  for (std::size_t depth = keep; depth < path.size(); ++depth)
    if (!openLevel(path[depth], depth)) return;
}

bool IMenuBar::openLevel(unsigned long itemId, std::size_t depth) {
  MenuItem* item = findItem(itemId);
  if (item == nullptr || !item->hasSubmenu || !m_frame->isValid()) return false;
  std::shared_ptr<bool> alive = m_frame->aliveToken();
  // Sent before the popup is built, so that a handler can still change the items that will be
  // shown.
  m_frame->sendEvent(wmMenuShowing, itemId);
  // The handler may have closed the frame or removed the item. The earlier item pointer may be
  // stale as well, so the item is looked up again and that pointer is not used below.
  if (!*alive || !m_frame->isValid() || findItem(itemId) == nullptr) return false;
  IWindow* top = m_frame->topLevelWindow();
  IPoint corner;
  IRectangle avoid;
  // Read after the event, because its handler may also have closed menus.
  std::vector<zor::gui::detail::MenuPopup*> open = openPopups();
  if (depth == 0) {
    auto* bar = static_cast<zor::gui::detail::MenuBarWindow*>(m_window);
    IRectangle r = bar->itemRect(itemId);
    // A bar menu hangs from the lower left corner of its bar item; y grows upwards.
    corner = IWindow::mapPoint(IPoint(r.left(), r.bottom()), m_window, top);
  } else {
    if (open.size() < depth) return false;
    zor::gui::detail::MenuPopup* parent = open[depth - 1];
    IRectangle r = parent->itemRect(itemId);
    // The extra 2 cancels the popup's upper margin: with the parent item's top at 100 the popup
    // starts at 102, and its first item is level with the parent item at 100.
    corner = IWindow::mapPoint(IPoint(r.right(), r.top() + 2), parent, top);
    // Lets layout place the popup on the other side of its parent when there is no room on the
    // right.
    avoid = parent->rect();
    parent->setHotItem(itemId);
  }
  auto* popup = new zor::gui::detail::MenuPopup(top, this, itemId, corner, avoid);
  popup->setAutoDeleteObject();
  // A thread has one set of open menus, so another bar's menus are closed before this bar takes
  // over the record.
  if (t_open.bar != this) {
    if (t_open.bar != nullptr) t_open.bar->closeSubmenu();
    t_open = OpenMenus{this, {}};
  }
  t_open.levels.push_back(OpenLevel{popup, popup->aliveToken()});
  // Repaints the bar so that it highlights the item whose menu has just opened.
  if (depth == 0) m_window->refresh();
  return true;
}

void IMenuBar::closeLevelsFrom(std::size_t depth) {
  if (t_open.bar != this) return;
  // Closes the deepest level first. Each one leaves the list before it is destroyed, so code that
  // runs during the destruction no longer finds it there.
  while (t_open.levels.size() > depth) {
    OpenLevel level = t_open.levels.back();
    t_open.levels.pop_back();
    // A dead token means the object is already gone and must not be touched. An object that
    // outlived its window gets no destroy(), so it is deleted here.
    if (level.alive && *level.alive) {
      if (level.popup->isValid())
        level.popup->destroy();  // deleted by the loop afterwards
      else
        delete level.popup;
    }
  }
  // The deepest popup that remains takes the pointer back, since it now has to receive the moves
  // and presses for the whole menu.
  if (!t_open.levels.empty() && t_open.levels.back().usable())
    t_open.levels.back().popup->capturePointer(true);
  if (depth == 0) {
    t_open = OpenMenus{};
    m_window->refresh();
  }
}

void IMenuBar::closeSubmenu() { closeLevelsFrom(0); }

void IMenuBar::activate(unsigned long itemId) {
  MenuItem* item = findItem(itemId);
  if (item == nullptr || item->separator) return;
  if (item->hasSubmenu) {
    // A bar item's second click closes its menu; an item with a submenu only opens it.
    if (openBarItem() == itemId && openPopups().size() == 1)
      closeSubmenu();
    else
      openSubmenu(itemId);
    return;
  }
  IFrameWindow* frame = m_frame;
  // The menus are gone before the command is posted, so its handler does not run with a popup
  // holding the pointer.
  closeSubmenu();
  frame->postEvent(wmCommand, itemId);
}

void IMenuBar::pointerAt(const IPoint& desktopPoint, bool pressed) {
  std::vector<zor::gui::detail::MenuPopup*> open = openPopups();
  // Goes from the deepest popup outwards, because a nested popup can overlap its parent.
  for (std::size_t depth = open.size(); depth-- > 0;) {
    zor::gui::detail::MenuPopup* popup = open[depth];
    IPoint p = IWindow::mapPoint(desktopPoint, nullptr, popup);
    if (!IRectangle(IPoint(), popup->size()).contains(p)) continue;
    unsigned long id = popup->itemAt(p);
    if (pressed) {
      // A press on a separator or the margin is swallowed and leaves the menu open.
      if (id != 0) activate(id);
      return;
    }
    popup->setHotItem(id);
    MenuItem* item = id ? findItem(id) : nullptr;
    // True when the next level already shows this item's submenu; hovering then leaves it alone
    // instead of closing or reopening it.
    bool childOpen = depth + 1 < open.size() && open[depth + 1]->submenuId() == id;
    if (item && item->hasSubmenu && !childOpen)
      openSubmenu(id);
    else if (!childOpen)
      closeLevelsFrom(depth + 1);
    return;
  }
  auto* bar = static_cast<zor::gui::detail::MenuBarWindow*>(m_window);
  unsigned long barItem = bar->itemAt(IWindow::mapPoint(desktopPoint, nullptr, m_window));
  if (pressed) {
    if (barItem != 0)
      activate(barItem);
    else
      closeSubmenu();
    return;
  }
  // With a menu open, moving along the bar switches to the next item's menu. An item without a
  // submenu leaves the current menu open.
  if (barItem != 0 && barItem != openBarItem()) {
    MenuItem* item = findItem(barItem);
    if (item && item->hasSubmenu) openSubmenu(barItem);
  }
}

// Returns true when the key is used up, which keeps it from the preview and from the focus window.
// With no menu open, only plain F10 and Alt with a matching character are taken.
bool IMenuBar::takeKey(int key, unsigned long keys) {
  bool alt = (keys & ksAlt) != 0;
  bool plain = (keys & (ksAlt | ksCtrl | ksShift)) == 0;
  std::vector<zor::gui::detail::MenuPopup*> open = openPopups();
  auto openable = [this](unsigned long id) {
    MenuItem* item = findItem(id);
    return item && item->hasSubmenu;
  };
  auto barNeighbour = [this](unsigned long from, int direction) {
    std::vector<unsigned long> ids;
    for (const MenuItem& item : m_items)
      if (!item.separator) ids.push_back(item.id);
    if (ids.empty()) return 0UL;
    auto at = static_cast<long>(std::find(ids.begin(), ids.end(), from) - ids.begin());
    auto n = static_cast<long>(ids.size());
    // The second modulo keeps the index from going negative: with three items, going left from 0
    // gives -1, then 2, the last item.
    return ids[static_cast<std::size_t>(((at + direction) % n + n) % n)];
  };
  auto openFirstItem = [this](unsigned long barItem) {
    openSubmenu(barItem);
    std::vector<zor::gui::detail::MenuPopup*> now = openPopups();
    // The list is empty when the bar item has no submenu or its opening was stopped. In a popup
    // without a hot item, neighbour(1) gives the first entry that is not a separator.
    if (!now.empty()) now.back()->setHotItem(now.back()->neighbour(1));
  };
  if (open.empty()) {
    if (key == IKeyboardEvent::f10 && plain) {
      for (const MenuItem& item : m_items)
        if (!item.separator && item.hasSubmenu) {
          openFirstItem(item.id);
          return true;
        }
      return false;
    }
    // The range leaves out the space and the codes from IKeyboardEvent::up onwards, so only
    // character keys are compared.
    if (alt && key < IKeyboardEvent::up && key > ' ') {
      for (const MenuItem& item : m_items) {
        if (item.separator || item.text.empty()) continue;
        // Compares the first character of the label without regard to case, so Alt+F finds "File".
        // The first match on the bar wins.
        if (std::tolower(static_cast<unsigned char>(item.text[0])) != std::tolower(key)) continue;
        if (item.hasSubmenu)
          openFirstItem(item.id);
        else
          activate(item.id);
        return true;
      }
    }
    return false;
  }
  zor::gui::detail::MenuPopup* deepest = open.back();
  unsigned long hot = deepest->hotItem();
  switch (key) {
    case IKeyboardEvent::escape:
      // Closes one level; with a single popup open this is closeLevelsFrom(0) and ends the menu.
      closeLevelsFrom(open.size() - 1);
      return true;
    case IKeyboardEvent::f10:
      closeSubmenu();
      return true;
    case IKeyboardEvent::up:
    case IKeyboardEvent::down:
      deepest->setHotItem(deepest->neighbour(key == IKeyboardEvent::down ? 1 : -1));
      return true;
    case IKeyboardEvent::right:
      // Right goes into the hot item's submenu if it has one, and otherwise moves to the next menu
      // on the bar.
      if (hot != 0 && openable(hot)) {
        openSubmenu(hot);
        std::vector<zor::gui::detail::MenuPopup*> now = openPopups();
        now.back()->setHotItem(now.back()->neighbour(1));
      } else {
        openFirstItem(barNeighbour(openBarItem(), 1));
      }
      return true;
    case IKeyboardEvent::left:
      // Left steps out of a nested popup; from the first level it moves to the previous menu on
      // the bar.
      if (open.size() > 1)
        closeLevelsFrom(open.size() - 1);
      else
        openFirstItem(barNeighbour(openBarItem(), -1));
      return true;
    case IKeyboardEvent::enter:
      if (hot != 0) {
        activate(hot);
        std::vector<zor::gui::detail::MenuPopup*> now = openPopups();
        // More popups than before means that a submenu has opened, and its first item becomes hot.
        // A plain item has closed all the menus by now, so the test fails.
        if (now.size() > open.size()) now.back()->setHotItem(now.back()->neighbour(1));
      }
      return true;
    default:
      return true;  // an open menu takes every key
  }
}

IRectangle IMenuBar::itemRect(unsigned long itemId) const {
  auto* bar = static_cast<zor::gui::detail::MenuBarWindow*>(m_window);
  IRectangle r = bar->itemRect(itemId);
  const IWindow* from = m_window;
  // The bar is tried first, then the open popups from the outermost in. An item that is not on
  // show gives an empty rectangle.
  for (zor::gui::detail::MenuPopup* popup : openPopups()) {
    if (!r.isEmpty()) break;
    r = popup->itemRect(itemId);
    from = popup;
  }
  if (r.isEmpty()) return r;
  // The rectangle was relative to the window it was found in; callers get it in the frame's
  // coordinates.
  return r.movedTo(IWindow::mapPoint(r.bottomLeft(), from, m_frame));
}

ISubmenu::ISubmenu(IMenuBar& menuBar, unsigned long itemId) : m_bar(menuBar), m_itemId(itemId) {}

std::vector<MenuItem>& ISubmenu::items() {
  // Looked up by identifier at each use, because a stored pointer would go stale when the lists
  // change.
  MenuItem* item = m_bar.findItem(m_itemId);
  if (item == nullptr) throw IException("ISubmenu: the submenu's item is gone");
  return item->submenu;
}

const std::vector<MenuItem>& ISubmenu::items() const { return const_cast<ISubmenu*>(this)->items(); }

void ISubmenu::changed() {
  // Adding through this object uses its own list, where addItem marks no parent item; without this
  // the item would not open.
  if (MenuItem* item = m_bar.findItem(m_itemId)) item->hasSubmenu = true;
  m_bar.window()->refresh();
  for (zor::gui::detail::MenuPopup* popup : m_bar.openPopups()) popup->refresh();
}

}  // namespace zor
