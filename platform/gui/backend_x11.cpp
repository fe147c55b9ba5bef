// The X11 backend: one Xlib connection per thread loop, one X window per
// top-level window showing its composed image, X input turned into the
// layer's input calls.
//
// Window-manager citizenship: the layer draws its windows' frames and title
// bars itself, so every top-level window asks the window manager for no
// decorations of its own (_MOTIF_WM_HINTS, understood by the common window
// managers); a window with an owner is a dialog transient for the owner's
// top-level window (WM_TRANSIENT_FOR, _NET_WM_WINDOW_TYPE_DIALOG), and modal
// (_NET_WM_STATE_MODAL) while the layer runs it so; the others are normal
// windows. Identity, icon and titles: x11_identity.h. WM_DELETE_WINDOW
// arrives as the close system command, as the title bar's close button
// sends it.
//
// Geometry and state: a window asks to be placed with static gravity, so
// the position the layer gives is where the window's own area goes, beside
// any decoration. Every ConfigureNotify (the last of a burst) is followed:
// the window's place on the root window and its size become the layer's,
// without a request back, so moves and resizes by the window manager (or
// anyone) are what the layer knows and no request and report chase each
// other. With a window manager that supports _NET_WM_STATE, a top-level
// frame's maximise, restore and minimise are asked of it (_NET_WM_STATE,
// iconify) and the frame follows the state it reports.
//
// The CLIPBOARD and PRIMARY selections are owned by an unmapped window of
// the backend's (x11_selections.h).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend.h"
#include "input.h"
#include "thread_loop.h"
#include "top_level.h"
#include "x11_identity.h"
#include "x11_selections.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/iwindow.h"
#include "zor/iexception.h"

namespace zor::gui::detail {
namespace {
// X counts the buttons left, middle, right, while the layer counts left, right, middle, so 2 and 3
// change places. The wheel's buttons (4 and up) give 0, which handle() drops.
int ourButton(unsigned int xButton) { return xButton == 1 ? 1 : xButton == 3 ? 2 : xButton == 2 ? 3 : 0; }

// Alt is taken to be Mod1, the usual mapping. X reports the state as it was just before the event.
unsigned long ourKeys(unsigned int state) {
  return ((state & ShiftMask) ? ksShift : 0UL) | ((state & ControlMask) ? ksCtrl : 0UL) |
         ((state & Mod1Mask) ? ksAlt : 0UL);
}

// Returns 0 for a key the layer has no code for, and handle() then delivers nothing. The keysym is
// tried before the text because Ctrl changes the text: Ctrl+C has the keysym 'c' but the text byte
// 3, and 'c' is what is returned.
int ourKey(KeySym sym, const char* text, int length) {
  switch (sym) {
    case XK_Up:
      return IKeyboardEvent::up;
    case XK_Down:
      return IKeyboardEvent::down;
    case XK_Left:
      return IKeyboardEvent::left;
    case XK_Right:
      return IKeyboardEvent::right;
    case XK_Page_Up:
      return IKeyboardEvent::pageUp;
    case XK_Page_Down:
      return IKeyboardEvent::pageDown;
    case XK_Home:
      return IKeyboardEvent::home;
    case XK_End:
      return IKeyboardEvent::end;
    case XK_Return:
    case XK_KP_Enter:
      return IKeyboardEvent::enter;
    case XK_Escape:
      return IKeyboardEvent::escape;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return IKeyboardEvent::tab;  // Shift+Tab is ISO_Left_Tab
    case XK_BackSpace:
      return IKeyboardEvent::backspace;
    case XK_Delete:
      return IKeyboardEvent::deleteKey;
    case XK_Insert:
      return IKeyboardEvent::insert;
    case XK_Menu:
      return IKeyboardEvent::menuKey;
    default:
      break;
  }
  // XK_F1 to XK_F12 are consecutive, so XK_F5 gives f1 + 4. The layer's codes must stay
  // consecutive too.
  if (sym >= XK_F1 && sym <= XK_F12) return IKeyboardEvent::f1 + static_cast<int>(sym - XK_F1);
  if (sym >= 0x20 && sym <= 0xff) return static_cast<int>(sym);  // Latin-1 keysyms are their characters
  // Catches keys whose keysym lies outside Latin-1 but which still type one character, such as the
  // keypad digits. The cast keeps bytes from 0x80 up from turning negative. Shift pressed alone
  // has no text and gives 0.
  return length == 1 ? static_cast<unsigned char>(text[0]) : 0;
}

class X11Backend : public Backend {
 public:
  explicit X11Backend(ThreadLoop& loop) : m_loop(loop) {
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) throw IException("X11Backend: cannot open the display");
    m_screen = DefaultScreen(m_display);
    // present() builds its images 24 bits deep. The display is closed by hand here because the
    // destructor does not run when a constructor throws.
    if (DefaultDepth(m_display, m_screen) < 24) {
      XCloseDisplay(m_display);
      throw IException("X11Backend: the display needs a depth of 24 bits");
    }
    m_root = RootWindow(m_display, m_screen);
    m_gc = DefaultGC(m_display, m_screen);
    m_deleteAtom = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    m_motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    m_windowType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
    m_normalType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    m_dialogType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    m_clipboardAtom = XInternAtom(m_display, "CLIPBOARD", False);
    m_wmState = XInternAtom(m_display, "_NET_WM_STATE", False);
    m_maxVert = XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    m_maxHorz = XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    m_hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    m_modalState = XInternAtom(m_display, "_NET_WM_STATE_MODAL", False);
    // Never mapped, it exists only to own selections. One by one is the smallest size X accepts.
    m_selectionWindow = XCreateSimpleWindow(m_display, m_root, 0, 0, 1, 1, 0, 0, 0);
    m_selections = std::make_unique<X11Selections>(m_display, m_selectionWindow);
    // Needs the atoms above. Both directions must be supported, since a maximise request names
    // both at once. The answer is taken once and kept for the backend's lifetime.
    m_managerKeepsState = managerSupports(m_maxVert) && managerSupports(m_maxHorz);
    // The identifiers are the indices into m_cursors, so a new shape needs a larger array and a
    // cursor created here, or setPointerShape() would read past the end.
    m_cursors[ISystemPointerHandle::arrow] = XCreateFontCursor(m_display, XC_left_ptr);
    m_cursors[ISystemPointerHandle::move] = XCreateFontCursor(m_display, XC_fleur);
    m_cursors[ISystemPointerHandle::sizeHorizontal] = XCreateFontCursor(m_display, XC_sb_h_double_arrow);
    m_cursors[ISystemPointerHandle::sizeVertical] = XCreateFontCursor(m_display, XC_sb_v_double_arrow);
  }

  // m_selections was given the display and the window, so it goes before either. Left to the
  // member's own destruction, it would go after the connection was closed.
  ~X11Backend() override {
    for (Cursor cursor : m_cursors) XFreeCursor(m_display, cursor);
    m_selections.reset();
    XDestroyWindow(m_display, m_selectionWindow);
    XCloseDisplay(m_display);
  }

  // Creates the window unmapped; visibilityChanged() maps it later. The type, hints and owner are
  // set before that, so the window manager finds them when it first sees the window.
  void attach(TopLevel& topLevel) override {
    IRectangle r = topLevel.window->rect();
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | StructureNotifyMask | PropertyChangeMask;
    attributes.background_pixel = BlackPixel(m_display, m_screen);
    // The layer's y grows upwards from the bottom of the screen, X's downwards from the top: on a
    // screen 1080 high, a top edge at 900 becomes y = 180. Width and height are at least 1 because
    // X refuses a window of size zero.
    Window window = XCreateWindow(
        m_display, m_root, static_cast<int>(r.left()), static_cast<int>(screenHeight() - r.top()),
        static_cast<unsigned>(std::max(1L, r.width())), static_cast<unsigned>(std::max(1L, r.height())), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
    XSetWMProtocols(m_display, window, &m_deleteAtom, 1);
    XSizeHints hints{};
    // USPosition and USSize present the place and size as the user's choice, which window managers
    // generally respect more than a program's.
    hints.flags = USPosition | USSize | PWinGravity;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(m_display, window, &hints);
    setWindowIdentity(m_display, window);
    Atom type = m_normalType;
    IWindow* owner = topLevel.window->owner() ? topLevel.window->owner()->topLevelWindow() : nullptr;
    // The link is made only if the owner's top-level window is another one and already has its X
    // window; otherwise this one stays a normal window.
    if (owner && owner != topLevel.window && owner->topLevelData() && owner->topLevelData()->native) {
      XSetTransientForHint(m_display, window, owner->topLevelData()->native);
      type = m_dialogType;
    }
    // flags: decorations given; functions, decorations, input mode, status.
    long motif[5] = {2, 0, 0, 0, 0};
    // Xlib takes items of format 32 as an array of long, even where long has 64 bits, hence the
    // type of motif.
    XChangeProperty(m_display, window, m_motifHints, m_motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    XChangeProperty(m_display, window, m_windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    XDefineCursor(m_display, window, m_cursors[ISystemPointerHandle::arrow]);
    topLevel.native = window;
    // From here on handle() finds the window. The pointer is borrowed, so detach() must run before
    // the TopLevel goes away.
    m_windows[window] = &topLevel;
  }

  void detach(TopLevel& topLevel) override {
    // Events for this window may still be queued. With the entry gone, handle() finds no match and
    // drops them instead of using a dead TopLevel.
    m_windows.erase(topLevel.native);
    XDestroyWindow(m_display, topLevel.native);
    topLevel.native = 0;
  }

  void geometryChanged(TopLevel& topLevel, const IRectangle& r) override {
    // Set while followGeometry() passes on a change the server already made. Sending it back would
    // start the chain of request and report again.
    if (topLevel.followingNative) return;
    XMoveResizeWindow(
        m_display, topLevel.native, static_cast<int>(r.left()), static_cast<int>(screenHeight() - r.top()),
        static_cast<unsigned>(std::max(1L, r.width())), static_cast<unsigned>(std::max(1L, r.height())));
  }

  // nativeVisible records what the layer asked for, without waiting for the server. present() and
  // requestFrameState() go by it.
  void visibilityChanged(TopLevel& topLevel, bool visible) override {
    topLevel.nativeVisible = visible;
    if (visible)
      XMapRaised(m_display, topLevel.native);
    else
      XUnmapWindow(m_display, topLevel.native);
  }

  void titleChanged(TopLevel& topLevel, const char* title) override {
    setWindowTitle(m_display, topLevel.native, title);
  }

  void raise(TopLevel& topLevel) override { XRaiseWindow(m_display, topLevel.native); }

  // Wraps the surface's own pixels in an XImage without copying them and sends only the given
  // area. Does nothing without a surface or while the window is hidden.
  void present(TopLevel& topLevel, const IRectangle& area) override {
    if (!topLevel.surface || !topLevel.nativeVisible) return;
    // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(topLevel.surface);
    XImage* image =
        XCreateImage(m_display, DefaultVisual(m_display, m_screen), 24, ZPixmap, 0,
                     reinterpret_cast<char*>(cairo_image_surface_get_data(topLevel.surface)),
                     static_cast<unsigned>(topLevel.width), static_cast<unsigned>(topLevel.height), 32,
                     cairo_image_surface_get_stride(topLevel.surface));
    int x = static_cast<int>(area.left());
    // Turns the area's top edge into a row counted from the top: in a window 300 high, a top edge
    // at 300 is row 0 and one at 100 is row 200. The image covers the whole window, so source and
    // destination are the same point.
    int y = static_cast<int>(topLevel.height - area.top());
    XPutImage(m_display, topLevel.native, m_gc, image, x, y, x, y, static_cast<unsigned>(area.width()),
              static_cast<unsigned>(area.height()));
    // XDestroyImage would otherwise free the pixels along with the image structure.
    image->data = nullptr;  // the pixels belong to Cairo
    XDestroyImage(image);
  }

  void setPointerShape(ISystemPointerHandle::Identifier shape) override {
    // Spares the server a request per window when the shape has not changed.
    if (shape == recordedPointerShape()) return;
    recordPointerShape(shape);
    // X keeps a cursor per window, so each top-level window is told.
    for (const auto& entry : m_windows) XDefineCursor(m_display, entry.first, m_cursors[shape]);
  }

  IPoint pointerPosition() override {
    Window root, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned int mask;
    XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &x, &y, &mask);
    // A pointer position is a pixel, not an edge, hence the 1: on a screen 1080 high, row 0 is y =
    // 1079 and row 1079 is y = 0. movePointer() does the reverse.
    return IPoint(rootX, screenHeight() - 1 - rootY);
  }

  void movePointer(const IPoint& p) override {
    XWarpPointer(m_display, None, m_root, 0, 0, 0, 0, static_cast<int>(p.x()),
                 static_cast<int>(screenHeight() - 1 - p.y()));
    // Xlib only buffers the warp; the flush sends it at once.
    XFlush(m_display);
  }

  bool offerSelection(Selection which, const std::string& text) override {
    return m_selections->offer(which == Selection::clipboard ? m_clipboardAtom : XA_PRIMARY, text);
  }

  bool windowManagerKeepsFrameState() override { return m_managerKeepsState; }

  // Only asks. The frame's own state changes when the window manager reports back and handle()
  // calls followState().
  void requestFrameState(TopLevel& topLevel, FrameRequest request) override {
    Window window = topLevel.native;
    switch (request) {
      case FrameRequest::maximize:
      case FrameRequest::unmaximize:
        changeState(topLevel, request == FrameRequest::maximize, m_maxVert, m_maxHorz);
        break;
      case FrameRequest::iconify:
        if (topLevel.nativeVisible) XIconifyWindow(m_display, window, m_screen);
        break;
      case FrameRequest::deiconify:
        // Mapping brings an iconified window back. The check keeps this from showing a window the
        // layer has hidden.
        if (topLevel.nativeVisible) XMapRaised(m_display, window);
        break;
    }
    XFlush(m_display);
  }

  void setModal(TopLevel& topLevel, bool modal) override {
    topLevel.modal = modal;
    changeState(topLevel, modal, m_modalState, None);
  }

  // Lets the thread loop wait for input. Xlib may already have read events into its own queue,
  // where the descriptor no longer shows them, so hasPendingEvents() has to be asked as well.
  int fileDescriptor() const override { return ConnectionNumber(m_display); }
  void flush() override { XFlush(m_display); }
  bool hasPendingEvents() override { return XPending(m_display) > 0; }

  bool pumpEvents() override {
    bool any = false;
    // XNextEvent blocks on an empty queue, so XPending is asked before each call. Events that
    // arrive during handling are taken in the same run.
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      any = true;
      handle(event);
    }
    return any;
  }

 private:
  long screenHeight() const { return DisplayHeight(m_display, m_screen); }

  // Whether the running window manager (if any) says it supports an atom.
  bool managerSupports(Atom atom) {
    Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    // A window manager following the convention names a window of its own in this root property.
    // Without one, the list of supported atoms is not consulted.
    std::vector<unsigned long> manager = property(m_root, check, XA_WINDOW);
    if (manager.empty()) return false;
    Atom supported = XInternAtom(m_display, "_NET_SUPPORTED", False);
    for (unsigned long value : property(m_root, supported, XA_ATOM))
      if (value == atom) return true;
    return false;
  }

  // Reads up to 1024 values of a 32-bit property. A property that is absent, of another type or of
  // another format gives an empty vector, so callers need no error case.
  std::vector<unsigned long> property(Window window, Atom name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(m_display, window, name, 0, 1024, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      if (format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + items);
      }
      // Xlib allocates the buffer even when there are no items, so it is freed whatever the
      // format.
      XFree(data);
    }
    return values;
  }

  // Adds or removes states: on a mapped window by asking the window
  // manager, on one not yet mapped by setting the property it reads then.
  void changeState(TopLevel& topLevel, bool add, Atom first, Atom second) {
    Window window = topLevel.native;
    XWindowAttributes attributes;
    bool mapped = XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state != IsUnmapped;
    if (mapped) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = m_wmState;
      event.xclient.format = 32;
      // 1 adds and 0 removes. One message carries up to two states, so both maximise directions
      // change together; None as the second means there is just one.
      event.xclient.data.l[0] = add ? 1 : 0;
      event.xclient.data.l[1] = static_cast<long>(first);
      event.xclient.data.l[2] = static_cast<long>(second);
      event.xclient.data.l[3] = 1;  // a normal application
      // Sent to the root window with the substructure masks, which is how the message reaches the
      // window manager rather than this window.
      XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
      return;
    }
    std::vector<unsigned long> states = property(window, m_wmState, XA_ATOM);
    // Taking the states out first serves removal and also prevents duplicates: adding vert and
    // horz to {vert, modal} gives {modal, vert, horz}. Unrelated states stay.
    std::erase_if(states, [&](unsigned long a) { return a == first || (second != None && a == second); });
    if (add) {
      states.push_back(first);
      if (second != None) states.push_back(second);
    }
    XChangeProperty(m_display, window, m_wmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
  }

  // The window's place and size as the server has them, made the layer's.
  void followGeometry(TopLevel& topLevel, XConfigureEvent& configure) {
    XEvent next;
    // Only the newest report counts, so later ones for this window are taken out of the queue and
    // overwrite the caller's event.
    while (XCheckTypedWindowEvent(m_display, configure.window, ConfigureNotify, &next))
      configure = next.xconfigure;
    int rootX = 0, rootY = 0;
    Window child = 0;
    // The event's own position is relative to the parent, which may be a window manager's frame,
    // so the window's origin is translated to the root window.
    XTranslateCoordinates(m_display, configure.window, m_root, 0, 0, &rootX, &rootY, &child);
    IWindow* window = topLevel.window;
    long top = screenHeight() - rootY;
    // The order is left, bottom, right, top. On a screen 1080 high, rootY 100 and height 300 give
    // a top of 980 and a bottom of 680.
    IRectangle now(rootX, top - configure.height, rootX + configure.width, top);
    // Reports of the layer's own requests usually end here, as the rectangle already agrees.
    if (now == window->rect()) return;
    topLevel.followingNative = true;
    // moveSizeTo() can run code that destroys the window or replaces its TopLevel. The token is
    // held separately from the window and tested first, so neither is touched unless both are
    // still in place.
    std::shared_ptr<bool> alive = window->aliveToken();
    window->moveSizeTo(now);
    if (*alive && window->topLevelData() == &topLevel) topLevel.followingNative = false;
  }

  void followState(TopLevel& topLevel) {
    auto* frame = dynamic_cast<IFrameWindow*>(topLevel.window);
    if (frame == nullptr || !m_managerKeepsState) return;
    bool vert = false, horz = false, hidden = false;
    for (unsigned long atom : property(topLevel.native, m_wmState, XA_ATOM)) {
      vert = vert || atom == m_maxVert;
      horz = horz || atom == m_maxHorz;
      hidden = hidden || atom == m_hidden;
    }
    // Maximised means both directions; a window stretched in just one counts as not maximised. A
    // missing property reads as neither hidden nor maximised.
    frame->followWindowManager(hidden, vert && horz);
  }

  // Delivering input may run code that destroys the window, so nothing after a delivery uses
  // topLevel or window. Keep it so when adding cases.
  void handle(XEvent& event) {
    // Selection traffic belongs to the backend's unmapped window, which is not in m_windows, so it
    // has to be offered here before the lookup.
    if (m_selections->handle(event)) return;
    auto it = m_windows.find(event.xany.window);
    if (it == m_windows.end()) return;
    TopLevel& topLevel = *it->second;
    IWindow* window = topLevel.window;
    // Pixel to pixel, like pointerPosition(): in a window 300 high, row 0 becomes y = 299.
    auto point = [&topLevel](int x, int y) { return IPoint(x, topLevel.height - 1 - y); };
    switch (event.type) {
      case Expose:
        // Here edges are converted, so no 1 is subtracted: height 300, y 20 and an exposed height
        // of 50 give a lower edge at 230 and an upper one at 280. The area is only marked, not
        // drawn.
        topLevel.markUnpresented(
            IRectangle(IPoint(event.xexpose.x, topLevel.height - event.xexpose.y - event.xexpose.height),
                       ISize(event.xexpose.width, event.xexpose.height)));
        break;
      case ButtonPress:
      case ButtonRelease: {
        int button = ourButton(event.xbutton.button);
        if (button != 0)
          deliverMouseButton(window, point(event.xbutton.x, event.xbutton.y), button,
                             event.type == ButtonPress, ourKeys(event.xbutton.state));
        break;
      }
      case MotionNotify: {
        // Moves that piled up while the layer was busy are reduced to the latest, so slow handling
        // does not make the pointer lag behind.
        XEvent next;
        while (XCheckTypedWindowEvent(m_display, event.xmotion.window, MotionNotify, &next)) event = next;
        deliverMouseMove(window, point(event.xmotion.x, event.xmotion.y), ourKeys(event.xmotion.state));
        break;
      }
      case KeyPress: {
        char text[8] = {};
        KeySym sym = NoSymbol;
        int length = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
        int key = ourKey(sym, text, length);
        if (key == 0) break;
        // X knows only top-level windows. The key goes to the layer's focus window if that lies
        // inside this one, otherwise to the top-level window itself.
        IWindow* target = m_loop.focus && m_loop.focus->topLevelWindow() == window ? m_loop.focus : window;
        deliverKey(target, key, ourKeys(event.xkey.state));
        break;
      }
      case ConfigureNotify:
        followGeometry(topLevel, event.xconfigure);
        break;
      case PropertyNotify:
        // This is where the window manager's answer to a state request arrives, as do changes it
        // makes unasked.
        if (event.xproperty.atom == m_wmState) followState(topLevel);
        break;
      case ClientMessage:
        // In a window manager protocol message the first data item is the protocol's atom.
        if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteAtom)
          window->postEvent(wmSystemCommand, static_cast<unsigned long>(scClose));
        break;
      default:
        break;
    }
  }

  ThreadLoop& m_loop;
  Display* m_display;
  int m_screen;
  Window m_root;
  // The screen's default context belongs to Xlib, so the destructor does not free it.
  GC m_gc;
  Atom m_deleteAtom;
  Atom m_motifHints;
  Atom m_windowType;
  Atom m_normalType;
  Atom m_dialogType;
  Atom m_clipboardAtom;
  Atom m_wmState, m_maxVert, m_maxHorz, m_hidden, m_modalState;
  Window m_selectionWindow;
  std::unique_ptr<X11Selections> m_selections;
  bool m_managerKeepsState = false;
  Cursor m_cursors[4];
  // Holds exactly the windows between attach() and detach(); the TopLevel objects are not owned.
  std::unordered_map<Window, TopLevel*> m_windows;
};
}  // namespace

std::unique_ptr<Backend> makeX11Backend(ThreadLoop& loop) { return std::make_unique<X11Backend>(loop); }
}  // namespace zor::gui::detail
