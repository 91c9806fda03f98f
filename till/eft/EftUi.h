// How the card driver talks to the operator: boxes, the card prompt, the numeric pad and the keyboard.
// The till's screen (EftScreenUi) is the default; a probe or a test puts a scripted one in its place.
#pragma once
#include <string>

class EftUi {
 public:
  virtual ~EftUi() = default;
  // A box that does not wait; Close removes it.
  virtual void Show(const std::string& title, const std::string& text) = 0;
  virtual void Close() = 0;
  virtual void MessageOk(const std::string& title, const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
  // The index of the button pressed (0 for the first).
  virtual int AskChoice(const std::string& title, const char* b1, const char* b2, const char* b3,
                        const std::string& text) = 0;
  // The card prompt: 2400 a swipe (its track in `track`), 1566 the first button, 1568 the second.
  virtual int WaitCardOrButtons(const std::string& text, const char* b1, const char* b2, std::string& track) = 0;
  // Numeric entry of at most maxLength characters (decimals: 0 digits only); false when cancelled.
  virtual bool NumberEntry(const std::string& prompt, int maxLength, int decimals, std::string& out) = 0;
  // The alphanumeric keyboard; false when cancelled.
  virtual bool TextEntry(const std::string& prompt, int maxLength, std::string& out) = 0;
  // The prompt line; an empty text clears it.
  virtual void Prompt(const std::string& text) = 0;
  virtual void Beep(int ms) = 0;
  // Discards what the card reader still holds.
  virtual void FlushCardReader() = 0;
  // Removes the payment guide panel and clears the numeric pad.
  virtual void RemovePayGuide() = 0;
  virtual void ClearNumPad() = 0;
  // During a driver's wait: true when the operator has pressed Cancel since the last call.
  virtual bool CancelPressed() { return false; }
};

// The till's own screen.
EftUi& EftScreenUi();
