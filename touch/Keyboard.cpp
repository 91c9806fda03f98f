/*
 * Builds a typewriter keyboard as a child window of a panel and turns touches on its buttons into
 * characters and key codes. Create first fills the key list with records of place, codes and
 * colours, then makes a button for each with the id kFirstKeyId plus the key's index. A click
 * brings that id back, and OnKeyClick finds the record from it. Shift and caps lock are flags of
 * the whole keyboard that also decide the captions. The library's keyboard mode, read at each
 * touch, sends a key either to the screen's event queue or to a widget.
 */
#include "touch/Keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cctype>
#include <map>

#include "platform/text/Text.h"
#include "touch/Library.h"
#include "touch/Panel.h"
#include "touch/Pictures.h"
#include "touch/Screen.h"

using namespace brenlo::touch;

namespace {

constexpr int kEnterCode = 10;

// Pictures of the built-in icons, shared by every key that shows one; the map owns them until the
// screen closes.
std::map<int, PictureRef>& IconPictures() {
  static std::map<int, PictureRef> pictures;
  return pictures;
}

PictureRef IconPicture(int number) {
  std::map<int, PictureRef>& pictures = IconPictures();
  auto it = pictures.find(number);
  if (it == pictures.end()) {
    QImage image = ResourcePicture(EngineModule(), number);
    // A number without a picture is stored as null, so it is looked up only once and gives null
    // each time.
    it = pictures.emplace(number, image.isNull() ? nullptr : std::make_shared<CPictureHolder>(image))
             .first;
  }
  return it->second;
}

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The code a key gives: letters follow shift or caps lock (not both), other keys only shift.
uint8_t ChosenCode(const CKWKBButton& key, bool shift, bool capsLock) {
  // With both on, the q key gives q again; the 1 key gives ! under shift and stays 1 under caps
  // lock alone.
  bool shifted = IsLetter(key.code) ? shift != capsLock : shift;
  return shifted ? key.shiftedCode : key.code;
}

bool KeyStyleSet(int16_t value) { return value != -1; }

// A widget of this process that still exists (the target window is handed over as a pointer).
bool LiveWidget(QWidget* widget) {
  if (!widget) return false;
  const QWidgetList all = QApplication::allWidgets();
  // The search compares addresses only, so a pointer to a widget already destroyed is not
  // followed.
  return all.contains(widget);
}

}  // namespace

void FreeIconPictures() { IconPictures().clear(); }

int IconPicturesHeld() { return static_cast<int>(IconPictures().size()); }

// ---- key ----

void CKWKBButton::CreateKey(QWidget* keyboard, int id, IfpBtnEvents* sink) {
  control_ = new CfpBtn(keyboard, id, sink);
  CfpBtn& b = *control_;
  b.setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  b.SetBackColor(backColours[size_t(backChoice)]);
  b.SetForeColor(textColours[size_t(textChoice)]);
  if (threeDWidth != -1) b.SetThreeDWidth(short(threeDWidth));
  if (picture) b.SetPicture(picture);
  else if (iconNumber) b.SetPicture(IconPicture(iconNumber));
  b.SetNoPointerFocus(true);
  b.SetFontName("MS Sans Serif");
  b.SetFontSize(characterKey ? 18.0f : 11.0f);
  b.SetFontBold(true);
  b.SetStatic(blank != 0);
  if (!text.empty()) SetCaption(text);
  b.show();
}

// Only the number is kept here; the picture reaches the button in CreateKey, so this has to be
// called before it.
bool CKWKBButton::SetIconPicture(int number) {
  if (!IconPicture(number)) return false;
  iconNumber = number;
  return true;
}

void CKWKBButton::SetCaption(const std::string& caption) {
  if (!control_) return;
  control_->SetAlignTextV(1);
  control_->SetText(caption == "&" ? "&&" : caption);
}

void CKWKBButton::ShowBackChoice(int choice) {
  backChoice = choice;
  if (control_) control_->SetBackColor(backColours[size_t(choice)]);
}

// ---- keyboard ----

CKWKeyboard::~CKWKeyboard() {
  // The records hold no ownership of their buttons, which are children of the window and go with
  // it. If the panel's window has already deleted that window, window_ is null and the delete does
  // nothing.
  keys.clear();
  delete window_.data();
}

CKWKBButton* CKWKeyboard::Key(int index) const {
  if (index < 0 || index >= int(keys.size())) return nullptr;
  return keys[size_t(index)].get();
}

// The returned reference stays good while more keys are added, because the list holds pointers to
// the keys. Colours come from the panel's screen, so panel must be set first; a style of -1, or no
// screen, leaves the key's default colours.
CKWKBButton& CKWKeyboard::AddKey(int left, int top, int right, int bottom) {
  auto key = std::make_unique<CKWKBButton>();
  key->rect = KWTRect{left, top, right, bottom};
  CKWScreen* screen = panel ? panel->screen : nullptr;
  for (size_t i = 0; i < 3; ++i)
    if (KeyStyleSet(keyStyle[i]) && screen) key->backColours[i] = screen->Colour(keyStyle[i]);
  if (KeyStyleSet(keyStyle[3]) && screen) key->textColours[1] = screen->Colour(keyStyle[3]);
  if (KeyStyleSet(keyStyle[4])) key->threeDWidth = keyStyle[4];
  keys.push_back(std::move(key));
  return *keys.back();
}

int CKWKeyboard::Create(CKWPanelEx& owner) {
  panel = &owner;
  shift = 0;
  capsLock = 0;
  QWidget* panelWindow = owner.Window();
  if (!panelWindow) return 0;
  owner.topmost = true;
  panelWindow->raise();
  CKWScreen* screen = owner.screen;
  uint32_t background = Edition2019() ? (screen ? screen->Colour(colourIndex) : 0) : 0xFF8000;
  window_ = new QWidget(panelWindow);
  window_->setObjectName("KwKEYBOARD");
  QPalette pal = window_->palette();
  pal.setColor(QPalette::Window, ColourFromValue(background));
  window_->setPalette(pal);
  window_->setAutoFillBackground(true);
  window_->setGeometry(panelWindow->rect());
  window_->raise();

  const int wc = window_->width(), hc = window_->height();
  // In a window of 800 by 400, u is 52 and h is 64. Whole-number division leaves pixels over,
  // which Bksp, Enter and Clear take up by ending at edge (790).
  const int u = (wc - 20) / 15, h = (hc - 16) / 6;
  const int edge = wc - 10;
  auto top = [&](int row) { return row * h + 6; };
  auto control = [&](CKWKBButton& key, uint8_t code, const char* caption, bool keyCode = false) {
    key.code = key.shiftedCode = code;
    key.text = caption;
    key.sendsKeyCode = keyCode;
    key.backChoice = 1;
    key.textChoice = 1;
  };
  auto blankKey = [&](CKWKBButton& key) { key.blank = 1; };
  int x = 10;
  // Character keys of one row from x: pairs of the unshifted and shifted character.
  auto characters = [&](int row, const char* pairs) {
    for (size_t i = 0; pairs[i] && pairs[i + 1]; i += 2) {
      CKWKBButton& key = AddKey(x, top(row), x + u, top(row) + h);
      key.code = uint8_t(pairs[i]);
      key.shiftedCode = uint8_t(pairs[i + 1]);
      key.characterKey = 1;
      x += u;
    }
  };
  const bool atLayout = (Lib().keyboardMode.load() & 0x100) != 0;

  // Row 0.
  control(AddKey(10, top(0), 10 + 3 * u / 2, top(0) + h), 27, "Esc");
  // Row 1.
  x = 10;
  // The string is split after \xA3, the pound sign in Windows-1252, because the hex escape would
  // otherwise take the following 4 as another digit.
  characters(1, "``1!2\"3\xA3" "4$5%6^7&8*9(0)-_=+");
  control(AddKey(x, top(1), edge, top(1) + h), 8, "Bksp");
  // Row 2.
  x = 10;
  blankKey(AddKey(x, top(2), x + 4 * u / 3, top(2) + h));
  x += 4 * u / 3;
  characters(2, "qQwWeErRtTyYuUiIoOpP[{]}");
  const int row2End = x;
  // Row 3.
  x = 10;
  CKWKBButton& lock = AddKey(x, top(3), x + 3 * u / 2, top(3) + h);
  control(lock, 0, "lock");
  // The id of the key just added, counted as in the CreateKey loop below: lock is the 29th key, so
  // index 28 and id 4029.
  capsKeyId = kFirstKeyId + int(keys.size()) - 1;
  x += 3 * u / 2;
  characters(3, atLayout ? "aAsSdDfFgGhHjJkKlL;:@@#~" : "aAsSdDfFgGhHjJkKlL;:'@#~");
  const int row3End = x;
  // Row 4.
  x = 10;
  CKWKBButton& shiftKey = AddKey(x, top(4), x + 5 * u / 4, top(4) + h);
  control(shiftKey, 0, "shift");
  shiftKeyId = kFirstKeyId + int(keys.size()) - 1;
  x += 5 * u / 4;
  characters(4, "\\|zZxXcCvVbBnNmM,<.>/?");
  const int cursorWidth = (wc - x - 10) / 4;
  struct Cursor { uint8_t code; int icon; const char* caption; };
  // These Windows virtual-key codes overlap with characters (39 is also the apostrophe), so the
  // keys are marked with sendsKeyCode.
  const Cursor cursors[] = {{37, 27010, ""}, {39, 27013, ""}, {36, 0, "Hm"}, {35, 0, "End"}};
  for (const Cursor& c : cursors) {
    CKWKBButton& key = AddKey(x, top(4), x + cursorWidth, top(4) + h);
    control(key, c.code, c.caption, true);
    if (c.icon) key.SetIconPicture(c.icon);
    x += cursorWidth;
  }
  // Row 5.
  x = 10;
  blankKey(AddKey(x, top(5), x + 3 * u, top(5) + h));
  x += 3 * u;
  CKWKBButton& space = AddKey(x, top(5), x + 9 * u, top(5) + h);
  space.code = space.shiftedCode = ' ';
  x += 9 * u;
  control(AddKey(x, top(5), x + u, top(5) + h), 46, "Del", true);
  x += u;
  blankKey(AddKey(x, top(5), x + u, top(5) + h));
  x += u;
  control(AddKey(x, top(5), edge, top(5) + h), 127, "Clear");
  // Enter over rows 2 and 3, and the blank between the ends of rows 2 and 3.
  control(AddKey(row3End, top(2), edge, top(4)), kEnterCode, "Enter");
  blankKey(AddKey(row2End, top(2), row3End, top(3)));

  keyCount = int32_t(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) keys[i]->CreateKey(window_, kFirstKeyId + int(i), this);
  // SetCaption does nothing until a key has its button, so the character captions can only be
  // written after the loop.
  RefreshCaptions();
  window_->show();
  window_->update();
  return keys.empty() || !keys[0]->Control() ? 0 : 1;
}

void CKWKeyboard::RefreshCaptions() {
  for (auto& key : keys) {
    if (!key->characterKey) continue;
    key->SetCaption(std::string(1, char(ChosenCode(*key, shift != 0, capsLock != 0))));
  }
}

// Turns caps lock on and does not toggle it. Before Create there is no caps key id, and the call
// does nothing.
void CKWKeyboard::Lock() {
  if (capsKeyId == 0) return;
  if (CKWKBButton* key = Key(capsKeyId - kFirstKeyId)) key->ShowBackChoice(2);
  capsLock = 1;
  RefreshCaptions();
}

void CKWKeyboard::OnKeyClick(int id) {
  CKWKBButton* key = Key(id - kFirstKeyId);
  if (!key || key->blank) return;
  if (id == shiftKeyId || id == capsKeyId) {
    int32_t& flag = id == shiftKeyId ? shift : capsLock;
    flag = !flag;
    key->ShowBackChoice(flag ? 2 : 1);
    RefreshCaptions();
    return;
  }
  if (Lib().keyboardMode.load() == 0) {
    uint8_t chosen = ChosenCode(*key, shift != 0, capsLock != 0);
    CKWTouchEvent event;
    event.kind = kTouchKey;
    event.cell = 0;
    event.panelName = panel ? panel->name : std::string();
    // A key code goes into the upper half: Del gives 46 << 16 = 3014656, while the full stop, also
    // code 46, gives plain 46.
    event.value = key->sendsKeyCode ? int(chosen) << 16 : int(chosen);
    if (panel && panel->screen) panel->screen->QueueEvent(event, *panel, false);
    // Shift lasts for one character here. It stays on after a cursor or editing key, and while
    // caps lock is on.
    if (!capsLock && !key->sendsKeyCode && shift) {
      shift = 0;
      if (CKWKBButton* shiftKey = Key(shiftKeyId - kFirstKeyId)) shiftKey->ShowBackChoice(1);
      RefreshCaptions();
    }
    return;
  }
  TypeCharacter(shift ? key->shiftedCode : key->code);
}

void CKWKeyboard::TypeCharacter(uint8_t character) {
  // Only windows of this process can be typed into: the target window, else the focused one.
  auto* target = static_cast<QWidget*>(Lib().keyboardTarget.load());
  if (!LiveWidget(target)) target = nullptr;
  if (target) target->activateWindow();
  // The character goes to the target's focused child, or to the target itself when none has the
  // focus. With neither a target nor a focused widget it is dropped.
  QWidget* receiver = target ? (target->focusWidget() ? target->focusWidget() : target)
                             : QApplication::focusWidget();
  if (!receiver) return;
  QString text = QString::fromStdString(brenlo::text::Cp1252ToUtf8(std::string(1, char(character))));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QCoreApplication::sendEvent(receiver, &press);
}
