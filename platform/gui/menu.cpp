// IMenu, IMenuBar and ISubmenu: the item tree and its operations.
#include <algorithm>

#include "menu_windows.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/imenu.h"
#include "zor/iexception.h"

namespace zor {

using zor::gui::detail::MenuItem;

namespace {
// The item with this identifier in a tree, and the list that holds it.
MenuItem* find(std::vector<MenuItem>& items, unsigned long id, std::vector<MenuItem>** holder = nullptr) {
  for (MenuItem& item : items) {
    if (item.id == id) {
      if (holder) *holder = &items;
      return &item;
    }
    if (MenuItem* inner = find(item.submenu, id, holder)) return inner;
  }
  return nullptr;
}

// Keeps the open popup so that it can be closed when the menu bar goes.
struct OpenPopup {
  IMenuBar* bar = nullptr;
  zor::gui::detail::MenuPopup* popup = nullptr;
  std::shared_ptr<bool> alive;
};
thread_local OpenPopup t_open;
}  // namespace

IMenu::~IMenu() = default;

IMenu& IMenu::addItem(const MenuItem& item, unsigned long intoSubmenuId) {
  std::vector<MenuItem>* target = &items();
  if (intoSubmenuId != 0) {
    MenuItem* holder = find(items(), intoSubmenuId);
    if (holder == nullptr) throw IException("IMenu: no such submenu");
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
  MenuItem* item = find(const_cast<IMenu*>(this)->items(), itemId);
  if (item == nullptr) throw IException("IMenu::itemText: no such item");
  return IString(item->text);
}

bool IMenu::containsItem(unsigned long itemId) const {
  return find(const_cast<IMenu*>(this)->items(), itemId) != nullptr;
}

std::vector<unsigned long> IMenu::itemIds() const {
  std::vector<unsigned long> ids;
  for (const MenuItem& item : items()) ids.push_back(item.id);
  return ids;
}

IMenuBar::IMenuBar(IFrameWindow* frame) : m_frame(frame) {
  if (frame == nullptr) throw IException("IMenuBar: no frame window");
  m_window = new zor::gui::detail::MenuBarWindow(frame, this);
  m_frameAlive = frame->aliveToken();
  frame->setMenuBar(this, m_window);
}

IMenuBar::~IMenuBar() {
  closeSubmenu();
  if (*m_frameAlive && m_frame->isValid()) m_frame->setMenuBar(nullptr, nullptr);
  delete m_window;
}

MenuItem* IMenuBar::findItem(unsigned long itemId) { return find(m_items, itemId); }

void IMenuBar::changed() {
  m_window->refresh();
  if (t_open.bar == this && t_open.alive && *t_open.alive) t_open.popup->refresh();
}

bool IMenuBar::isSubmenuOpen() const { return t_open.bar == this && t_open.alive && *t_open.alive && t_open.popup->isValid(); }

void IMenuBar::openSubmenu(unsigned long itemId) {
  closeSubmenu();
  MenuItem* item = findItem(itemId);
  if (item == nullptr || !item->hasSubmenu || !m_frame->isValid()) return;
  std::shared_ptr<bool> alive = m_frame->aliveToken();
  m_frame->sendEvent(wmMenuShowing, itemId);
  if (!*alive || !m_frame->isValid() || findItem(itemId) == nullptr) return;
  IWindow* top = m_frame->topLevelWindow();
  auto* bar = static_cast<zor::gui::detail::MenuBarWindow*>(m_window);
  IRectangle r = bar->itemRect(itemId);
  IPoint topLeft = IWindow::mapPoint(IPoint(r.left(), r.bottom()), m_window, top);
  auto* popup = new zor::gui::detail::MenuPopup(top, this, itemId, topLeft);
  popup->setAutoDeleteObject();
  t_open = OpenPopup{this, popup, popup->aliveToken()};
}

void IMenuBar::closeSubmenu() {
  if (t_open.bar != this) return;
  OpenPopup open = t_open;
  t_open = OpenPopup{};
  if (open.alive && *open.alive) {
    if (open.popup->isValid()) open.popup->destroy();  // deleted by the loop afterwards
    else delete open.popup;
  }
}

IRectangle IMenuBar::itemRect(unsigned long itemId) const {
  auto* bar = static_cast<zor::gui::detail::MenuBarWindow*>(m_window);
  IRectangle r = bar->itemRect(itemId);
  const IWindow* from = m_window;
  if (r.isEmpty() && isSubmenuOpen()) {
    r = t_open.popup->itemRect(itemId);
    from = t_open.popup;
  }
  if (r.isEmpty()) return r;
  return r.movedTo(IWindow::mapPoint(r.bottomLeft(), from, m_frame));
}

ISubmenu::ISubmenu(IMenuBar& menuBar, unsigned long itemId) : m_bar(menuBar), m_itemId(itemId) {}

std::vector<MenuItem>& ISubmenu::items() {
  MenuItem* item = m_bar.findItem(m_itemId);
  if (item == nullptr) throw IException("ISubmenu: the submenu's item is gone");
  return item->submenu;
}

const std::vector<MenuItem>& ISubmenu::items() const { return const_cast<ISubmenu*>(this)->items(); }

void ISubmenu::changed() {
  if (MenuItem* item = m_bar.findItem(m_itemId)) item->hasSubmenu = true;
  m_bar.window()->refresh();
  if (t_open.bar == &m_bar && t_open.alive && *t_open.alive) t_open.popup->refresh();
}

}  // namespace zor
