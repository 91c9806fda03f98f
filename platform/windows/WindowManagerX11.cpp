// The X11 window manager through xcb and the EWMH hints: _NET_CLIENT_LIST for the top-level windows,
// _NET_WM_PID, WM_CLASS, _NET_WM_NAME and _NET_WM_STATE for what the till asks of them, client messages
// to the root window for minimising, activating and the states.
#include "platform/windows/WindowManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#ifdef BRENLO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace brenlo::wm {

namespace {

class NoWindows : public WindowManager {
 public:
  bool Available() override { return false; }
  std::vector<TopWindow> List() override { return {}; }
  void Minimize(uint64_t) override {}
  void Hide(uint64_t) override {}
  void Show(uint64_t, Placement) override {}
  void Raise(uint64_t, bool) override {}
};

#ifdef BRENLO_HAVE_XCB
class X11Windows : public WindowManager {
 public:
  X11Windows() {
    if (!std::getenv("DISPLAY")) return;
    int screen = 0;
    conn_ = xcb_connect(nullptr, &screen);
    if (!conn_ || xcb_connection_has_error(conn_)) {
      if (conn_) xcb_disconnect(conn_);
      conn_ = nullptr;
      return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    root_ = it.data ? it.data->root : 0;
  }
  ~X11Windows() override {
    if (conn_) xcb_disconnect(conn_);
  }
  bool Available() override { return conn_ != nullptr && root_ != 0; }

  std::vector<TopWindow> List() override {
    std::vector<TopWindow> out;
    if (!Available()) return out;
    std::lock_guard<std::mutex> hold(lock_);
    for (uint32_t w : Property32(root_, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
      TopWindow t;
      t.id = w;
      const std::vector<uint32_t> pid = Property32(w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
      t.pid = pid.empty() ? 0 : static_cast<int>(pid[0]);
      t.title = PropertyText(w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"));
      if (t.title.empty()) t.title = PropertyText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
      const std::string wmClass = PropertyText(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
      const size_t zero = wmClass.find('\0');
      t.className = zero == std::string::npos ? wmClass : wmClass.substr(zero + 1);
      if (!t.className.empty() && t.className.back() == '\0') t.className.pop_back();
      const std::vector<uint32_t> owner = Property32(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
      t.owner = owner.empty() ? 0 : owner[0];
      for (uint32_t state : Property32(w, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM)) {
        if (state == Atom("_NET_WM_STATE_HIDDEN")) t.minimized = true;
        if (state == Atom("_NET_WM_STATE_MAXIMIZED_VERT")) t.maximized = true;
      }
      xcb_get_window_attributes_reply_t* a =
          xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
      if (a) {
        t.visible = a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
      }
      out.push_back(std::move(t));
    }
    return out;
  }

  void Minimize(uint64_t id) override {
    std::lock_guard<std::mutex> hold(lock_);
    ClientMessage(static_cast<xcb_window_t>(id), Atom("WM_CHANGE_STATE"), {3, 0, 0, 0, 0});   // IconicState
  }
  void Hide(uint64_t id) override {
    std::lock_guard<std::mutex> hold(lock_);
    xcb_unmap_window(conn_, static_cast<xcb_window_t>(id));
    xcb_flush(conn_);
  }
  void Show(uint64_t id, Placement placement) override {
    std::lock_guard<std::mutex> hold(lock_);
    const auto w = static_cast<xcb_window_t>(id);
    xcb_map_window(conn_, w);
    const uint32_t state = Atom("_NET_WM_STATE");
    if (placement == Placement::Maximized)
      ClientMessage(w, state, {1, Atom("_NET_WM_STATE_MAXIMIZED_VERT"), Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0});
    if (placement == Placement::Restored) ClientMessage(w, state, {0, Atom("_NET_WM_STATE_HIDDEN"), 0, 1, 0});
    xcb_flush(conn_);
  }
  void Close(uint64_t id) override {
    std::lock_guard<std::mutex> hold(lock_);
    ClientMessage(static_cast<xcb_window_t>(id), Atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2, 0, 0, 0});
  }
  void SetTitle(uint64_t id, const std::string& title) override {
    std::lock_guard<std::mutex> hold(lock_);
    const auto w = static_cast<xcb_window_t>(id);
    const auto length = static_cast<uint32_t>(title.size());
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8, length, title.data());
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length, title.data());
    xcb_flush(conn_);
  }
  void Move(uint64_t id, int left, int top, int width, int height) override {
    std::lock_guard<std::mutex> hold(lock_);
    const uint32_t values[] = {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                               static_cast<uint32_t>(std::max(1, width)), static_cast<uint32_t>(std::max(1, height))};
    xcb_configure_window(conn_, static_cast<xcb_window_t>(id),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(conn_);
  }
  void RemoveFrame(uint64_t id) override {
    std::lock_guard<std::mutex> hold(lock_);
    // The Motif hints' decorations field (flags bit 1) set to none: no caption, border or frame.
    const uint32_t hints[5] = {2, 0, 0, 0, 0};
    const uint32_t atom = Atom("_MOTIF_WM_HINTS");
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(id), atom, atom, 32, 5, hints);
    xcb_flush(conn_);
  }
  void Raise(uint64_t id, bool topmost) override {
    std::lock_guard<std::mutex> hold(lock_);
    const auto w = static_cast<xcb_window_t>(id);
    ClientMessage(w, Atom("_NET_WM_STATE"), {topmost ? 1u : 0u, Atom("_NET_WM_STATE_ABOVE"), 0, 1, 0});
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(conn_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    ClientMessage(w, Atom("_NET_ACTIVE_WINDOW"), {1, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(conn_);
  }
  bool Geometry(uint64_t id, int* x, int* y, int* width, int* height) override {
    std::lock_guard<std::mutex> hold(lock_);
    const auto w = static_cast<xcb_window_t>(id);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
    if (!g) return false;
    // The geometry is relative to the parent (the window manager's frame): the root's coordinates.
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, w, root_, 0, 0), nullptr);
    *width = g->width;
    *height = g->height;
    *x = t ? t->dst_x : g->x;
    *y = t ? t->dst_y : g->y;
    std::free(g);
    std::free(t);
    return true;
  }
  bool ScreenSize(int* width, int* height) override {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (; it.rem; xcb_screen_next(&it))
      if (it.data->root == root_) {
        *width = it.data->width_in_pixels;
        *height = it.data->height_in_pixels;
        return true;
      }
    return false;
  }

 private:
  uint32_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!r) return 0;
    const uint32_t atom = r->atom;
    std::free(r);
    return atom;
  }
  xcb_get_property_reply_t* Property(xcb_window_t w, uint32_t atom, uint32_t type, uint32_t longs) {
    return xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, atom, type, 0, longs), nullptr);
  }
  std::vector<uint32_t> Property32(xcb_window_t w, uint32_t atom, uint32_t type) {
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* r = Property(w, atom, type, 4096);
    if (!r) return out;
    if (r->format == 32) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
      out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
  }
  std::string PropertyText(xcb_window_t w, uint32_t atom, uint32_t type) {
    xcb_get_property_reply_t* r = Property(w, atom, type, 250);   // 1000 characters at most
    if (!r) return {};
    std::string text(static_cast<const char*>(xcb_get_property_value(r)),
                     static_cast<size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return text;
  }
  void ClientMessage(xcb_window_t w, uint32_t type, std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = type;
    int i = 0;
    for (uint32_t d : data) e.data.data32[i++] = d;
    xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(conn_);
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
  std::mutex lock_;
};
#endif

WindowManager*& Override() {
  static WindowManager* manager = nullptr;
  return manager;
}

}  // namespace

WindowManager& TheWindowManager() {
  if (WindowManager* m = Override()) return *m;
#ifdef BRENLO_HAVE_XCB
  static X11Windows* desktop = new X11Windows;
  if (desktop->Available()) return *desktop;
#endif
  static NoWindows* none = new NoWindows;
  return *none;
}

void SetWindowManagerForTest(WindowManager* manager) { Override() = manager; }

}  // namespace brenlo::wm
