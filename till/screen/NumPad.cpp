// The numeric pad: passive key entry, the cash-register style amount entry and the number and
// password entries that end on ENTER, cancel, a swipe or another terminating event.
#include "till/screen/NumPad.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Macros.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"

namespace {

// An entry that only an operator's keys can end is a question a driver playing a script must have
// the answer to queued (the prompt shown over the pad says what it asks); one that a fingerprint, a
// smart card or an armed time-out can end is not, and one its caller asks as a question of its own
// keeps that caller's.
void AskedWhenOnlyKeysEnd(const CNumPad& pad, std::optional<ScreenQuestionScope>& asked) {
  if (pad.acceptFingerprint || pad.acceptSmartCard || (pad.acceptButtons && TickWait() != 0)) return;
  if (ScreenQuestionWaiting(nullptr)) return;
  for (CMsgBox* box : {&Prompt2Box(), &PromptBox()})
    if (box->Shown()) {
      asked.emplace(ScreenQuestion{pad.panel, box->Title(), box->Text(), "the number pad"});
      return;
    }
  asked.emplace(ScreenQuestion{pad.panel, "", "", "the number pad"});
}

}  // namespace

CNumPad& NumPad() {
  static CNumPad* pad = new CNumPad;
  return *pad;
}

void CNumPad::Clear() {
  text.clear();
  value = 0;
  value64 = 0;
  number = 0;
  terminating = InputEvent{};
  cancelled = false;
  clearOnNextKey = false;
  UpdateDisplay();
  if (changeCallback) changeCallback();
}

void CNumPad::UpdateDisplay() {
  std::string shown = password ? std::string(text.size(), '*') : text;
  CellPrintf((panel + ".INPUT").c_str(), 0, "%s", shown.c_str());
  std::string digits = text;
  if (amountEntry && text.find('.') != std::string::npos) digits.erase(digits.find('.'), 1);
  long long n = std::strtoll(digits.c_str(), nullptr, 10);
  value = static_cast<int32_t>(n);
  value64 = n;
  double d = 0;
  number = brenlo::text::ParseDouble(text, d) ? d : std::strtod(text.c_str(), nullptr);
}

void CNumPad::AddChar(int c) {
  if (clearOnNextKey) Clear();
  const size_t limit = (maximumLength <= 0 || maximumLength > 24) ? 24 : static_cast<size_t>(maximumLength);
  if (c == 8) {
    if (!text.empty()) text.pop_back();
  } else if (c == '.' && text.find('.') != std::string::npos && !severalPoints) {
    return;
  } else if (text.size() < limit) {
    text += static_cast<char>(c);
  }
  UpdateDisplay();
  if (changeCallback) changeCallback();
}

void CNumPad::SetText(const char* t) {
  text = t ? t : "";
  UpdateDisplay();
}

void CNumPad::SetNumber(int n) { SetText(brenlo::text::Format("%d", n).c_str()); }

bool CNumPad::IsVisible() { return (TouchApi().KWTIsVisible(panel.c_str()) & 0xFF) != 0; }

bool CNumPad::ShowPanel(bool show) {
  bool was = IsVisible();
  if (show) ::ShowPanel(panel.c_str());
  else ::RemovePanel(panel.c_str());
  return was;
}

int CNumPad::CountDecimalPoints() const {
  int n = 0;
  for (char c : text) n += c == '.';
  return n;
}

void CNumPad::EntryStart() {
  if (started_) return;
  started_ = true;
  if (acceptFingerprint && CDevBioFP::Loaded()) {
    BioScanStart();
    CDevBioFP::RecordStart();
  }
}

void CNumPad::EntryEnd() {
  if (started_ && acceptFingerprint && CDevBioFP::Loaded()) BioScanStop();
  started_ = false;
  acceptFingerprint = false;
}

InputEvent CNumPad::InputNumber(int maxLength, int decimals, bool keepFingerprint) {
  password = false;
  EntryStart();
  amountEntry = true;
  typedDigits_.clear();
  const double scale = std::pow(10.0, decimals);
  double amount = text.empty() ? 0 : number;
  int zerosInRow = 0;
  InputEvent end;
  auto show = [&](const char* format) {
    text = brenlo::text::Format(format, decimals, amount);
    UpdateDisplay();
  };
  for (;;) {
    show("%.*f");
    const bool pending = KWTouch().pendingKeyCode != 0;
    InputEvent e = WaitInputEvent();
    if (KWTouch().closing && e.code == 0) {
      end = e;
      break;
    }
    const int cls = EventClass(e.code);
    if (cls == kClassMacro) {
      DevBeep(50);
      MacroStart(e.value, 1);
      continue;
    }
    if (e.code == kCodeFingerScan && acceptFingerprint) {
      end = e;
      break;
    }
    InputKeyBeep(e, pending);
    if (cls != kClassChar) {
      if (InputHandleLocal(e)) continue;
      end = e;
      break;
    }
    const int c = e.code;
    if (c == 24) {
      amount = 0;
      zerosInRow = 0;
    } else if (c == 8) {
      amount = std::floor(std::floor(amount * scale + 0.5) / 10) / scale;
    } else if (c == 13) {
      end = e;
      break;
    } else if (c >= '0' && c <= '9') {
      if (clearOnNextKey) {
        Clear();
        amount = 0;
      }
      typedDigits_ += static_cast<char>(c);
      zerosInRow = c == '0' ? zerosInRow + 1 : 0;
      std::string shown = brenlo::text::Format("%.*f", decimals, amount);
      if (static_cast<int>(shown.size()) < maxLength + 1)
        amount = std::floor(amount * scale + 0.5) / scale * 10 + (c - '0') / scale;
    } else {
      continue;
    }
    show("%.*f");
    if (changeCallback) changeCallback();
  }
  UpdateDisplay();
  amountEntry = false;
  explicitZero = zerosInRow >= 2 && amount == 0;
  if (!keepFingerprint) EntryEnd();
  return end;
}

void CNumPad::Run(int maxLength, int decimals) {
  const bool wasVisible = ShowPanel(true);
  const bool savedPassword = password;
  password = false;
  maximumLength = maxLength;
  cancelled = false;
  terminating = InputEvent{};
  EntryStart();
  std::optional<ScreenQuestionScope> asked;
  AskedWhenOnlyKeysEnd(*this, asked);
  for (;;) {
    InputEvent e = InputNumber(maxLength, decimals, true);
    const int cls = EventClass(e.code);
    if (KWTouch().closing && e.code == 0) break;
    if (e.code == 13 || e.code == kCodeCardSwipe || (e.code == kCodeFingerScan && acceptFingerprint)) {
      terminating = e;
      break;
    }
    if (e.code == kCodeCancel || cls == kClassInterrupt || (acceptButtons && (cls == kClassTimeout ||
        (e.code >= kCodeBut1 && e.code <= kCodeBut3)))) {
      terminating = e;
      cancelled = true;
      break;
    }
  }
  EntryEnd();
  password = savedPassword;
  maximumLength = 0;
  acceptButtons = false;
  if (!wasVisible) ShowPanel(false);
}

int CNumPad::InputString(int maxLength, bool passwordEntry) {
  const bool wasVisible = doNotShow ? IsVisible() : ShowPanel(true);
  const bool savedPassword = password;
  password = passwordEntry;
  maximumLength = maxLength;
  terminating = InputEvent{};
  cancelled = false;
  EntryStart();
  UpdateDisplay();
  std::optional<ScreenQuestionScope> asked;
  AskedWhenOnlyKeysEnd(*this, asked);
  int result = 0;
  for (;;) {
    InputEvent e = GetInputEvent();
    const int cls = EventClass(e.code);
    if (KWTouch().closing && e.code == 0) {
      cancelled = true;
      break;
    }
    if (e.code == 13) {
      if (text.empty()) continue;
      result = value;
      terminating = e;
      break;
    }
    if (e.code == kCodeScanned || e.code == kCodeCardSwipe || cls == kClassKeyLock ||
        (e.code == kCodeFingerScan && acceptFingerprint) ||
        (e.code == kCodeSmartCardUnknown && acceptSmartCard)) {
      terminating = e;
      break;
    }
    if (e.code == kCodeCancel || cls == kClassInterrupt ||
        (acceptButtons && (cls == kClassTimeout || (e.code >= kCodeBut1 && e.code <= kCodeBut3)))) {
      terminating = e;
      cancelled = true;
      break;
    }
  }
  EntryEnd();
  UpdateDisplay();   // a password entry stays masked on the pad after it ends
  password = savedPassword;
  maximumLength = 0;
  acceptButtons = false;
  acceptSmartCard = false;
  if (!wasVisible) ShowPanel(false);
  return result;
}

int CNumPad::InputStringScannerOff(int maxLength, bool passwordEntry) {
  CScannerSuspend off;
  return InputString(maxLength, passwordEntry);
}

CNumPad::Saver::Saver() : text_(NumPad().text), visible_(NumPad().IsVisible()) {}

CNumPad::Saver::~Saver() {
  CNumPad& pad = NumPad();
  pad.SetText(text_.c_str());
  pad.ShowPanel(visible_);
}
