// On-screen keyboard: a typewriter keyboard drawn inside a panel. A touched key is queued as a key
// event for the caller, or typed into a window of this process, by the keyboard mode of KWTKBMode.
#pragma once
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "touch/KWTouchPlus.h"
#include "touch/fpBtn.h"

class CKWPanelEx;
class QWidget;

// The pictures of the built-in icons that keys share are made on first use and kept in one map until
// the screen closes, which frees them; a screen opened again makes them anew. On the engine's thread.
KWTOUCHPLUS_API void FreeIconPictures();
KWTOUCHPLUS_API int IconPicturesHeld();   // entries of the map (a failed icon counts too)

class CKWKBButton {
 public:
  uint8_t code = 0;          // character or key code without shift
  uint8_t shiftedCode = 0;   // with shift
  PictureRef picture;
  int32_t sendsKeyCode = 0;  // the code is a key code (cursor and editing keys)
  std::array<uint32_t, 3> backColours{0xFFFFFF, 0xFF9696, 0xFF0000};   // normal, control, control on
  std::array<uint32_t, 2> textColours{0x000000, 0xFFFFFF};             // normal, control
  int32_t backChoice = 0;
  int32_t textChoice = 0;
  int32_t characterKey = 0;  // the caption follows shift and caps lock
  int32_t threeDWidth = -1;  // -1: the button's own
  int32_t iconNumber = 0;
  int32_t blank = 0;         // takes no touches
  std::string text;          // caption of a key that is not a character key
  KWTRect rect{};

  CfpBtn* Control() const { return control_; }
  void CreateKey(QWidget* keyboard, int id, IfpBtnEvents* sink);
  // A built-in icon on the key; false when the engine has no icon of that number.
  bool SetIconPicture(int number);
  void SetCaption(const std::string& caption);
  void ShowBackChoice(int choice);

 private:
  QPointer<CfpBtn> control_;
};

class CKWKeyboard : public IfpBtnEvents {
 public:
  static constexpr int kFirstKeyId = 4001;

  CKWKeyboard() = default;
  ~CKWKeyboard() override;
  CKWKeyboard(const CKWKeyboard&) = delete;
  CKWKeyboard& operator=(const CKWKeyboard&) = delete;

  std::vector<std::unique_ptr<CKWKBButton>> keys;
  int32_t colourIndex = -1;
  std::array<int16_t, 5> keyStyle{-1, -1, -1, -1, -1};   // back, control back, control on, text, 3-D
  int32_t keyCount = 0;
  int32_t shift = 0;
  CKWPanelEx* panel = nullptr;
  int32_t capsKeyId = 0;
  int32_t shiftKeyId = 0;
  int32_t capsLock = 0;

  // Builds the keyboard window over the panel's client area and its keys; 1 when the first key
  // was made.
  int Create(CKWPanelEx& owner);
  void Lock();
  void OnKeyClick(int id);
  void RefreshCaptions();
  QWidget* Window() const { return window_; }
  CKWKBButton* Key(int index) const;

  void OnBtnClick(int id) override { OnKeyClick(id); }
  void OnBtnMouseDown(int, short, short, int, int) override {}
  void OnBtnMouseUp(int, short, short, int, int) override {}

 private:
  CKWKBButton& AddKey(int left, int top, int right, int bottom);
  void TypeCharacter(uint8_t character);

  QPointer<QWidget> window_;
};
