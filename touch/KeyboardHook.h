// The keyboard hook of the touch screen: an application-wide key filter that turns keys of the
// physical keyboard into key events (kind 3) of the screen's queue, with the Windows virtual-key
// codes the callers expect.
#pragma once
#include <QObject>
#include <QPointer>

class CKWScreen;
class QKeyEvent;

namespace brenlo::touch {

class CKWKeyboardHook : public QObject {
 public:
  explicit CKWKeyboardHook(CKWScreen& screen);
  ~CKWKeyboardHook() override;

  // The hook's decision for one key transition: true swallows the key. Queues the event it makes.
  bool OnKey(bool pressed, int virtualKey, int character, bool alt);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CKWScreen& screen_;
  bool ownApplication_ = false;   // the engine's own application offers it the keys
  // A key event that travels from a window to the focus widget and up its parents is offered to
  // the filter at each step; it is judged once.
  bool SameEventPassedOn(QObject* watched, const QEvent* event) const;
  const QEvent* lastEvent_ = nullptr;
  int lastType_ = 0;
  int lastKey_ = 0;
  QPointer<QObject> lastWatched_;
  bool lastResult_ = false;
};

// Windows virtual-key code of a Qt key (0 when it has none) and the Windows-1252 character a key
// event types (0 when none).
int VirtualKeyOf(int qtKey);
int CharacterOf(const QKeyEvent& event);

}  // namespace brenlo::touch
