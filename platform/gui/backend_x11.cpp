// The X11 backend: one Xlib connection per thread loop, one X window per
// top-level window showing its composed image, X input turned into the
// layer's input calls.
//
// Window-manager citizenship: the layer draws its windows' frames and title
// bars itself, so every top-level window asks the window manager for no
// decorations of its own (_MOTIF_WM_HINTS, understood by the common window
// managers) and says it is a normal window (_NET_WM_WINDOW_TYPE); the title
// goes out as UTF-8 (_NET_WM_NAME, _NET_WM_ICON_NAME) beside the legacy
// WM_NAME; WM_DELETE_WINDOW arrives as the close system command, as the
// title bar's close button sends it. The clipboard's text is offered as the
// CLIPBOARD selection, owned by an unmapped window of the backend's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "backend.h"
#include "input.h"
#include "thread_loop.h"
#include "top_level.h"
#include "zor/gui/iwindow.h"
#include "zor/iexception.h"

namespace zor::gui::detail {
namespace {
// Connects the layer's top-level windows to an X server in both directions. The layer's calls
// become Xlib requests on the window kept in TopLevel::native, while pumpEvents takes events off
// the queue and handle finds their TopLevel in m_windows and passes them on as input. attach must
// come before the other window calls, and detach ends the link. The layer counts y upwards from
// the bottom and X downwards from the top, so positions are flipped on the way in and out.
// Clipboard requests arrive at a separate window and are answered from m_clipboard.
int ourButton(unsigned int xButton) { return xButton == 1 ? 1 : xButton == 3 ? 2 : xButton == 2 ? 3 : 0; }

// Other state bits, such as Caps Lock and held mouse buttons, are dropped. Alt is taken to be
// Mod1, its usual place in X keyboard maps.
unsigned long ourKeys(unsigned int state) {
  return ((state & ShiftMask) ? ksShift : 0UL) | ((state & ControlMask) ? ksCtrl : 0UL) |
         ((state & Mod1Mask) ? ksAlt : 0UL);
}

// Returns the layer's key code, or 0 for a key it has no use for. The named keys are tested first,
// because Return, Tab, Escape and BackSpace also produce a control character as text.
int ourKey(KeySym sym, const char* text, int length) {
  switch (sym) {
    case XK_Up: return IKeyboardEvent::up;
    case XK_Down: return IKeyboardEvent::down;
    case XK_Left: return IKeyboardEvent::left;
    case XK_Right: return IKeyboardEvent::right;
    case XK_Page_Up: return IKeyboardEvent::pageUp;
    case XK_Page_Down: return IKeyboardEvent::pageDown;
    case XK_Home: return IKeyboardEvent::home;
    case XK_End: return IKeyboardEvent::end;
    case XK_Return: case XK_KP_Enter: return IKeyboardEvent::enter;
    case XK_Escape: return IKeyboardEvent::escape;
    case XK_Tab: return IKeyboardEvent::tab;
    case XK_BackSpace: return IKeyboardEvent::backspace;
    case XK_Delete: return IKeyboardEvent::deleteKey;
    case XK_Insert: return IKeyboardEvent::insert;
    default: break;
  }
  // Comes before the text, so Ctrl+C gives the letter c and leaves Ctrl to ourKeys, where the text
  // would be the control character 3.
  if (sym >= 0x20 && sym <= 0xff) return static_cast<int>(sym);  // Latin-1 keysyms are their characters
  // Reaches keys whose keysym lies outside Latin-1 but which type one character, such as the
  // digits of the numeric keypad. A lone Shift has no text and gives 0.
  return length == 1 ? static_cast<unsigned char>(text[0]) : 0;
}

class X11Backend : public Backend {
public:
  // Opens the connection and creates what all windows share: atoms, cursors and the selection
  // window. Throws IException if the display cannot be used.
  explicit X11Backend(ThreadLoop& loop) : m_loop(loop) {
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) throw IException("X11Backend: cannot open the display");
    m_screen = DefaultScreen(m_display);
    // present hands over images of depth 24. The connection is closed by hand before the throw,
    // since the destructor will not run.
    if (DefaultDepth(m_display, m_screen) < 24) {
      XCloseDisplay(m_display);
      throw IException("X11Backend: the display needs a depth of 24 bits");
    }
    m_root = RootWindow(m_display, m_screen);
    m_gc = DefaultGC(m_display, m_screen);
    // False asks the server to create an atom that does not exist yet, so the names work even if
    // no window manager has used them.
    m_deleteAtom = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    m_motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    m_windowType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
    m_normalType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    m_netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_netIconName = XInternAtom(m_display, "_NET_WM_ICON_NAME", False);
    m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    m_clipboardAtom = XInternAtom(m_display, "CLIPBOARD", False);
    m_targets = XInternAtom(m_display, "TARGETS", False);
    // Never mapped; it exists because a selection must be owned by a window, and it does not
    // depend on any top-level window staying alive.
    m_selectionWindow = XCreateSimpleWindow(m_display, m_root, 0, 0, 1, 1, 0, 0, 0);
    m_cursors[ISystemPointerHandle::arrow] = XCreateFontCursor(m_display, XC_left_ptr);
    m_cursors[ISystemPointerHandle::move] = XCreateFontCursor(m_display, XC_fleur);
    m_cursors[ISystemPointerHandle::sizeHorizontal] = XCreateFontCursor(m_display, XC_sb_h_double_arrow);
    m_cursors[ISystemPointerHandle::sizeVertical] = XCreateFontCursor(m_display, XC_sb_v_double_arrow);
  }

  // Cursors and the selection window belong to the connection, so they are freed while it is still
  // open.
  ~X11Backend() override {
    for (Cursor cursor : m_cursors) XFreeCursor(m_display, cursor);
    XDestroyWindow(m_display, m_selectionWindow);
    XCloseDisplay(m_display);
  }

  // Creates the window unmapped; visibilityChanged shows it later.
  void attach(TopLevel& topLevel) override {
    IRectangle r = topLevel.window->rect();
    XSetWindowAttributes attributes{};
    // Events not selected here do not arrive, apart from those the server sends regardless, such
    // as ClientMessage and SelectionRequest. StructureNotifyMask brings the ConfigureNotify that
    // reports a resize.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            StructureNotifyMask;
    attributes.background_pixel = BlackPixel(m_display, m_screen);
    // X places a window by its top left corner: on a screen 1080 high, top() 900 becomes row 180.
    // Sizes are raised to at least 1 because X rejects a window without width or height.
    Window window = XCreateWindow(m_display, m_root, static_cast<int>(r.left()), static_cast<int>(screenHeight() - r.top()),
                                  static_cast<unsigned>(std::max(1L, r.width())), static_cast<unsigned>(std::max(1L, r.height())),
                                  0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
    // Without this a window manager's close button would typically cut the whole connection
    // instead of sending a message.
    XSetWMProtocols(m_display, window, &m_deleteAtom, 1);
    XSizeHints hints{};
    // Marks position and size as chosen by the user, which window managers usually respect instead
    // of placing the window themselves.
    hints.flags = USPosition | USSize;
    XSetWMNormalHints(m_display, window, &hints);
    // flags: decorations given; functions, decorations, input mode, status.
    long motif[5] = {2, 0, 0, 0, 0};
    // Format 32 means an array of long in Xlib, even where long has 64 bits, hence the type of
    // motif.
    XChangeProperty(m_display, window, m_motifHints, m_motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    XChangeProperty(m_display, window, m_windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&m_normalType), 1);
    XDefineCursor(m_display, window, m_cursors[ISystemPointerHandle::arrow]);
    topLevel.native = window;
    // The map does not own the TopLevel, so detach has to run before it is destroyed.
    m_windows[window] = &topLevel;
  }

  // Events for this window may still be queued; with its map entry gone, handle drops them.
  void detach(TopLevel& topLevel) override {
    m_windows.erase(topLevel.native);
    XDestroyWindow(m_display, topLevel.native);
    topLevel.native = 0;
  }

  // The server answers with a ConfigureNotify, which handle ignores once the size matches the
  // layer's.
  void geometryChanged(TopLevel& topLevel, const IRectangle& r) override {
    XMoveResizeWindow(m_display, topLevel.native, static_cast<int>(r.left()), static_cast<int>(screenHeight() - r.top()),
                      static_cast<unsigned>(std::max(1L, r.width())), static_cast<unsigned>(std::max(1L, r.height())));
  }

  void visibilityChanged(TopLevel& topLevel, bool visible) override {
    // present checks this flag and sends nothing for an unmapped window; after mapping, Expose
    // events mark the areas to be shown.
    topLevel.nativeVisible = visible;
    if (visible) XMapRaised(m_display, topLevel.native);
    else XUnmapWindow(m_display, topLevel.native);
  }

  void titleChanged(TopLevel& topLevel, const char* title) override {
    XStoreName(m_display, topLevel.native, title);
    auto length = static_cast<int>(std::strlen(title));
    const auto* bytes = reinterpret_cast<const unsigned char*>(title);
    // Format 8 counts bytes, so the length is that of the UTF-8 text without its final zero, not
    // its number of characters.
    XChangeProperty(m_display, topLevel.native, m_netName, m_utf8, 8, PropModeReplace, bytes, length);
    XChangeProperty(m_display, topLevel.native, m_netIconName, m_utf8, 8, PropModeReplace, bytes, length);
  }

  void raise(TopLevel& topLevel) override { XRaiseWindow(m_display, topLevel.native); }

  // Copies one area of the composed image to the same place in the window.
  void present(TopLevel& topLevel, const IRectangle& area) override {
    if (!topLevel.surface || !topLevel.nativeVisible) return;
    // Finishes drawing Cairo may still hold back, since the pixels are read directly from memory
    // below.
    cairo_surface_flush(topLevel.surface);
    // Wraps Cairo's pixels without copying them: depth 24 in 32-bit units, with Cairo's stride as
    // the row length because rows may be padded.
    XImage* image = XCreateImage(m_display, DefaultVisual(m_display, m_screen), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(cairo_image_surface_get_data(topLevel.surface)),
                                 static_cast<unsigned>(topLevel.width), static_cast<unsigned>(topLevel.height), 32,
                                 cairo_image_surface_get_stride(topLevel.surface));
    int x = static_cast<int>(area.left());
    // In an image 300 high, an area whose top() is 120 starts at row 180.
    int y = static_cast<int>(topLevel.height - area.top());
    XPutImage(m_display, topLevel.native, m_gc, image, x, y, x, y, static_cast<unsigned>(area.width()),
              static_cast<unsigned>(area.height()));
    // XDestroyImage would otherwise free them along with the image.
    image->data = nullptr;  // the pixels belong to Cairo
    XDestroyImage(image);
  }

  void setPointerShape(ISystemPointerHandle::Identifier shape) override {
    if (shape == recordedPointerShape()) return;
    recordPointerShape(shape);
    for (const auto& entry : m_windows) XDefineCursor(m_display, entry.first, m_cursors[shape]);
  }

  IPoint pointerPosition() override {
    Window root, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned int mask;
    XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &x, &y, &mask);
    // A point names a pixel, not an edge, hence the extra 1: on a screen 1080 high, row 0 is y
    // 1079 and row 1079 is y 0.
    return IPoint(rootX, screenHeight() - 1 - rootY);
  }

  void movePointer(const IPoint& p) override {
    // With no source window and the root as destination, the coordinates are absolute and not
    // relative to the present position.
    XWarpPointer(m_display, None, m_root, 0, 0, 0, 0, static_cast<int>(p.x()), static_cast<int>(screenHeight() - 1 - p.y()));
    // Sent at once, so the pointer moves without waiting for the loop's next flush.
    XFlush(m_display);
  }

  void offerClipboard(const std::string& text) override {
    // Only ownership is announced to the server; the text stays here and is sent when a program
    // asks. It is stored first so that any request answered afterwards gets the new text.
    m_clipboard = text;
    XSetSelectionOwner(m_display, m_clipboardAtom, m_selectionWindow, CurrentTime);
    XSync(m_display, False);  // owner before any client asks, even one already sending its request
  }

  int fileDescriptor() const override { return ConnectionNumber(m_display); }
  void flush() override { XFlush(m_display); }
  // Xlib may already have read events into its own queue while doing something else. The
  // descriptor then shows nothing to read, so this has to be asked before waiting on it.
  bool hasPendingEvents() override { return XPending(m_display) > 0; }

  // Runs until the queue is empty, including events that arrive meanwhile. The result is true even
  // if handle ignored all of them.
  bool pumpEvents() override {
    bool any = false;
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

  // Another program asks for the clipboard: TARGETS or the UTF-8 text, set
  // on the requestor's property; anything else (or a text too large for
  // one request: no incremental transfer) is refused with property None.
  void answerSelection(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Stays None unless a branch below stores data, and None tells the requestor it was refused.
    reply.property = None;
    // Older clients may name no property; by convention the target's name then serves as one.
    Atom property = request.property == None ? request.target : request.property;
    // The maximum is counted in units of 4 bytes, and 256 bytes are left for the request's own
    // fields: 65535 units give 262140 - 256 = 261884, and the text must be shorter than that.
    auto limit = static_cast<std::size_t>(XMaxRequestSize(m_display)) * 4 - 256;
    if (request.selection == m_clipboardAtom && request.target == m_targets) {
      Atom offered[] = {m_targets, m_utf8};
      XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 2);
      reply.property = property;
    } else if (request.selection == m_clipboardAtom && request.target == m_utf8 && m_clipboard.size() < limit) {
      XChangeProperty(m_display, request.requestor, property, m_utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_clipboard.data()), static_cast<int>(m_clipboard.size()));
      reply.property = property;
    }
    // Sent after the property is written, so the requestor finds the data when the notice arrives.
    // Refusals are sent too, or it would wait in vain.
    XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_display);
  }

  void handle(XEvent& event) {
    // Comes before the lookup, because the request is addressed to the selection window, which is
    // not in m_windows.
    if (event.type == SelectionRequest) return answerSelection(event.xselectionrequest);
    auto it = m_windows.find(event.xany.window);
    if (it == m_windows.end()) return;
    TopLevel& topLevel = *it->second;
    IWindow* window = topLevel.window;
    // Flips a pixel position within the window: at height 300, row 0 becomes y 299 and row 299
    // becomes y 0.
    auto point = [&topLevel](int x, int y) { return IPoint(x, topLevel.height - 1 - y); };
    switch (event.type) {
      case Expose:
        // The rectangle starts at its lower edge: at height 300, an exposed strip from row 20 with
        // height 50 starts at y 300 - 20 - 50 = 230. It is only marked here, not drawn.
        topLevel.markUnpresented(IRectangle(IPoint(event.xexpose.x, topLevel.height - event.xexpose.y - event.xexpose.height),
                                            ISize(event.xexpose.width, event.xexpose.height)));
        break;
      case ButtonPress:
      case ButtonRelease: {
        int button = ourButton(event.xbutton.button);
        // Buttons other than the first three, such as 4 and 5 that X uses for the wheel, map to 0
        // and are dropped.
        if (button != 0)
          deliverMouseButton(window, point(event.xbutton.x, event.xbutton.y), button, event.type == ButtonPress,
                             ourKeys(event.xbutton.state));
        break;
      }
      case MotionNotify: {
        // Moves already waiting for this window are taken out and only the last is kept, so a fast
        // pointer does not queue up one delivery per step.
        XEvent next;
        while (XCheckTypedWindowEvent(m_display, event.xmotion.window, MotionNotify, &next)) event = next;
        deliverMouseMove(window, point(event.xmotion.x, event.xmotion.y), ourKeys(event.xmotion.state));
        break;
      }
      case KeyPress: {
        char text[8] = {};
        KeySym sym = NoSymbol;
        // The text is not zero-terminated; length tells how many bytes are valid.
        int length = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
        int key = ourKey(sym, text, length);
        if (key == 0) break;
        // The X server knows only top-level windows, so the child with the focus is chosen here. A
        // focus inside another top-level window does not count, and the key then goes to this
        // window itself.
        IWindow* target = m_loop.focus && m_loop.focus->topLevelWindow() == window ? m_loop.focus : window;
        deliverKey(target, key, ourKeys(event.xkey.state));
        break;
      }
      case ConfigureNotify:
        // Resizes that began in the layer come back here too; comparing the sizes stops them from
        // starting another round.
        if (event.xconfigure.width != window->size().width() || event.xconfigure.height != window->size().height())
          window->sizeTo(ISize(event.xconfigure.width, event.xconfigure.height));
        break;
      case ClientMessage:
        // The first data item names the protocol. The close is posted as an event, so the window
        // is not closed in the middle of this handler.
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
  GC m_gc;
  Atom m_deleteAtom;
  Atom m_motifHints;
  Atom m_windowType;
  Atom m_normalType;
  Atom m_netName;
  Atom m_netIconName;
  Atom m_utf8;
  Atom m_clipboardAtom;
  Atom m_targets;
  Window m_selectionWindow;
  std::string m_clipboard;  // what the CLIPBOARD selection answers
  // Indexed by the pointer shape's identifier; the constructor fills the entries and the
  // destructor frees each one.
  Cursor m_cursors[4];
  std::unordered_map<Window, TopLevel*> m_windows;
};
}  // namespace

std::unique_ptr<Backend> makeX11Backend(ThreadLoop& loop) { return std::make_unique<X11Backend>(loop); }
}  // namespace zor::gui::detail
