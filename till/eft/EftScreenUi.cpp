// The card driver's dialogue on the till's screen: the message boxes, the card prompt over the input
// multiplexer, the numeric pad and the prompt line.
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
    for (;;) {
      const InputEvent e = GetInputEvent();
      if (KWTouch().closing && e.code == 0) break;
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
    Prompt2Box().SetText("", nullptr, nullptr, nullptr, prompt.c_str());
    CNumPad& pad = NumPad();
    pad.Clear();
    pad.Run(maxLength, decimals);
    Prompt2Box().Close();
    if (pad.cancelled) return false;
    out = pad.text;
    pad.Clear();
    return true;
  }
  bool TextEntry(const std::string& prompt, int maxLength, std::string& out) override {
    Prompt2Box().SetText("", nullptr, nullptr, nullptr, prompt.c_str());
    CNumPad& pad = NumPad();
    pad.Clear();
    pad.InputStringScannerOff(maxLength, false);
    Prompt2Box().Close();
    if (pad.cancelled) return false;
    out = pad.text.substr(0, static_cast<size_t>(maxLength));
    pad.Clear();
    return true;
  }
  void Prompt(const std::string& text) override { PromptText(text.c_str()); }
  void Beep(int ms) override { DevBeep(ms); }
  void FlushCardReader() override { McrFlush(); }
  void RemovePayGuide() override {
    if (EftHooksGet().removePayGuide) EftHooksGet().removePayGuide();
  }
  void ClearNumPad() override { NumPad().Clear(); }
};

}  // namespace

EftUi& EftScreenUi() {
  static ScreenUi ui;
  return ui;
}
