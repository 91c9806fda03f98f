// The wheel hook.
#include "manager/shell/ui/HookXP.h"

#include <QApplication>
#include <QWheelEvent>

#include <map>
#include <utility>

namespace brenlo::manager {

namespace {

// Set just before Message is called; CHookMouseWheel::Message falls back on it when no widget of
// the application lies at the reported point.
QWidget* g_receiver = nullptr;   // the widget the wheel event goes to (under the pointer)

// One filter on the application: it sees every event first and hands those of a hooked widget's
// tree to the clients registered for that widget.
class HookFilter : public QObject {
 public:
  // A widget may hold several clients, each with its refData; a wheel goes to the first one
  // registered, since eventFilter returns after one Message.
  std::multimap<QWidget*, std::pair<IHookXP*, uint32_t>> clients;
  // One connection per widget however many clients it has; Unhook leaves it in place and a later
  // Hook finds it here.
  std::map<QWidget*, QMetaObject::Connection> destroyed;

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Wheel || clients.empty()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    // Climbs from the receiver to the nearest hooked ancestor, so a wheel over a child widget
    // reaches the hook of the window around it.
    for (QWidget* p = w; p; p = p->parentWidget()) {
      auto range = clients.equal_range(p);
      for (auto it = range.first; it != range.second; ++it) {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint angle = we->angleDelta();
        const bool horizontal = angle.x() != 0 && angle.y() == 0;
        // A purely sideways wheel changes sign, because WM_MOUSEHWHEEL counts right as positive:
        // an angle of (120, 0) gives -120. With both axes set, the vertical one wins.
        const int delta = horizontal ? -angle.x() : angle.y();
        const QPoint g = we->globalPosition().toPoint();
        // The cast to 16 bits keeps the sign for WordHi to restore: -120 becomes 0xFF88 in the
        // high word and reads back as -120. The low word stays zero; the client asks QApplication
        // for the keys.
        const uint32_t wParam = (static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
        const uint32_t lParam = (static_cast<uint32_t>(static_cast<uint16_t>(g.y())) << 16) | static_cast<uint16_t>(g.x());
        auto* client = dynamic_cast<CHookMouseWheel*>(it->second.first);
        g_receiver = w;
        it->second.first->Message(p, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, lParam, it->second.second);
        if (client && client->LastCancelled()) return true;
        return false;
      }
    }
    return false;
  }
};

// Created and installed on first use, so callers test qApp before they come here.
HookFilter* Filter() {
  static HookFilter* f = nullptr;
  if (!f) {
    f = new HookFilter;
    qApp->installEventFilter(f);
  }
  return f;
}

}  // namespace

bool MHookXP::Hook(QWidget* window, IHookXP* client, uint32_t refData) {
  if (!window || !client || !qApp) return false;
  HookFilter* f = Filter();
  auto range = f->clients.equal_range(window);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.first == client) {
      it->second.second = refData;
      return true;
    }
  f->clients.insert({window, {client, refData}});
  // The widget's end (WM_NCDESTROY) removes its registrations.
  if (!f->destroyed.count(window))
    f->destroyed[window] = QObject::connect(window, &QObject::destroyed, f, [f, window] {
      // The widget is already being destroyed, so its pointer serves as a key and the clients get
      // a null window. They are told before their entries go, and must not unhook from within this
      // message, as the loop is still walking the entries.
      auto r = f->clients.equal_range(window);
      for (auto it = r.first; it != r.second; ++it) it->second.first->Message(nullptr, WM_NCDESTROY, 0, 0, it->second.second);
      f->clients.erase(window);
      f->destroyed.erase(window);
    });
  return true;
}

void MHookXP::Unhook(QWidget* window, IHookXP* client) {
  if (!qApp) return;
  HookFilter* f = Filter();
  auto range = f->clients.equal_range(window);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.first == client) {
      f->clients.erase(it);
      break;
    }
}

int32_t MHookXP::DefProc(QWidget*, uint32_t, uint32_t, uint32_t) { return 0; }

int MHookXP::Registrations() { return qApp ? static_cast<int>(Filter()->clients.size()) : 0; }

CHookMouseWheel::~CHookMouseWheel() { Detach(); }

void CHookMouseWheel::Detach() {
  if (window_) MHookXP::Unhook(window_, this);
  window_ = nullptr;
}

void CHookMouseWheel::SetHWnd(QWidget* window) {
  Detach();
  if (window && MHookXP::Hook(window, this, 0)) window_ = window;
}

int32_t CHookMouseWheel::ScrollLines() const { return QApplication::wheelScrollLines(); }

int32_t CHookMouseWheel::Message(QWidget* window, uint32_t msg, uint32_t wParam, uint32_t lParam, uint32_t refData) {
  // Cleared first, or a wheel cancelled earlier would make the filter eat this one too.
  lastCancelled_ = false;
  if (msg == WM_NCDESTROY) {
    // Forgetting the window here keeps a later Detach from unhooking a widget that is gone.
    window_ = nullptr;
    return MHookXP::DefProc(window, msg, wParam, lParam);
  }
  if ((msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL) && Enabled) {
    const Qt::MouseButtons b = QApplication::mouseButtons();
    const Qt::KeyboardModifiers k = QApplication::keyboardModifiers();
    // Bits add up: left and middle held together give 5, and Shift with Ctrl gives 3 in the next
    // line.
    const int32_t button = (b & Qt::LeftButton ? 1 : 0) + (b & Qt::RightButton ? 2 : 0) + (b & Qt::MiddleButton ? 4 : 0);
    const int32_t shift = (k & Qt::ShiftModifier ? 1 : 0) + (k & Qt::ControlModifier ? 2 : 0) + (k & Qt::AltModifier ? 4 : 0);
    const int32_t delta = WordHi(wParam), x = WordLo(lParam), y = WordHi(lParam);
    QWidget* target = QApplication::widgetAt(x, y);
    if (!target) target = g_receiver;
    bool cancel = false;
    const WheelEvent& handler = msg == WM_MOUSEWHEEL ? MouseWheel : MouseWheelH;
    if (handler) handler(target, delta, shift, button, x, y, cancel);
    lastCancelled_ = cancel;
    if (!cancel) MHookXP::DefProc(window, msg, wParam, lParam);
    return 1;
  }
  return MHookXP::DefProc(window, msg, wParam, lParam);
}

}  // namespace brenlo::manager
