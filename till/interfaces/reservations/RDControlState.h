// The reservation control's state, shared by its files (not for other callers: they use CRD_Control).
#pragma once
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "till/base/SaleStamp.h"
#include "till/interfaces/Reservation.h"

namespace rdcontrol {

struct Area {
  int area, lo, hi;
};

struct ControlState {
  std::vector<RD_Table> tables;
  RD_BookingInfo current;
  std::string configText;
  std::string bookingText;
  std::string serverMessage;
  int timeoutMs = 30000;
  int error = 0;
  std::string errorText;
  StampedAtomic<bool> guiOk{false};   // the link is up: it owns the customer panel
  int barTableArea = 2;
  std::vector<Area> areas;
  int walkinDuration = 60;
  bool walkinOverride = false;
  std::vector<std::pair<std::string, int>> payments;   // the method names' cache, at most 100
  bool paymentsRead = false;
  int paymentOther = 1;
  bool (*pollWait)(int ms) = &WaitCancelOrTimeoutPoll;
  static bool WaitCancelOrTimeoutPoll(int ms);
};

ControlState& S();
// The error code and text; logged when asked.
void SetError(int code, const std::string& text, bool log);
int IniNumber(const char* key, int fallback);
int MasterNumber(const char* key, int fallback);
void PollWaitMs(int ms);
// The reservation areas from "RD_TABLEAREAS" (area 1 when it names none).
void RDAreasRead();

}  // namespace rdcontrol
