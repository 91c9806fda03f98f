// The card driver's dialogue on the till's screen: the message boxes, the card prompt over the input
// multiplexer, the numeric pad and the prompt line.
#include <cctype>
#include <string>

#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/CardReader.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"

namespace {

class ScreenUi final : public EftUi {
 public:
  void Show(const std::string& title, const std::string& text) override {
    PromptBox().SetText(title.c_str(), nullptr, nullptr, nullptr, text.c_str());
  }
  void Close() override { PromptBox().Close(); }
  void MessageOk(const std::string& title, const std::string& text) override {
    GlobalMsgBox().MessageOk(title.c_str(), "%s", text.c_str());
  }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    return GlobalMsgBox().AskYesNo(title.c_str(), "%s", text.c_str());
  }
  int AskChoice(const std::string& title, const char* b1, const char* b2, const char* b3,
                const std::string& text) override {
    return GlobalMsgBox().AskChoice(title.c_str(), b1, b2, b3, "%s", text.c_str());
  }
  int WaitCardOrButtons(const std::string& text, const char* b1, const char* b2, std::string& track) override {
    CMsgBox& box = GlobalMsgBox();
    box.SetText("", b1, nullptr, b2, text.c_str());
    McrFlush();   // the card-swipe capture on
    int result = kCodeBut1;
    CKWTouch& touch = KWTouch();
    for (;;) {
      const InputEvent e = WaitInputEvent();
      if (touch.closing && e.code == 0) break;
      if (touch.source == kSrcCell && touch.GetTouchedPanel() == box.Panel() && touch.GetTouchedCell() == "BUTS") {
        if (touch.TouchedCellNo() == 0) break;
        if (touch.TouchedCellNo() == 2) {
          result = kCodeBut3;
          break;
        }
        continue;
      }
      if (e.code == kCodeCardSwipe) {
        track.assign(g_CardBuffer, static_cast<size_t>(g_CardLength > 0 ? g_CardLength : 0));
        result = kCodeCardSwipe;
        break;
      }
      if (e.code == kCodeBut1 || e.code == kCodeCancel) break;
      if (e.code == kCodeBut3 || e.code == kCodeBut2) {
        result = kCodeBut3;
        break;
      }
    }
    box.Close();
    McrDisarm();
    return result;
  }
  bool NumberEntry(const std::string& prompt, int maxLength, int decimals, std::string& out) override {
    return Entry(prompt, maxLength, decimals > 0, false, out);
  }
  bool TextEntry(const std::string& prompt, int maxLength, std::string& out) override {
    if (auto* keyboard = EftHooksGet().keyboardEntry) {
      std::string buffer(static_cast<size_t>(maxLength) + 1, '\0');
      if (!keyboard(prompt.c_str(), buffer.data(), maxLength)) return false;
      out = buffer.c_str();
      return true;
    }
    return Entry(prompt, maxLength, false, true, out);
  }
  void Prompt(const std::string& text) override { PromptText(text.c_str()); }
  void Beep(int ms) override { DevBeep(ms); }
  void FlushCardReader() override { McrFlush(); }
  // One poll of the input sources: the pay screen's Cancel (or the box's first button) ends the wait;
  // other input during a card wait is not taken.
  bool CancelPressed() override {
    InputEvent e;
    if (!KWTouch().PollInputEvent(false, e)) return false;
    return e.code == kCodeCancel || e.code == kCodeBut1;
  }
  void RemovePayGuide() override {
    if (EftHooksGet().removePayGuide) EftHooksGet().removePayGuide();
  }
  void ClearNumPad() override { NumPad().Clear(); }

 private:
  // The pad's field as typed text (card numbers and dates keep their leading zeros; Enter on nothing is
  // an empty entry): digits, a point when asked, letters when asked, backspace and clear. False when
  // cancelled or when the till stops.
  static bool Entry(const std::string& prompt, int maxLength, bool point, bool letters, std::string& out) {
    Prompt2Box().SetText("", nullptr, nullptr, nullptr, prompt.c_str());
    CNumPad& pad = NumPad();
    const bool wasVisible = pad.ShowPanel(true);
    pad.Clear();
    pad.maximumLength = maxLength;
    CKWTouch& touch = KWTouch();
    bool entered = false;
    for (;;) {
      const InputEvent e = WaitInputEvent();
      if (touch.closing && e.code == 0) break;
      if (e.code == 13) {
        entered = true;
        break;
      }
      if (e.code == kCodeCancel || EventClass(e.code) == kClassInterrupt) break;
      if (EventClass(e.code) != kClassChar) continue;
      const int c = e.code;
      if (c == 24) {
        pad.Clear();
      } else if (c == 8 || (c >= '0' && c <= '9') || (point && c == '.') ||
                 (letters && std::isalpha(static_cast<unsigned char>(c)))) {
        pad.AddChar(c);
      }
    }
    out = entered ? pad.text : std::string();
    pad.Clear();
    pad.maximumLength = 0;
    if (!wasVisible) pad.ShowPanel(false);
    Prompt2Box().Close();
    return entered;
  }
};

}  // namespace

EftUi& EftScreenUi() {
  static ScreenUi ui;
  return ui;
}
