#include "till/accounts/Install.h"

#include "till/accounts/AccountEvents.h"
#include "till/accounts/AttendanceService.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/DepositClose.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/RoomBill.h"
#include "till/base/ShellHooks.h"
#include "till/base/YQUtil.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::accounts {

void Install() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.depositPrepaymentsSync = [](CTransaction& tran) {
    if (DepositPrepaySplitMove()) DepositPrepaymentsSync(tran);
  };
  h.depositPayComplete = &CDepositControl::DoPayComplete;
  h.depositsClosing = &DepositCloseBegin;
  h.depositsClosed = &DepositCloseEnd;
  h.depositRead = &DepositExportRead;
  h.roomBillPaid = [](CTransaction& bill) { RoomBillPaymentsPost(bill); };
  // A till that drops off the network holds the T&A manager lock no longer (the data master keeps
  // its own: it is where the lock lives).
  h.attendanceTillDropped = [](int till) {
    if (AttendanceEnabled() && till != GetDataMasterTill()) CAttendance::AttLock(till, 0);
  };
  Hooks().rtbuStart = [] {
    RTBUSetupClasses();
    RTBUStartClasses();
  };
  // At close-down the backups stop and no account or deposit stays reserved.
  Hooks().rtbuStop = [] {
    RTBUStopClasses();
    AccountReservationsClear();
    CDepositControl::ReleaseAll();
  };
  Hooks().accountsMasterJob = &CAccountEvents::ReplicationRotate;
  Hooks().depositUsesRetry = [] { DepositUsesRetry(); };
}

}  // namespace brenlo::accounts
