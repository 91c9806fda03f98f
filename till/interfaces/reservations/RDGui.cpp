// The GUI program's exchanges: the hello at the start of trading, the booking list, a booking's details,
// and the service's own screens in a browser.
#include <string>

#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/reservations/RDControlState.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/screen/MsgBox.h"

using rdcontrol::S;

namespace {

constexpr char kRDTitle[] = "${N} ResDiary";

int SendGui(const std::string& text) { return CRDGUI_APIBridge_Request(text.data(), static_cast<int>(text.size())); }

bool Final(int gui) { return gui == kGuiNoop || gui == kGuiResult || gui == kGuiError; }

// The wait after the window opened: a final answer, the connection closed or failed (a program that
// went away never answers), or the cancel input where it counts.
int WaitFinal(bool cancelEnds, bool* cancelled) {
  for (;;) {
    const RDGuiView v = RDGuiRead();
    if (Final(v.guiState) || v.state == kRDFailed || v.guiState == kRDNoBridge) return v.guiState;
    if (S().pollWait(100) && cancelEnds) {
      *cancelled = true;
      return v.guiState;
    }
  }
}

}  // namespace

int CRD_Control::GUIHello() {
  if (!LinkOn()) return 0;
  S().guiOk = false;
  if (!SendGui("HELLO")) return 0;
  int left = S().timeoutMs;
  RDGuiView v = RDGuiRead();
  while (v.state != kRDComplete && v.state != kRDFailed && v.state != kRDNoBridge && left > 0) {
    S().pollWait(100);
    left -= 100;
    v = RDGuiRead();
  }
  if (v.state != kRDComplete) return 0;
  const std::string& reply = v.reply;
  if (reply.rfind("ok", 0) == 0) {   // "ok" alone: a longer one would have been taken as a window
    S().guiOk = true;
    return 1;
  }
  if (!reply.empty()) LogPrintf("CRD_Control::GUIHello invalid response %s", reply.c_str());
  return 0;
}

int CRD_Control::BookingListSelect(const char* message) {
  std::string command = "CMD open_booking_list";
  if (message && *message) command += brenlo::text::Format(" message='%s'", message);
  if (!SendGui(command)) return 0;
  int left = S().timeoutMs;
  RDGuiView v = RDGuiRead();
  while (left > 0 && v.guiState != kGuiOpen && !Final(v.guiState) && v.state != kRDFailed) {
    S().pollWait(100);
    left -= 100;
    v = RDGuiRead();
  }
  if (left <= 0 && v.guiState != kGuiOpen && !Final(v.guiState)) {
    GlobalMsgBox().MessageOk("ResDiary Bridge", "%s", "GUI No Response");
    return 0;
  }
  if (v.guiState == kGuiNoop) return 0;
  if (v.guiState == kGuiError) {
    GlobalMsgBox().MessageOk("ResDiary Bridge(1)", "%s", v.error.c_str());
    return 0;
  }
  bool cancelled = false;
  const int gui = v.guiState == kGuiResult ? kGuiResult : WaitFinal(true, &cancelled);
  if (cancelled) {
    SendGui("close_windows");
    return 0;
  }
  v = RDGuiRead();
  if (gui == kGuiResult) {
    S().bookingText = v.result;
    return 1;
  }
  if (gui == kGuiError) {
    GlobalMsgBox().MessageOk("ResDiary Bridge(2)", "%s", v.error.c_str());
    return 0;
  }
  if (gui != kGuiNoop) GlobalMsgBox().MessageOk("ResDiary Bridge", "%s", "GUI No Response");
  return 0;
}

int CRD_Control::BookingDetailsShow() {
  const brenlo::interfaces::InterfacesHooks& hooks = brenlo::interfaces::Hooks();
  if (!hooks.tranIsOpen || !hooks.tranIsOpen()) {
    GlobalMsgBox().MessageOk(kRDTitle, "%s", "Transaction not active");
    return 0;
  }
  const int32_t booking = hooks.tranBookingId ? hooks.tranBookingId() : 0;
  if (!booking) {
    GlobalMsgBox().MessageOk(kRDTitle, "%s", "No booking assigned");
    return 0;
  }
  if (!SendGui(brenlo::text::Format("CMD open_booking_details %d", booking))) return 0;
  bool cancelled = false;
  WaitFinal(true, &cancelled);
  return 1;
}

int CRD_Control::BrowserStart() {
  std::string line;
  IniGetString(nullptr, "RD_BROWSER", line);
  const std::vector<std::string> words = brenlo::text::SplitQuoted(line);
  if (words.empty()) return 0;
  std::string error;
  const std::vector<std::string> args(words.begin() + 1, words.end());
  if (!brenlo::process::Start(words[0], args, &error)) {
    LogPrintf("CRD_Control::BrowserStart: %s not started: %s", words[0].c_str(), error.c_str());
    return 0;
  }
  return 1;
}
