// The GTK 3 backend: one GtkWindow with a drawing area per top-level
// window, on X11 or Wayland through GDK. The drawing area shows the
// top-level's composed image; GDK's input becomes the layer's input.
//
// Threading: GTK is single-threaded. The thread that first chose this
// backend (backendKind) opened the display and owns it; every top-level
// window lives on that thread, and a thread loop elsewhere that needs the
// backend gets an exception. Other threads post and send to those windows
// as with any backend. The layer's loop runs GLib's main context of that
// thread: it dispatches GLib's ready sources before its own work and waits
// on GLib's descriptors together with its own wake-up descriptor.
//
// Window manager: windows are undecorated (the layer draws its frames);
// the title bar and the sizing border start a move or a resize by the
// window manager (gtk_window_begin_move_drag / begin_resize_drag);
// maximise and minimise are asked of it and the frame follows the state
// it reports; a configure event makes the window's place and size the
// layer's. Wayland does not let a program place its windows or learn
// where they are: there the layer's positions are requests the
// compositor ignores and only sizes are followed.
//
// Keys go through a GtkIMContext per window, so dead keys, Compose and
// input methods deliver their composed text; every character of the text
// arrives as its Unicode value. The clipboard and the primary selection
// are GTK's, which serves large copies and the usual text targets. Text
// takes the desktop's font options (antialiasing, hinting) as GTK has them.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>

#include "x11_identity.h"
#endif

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend.h"
#include "input.h"
#include "text_layout.h"
#include "thread_loop.h"
#include "top_level.h"
#include "zor/gui/iframewindow.h"
#include "zor/gui/iwindow.h"
#include "zor/iexception.h"

namespace zor::gui::detail {
namespace {
int ourButton(guint button) { return button == 1 ? 1 : button == 3 ? 2 : button == 2 ? 3 : 0; }

unsigned long ourKeys(guint state) {
  return ((state & GDK_SHIFT_MASK) ? ksShift : 0UL) | ((state & GDK_CONTROL_MASK) ? ksCtrl : 0UL) |
         ((state & GDK_MOD1_MASK) ? ksAlt : 0UL);
}

// The layer's key for a key GTK's input method left alone: the keys that
// are not characters, and characters typed with Ctrl or Alt.
int ourKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return IKeyboardEvent::up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return IKeyboardEvent::down;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return IKeyboardEvent::left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return IKeyboardEvent::right;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return IKeyboardEvent::pageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return IKeyboardEvent::pageDown;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return IKeyboardEvent::home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return IKeyboardEvent::end;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return IKeyboardEvent::enter;
    case GDK_KEY_Escape:
      return IKeyboardEvent::escape;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return IKeyboardEvent::tab;
    case GDK_KEY_BackSpace:
      return IKeyboardEvent::backspace;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return IKeyboardEvent::deleteKey;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return IKeyboardEvent::insert;
    case GDK_KEY_Menu:
      return IKeyboardEvent::menuKey;
    default:
      break;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return IKeyboardEvent::f1 + static_cast<int>(keyval - GDK_KEY_F1);
  return static_cast<int>(gdk_keyval_to_unicode(keyval));
}

GdkWindowEdge gdkEdge(int edges) {
  bool left = edges & Backend::dragLeft, right = edges & Backend::dragRight;
  if (edges & Backend::dragTop)
    return left ? GDK_WINDOW_EDGE_NORTH_WEST : right ? GDK_WINDOW_EDGE_NORTH_EAST : GDK_WINDOW_EDGE_NORTH;
  if (edges & Backend::dragBottom)
    return left ? GDK_WINDOW_EDGE_SOUTH_WEST : right ? GDK_WINDOW_EDGE_SOUTH_EAST : GDK_WINDOW_EDGE_SOUTH;
  return left ? GDK_WINDOW_EDGE_WEST : GDK_WINDOW_EDGE_EAST;
}

// The largest text offered to other programs (a bigger one is refused).
constexpr std::size_t kMaxSelectionText = std::size_t{64} << 20;

// UTF-8 as ISO Latin-1: characters beyond it (and broken bytes) become '?'.
std::string latin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += '?';
      ++p;
      continue;
    }
    out += c < 0x100 ? static_cast<char>(c) : '?';
    p = g_utf8_next_char(p);
  }
  return out;
}

class GtkBackend;

// One top-level window's native side.
struct Native {
  GtkBackend* backend;
  TopLevel* topLevel;
  GtkWidget* window;
  GtkWidget* area;
  GtkIMContext* im;
};

class GtkBackend : public Backend {
 public:
  explicit GtkBackend(ThreadLoop& loop) : m_loop(loop), m_display(gdk_display_get_default()) {
    if (m_display == nullptr) throw IException("GtkBackend: no display is open");
    const char* names[] = {"default", "move", "ew-resize", "ns-resize"};
    for (int i = 0; i < 4; ++i) m_cursors[i] = gdk_cursor_new_from_name(m_display, names[i]);
    // The desktop's antialiasing and hinting (GTK's settings: XSETTINGS,
    // Xft resources, the desktop's configuration) for all text.
    gtk_settings_get_for_screen(gdk_display_get_default_screen(m_display));  // sets the screen's font options
    if (const cairo_font_options_t* options =
            gdk_screen_get_font_options(gdk_display_get_default_screen(m_display)))
      setTextFontOptions(options);
    m_managerKeepsState = true;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(m_display))
      m_managerKeepsState = gdk_x11_screen_supports_net_wm_hint(
                                gdk_display_get_default_screen(m_display),
                                gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")) != 0;
#endif
  }

  ~GtkBackend() override {
    while (!m_natives.empty()) destroyNative(m_natives.begin()->first);
    for (GdkCursor* cursor : m_cursors)
      if (cursor) g_object_unref(cursor);
    // Lets GDK finish what the windows' destruction started.
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  }

  void attach(TopLevel& topLevel) override {
    auto native = std::make_unique<Native>();
    Native* n = native.get();
    n->backend = this;
    n->topLevel = &topLevel;
    n->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    n->area = gtk_drawing_area_new();
    n->im = gtk_im_multicontext_new();
    GtkWindow* window = GTK_WINDOW(n->window);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
    IRectangle r = topLevel.window->rect();
    gtk_window_set_default_size(window, static_cast<int>(std::max(1L, r.width())),
                                static_cast<int>(std::max(1L, r.height())));
    gtk_window_move(window, static_cast<int>(r.left()), static_cast<int>(screenSize().height() - r.top()));
    IWindow* owner = topLevel.window->owner() ? topLevel.window->owner()->topLevelWindow() : nullptr;
    if (owner && owner != topLevel.window && owner->topLevelData()) {
      auto it = m_natives.find(owner->topLevelData());
      if (it != m_natives.end()) {
        gtk_window_set_transient_for(window, GTK_WINDOW(it->second->window));
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
      }
    }
    gtk_widget_add_events(n->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    gtk_widget_set_can_focus(n->area, TRUE);
    gtk_container_add(GTK_CONTAINER(n->window), n->area);
    g_signal_connect(n->area, "draw", G_CALLBACK(onDraw), n);
    g_signal_connect(n->area, "button-press-event", G_CALLBACK(onButton), n);
    g_signal_connect(n->area, "button-release-event", G_CALLBACK(onButton), n);
    g_signal_connect(n->area, "motion-notify-event", G_CALLBACK(onMotion), n);
    g_signal_connect(n->window, "key-press-event", G_CALLBACK(onKey), n);
    g_signal_connect(n->window, "key-release-event", G_CALLBACK(onKey), n);
    g_signal_connect(n->window, "focus-in-event", G_CALLBACK(onFocus), n);
    g_signal_connect(n->window, "focus-out-event", G_CALLBACK(onFocus), n);
    g_signal_connect(n->window, "configure-event", G_CALLBACK(onConfigure), n);
    g_signal_connect(n->window, "window-state-event", G_CALLBACK(onWindowState), n);
    g_signal_connect(n->window, "delete-event", G_CALLBACK(onDelete), n);
    g_signal_connect(n->im, "commit", G_CALLBACK(onCommit), n);
    gtk_widget_show(n->area);
    gtk_widget_realize(n->window);
    GdkWindow* gdkWindow = gtk_widget_get_window(n->window);
    gtk_im_context_set_client_window(n->im, gdkWindow);
    gdk_window_set_cursor(gdkWindow, m_cursors[recordedPointerShape()]);
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(m_display))
      setWindowIdentity(gdk_x11_display_get_xdisplay(m_display), gdk_x11_window_get_xid(gdkWindow));
#endif
    topLevel.native = reinterpret_cast<unsigned long>(n->window);
    m_natives[&topLevel] = std::move(native);
  }

  void detach(TopLevel& topLevel) override {
    destroyNative(&topLevel);
    topLevel.native = 0;
  }

  void geometryChanged(TopLevel& topLevel, const IRectangle& r) override {
    Native* n = find(topLevel);
    if (n == nullptr || topLevel.followingNative) return;
    GtkWindow* window = GTK_WINDOW(n->window);
    gtk_window_move(window, static_cast<int>(r.left()), static_cast<int>(screenSize().height() - r.top()));
    gtk_window_resize(window, static_cast<int>(std::max(1L, r.width())),
                      static_cast<int>(std::max(1L, r.height())));
  }

  void visibilityChanged(TopLevel& topLevel, bool visible) override {
    Native* n = find(topLevel);
    if (n == nullptr) return;
    topLevel.nativeVisible = visible;
    if (visible) {
      IRectangle r = topLevel.window->rect();
      gtk_window_move(GTK_WINDOW(n->window), static_cast<int>(r.left()),
                      static_cast<int>(screenSize().height() - r.top()));
      gtk_widget_show(n->window);
    } else {
      gtk_widget_hide(n->window);
    }
  }

  void titleChanged(TopLevel& topLevel, const char* title) override {
    Native* n = find(topLevel);
    if (n == nullptr) return;
    gtk_window_set_title(GTK_WINDOW(n->window), title);
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(m_display))
      setWindowTitle(gdk_x11_display_get_xdisplay(m_display),
                     gdk_x11_window_get_xid(gtk_widget_get_window(n->window)), title);
#endif
  }

  void raise(TopLevel& topLevel) override {
    if (Native* n = find(topLevel)) gdk_window_raise(gtk_widget_get_window(n->window));
  }

  void present(TopLevel& topLevel, const IRectangle& area) override {
    Native* n = find(topLevel);
    if (n == nullptr || !topLevel.surface || !topLevel.nativeVisible) return;
    gtk_widget_queue_draw_area(n->area, static_cast<int>(area.left()),
                               static_cast<int>(topLevel.height - area.top()), static_cast<int>(area.width()),
                               static_cast<int>(area.height()));
  }

  void setPointerShape(ISystemPointerHandle::Identifier shape) override {
    if (shape == recordedPointerShape()) return;
    recordPointerShape(shape);
    for (const auto& entry : m_natives)
      if (GdkWindow* w = gtk_widget_get_window(entry.second->window))
        gdk_window_set_cursor(w, m_cursors[shape]);
  }

  IPoint pointerPosition() override {
    int x = 0, y = 0;
    if (GdkDevice* pointer = seatPointer()) gdk_device_get_position(pointer, nullptr, &x, &y);
    return IPoint(x, screenSize().height() - 1 - y);
  }

  void movePointer(const IPoint& p) override {
    GdkDevice* pointer = seatPointer();
    if (pointer == nullptr) return;
    gdk_device_warp(pointer, gdk_display_get_default_screen(m_display), static_cast<int>(p.x()),
                    static_cast<int>(screenSize().height() - 1 - p.y()));
    gdk_display_flush(m_display);
  }

  // Offered as UTF-8 (UTF8_STRING, TEXT, text/plain;charset=utf-8) and as
  // ISO Latin-1 (STRING, text/plain: other characters become '?'), as the
  // X11 backend does; GTK answers TARGETS and sends large texts in pieces.
  bool offerSelection(Selection which, const std::string& text) override {
    if (text.size() > kMaxSelectionText) return false;
    GtkClipboard* clipboard = gtk_clipboard_get_for_display(
        m_display, which == Selection::clipboard ? GDK_SELECTION_CLIPBOARD : GDK_SELECTION_PRIMARY);
    if (clipboard == nullptr) return false;
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>("UTF8_STRING"), 0, 0},
                                             {const_cast<gchar*>("TEXT"), 0, 0},
                                             {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
                                             {const_cast<gchar*>("STRING"), 0, 1},
                                             {const_cast<gchar*>("text/plain"), 0, 1}};
    auto* offered = new OfferedText{text, latin1(text)};
    if (!gtk_clipboard_set_with_data(clipboard, targets, G_N_ELEMENTS(targets), giveSelection, dropSelection,
                                     offered)) {
      delete offered;
      return false;
    }
    return true;
  }

  bool windowManagerKeepsFrameState() override { return m_managerKeepsState; }

  void requestFrameState(TopLevel& topLevel, FrameRequest request) override {
    Native* n = find(topLevel);
    if (n == nullptr) return;
    GtkWindow* window = GTK_WINDOW(n->window);
    switch (request) {
      case FrameRequest::maximize:
        gtk_window_maximize(window);
        break;
      case FrameRequest::unmaximize:
        gtk_window_unmaximize(window);
        break;
      case FrameRequest::iconify:
        if (topLevel.nativeVisible) gtk_window_iconify(window);
        break;
      case FrameRequest::deiconify:
        if (topLevel.nativeVisible) {
          gtk_window_deiconify(window);
          gtk_window_present(window);
        }
        break;
    }
  }

  void setModal(TopLevel& topLevel, bool modal) override {
    topLevel.modal = modal;
    if (Native* n = find(topLevel)) gtk_window_set_modal(GTK_WINDOW(n->window), modal);
  }

  bool beginWindowDrag(TopLevel& topLevel, int edges) override {
    Native* n = find(topLevel);
    if (n == nullptr || m_pressButton == 0) return false;
    GtkWindow* window = GTK_WINDOW(n->window);
    if (edges == 0)
      gtk_window_begin_move_drag(window, m_pressButton, m_pressX, m_pressY, m_pressTime);
    else
      gtk_window_begin_resize_drag(window, gdkEdge(edges), m_pressButton, m_pressX, m_pressY, m_pressTime);
    // The window manager keeps the pointer until the drag ends, so the
    // release never reaches us: the layer gets one once its press is done.
    int button = ourButton(m_pressButton);
    IWindow* top = topLevel.window;
    std::shared_ptr<bool> alive = top->aliveToken();
    m_loop.defer([top, alive, button] {
      if (*alive && top->topLevelData() && top->topLevelData()->buttonsDown != 0)
        deliverMouseButton(top, IPoint(-1, -1), button, false, 0);
    });
    m_pressButton = 0;
    return true;
  }

  void flush() override { gdk_display_flush(m_display); }

  bool pumpEvents() override {
    m_delivered = false;
    for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    return m_delivered;
  }

  bool waitsAlongside() const override { return true; }

  bool waitAlongside(int loopDescriptor, int timeoutMilliseconds) override {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) {  // another thread runs it: wait for the loop alone
      GPollFD loopFd{loopDescriptor, G_IO_IN, 0};
      return g_poll(&loopFd, 1, timeoutMilliseconds) > 0 && (loopFd.revents & G_IO_IN);
    }
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint timeout = -1;
    m_pollFds.resize(16);
    gint count;
    while ((count = g_main_context_query(context, priority, &timeout, m_pollFds.data(),
                                         static_cast<gint>(m_pollFds.size()))) >
           static_cast<gint>(m_pollFds.size()))
      m_pollFds.resize(static_cast<std::size_t>(count));
    m_pollFds.resize(static_cast<std::size_t>(count));
    m_pollFds.push_back(GPollFD{loopDescriptor, G_IO_IN, 0});
    if (timeout < 0 || (timeoutMilliseconds >= 0 && timeoutMilliseconds < timeout))
      timeout = timeoutMilliseconds;
    g_poll(m_pollFds.data(), static_cast<guint>(m_pollFds.size()), timeout);
    bool loopReady = (m_pollFds.back().revents & G_IO_IN) != 0;
    m_pollFds.pop_back();
    if (g_main_context_check(context, priority, m_pollFds.data(), count)) g_main_context_dispatch(context);
    g_main_context_release(context);
    return loopReady;
  }

 private:
  // The pointer, if the display has a seat with one (a compositor without
  // input devices has none).
  GdkDevice* seatPointer() const {
    GdkSeat* seat = gdk_display_get_default_seat(m_display);
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
  }

  Native* find(TopLevel& topLevel) {
    auto it = m_natives.find(&topLevel);
    return it == m_natives.end() ? nullptr : it->second.get();
  }

  void destroyNative(TopLevel* topLevel) {
    auto it = m_natives.find(topLevel);
    if (it == m_natives.end()) return;
    std::unique_ptr<Native> n = std::move(it->second);
    m_natives.erase(it);
    g_signal_handlers_disconnect_by_data(n->im, n.get());
    g_signal_handlers_disconnect_by_data(n->area, n.get());
    g_signal_handlers_disconnect_by_data(n->window, n.get());
    gtk_im_context_set_client_window(n->im, nullptr);
    g_object_unref(n->im);
    gtk_widget_destroy(n->window);
  }

  IWindow* keyTarget(IWindow* window) const {
    return m_loop.focus && m_loop.focus->topLevelWindow() == window ? m_loop.focus : window;
  }

  struct OfferedText {
    std::string utf8, latin1;
  };

  static void giveSelection(GtkClipboard*, GtkSelectionData* data, guint info, gpointer offered) {
    const auto* text = static_cast<OfferedText*>(offered);
    const std::string& bytes = info == 1 ? text->latin1 : text->utf8;
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(bytes.data()), static_cast<gint>(bytes.size()));
  }

  static void dropSelection(GtkClipboard*, gpointer offered) { delete static_cast<OfferedText*>(offered); }

  static gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* n = static_cast<Native*>(data);
    if (n->topLevel->surface == nullptr) return TRUE;
    cairo_surface_flush(n->topLevel->surface);
    cairo_set_source_surface(cr, n->topLevel->surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return TRUE;
  }

  static gboolean onButton(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* n = static_cast<Native*>(data);
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
      return TRUE;  // the layer counts clicks
    int button = ourButton(event->button);
    if (button == 0) return TRUE;
    bool down = event->type == GDK_BUTTON_PRESS;
    GtkBackend* backend = n->backend;  // the window may go while it handles the button
    if (down) {
      backend->m_pressButton = event->button;
      backend->m_pressX = static_cast<int>(event->x_root);
      backend->m_pressY = static_cast<int>(event->y_root);
      backend->m_pressTime = event->time;
      gtk_widget_grab_focus(n->area);
    }
    backend->m_delivered = true;
    deliverMouseButton(n->topLevel->window, backend->point(*n, event->x, event->y), button, down,
                       ourKeys(event->state));
    if (!down) backend->m_pressButton = 0;
    return TRUE;
  }

  static gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* n = static_cast<Native*>(data);
    n->backend->m_delivered = true;
    deliverMouseMove(n->topLevel->window, n->backend->point(*n, event->x, event->y), ourKeys(event->state));
    return TRUE;
  }

  static gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* n = static_cast<Native*>(data);
    if (gtk_im_context_filter_keypress(n->im, event)) return TRUE;
    if (event->type != GDK_KEY_PRESS) return TRUE;
    int key = ourKey(event->keyval);
    if (key == 0) return TRUE;
    n->backend->m_delivered = true;
    deliverKey(n->backend->keyTarget(n->topLevel->window), key, ourKeys(event->state));
    return TRUE;
  }

  static void onCommit(GtkIMContext*, const gchar* text, gpointer data) {
    auto* n = static_cast<Native*>(data);
    if (!g_utf8_validate(text, -1, nullptr)) return;
    n->backend->m_delivered = true;
    std::shared_ptr<bool> alive = n->topLevel->window->aliveToken();
    for (const gchar* p = text; *p != '\0' && *alive; p = g_utf8_next_char(p))
      deliverKey(n->backend->keyTarget(n->topLevel->window), static_cast<int>(g_utf8_get_char(p)), 0);
  }

  static gboolean onFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* n = static_cast<Native*>(data);
    if (event->in)
      gtk_im_context_focus_in(n->im);
    else
      gtk_im_context_focus_out(n->im);
    return FALSE;
  }

  // The window's place (where the display tells it) and size made the layer's.
  static gboolean onConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
    auto* n = static_cast<Native*>(data);
    IWindow* window = n->topLevel->window;
    IRectangle was = window->rect();
    long left = was.left(), top = was.top();
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(n->backend->m_display)) {
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
      left = x;
      top = screenSize().height() - y;
    }
#else
    (void)widget;
#endif
    IRectangle now(left, top - event->height, left + event->width, top);
    if (now == was) return FALSE;
    n->backend->m_delivered = true;
    n->topLevel->followingNative = true;
    std::shared_ptr<bool> alive = window->aliveToken();
    window->moveSizeTo(now);
    if (*alive && window->topLevelData() == n->topLevel) n->topLevel->followingNative = false;
    return FALSE;
  }

  static gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* n = static_cast<Native*>(data);
    auto* frame = dynamic_cast<IFrameWindow*>(n->topLevel->window);
    if (frame == nullptr || !n->backend->m_managerKeepsState) return FALSE;
    n->backend->m_delivered = true;
    frame->followWindowManager((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0,
                               (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0);
    return FALSE;
  }

  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* n = static_cast<Native*>(data);
    n->topLevel->window->postEvent(wmSystemCommand, static_cast<unsigned long>(scClose));
    return TRUE;
  }

  IPoint point(const Native& n, double x, double y) const {
    return IPoint(static_cast<long>(x), n.topLevel->height - 1 - static_cast<long>(y));
  }

  ThreadLoop& m_loop;
  GdkDisplay* m_display;
  GdkCursor* m_cursors[4] = {};
  bool m_managerKeepsState = true;
  bool m_delivered = false;
  guint m_pressButton = 0;
  int m_pressX = 0, m_pressY = 0;
  guint32 m_pressTime = 0;
  std::vector<GPollFD> m_pollFds;
  std::unordered_map<TopLevel*, std::unique_ptr<Native>> m_natives;
};
}  // namespace

bool openGtkDisplay(ISize& screen) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkRectangle all{0, 0, 0, 0};
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle r;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
    gdk_rectangle_union(&all, &r, &all);
  }
  if (all.width > 0 && all.height > 0) screen = ISize(all.x + all.width, all.y + all.height);
  return true;
}

std::unique_ptr<Backend> makeGtkBackend(ThreadLoop& loop) { return std::make_unique<GtkBackend>(loop); }
}  // namespace zor::gui::detail
