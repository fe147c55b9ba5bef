// Backend: the narrow interface between the window layer and a display.
// Drawing is shared (every top-level window is composed into a Cairo image
// by the layer); a backend only shows those images, moves and titles native
// windows, reports the pointer and turns native input into the layer's input
// calls (input.h). One backend object per thread loop. Internal.
//
// Implementations: headless (no display; pointer kept in memory), X11
// (Xlib; one connection per thread, one X window per top-level window) and
// GTK 3 (X11 or Wayland through GDK; every window on the thread that opened
// the display, see backend_gtk.cpp).
#pragma once

#include <string>

#include <memory>

#include "zor/gui/ievents.h"
#include "zor/gui/igeometry.h"

namespace zor::gui::detail {
struct TopLevel;
class ThreadLoop;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void attach(TopLevel& topLevel) = 0;  // a native window for it
  virtual void detach(TopLevel& topLevel) = 0;
  virtual void geometryChanged(TopLevel& topLevel, const IRectangle& desktopRect) = 0;
  virtual void visibilityChanged(TopLevel& topLevel, bool visible) = 0;
  virtual void titleChanged(TopLevel& topLevel, const char* title) = 0;
  virtual void raise(TopLevel& topLevel) = 0;
  // Shows an area (surface coordinates, y-up) of the composed image.
  virtual void present(TopLevel& topLevel, const IRectangle& area) = 0;
  virtual void setPointerShape(ISystemPointerHandle::Identifier shape) = 0;
  virtual IPoint pointerPosition() = 0;  // desktop coordinates
  virtual void movePointer(const IPoint& desktopPoint) = 0;
  // A descriptor that becomes readable when native events arrive, or -1.
  virtual int fileDescriptor() const { return -1; }
  virtual void flush() {}
  virtual bool hasPendingEvents() { return false; }
  // Turns pending native events into input; returns whether there were any.
  virtual bool pumpEvents() { return false; }
  // For a backend with a main loop of its own: waits (at most the timeout,
  // -1 for ever) until its sources or the loop's descriptor are ready,
  // dispatches its ready sources and returns whether the loop's descriptor
  // is readable. The default leaves the wait to the loop, which polls
  // fileDescriptor().
  virtual bool waitAlongside(int /*loopDescriptor*/, int /*timeoutMilliseconds*/) { return false; }
  virtual bool waitsAlongside() const { return false; }
  // Offers the text to other programs as the clipboard or the primary
  // selection (zor/gui/iclipboard.h); false when the display refused it.
  enum class Selection { clipboard, primary };
  virtual bool offerSelection(Selection, const std::string&) { return true; }

  // Top-level frames: whether a window manager keeps their maximised and
  // minimised state (then the frame asks it and follows what it reports
  // through IFrameWindow::followWindowManager); the requests.
  enum class FrameRequest { maximize, unmaximize, iconify, deiconify };
  virtual bool windowManagerKeepsFrameState() { return false; }
  virtual void requestFrameState(TopLevel&, FrameRequest) {}
  // A dialog the layer runs modally, for the window manager.
  virtual void setModal(TopLevel&, bool) {}
  // Hands the button press going on to the window manager as a move
  // (edges 0) or a resize by the edges given; false when the backend
  // leaves moving and sizing to the layer.
  enum DragEdge { dragLeft = 1, dragRight = 2, dragBottom = 4, dragTop = 8 };
  virtual bool beginWindowDrag(TopLevel&, int /*edges*/) { return false; }
};

// Chosen once a process: ZOR_GUI_BACKEND=gtk|x11|headless when set;
// otherwise X11 when DISPLAY names a server that answers, GTK when only
// WAYLAND_DISPLAY is set, headless without either.
enum class BackendKind { unset, headless, x11, gtk };

// Fixes the backend kind on first use (see zor::gui::useHeadless).
BackendKind backendKind();
void forceHeadless(long screenWidth, long screenHeight);
ISize screenSize();
std::unique_ptr<Backend> makeBackend(ThreadLoop& loop);
std::unique_ptr<Backend> makeHeadlessBackend();
std::unique_ptr<Backend> makeX11Backend(ThreadLoop& loop);
std::unique_ptr<Backend> makeGtkBackend(ThreadLoop& loop);
// Opens GTK's display on the calling thread and reads the screen's size.
bool openGtkDisplay(ISize& screen);
// Kept by the layer for every backend: the pointer shape last set.
void recordPointerShape(ISystemPointerHandle::Identifier shape);
ISystemPointerHandle::Identifier recordedPointerShape();
}  // namespace zor::gui::detail
