/// @file
/// IMDIChildWindow: a document window of an MDI frame. It lives on the frame's
/// client canvas (parent and owner) and can be moved, sized, minimised and
/// maximised inside the frame; maximising and restoring are carried out by the
/// frame's viewport (IMDIViewPort), which keeps the window's restore rectangle
/// and its sizing-border bit here while it is maximised.
///
/// The application owns the object (or marks it with setAutoDeleteObject so
/// that closing the window deletes it). Thread: the frame window's.
#pragma once

#include <memory>

#include "zor/gui/iframewindow.h"

namespace zor {

class IMDIFrameWindow;

class IMDIChildWindow : public IFrameWindow {
 public:
  IMDIChildWindow(const IResourceId& id, IMDIFrameWindow* frame);
  /// keepAsIs 0: the rectangle (client-canvas coordinates) is first pulled
  /// into the visible part of the client canvas.
  IMDIChildWindow(const IResourceId& id, IMDIFrameWindow* frame, const IRectangle& rect, int keepAsIs,
                  const IFrameWindow::Style& style, const char* title);
  ~IMDIChildWindow() override;

  /// Shows the window; showing it while another document window is maximised
  /// restores that one first.
  IWindow& show(bool showIt = true) override;
  IMDIFrameWindow* MDIParent() const { return m_frame; }
  /// True when this window is at the top of the z-order of its siblings.
  bool isActive() const;
  ITitle& title() { return m_title; }

  /// Kept by the viewport while the window is maximised: the rectangle to
  /// restore to (client-canvas coordinates) and whether the sizing border
  /// was on.
  IRectangle mdiRestoreRect() const { return m_restoreRect; }
  void setMdiRestoreRect(const IRectangle& rect) { m_restoreRect = rect; }
  bool hadSizingBorder() const { return m_hadSizingBorder; }
  void setHadSizingBorder(bool on) { m_hadSizingBorder = on; }

  /// The rectangle (client-canvas coordinates) cut and moved so that enough
  /// of it lies in the visible part of the client canvas.
  static IRectangle pulledIntoView(const IRectangle& rect, const IRectangle& visibleArea);

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  void attach();
  /// Puts the client canvas back into the viewport's cell when this window
  /// sits there, lays out the viewport; safe to call twice.
  void leaveViewport();

  IMDIFrameWindow* m_frame;
  std::shared_ptr<bool> m_viewportAlive;
  IRectangle m_restoreRect;
  bool m_hadSizingBorder = false;
  bool m_leftViewport = false;
  ITitle m_title;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IMDIChildWindow;
using zor::IMDIFrameWindow;
#endif
