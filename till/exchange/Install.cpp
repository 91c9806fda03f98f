#include "till/exchange/Install.h"

#include "till/base/ShellHooks.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/OutReach.h"
#include "till/exchange/XmlTransfer.h"
#include "till/exchange/YQUtil.h"
#include "till/network/NetworkHooks.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::exchange {

void Install() {
  transaction::TransactionHooks& tran = transaction::TranHooks();
  tran.xmlAppend = &XmlTransferAppend;
  tran.cashRspPostTransaction = &CashRspPostTransaction;
  tran.cashRspPostDeposit = &CashRspPostDeposit;
  tran.cashRspPostDeposits = &CashRspPostDeposits;
  tran.cashRspDepositsMode = &CashRspDepositsMode;
  tran.cashRspPostAttendance = &CashRspAttendanceEvent;
  tran.outReachSetXferTo = &OutReachSetXferTo;
  tran.loyaltyTransferAdd = &OutReachLoyaltyTransferAdd;
  tran.loyaltyTransferRun = &OutReachLoyaltyTransferRun;
  ShellHooks& shell = Hooks();
  shell.xmlFlush = &XmlFlush;
  shell.dataMonStart = &DataMonStart;
  shell.dataMonStartSecond = [] { ImportExStart(); };
  shell.setDBLoadInfo = &CYQUtil::SetDBLoadInfo;
  // The transfer library's worker stops with the data monitor, the last to queue its jobs.
  shell.dataMonStop = [] {
    ImportExStop();
    DataMonStop();
    OutReachCloseDown();
  };
  shell.isRemoteProtocol = &IsRemoteProtocol;
  shell.outReachCheck = &OutReachCheck;
  network::NetworkHooks& net = network::NetHooks();
  net.dataMonTillCounter = &DataMonTillCounter;
  net.dataMonSetMasterCounter = &DataMonSetMasterCounter;
  net.dbUpdateRequest = &DBUpdateRequest;
  net.tableArea = &CYQUtil::GetTableArea;
}

}  // namespace brenlo::exchange
