/// @file
/// IWindow: a window of the layer. Every window has an identifier, a parent
/// (null or desktopWindow() for a top-level window) and an owner, both
/// changeable; a rectangle relative to its parent (origin at the parent's
/// lower-left corner, y upwards); children in front-to-back order; handlers;
/// a text, a font and a background colour.
///
/// Threads: a window belongs to the thread that created it, which runs its
/// event loop (zor/gui/ieventloop.h). Only sendEvent, postEvent and refresh
/// may be called from other threads: sendEvent waits until the window's thread
/// has handled the event and returns its result (a handler's exception is
/// thrown again in the sender), postEvent queues the event and returns at once.
/// Events for windows destroyed in the meantime are dropped (sendEvent then
/// returns 0). Everything else is called on the window's thread.
///
/// Painting: every top-level window is composed into one image (its own X
/// window under the X11 backend). Invalidated areas are repainted when the
/// window's thread has no other events: each window under them gets a paint
/// event clipped to its visible part (children and windows in front of it are
/// excluded); without a paint handler a window fills the area with its
/// background colour.
///
/// Lifetime: destroy() (or closing a frame) destroys the window: it gets the
/// destroy event (2), its children are destroyed, its handlers detached, and
/// it is no longer valid; the C++ object stays until deleted, unless it was
/// marked with setAutoDeleteObject, in which case the loop deletes it after
/// the current event. Deleting a valid window destroys it without a destroy
/// event to itself (its children still get theirs).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zor/gui/icolor.h"
#include "zor/gui/ievents.h"
#include "zor/gui/ifont.h"
#include "zor/gui/igeometry.h"
#include "zor/istring.h"

namespace zor {

class IHandler;

namespace gui::detail {
class ThreadLoop;
struct TopLevel;
}  // namespace gui::detail

class IWindow {
 public:
  enum RefreshType { paintAll, paintAllImmediate };

  IWindow(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
          bool visible = true);
  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;
  virtual ~IWindow();

  /// The screen: parent of every top-level window; never painted.
  static IWindow* desktopWindow();

  /// Identity and tree.
  unsigned long id() const { return m_id; }
  IWindow& setId(unsigned long id) {
    m_id = id;
    return *this;
  }
  IWindow* parent() const { return m_parent; }
  IWindow& setParent(IWindow* parent);
  IWindow* owner() const { return m_owner; }
  IWindow& setOwner(IWindow* owner) {
    m_owner = owner;
    return *this;
  }
  std::vector<IWindow*> children() const { return m_children; }  ///< front to back
  IWindow* childWithId(unsigned long id) const;
  bool isValid() const { return m_valid; }
  bool isTopLevel() const;
  virtual bool isFrameWindow() const { return false; }
  void destroy();
  IWindow& setAutoDeleteObject(bool on = true) {
    m_autoDelete = on;
    return *this;
  }
  bool autoDeleteObject() const { return m_autoDelete; }

  /// Geometry, relative to the parent.
  IPoint position() const { return m_rect.bottomLeft(); }
  ISize size() const { return m_rect.size(); }
  IRectangle rect() const { return m_rect; }
  IWindow& moveTo(const IPoint& position);
  IWindow& sizeTo(const ISize& size);
  virtual IWindow& moveSizeTo(const IRectangle& rect);
  IWindow& moveBy(const IPoint& delta) { return moveTo(position() + delta); }
  ISize minimumSize() const { return m_minimumSize; }
  IWindow& setMinimumSize(const ISize& size);
  /// A point in `from`'s coordinates expressed in `to`'s (null: the desktop).
  static IPoint mapPoint(const IPoint& point, const IWindow* from, const IWindow* to);

  /// Visibility, input state, z-order, focus.
  virtual IWindow& show(bool visible = true);
  IWindow& hide() { return show(false); }
  bool isVisible() const;                     ///< it and all its ancestors are shown
  bool isShown() const { return m_visible; }  ///< its own show/hide state
  IWindow& enable(bool on = true);
  IWindow& disable() { return enable(false); }
  bool isEnabled() const { return m_enabled; }
  IWindow& positionOnSiblings();      ///< to the front
  IWindow& positionBehindSiblings();  ///< to the back
  IWindow& setFocus();                ///< also activates the frame windows around it
  bool hasFocus() const;
  IWindow& capturePointer(bool capture = true);
  bool hasPointerCaptured() const;

  /// Text, colours, font, style bits.
  virtual IString text() const { return m_text; }
  virtual IWindow& setText(const char* text);
  IColor backgroundColor() const { return m_background; }
  IWindow& setBackgroundColor(const IColor& color);
  IFont font() const { return m_font; }
  IWindow& setFont(const IFont& font);
  unsigned long style() const { return m_style; }
  virtual IWindow& setStyle(unsigned long style);

  /// Painting and scrolling of pixels.
  IWindow& refresh(RefreshType type = paintAll);
  IWindow& refresh(const IRectangle& area, bool immediate = false);
  /// Moves the pixels of `area` by (horizontal, vertical) (positive: right and
  /// up) and invalidates the strip that was uncovered.
  IWindow& scroll(long horizontal, long vertical, const IRectangle& area);

  /// Events.
  IEventResult sendEvent(unsigned long eventId, const IEventParameter1& parameter1 = IEventData(),
                         const IEventParameter2& parameter2 = IEventData()) const;
  IEventResult sendEvent(IEvent& event) const;
  void postEvent(unsigned long eventId, const IEventParameter1& parameter1 = IEventData(),
                 const IEventParameter2& parameter2 = IEventData()) const;

  /// The mouse pointer, in desktop coordinates, and the shape shown.
  static IPoint pointerPosition();
  static void movePointerTo(const IPoint& desktopPoint);
  static ISystemPointerHandle::Identifier pointerShape();

  /// Layer internals (used by the event loop and the handlers).
  std::uint64_t handle() const { return m_handle; }
  bool dispatch(IEvent& event);
  zor::gui::detail::ThreadLoop& loop() const { return *m_loop; }
  zor::gui::detail::TopLevel* topLevelData() const { return m_topLevel.get(); }
  IWindow* topLevelWindow() const;
  IRectangle rectInTopLevel() const;  ///< this window's rectangle in its top-level window
  const std::shared_ptr<bool>& aliveToken() const { return m_alive; }

 protected:
  /// Processing of events no handler took; returns whether it handled it.
  virtual bool defaultProcedure(IEvent& event);
  /// Called after the window's size changed, before the size event is sent.
  virtual void sizeChanged(const ISize& oldSize);
  /// Called when a child is shown or hidden, and when it leaves this window
  /// (destroyed, deleted or given another parent).
  virtual void childVisibilityChanged(IWindow& child);
  virtual void childRemoved(IWindow& child);

 private:
  friend class IHandler;
  void attachHandler(IHandler* handler);
  void detachHandler(IHandler* handler);
  void detachFromParent();
  void attachToParent(IWindow* parent);
  void destroyPlatformWindow(bool notifySelf);
  void invalidateInParent();
  bool isOwnerThread() const;

  unsigned long m_id;
  IWindow* m_parent = nullptr;
  IWindow* m_owner;
  std::vector<IWindow*> m_children;
  std::vector<IHandler*> m_handlers;  ///< most recently attached last
  IRectangle m_rect;
  ISize m_minimumSize;
  bool m_visible;
  bool m_enabled = true;
  bool m_valid = true;
  bool m_autoDelete = false;
  bool m_isDesktop = false;
  IString m_text;
  IColor m_background = IColor::paleGray;
  IFont m_font;
  unsigned long m_style = 0;
  std::uint64_t m_handle;
  std::shared_ptr<zor::gui::detail::ThreadLoop> m_loop;
  std::unique_ptr<zor::gui::detail::TopLevel> m_topLevel;
  std::shared_ptr<bool> m_alive;

  struct DesktopTag {};
  explicit IWindow(DesktopTag);
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IHandler;
using zor::IWindow;
#endif
