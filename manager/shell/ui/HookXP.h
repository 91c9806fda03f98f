// The mouse-wheel hook of the main window: a client interface (IHookXP), the module that attaches it
// to a widget and routes that widget's messages to it (MHookXP: an event filter over the widget's
// tree), and the one client, CHookMouseWheel, which raises wheel notifications with the widget under
// the pointer, the delta, modifier keys, buttons and the global position, and may cancel the wheel.
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace brenlo::manager {

enum : uint32_t { WM_NCDESTROY = 0x82, WM_MOUSEWHEEL = 0x20A, WM_MOUSEHWHEEL = 0x20E };

class IHookXP {
 public:
  virtual ~IHookXP() = default;
  // A message of the hooked widget's tree: wParam's high word the wheel delta, its low word the keys;
  // lParam the global position (x low word, y high word). The event is the message's Qt form.
  virtual int32_t Message(QWidget* window, uint32_t msg, uint32_t wParam, uint32_t lParam, uint32_t refData) { return 0; }
};

namespace MHookXP {
// Registers the client for the widget's tree once (a second hook of the same pair changes nothing).
bool Hook(QWidget* window, IHookXP* client, uint32_t refData);
void Unhook(QWidget* window, IHookXP* client);
// The message's default processing goes on (the result is not used).
int32_t DefProc(QWidget* window, uint32_t msg, uint32_t wParam, uint32_t lParam);
// Registrations now held (tests).
int Registrations();
}  // namespace MHookXP

class CHookMouseWheel : public IHookXP {
 public:
  CHookMouseWheel() = default;
  ~CHookMouseWheel() override;
  bool Enabled = true;
  QWidget* hWnd() const { return window_.data(); }
  void SetHWnd(QWidget* window);
  bool Present() const { return true; }
  int32_t ScrollChars() const { return 1; }
  int32_t ScrollLines() const;
  static int16_t WordHi(uint32_t value) { return static_cast<int16_t>(value >> 16); }
  static int16_t WordLo(uint32_t value) { return static_cast<int16_t>(value & 0xFFFF); }
  int32_t Message(QWidget* window, uint32_t msg, uint32_t wParam, uint32_t lParam, uint32_t refData) override;

  using WheelEvent = std::function<void(QWidget* target, int32_t delta, int32_t shift, int32_t button, int32_t x, int32_t y, bool& cancel)>;
  WheelEvent MouseWheel, MouseWheelH;
  // Set while a message is handled: the handler cancelled it (the filter eats the event).
  bool LastCancelled() const { return lastCancelled_; }

 private:
  void Detach();
  QPointer<QWidget> window_;
  bool lastCancelled_ = false;
};

}  // namespace brenlo::manager
