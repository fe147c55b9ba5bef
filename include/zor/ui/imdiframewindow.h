// IMDIFrameWindow: the main window of a multiple-document application. Its
// client window is an IMDIViewPort whose client canvas holds the document
// windows (IMDIChildWindow). It arranges them (tile vertically, tile
// horizontally, tile as a grid, cascade) and keeps the window menu (submenu
// 10000) listing them, through its IMDIFrameWindowHandler.
//
// Eligible children of the arranging operations: the client canvas's
// children that are frame windows, shown and not minimised, front to back.
// Positions in the formulas are in the viewport's coordinates (origin lower
// left) and mapped into the client canvas.
//
// Thread: the one that created the frame.
#pragma once

#include <memory>
#include <vector>

#include "zor/gui/iframewindow.h"
#include "zor/gui/ihandlers.h"
#include "zor/ui/imdiviewport.h"

namespace zor {

class IMDIFrameWindow;

// Window menu and window-menu commands of an MDI frame.
class IMDIFrameWindowHandler : public IMenuHandler, public ICommandHandler {
 public:
  static constexpr unsigned long windowMenuId = 10000;
  static constexpr unsigned long firstWindowItemId = 10002;  // 10001 is the separator

  // Attaches the handler to the frame as menu handler and command handler.
  IMDIFrameWindowHandler& handleEventsFor(IMDIFrameWindow* frame);
  IHandler& handleEventsFor(IWindow* window) override;

 protected:
  bool menuShowing(IMenuEvent& event, ISubmenu& submenu) override;
  bool command(ICommandEvent& event) override;

 private:
  IMDIFrameWindow* m_frame = nullptr;
};

class IMDIFrameWindow : public IFrameWindow {
 public:
  IMDIFrameWindow(const char* title, const IResourceId& id, const IFrameWindow::Style& style);
  IMDIFrameWindow(const IFrameWindow::Style& style, const IResourceId& id);
  IMDIFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner, const IRectangle& rect);
  ~IMDIFrameWindow() override;

  IWindow& show(bool showIt = true) override;

  void tileVertically();
  void tileHorizontally();
  void tileTotally();
  void cascade();

  // Between lower-left and upper-left origin in the client canvas:
  // (x, y) becomes (x, client canvas height - y); its own inverse.
  IPoint toUpperLeft(const IPoint& point) const;
  IPoint toLowerLeft(const IPoint& point) const;
  IRectangle toUpperLeft(const IRectangle& rect) const;
  IRectangle toLowerLeft(const IRectangle& rect) const;

  // The document windows as the window menu lists them: a maximised one
  // first (it stands in the client canvas's place), then the client
  // canvas's children front to back.
  std::vector<IWindow*> documentWindows() const;

  IMDIViewPort* viewPort() const { return m_viewPort.get(); }

  // The frame's title, and while a document window is maximised (its own
  // title bar hidden) that window's title after it: "Frame - [Document]".
  IString displayTitle() const override;
  // The next document window (Ctrl+Tab, Ctrl+F6) or the previous one (with
  // Shift) becomes the active one; a maximised one's successor is maximised.
  void activateNextDocument(bool backwards);

  ICanvas* clientCanvas() const { return m_viewPort->clientCanvas(); }

 protected:
  // Ctrl+Tab, Ctrl+F6 and with Shift, from whatever window has the focus.
  bool defaultProcedure(IEvent& event) override;

 private:
  void init();
  // Puts the client canvas back into the viewport's cell when a maximised
  // window stands in its place.
  void restoreClientCanvas();
  std::vector<IFrameWindow*> eligibleChildren() const;
  // Places a child at (x, y) of the viewport with a size; a maximised child
  // gets it as restore rectangle (restoreSize) and is restored.
  void place(IFrameWindow* child, long x, long y, const ISize& size, const ISize& restoreSize);

  std::unique_ptr<IMDIViewPort> m_viewPort;
  IMDIFrameWindowHandler m_handler;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IMDIFrameWindow;
using zor::IMDIFrameWindowHandler;
#endif
