// IMDIViewPort: the client window of an MDI frame. It holds the client canvas
// on which the document windows live, shows a horizontal and a vertical scroll
// bar only while some document window lies partly outside the visible area,
// scrolls by moving the document windows, and maximises a document window by
// putting it in the client canvas's place (grid cell column 1, row 1) until
// it is restored or minimised.
//
// Grid: cell (1, 1) holds the client canvas or the maximised document window;
// the horizontal bar (identifier 2) sits in cell (1, 2), the vertical bar
// (identifier 3) in cell (2, 1); a hidden bar is out of the grid and its row
// or column has size 0. The viewport is scroll and move handler of itself,
// resize handler of the client canvas, and activation, resize, move and
// command handler of every document window (attached by IMDIChildWindow).
// While the viewport moves windows itself its move handling is disabled, so
// that its own moves do not lay it out again from inside a layout.
//
// Thread: the frame window's; nothing here may be called from another one.
#pragma once

#include <memory>

#include "zor/gui/icanvas.h"
#include "zor/gui/ihandlers.h"
#include "zor/gui/iscrollbar.h"
#include "zor/ui/imdievents.h"

namespace zor {

class IMDIViewPort : public IMultiCellCanvas,
                     public IScrollHandler,
                     public IResizeHandler,
                     public ICommandHandler,
                     public IMoveHandler,
                     public IActivateHandler {
 public:
  IMDIViewPort(unsigned long id, IWindow* parent, IWindow* owner);
  ~IMDIViewPort() override;

  // Updates the scroll bars, then arranges the grid.
  void layout() override;
  // Shows, hides and sets the scroll bars from the document windows' places.
  virtual void setupScrollBars();

  ICanvas* clientCanvas() const { return m_client.get(); }
  IScrollBar* horizontalScrollBar() const { return m_horizontal.get(); }
  IScrollBar* verticalScrollBar() const { return m_vertical.get(); }

  // Attaches the viewport's activation, resize, move and command handlers to
  // a document window.
  void attachToDocumentWindow(IWindow* window);
  // Takes a maximised document window out of cell (1, 1), gives it back to
  // the client canvas as parent and owner, and puts the client canvas back
  // into the cell, shown. Returns the window taken out, or null when the
  // cell held the client canvas (or nothing).
  IWindow* releaseMaximizedWindow();
  // Moves every document window by `delta` without laying out in between.
  void moveDocumentWindows(const IPoint& delta);
  // False from the start of the viewport's destruction on, while its
  // document windows are still being destroyed.
  const std::shared_ptr<bool>& usableToken() const { return m_usable; }

 protected:
  bool moveScrollBox(IScrollEvent& event) override;
  bool systemCommand(ICommandEvent& event) override;
  bool windowResize(IResizeEvent& event) override;
  bool windowMove(IMoveEvent& event) override;
  bool windowActivate(IActivateEvent& event) override;

 private:
  void maximizeDocument(class IMDIChildWindow& window);
  void leaveMaximized(IMDIChildWindow& window, bool minimizing);
  void showBar(IScrollBar& bar, bool needed);

  std::shared_ptr<bool> m_usable = std::make_shared<bool>(true);
  std::unique_ptr<IScrollBar> m_horizontal;
  std::unique_ptr<IScrollBar> m_vertical;
  std::unique_ptr<ICanvas> m_client;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IMDIViewPort;
#endif
