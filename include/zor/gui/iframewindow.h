/// @file
/// IFrameWindow: a window with a border, a title bar, optional menu bar and a
/// client window.
///
/// Children: the title bar (identifier fidTitleBar 0x8003) shows the title and
/// the minimise, maximise/restore and close buttons; the menu bar (fidMenu)
/// when an IMenuBar is made for the frame; the client window set with
/// setClient fills the rest. Hiding the title bar gives its room to the client.
///
/// Style bits (style()/setStyle()): sizingBorder makes a 4-pixel border that
/// can be dragged to resize the frame (without it the border is 1 pixel);
/// removing and restoring the bit reformats the frame.
///
/// System commands (wmSystemCommand, parameter 1): scMinimize 0x8002,
/// scMaximize 0x8003, scRestore 0x8008, scClose. They come from the title-bar
/// buttons or from code (minimize(), maximize(), restore(), close() send
/// them), pass the frame's handlers first and are carried out by the frame's
/// default processing: maximise fills the parent (the screen for a top-level
/// frame), minimise shrinks the frame to its title bar at its upper-left
/// corner, restore returns to the restore rectangle, close sends wmClose,
/// whose default destroys the frame. A top-level frame under a window manager
/// that keeps these states (X11 with _NET_WM_STATE) asks the manager instead:
/// maximise and restore change its maximised state, minimise iconifies it,
/// restore of a minimised frame returns it to its state before; the frame
/// follows what the manager reports (also for changes the manager makes by
/// itself), and its geometry is the one the manager gives it. The restore rectangle is kept when the
/// frame is maximised or minimised from the normal state and can be set.
///
/// Dragging the title bar moves the frame, dragging the sizing border resizes
/// it (move and size events follow). Clicking in a frame activates it: it goes
/// to the front of its siblings and gets the activation event (13, parameter 1
/// = 1) while the frame that was active among those siblings gets it with 0.
#pragma once

#include "zor/gui/iresourceid.h"
#include "zor/gui/iwindow.h"

namespace zor {

class IMenuBar;

/// Style bits of a frame window (IFrameWindow::Style).
class IFrameStyle {
 public:
  constexpr explicit IFrameStyle(unsigned long bits = 0) : m_bits(bits) {}
  constexpr unsigned long asUnsignedLong() const { return m_bits; }
  constexpr IFrameStyle operator|(const IFrameStyle& other) const {
    return IFrameStyle(m_bits | other.m_bits);
  }
  constexpr IFrameStyle operator&(const IFrameStyle& other) const {
    return IFrameStyle(m_bits & other.m_bits);
  }
  constexpr IFrameStyle operator~() const { return IFrameStyle(~m_bits); }
  constexpr bool contains(const IFrameStyle& other) const { return (m_bits & other.m_bits) == other.m_bits; }

 private:
  unsigned long m_bits;
};

class IFrameWindow : public IWindow {
 public:
  using Style = IFrameStyle;
  static constexpr Style titleBar = Style(0x01);
  static constexpr Style systemMenu = Style(0x02);
  static constexpr Style minimizeButton = Style(0x04);
  static constexpr Style maximizeButton = Style(0x08);
  static constexpr Style sizingBorder = Style(0x10);
  static constexpr Style border = Style(0x20);
  static constexpr Style visible = Style(0x40);
  static Style defaultStyle() {
    return titleBar | systemMenu | minimizeButton | maximizeButton | sizingBorder;
  }

  static constexpr long titleBarHeight = 20;
  static constexpr long menuBarHeight = 20;

  IFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner,
               const IRectangle& rect = nextShellRect(), const Style& style = defaultStyle(),
               const char* title = nullptr);
  explicit IFrameWindow(const char* title, const IResourceId& id = IResourceId(),
                        const Style& style = defaultStyle());
  IFrameWindow(const Style& style, const IResourceId& id);
  ~IFrameWindow() override;

  bool isFrameWindow() const override { return true; }

  /// The platform's next default position for a new window (desktop
  /// coordinates): cascading from the upper-left of the screen, half its size.
  static IRectangle nextShellRect();

  IFrameWindow& setClient(IWindow* client);
  IWindow* client() const { return m_client; }
  IWindow* titleBarWindow() const { return m_titleBar; }
  IMenuBar* menuBar() const { return m_menuBar; }
  IFrameWindow& setTitleText(const char* text);
  IString titleText() const;
  // The title the title bar and the window manager show: the title text,
  // unless a subclass adds to it (an MDI frame adds its maximised document
  // window's title). titleShown() tells the frame it changed.
  virtual IString displayTitle() const { return titleText(); }
  void titleShown();
  IString text() const override { return titleText(); }
  IWindow& setText(const char* text) override {
    setTitleText(text);
    return *this;
  }

  IFrameWindow& minimize();
  IFrameWindow& maximize();
  IFrameWindow& restore();
  IFrameWindow& close();
  bool isMinimized() const { return m_state == minimized; }
  bool isMaximized() const { return m_state == maximized; }
  IRectangle restoreRect() const { return m_restoreRect; }
  IFrameWindow& setRestoreRect(const IRectangle& rect) {
    m_restoreRect = rect;
    return *this;
  }
  /// The frame whose client area is clientRect, and the reverse (parent coordinates).
  IRectangle frameRectFor(const IRectangle& clientRect) const;
  IRectangle clientRectFor(const IRectangle& frameRect) const;
  /// True when this frame is the active one among its sibling frames.
  bool isActiveFrame() const { return m_active; }

  IWindow& setStyle(unsigned long style) override;

  /// Layer internals.
  /// The state a window manager reports for this top-level frame.
  void followWindowManager(bool minimized, bool maximized);
  void formatFrame();
  void setMenuBar(IMenuBar* menuBar, IWindow* menuWindow);
  void activateFrame();
  IRectangle clientArea() const;  ///< in the frame's coordinates

 protected:
  bool defaultProcedure(IEvent& event) override;
  void sizeChanged(const ISize& oldSize) override;
  void childVisibilityChanged(IWindow& child) override;
  void childRemoved(IWindow& child) override;

 private:
  enum State { normal, minimized, maximized };
  void init(const char* title);
  long borderWidth() const;
  void systemCommandDefault(unsigned long command);
  bool askWindowManager(unsigned long command);
  void paintBorder(IGraphicContext& gc, const IRectangle& invalid);
  bool startBorderDrag(const IPoint& point);

  IWindow* m_titleBar = nullptr;       ///< null once it left the frame
  IWindow* m_ownedTitleBar = nullptr;  ///< the object, deleted with the frame
  IWindow* m_client = nullptr;
  IMenuBar* m_menuBar = nullptr;
  IWindow* m_menuWindow = nullptr;
  State m_state = normal;
  State m_stateBeforeMinimize = normal;
  IRectangle m_restoreRect;
  bool m_active = false;
  int m_dragEdges = 0;
  IPoint m_dragAnchor;
  IRectangle m_dragStart;
};

/// ITitle: the title of a frame window made of an object text, a view text
/// and a view number ("object - view:number"); setting any part sets the
/// frame's title text.
class ITitle {
 public:
  explicit ITitle(IFrameWindow* frame, const char* objectText = nullptr, const char* viewText = nullptr,
                  unsigned long viewNumber = 0);
  ITitle& setObjectText(const char* text);
  ITitle& setViewText(const char* text);
  ITitle& setViewNumber(unsigned long number);
  IString objectText() const { return m_object; }
  IString viewText() const { return m_view; }
  unsigned long viewNumber() const { return m_number; }
  IString text() const;

 private:
  void apply();
  IFrameWindow* m_frame;
  IString m_object;
  IString m_view;
  unsigned long m_number;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IFrameStyle;
using zor::IFrameWindow;
using zor::IMenuBar;
using zor::ITitle;
#endif
