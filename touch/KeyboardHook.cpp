/*
 * Watches the key events of the whole application and turns some of them into events on the
 * screen's queue. eventFilter first drops repeated sightings of one event, then translates the Qt
 * key into a Windows code and a character and lets OnKey decide by the screen's platform code. The
 * result of OnKey goes back to Qt: true stops the key, false lets it travel on.
 */
#include "touch/KeyboardHook.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/text/Text.h"
#include "touch/LibraryThread.h"
#include "touch/Screen.h"

namespace brenlo::touch {

CKWKeyboardHook::CKWKeyboardHook(CKWScreen& screen) : screen_(screen) {
  ownApplication_ = AddKeyFilter(this);
  // When the host program made the application, the engine's filter list is not in use and the
  // hook is an ordinary Qt event filter; the destructor undoes whichever was chosen.
  if (!ownApplication_) QCoreApplication::instance()->installEventFilter(this);
}

CKWKeyboardHook::~CKWKeyboardHook() {
  if (ownApplication_) RemoveKeyFilter(this);
  else if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

int VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kVkF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Down: return kVkDown;
    case Qt::Key_Insert: return kVkInsert;
    case Qt::Key_Delete: return kVkDelete;
    case Qt::Key_Home: return kVkHome;
    case Qt::Key_End: return kVkEnd;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    default: break;
  }
  // Qt numbers these keys by their ASCII codes, which are also the Windows virtual-key codes.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return qtKey;
  return 0;
}

int CharacterOf(const QKeyEvent& event) {
  QString text = event.text();
  if (text.isEmpty()) return 0;
  std::string bytes = brenlo::text::Utf8ToCp1252(text.left(1).toStdString());
  return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
}

bool CKWKeyboardHook::OnKey(bool pressed, int vk, int character, bool alt) {
  int platform = screen_.platformCode;
  if (platform == 11 && screen_.keyboardInputMode != 0) return false;
  CKWTouchEvent event;
  event.kind = kTouchKey;
  // On this platform only the release of Alt+F10 is queued, and even that key is passed on.
  if (platform == 5) {
    if (!pressed && vk == kVkF10 && alt) {
      event.value = kVkF10 * 65536 + 256;
      screen_.queue.Add(event);
    }
    return false;
  }
  bool functionKey = vk >= kVkF1 && vk <= kVkF24;
  bool actsOnPress = platform == 13;
  if (pressed != actsOnPress) return pressed && functionKey;   // presses of F1..F24 are swallowed
  bool special = functionKey || vk == kVkLeft || vk == kVkRight || vk == kVkInsert ||
                 vk == kVkDelete || vk == kVkHome || vk == kVkEnd;
  // A special key goes into the upper half, with 256 added for Alt: Left is 37 * 65536 = 2424832,
  // the value the on-screen key gives. Other keys send their character; one without text, such as
  // Shift alone, gives 0 and is passed on.
  event.value = special ? vk * 65536 + (alt ? 256 : 0) : character;
  if (event.value == 0) return false;
  screen_.queue.Add(event);
  return true;
}

bool CKWKeyboardHook::SameEventPassedOn(QObject* watched, const QEvent* event) const {
  // The address alone does not identify an event, since a later one may reuse it; type, key and
  // the step from window to widget or child to parent must fit too.
  if (event != lastEvent_ || int(event->type()) != lastType_ || !lastWatched_) return false;
  if (static_cast<const QKeyEvent*>(event)->key() != lastKey_) return false;
  return lastWatched_->isWindowType() || watched == lastWatched_->parent();
}

bool CKWKeyboardHook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  bool passedOn = SameEventPassedOn(watched, event);
  // Updated even for a repeat, so that the next step up is compared with this object's parent.
  lastWatched_ = watched;
  if (passedOn) return lastResult_;
  lastEvent_ = event;
  lastType_ = int(event->type());
  lastKey_ = key->key();
  // A held key can produce repeated releases; without this test each would queue another event
  // where keys act on release.
  if (key->isAutoRepeat() && event->type() == QEvent::KeyRelease) {
    lastResult_ = false;
    return false;
  }
  lastResult_ = OnKey(event->type() == QEvent::KeyPress, VirtualKeyOf(key->key()),
                      CharacterOf(*key), key->modifiers() & Qt::AltModifier);
  return lastResult_;
}

}  // namespace brenlo::touch
