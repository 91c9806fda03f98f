/*
 * Wires the registry area into the hook tables of the exchange, transaction, shell, spooler and
 * network areas, and registers network command handlers. Most of the small functions in the
 * unnamed namespace adapt a hook's signature to a call on the objects behind Registry() and
 * MessageControl(). Install() only stores pointers and registers handlers; the work happens later,
 * when an area calls its hook or the shell runs a timed job such as VerifyJob.
 * OtherHandlersRegister() can also be called on its own, since repeated calls do nothing.
 */
#include "till/registry/Install.h"

#include <ctime>
#include <string>

#include "till/base/ShellHooks.h"
#include "till/base/YQUtil.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/registry/AccountsExport.h"
#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/OtherHandlers.h"
#include "till/network/TillName.h"
#include "till/network/YQNet.h"
#include "till/network/TranLog.h"
#include "till/opdb/SessionEvents.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/registry/ClosedTrans.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/MessageControl.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/RemoteFunction.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/TableManager.h"
#include "till/registry/Trnno.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

namespace {

// The master's 5-second registry job. While no consolidation thread runs (tools, tests) it also writes
// the rows of closed transactions and takes one step of their purge; the thread does both otherwise.
void VerifyJob() {
  // Static, so that the purge position outlives the run and the next run can go on from it.
  static int32_t purgeCursor = 0;
  Registry().Verify();
  // Verify runs in both cases; this return keeps the two steps below from being done here while
  // the thread is doing them.
  if (opdb::SessionEventTakerRunning()) return;
  Registry().TrnnoMonitor();
  ClosedTransPurge(purgeCursor);
}
void PurgeReportsJob() { Registry().ErrReportPurge(); }
void MessagePollJob() { MessageControl().PollInbox(); }
void MessageExpireJob() { MessageControl().Expire(); }
int MessagesOfTill(int till) { return MessageControl().WaitingForTill(till); }
// The Printer Manager's notices, its source with the product name put in.
void PrinterManagerMessage(const std::string& targets, const std::string& source, const std::string& expiry,
                           const std::string& text) {
  // The argument order changes here: the hook passes the targets first, WriteMessage wants the
  // text first. Only the source has its tags expanded; the text goes through unchanged.
  MessageControl().WriteMessage(text, ExpandTextTags(source), targets, expiry);
}
int TrxStatusOfSlave(int till, uint32_t number) { return Registry().TrxStatus(till, number); }
bool StoreNextTrnno(uint32_t value) { return TrnnoSet(value); }
bool DispatchSale(CTransaction& t) { return Registry().TranDispatch(t); }
void CloseLogLine(const CTransaction& t) {
  uint8_t header[trnhead_def::kSize];
  Encode(t.head, header);
  network::TranLogLine(header);
}
// A new bar or table transaction: split -1 asks for a new split of the table.
bool OpenSale(CTransaction& t, int table, int split, int server) {
  // Any negative split becomes 0x8000, the value handed to TranOpen for a new split. Zero and
  // above pass unchanged, so split 2 stays split 2.
  return Registry().TranOpen(t, table, split < 0 ? 0x8000 : split, server, false, true, false);
}

// Numbers this till's registry holds in payment or lodged are not reported to the master.
bool HeldHere(uint32_t number) {
  yqtrx_def e;
  // The flags are looked at only after GetByTrnno has found the number; an unknown number counts
  // as not held. Either flag alone is enough.
  return Registry().GetByTrnno(number, e) && (e.StateFlags & (regflags::kPaymentPending | regflags::kLodged)) != 0;
}
// The age in days of the transaction in a file; -1 when it does not load.
int TrnFileDays(const char* path) {
  CTransaction t;
  if (!t.LoadFrom(path, 1)) return -1;
  // A start time of 0 counts as not set, and the time of saving is used in its place.
  const uint32_t when = t.head.DateTimeStart ? t.head.DateTimeStart : t.head.SavedTime;
  const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
  // The comparison must come first: both times are unsigned, so a start in the future would wrap
  // round to a huge age instead of giving 0. Days are rounded down: 86399 seconds are 0 days,
  // 200000 seconds are 2.
  return when >= now ? 0 : static_cast<int>((now - when) / 86400);
}

}  // namespace

void OtherHandlersRegister() {
  using namespace network;
  // Set on the first call and never cleared, so a call from Install() after a direct one registers
  // nothing twice.
  static bool done = false;
  if (done) return;
  done = true;
  YQNetRegisterHandler(YQCMD_SRVLOGON, &ServerLogOnHandler);
  YQNetRegisterHandler(YQCMD_SRVLOGOFF, &ServerLogOffHandler);
  YQNetRegisterHandler(YQCMD_CARDADD, &CardTabHandler);
  YQNetRegisterHandler(YQCMD_CARDFIND, &CardTabHandler);
  YQNetRegisterHandler(YQCMD_CARDDELETE, &CardTabHandler);
  YQNetRegisterHandler(YQCMD_CARDOFTABLE, &CardTabHandler);
  YQNetRegisterHandler(YQCMD_COMPNAME, &TillComputerNameHandler);
  YQNetRegisterHandler(YQCMD_DBSCRIPT, &DBScriptHandler);
  YQNetRegisterHandler(YQCMD_REMOTEFUNC, &RemoteFunctionHandler);
  YQNetRegisterHandler(YQCMD_MISC106, &Misc106Handler);
  YQNetRegisterHandler(YQCMD_MSGFETCH, &CYQMessageControl::FetchHandler);
  YQNetRegisterHandler(YQCMD_MSG_CONFIRM, &CYQMessageControl::ConfirmHandler);
}

void Install() {
  exchange::ExchHooks().exportAccounts = &ExportAccounts;
  OtherHandlersRegister();
  transaction::TransactionHooks& t = transaction::TranHooks();
  t.serverTabPost = &CSrvrWhere::SetValue;
  t.trnnoGet = &TrnnoGet;
  t.daySeqNoNext = &DaySeqNoNext;
  t.tranDispatch = &DispatchSale;
  t.tranOpen = &OpenSale;
  // The lambdas capture nothing and call Registry() when the hook runs, not while it is being
  // installed.
  t.registryLastError = [] { return Registry().GetLastError(); };
  t.tranRemoveEmpty = [](int table, int split) { return Registry().RemoveEmpty(table, split); };
  t.tableUnlock = [](CTransaction& tran) { return Registry().TableUnlock(tran); };
  t.customerNameSave = [](int table, int split, const char* name) { CNSave(table, split, name); };
  t.tranCloseLog = &CloseLogLine;
  ShellHooks& h = Hooks();
  h.registryVerify = &VerifyJob;
  h.registryPurgeOld = &PurgeReportsJob;
  h.registryTick200 = &TblMgrFlush;
  h.messageControlPollInbox = &MessagePollJob;
  h.messageControlExpire = &MessageExpireJob;
  spooler::SpoolHooks().userMessage = &PrinterManagerMessage;
  network::NetworkHooks& n = network::NetHooks();
  n.trnnoSet = &StoreNextTrnno;
  n.trnnoPeek = &TrnnoPeek;
  n.trxStatus = &TrxStatusOfSlave;
  n.trnHeldHere = &HeldHere;
  n.trnFileDays = &TrnFileDays;
  n.serverTabSet = &CSrvrWhere::SetValue;
  n.messageCount = &MessagesOfTill;
  // The caller's ctx is handed through untouched, which lets a plain function pointer carry its
  // own state across the open tables.
  CashRspOpenTablesSet([](void (*each)(CTransaction&, void*), void* ctx) { Registry().ForEachOpenTable(each, ctx); });
}

}  // namespace brenlo::registry
