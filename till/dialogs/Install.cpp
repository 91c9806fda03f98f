#include "till/dialogs/Install.h"

#include <cstring>

#include "till/accounts/AccountsHooks.h"
#include "till/accounts/AttendanceEvents.h"
#include "db/records/SiteDefs.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/dialogs/AttendanceManager.h"
#include "till/base/ShellHooks.h"
#include "till/dialogs/AccountStatement.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/BioAdmin.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/dialogs/DepositDialog.h"
#include "till/dialogs/Diagnostics.h"
#include "till/dialogs/LiveReport.h"
#include "till/dialogs/LoyaltyMemberPanels.h"
#include "till/dialogs/NoticeBoard.h"
#include "till/eft/EftHooks.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/YQNet.h"
#include "till/payments/PaymentHooks.h"
#include "till/screen/MsgBox.h"

namespace brenlo::dialogs {

namespace {
// A line of text typed on the on-screen keyboard under a prompt; 1 when entered with Enter.
int TextEntry(const char* title, char* out, int size) {
  if (!out || size < 2) return 0;
  PromptBox().SetText(title, nullptr, nullptr, nullptr, "Enter text");
  const int result = AlphaInput(out, size - 1, 0, 0);
  PromptBox().Close();
  return result == 0 ? 1 : 0;
}
}  // namespace

void Install() {
  PaymentHooksGet().textEntry = &TextEntry;
  // The fingerprint administration of the management menu and the session opening's deletions.
  PaymentHooksGet().menu.biometricAdmin = &BioAdminMenu;
  PaymentHooksGet().day.bioApplyDeletions = &BioApplySessionDeletions;
  // Time and attendance at the session opening (old events) and Clear All Sales (every event).
  PaymentHooksGet().day.attendancePurge = [] { AttendancePurge(); };
  PaymentHooksGet().day.attendanceDeleteAll = [] { CAttendanceEvents().DeleteAllEvents(); };
  // The management menu's Time & Attendance: the T&A manager (0) or the till as a time clock until a
  // system server leaves it (1, that server returned).
  PaymentHooksGet().menu.attendanceClock = [](int secure) -> int {
    if (!secure) {
      AttendanceManagerMenu(0);
      return 0;
    }
    srvr_def server{};
    AttendanceSecureMode(&server);
    return server.SrvNo;
  };
  // The panels of a smart card's assignment to a loyalty member.
  interfaces::Hooks().loyaltyMemberEntry = [](CYQLoyalty::CLoyUser& values) { return CYQLoyalty::CManEntryDlg(values).Execute(); };
  interfaces::Hooks().loyaltyMemberSelect = &SelectMember;
  // The customer screens the lower floors open.
  accounts::AccountsHooks& customers = accounts::AccountsHooksGet();
  customers.customerDialog = [](int mode, int customer) { return CustomerDialog(mode, customer) ? customer : 0; };
  customers.customerPick = &CustomerPick;
  customers.customerView = [](int customer) { CustomerView(customer); };
  customers.roomStatement = [](int32_t room, int mode) {
    int32_t chosen = 0;
    RoomStatement(room, mode, false, &chosen);
    return chosen;
  };
  // The deposit tender without a number: a deposit chosen in the deposit dialog and reserved here.
  PaymentHooksGet().typeTender[kDepositPayType] = [](CTransaction&, payment3_def& payment, int) {
    int32_t amount = 0, number = 0;
    if (!DepositReserveForPayment(amount, number)) return 0;
    payment.DepositID = static_cast<uint32_t>(number);
    payment.Tender = amount;
    return 1;
  };
  // The card driver's authorisation code on the keyboard.
  EftHooksGet().keyboardEntry = [](const char* prompt, char* out, int maxLength) {
    out[0] = 0;
    PromptBox().SetText("${N} EFT", nullptr, nullptr, nullptr, prompt);
    const int result = AlphaInput(out, maxLength, 0, 0);
    PromptBox().Close();
    return result == 0 && out[0] ? 1 : 0;
  };
  PaymentHooksGet().day.liveReportShow = [] { return CLiveReport().Show(); };
  PaymentHooksGet().day.liveReportMake = [](int till) { return static_cast<int>(CLiveReport().Make(till)); };
  // The management menu's "Customers".
  PaymentHooksGet().menu.customerMenu = [] { CustomerMenu(); };
  // The management menu's "Diagnostics" (the master's transaction-number check).
  PaymentHooksGet().menu.diagnostics = [] { CDiagnostics().Menu(); };
  // The notice board's message file: cleared from the management menu and at the start of the day,
  // the master appending the messages sent to the board.
  PaymentHooksGet().day.noticeBoardClear = [] { NoticeBoardClear(); };
  ::Hooks().noticeBoardAppend = [] { NoticeBoardAppend(); };
  // Command 106, sub-operation 4: the live report for a till.
  network::NetHooks().liveReport = [](int till) { return CLiveReport().Make(till) ? 1 : 0; };
}

}  // namespace brenlo::dialogs
