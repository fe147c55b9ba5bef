// Menus: the item tree, a missing item as an error, the menu-showing event
// before a submenu opens, and commands from chosen items.
#include "gui_fixture.h"
#include "zor/iexception.h"

namespace {
constexpr unsigned long kWindowMenu = 10000;

// Rebuilds the submenu 10000 as a window list: removes 10001, 10002, ...
// until the menu reports a missing item, then adds a separator and items.
class WindowMenu : public IMenuHandler {
 public:
  int showings = 0;
  int itemCount = 2;

 protected:
  bool menuShowing(IMenuEvent& event, ISubmenu& submenu) override {
    if (submenu.id() != kWindowMenu || event.menuItemId() != kWindowMenu) return false;
    ++showings;
    try {
      for (unsigned long id = 10001;; ++id) submenu.deleteItem(id);
    } catch (const IException&) {
    }
    submenu.addSeparator(10001);
    for (int i = 0; i < itemCount; ++i)
      submenu.addText(10002 + static_cast<unsigned long>(i), ("Fenster " + std::to_string(i + 1)).c_str());
    return true;
  }
};

class Commands : public ICommandHandler {
 public:
  std::vector<unsigned long> ids;

 protected:
  bool command(ICommandEvent& event) override {
    ids.push_back(event.commandId());
    return true;
  }
};
}  // namespace

class MenuTest : public GuiTest {};

TEST_F(MenuTest, ItemTreeAndMissingItems) {
  FrameWithCanvas f;
  IMenuBar bar(&f.frame);
  bar.addText(100, "Datei").addSubmenu(100).addText(101, "Öffnen", 100).addSeparator(102, 100);
  bar.addText(kWindowMenu, "Fenster").addSubmenu(kWindowMenu);
  EXPECT_EQ(bar.itemIds(), (std::vector<unsigned long>{100, kWindowMenu}));
  EXPECT_EQ(bar.itemText(101), "Öffnen");
  EXPECT_TRUE(bar.containsItem(102));
  bar.deleteItem(102);
  EXPECT_FALSE(bar.containsItem(102));
  EXPECT_THROW(bar.deleteItem(102), IException);
  ISubmenu file(bar, 100);
  EXPECT_EQ(file.itemIds(), std::vector<unsigned long>{101});
  EXPECT_THROW(file.deleteItem(kWindowMenu), IException);  // not in this submenu
  // The menu bar takes room from the client.
  EXPECT_EQ(f.canvas.rect().top(),
            f.frame.size().height() - 4 - IFrameWindow::titleBarHeight - IFrameWindow::menuBarHeight);
}

TEST_F(MenuTest, OpeningASubmenuAsksHandlersThenClickingAnItemSendsACommand) {
  FrameWithCanvas f;
  IMenuBar bar(&f.frame);
  bar.addText(100, "Datei").addText(kWindowMenu, "Fenster").addSubmenu(kWindowMenu);
  bar.addText(10001, "alt", kWindowMenu).addText(10002, "alt 2", kWindowMenu);
  WindowMenu windowMenu;
  windowMenu.handleEventsFor(&f.frame);
  Commands commands;
  commands.handleEventsFor(&f.frame);
  settle();
  zor::gui::mouseClick(&f.frame, bar.itemRect(kWindowMenu).center(), 1, false, false);
  EXPECT_EQ(windowMenu.showings, 1);
  EXPECT_TRUE(bar.isSubmenuOpen());
  EXPECT_EQ(ISubmenu(bar, kWindowMenu).itemIds(), (std::vector<unsigned long>{10001, 10002, 10003}));
  EXPECT_EQ(bar.itemText(10003), "Fenster 2");
  settle();
  IRectangle item = bar.itemRect(10003);
  ASSERT_FALSE(item.isEmpty());
  zor::gui::mouseClick(&f.frame, item.center(), 1, false, false);
  EXPECT_FALSE(bar.isSubmenuOpen());
  settle();
  EXPECT_EQ(commands.ids, std::vector<unsigned long>{10003});
  // A plain bar item sends its command at once; a click outside closes a submenu.
  zor::gui::mouseClick(&f.frame, bar.itemRect(100).center(), 1, false, false);
  settle();
  EXPECT_EQ(commands.ids, (std::vector<unsigned long>{10003, 100}));
  windowMenu.itemCount = 1;
  bar.openSubmenu(kWindowMenu);
  EXPECT_EQ(ISubmenu(bar, kWindowMenu).itemIds(), (std::vector<unsigned long>{10001, 10002}));
  zor::gui::mouseClick(&f.canvas, IPoint(5, 5), 1, false, false);
  EXPECT_FALSE(bar.isSubmenuOpen());
  settle();
  EXPECT_EQ(commands.ids.size(), 2U);
}
