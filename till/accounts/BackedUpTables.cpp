/*
 * Ties the account events and the customer deposits to the real-time backup and implements the
 * record class of the deposits. One switch per class, read from the settings or given by the
 * caller, decides whether its backup thread runs and whether its writes are backed up, so the
 * switches must be set before RTBUStartClasses. CDeposits moves one deposit between its members
 * and a row on the data master; an add or update writes the row first and scripts it for the
 * backup only once that has succeeded.
 */
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"

#include <atomic>
#include <cstring>
#include <ctime>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/InitialValues.h"
#include "till/base/YQUtil.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/MsgBox.h"

namespace {

std::atomic<int> g_accountEventsOn{0};
std::atomic<int> g_depositsOn{0};

}  // namespace

void RTBUSetupClasses() {
  g_accountEventsOn = CfgSysInt("RTBUAccountEvents") != 0;
  g_depositsOn = CfgSysInt("RTBUCustomerDeposits") != 0;
  std::string folder;
  if (CfgSysGetString("RTBackupPath", folder)) RTBUSetPath(brenlo::text::TrimRight(folder).c_str());
}

void RTBUSetupClassesAs(int accountEvents, int deposits, const char* folder) {
  g_accountEventsOn = accountEvents != 0;
  g_depositsOn = deposits != 0;
  RTBUSetPath(folder);
}

void RTBUStartClasses() {
  if (g_accountEventsOn) RTBUStart(CAccountEvents::Control());
  if (g_depositsOn) RTBUStart(CDeposits::Control());
}

// Goes by the switches as they stand now, so they must not change between start and stop, or a
// running thread is passed over.
void RTBUStopClasses() {
  if (g_accountEventsOn) RTBUStop(CAccountEvents::Control());
  if (g_depositsOn) RTBUStop(CDeposits::Control());
}

void RTBURequestFullClasses() {
  RTBUControl* const blocks[2] = {g_accountEventsOn ? &CAccountEvents::Control() : nullptr,
                                  g_depositsOn ? &CDeposits::Control() : nullptr};
  for (RTBUControl* c : blocks) {
    if (!c) continue;
    StatusMessageText(brenlo::text::Format("%s backup...", c->table.c_str()).c_str());
    RTBURequestFull(*c);
  }
  StatusMessageText(nullptr);
}

int CAccountEvents::BackupEnabled() { return g_accountEventsOn; }

// --- Customer deposits ---------------------------------------------------------------------------

deposit_def DepositEmpty() {
  deposit_def d;
  std::memset(&d, 0, sizeof d);
  // -1 stands for no band, the same value GetFields gives for a NULL; the other fields start at
  // zero.
  d.VatBand = -1;
  return d;
}

CDeposits::CDeposits() : CDeposits(DepositEmpty()) {}

CDeposits::CDeposits(const deposit_def& record) : deposit_def(record) {
  m_TableName = tillinit::kRtbuDepositsTable;
  m_OrderColumn = "ID";
  m_KeyNames[0] = "ID";
  m_KeyCount = 1;
  m_HasIdentity = 1;
  SetDefaultTill();
}

// The deposits live on the data master; on the data master itself that is this till's own database.
void CDeposits::SetDefaultTill() {
  const int master = GetDataMasterTill();
  // With data master 3, till 3 gets 0 and till 5 gets 3; an unset master (0 or less) also gives 0.
  m_Till = master <= 0 || master == g_TillNo ? 0 : master;
}

RTBUControl& CDeposits::Control() {
  // Built on the first call and shared by all CDeposits objects from then on.
  static RTBUControl control(tillinit::kRtbuDepositsFile, tillinit::kRtbuDepositsTable);
  return control;
}

int CDeposits::BackupEnabled() { return g_depositsOn; }

int CDeposits::GetFields() {
  std::string text;
  GetFieldNull0("ID", ID);
  GetField("CustomerName", text);
  DepositSetText(CustomerName, brenlo::text::TrimRight(text));
  text.clear();
  GetField("Description", text);
  DepositSetText(Description, brenlo::text::TrimRight(text));
  // Zeroed first, so that a NULL time keeps year 0, which PutFields takes as not set and does not
  // write.
  std::memset(&CreationTime, 0, sizeof CreationTime);
  std::memset(&UseTime, 0, sizeof UseTime);
  if (!IsFieldNull("CreationTime")) GetField("CreationTime", CreationTime);
  if (!IsFieldNull("UseTime")) GetField("UseTime", UseTime);
  double money = 0;
  // The cast cuts off the fraction, so a small amount is added first. 19.99 times 100 comes out
  // just below 1999 in a double and would be cut to 1998; with the addition it gives 1999.
  Value = GetField("Value", money) ? static_cast<int32_t>((money + 0.00000001) * 100) : 0;
  money = 0;
  ValueUsed = GetField("ValueUsed", money) ? static_cast<int32_t>((money + 0.00000001) * 100) : 0;
  GetFieldNull0("Status", Status);
  GetFieldNull0("SrvNo", SrvNo);
  int32_t parent = 0;
  GetFieldNull0("ParentTrnno", parent);
  // The column is signed and the member unsigned. The cast here and the opposite one in PutFields
  // keep the same 32 bits, so 4294967295 is stored as -1 and reads back unchanged.
  ParentTrnno = static_cast<uint32_t>(parent);
  GetFieldNull0("CustomerID", CustomerID);
  GetFieldNull0("IssueType", IssueType);
  GetFieldNull0("BookID", BookID);
  uint64_t plu = 0;
  Plu = GetField("Plu", plu) ? plu : 0;
  int32_t band = -1;
  if (!IsFieldNull("VatBand")) GetField("VatBand", band);
  VatBand = static_cast<int16_t>(band);
  float rate = 0;
  VatRate = GetField("VatRate", rate) ? rate : 0;
  return 1;
}

int CDeposits::PutFields() {
  // The column holds 40 characters; a longer name would fail the write as the server's would.
  SetField("CustomerName", std::string(CustomerName, strnlen(CustomerName, 40)));
  // The text may fill its array without a closing zero, so the length is bounded by the array's
  // size.
  SetField("Description", std::string(Description, strnlen(Description, sizeof Description)));
  if (CreationTime.wYear) SetField("CreationTime", CreationTime);
  if (UseTime.wYear) SetField("UseTime", UseTime);
  SetFieldDec("Value", Value / 100.0);
  SetFieldDec("ValueUsed", ValueUsed / 100.0);
  SetField("Status", Status);
  SetField("SrvNo", SrvNo);
  SetField("ParentTrnno", static_cast<int32_t>(ParentTrnno));
  if (CustomerID) SetField("CustomerID", CustomerID);
  SetField("IssueType", IssueType);
  SetField("BookID", BookID);
  SetField("Plu", Plu);
  SetField("VatBand", static_cast<int32_t>(VatBand));
  return SetField("VatRate", static_cast<double>(VatRate));
}

int CDeposits::BuildKey() {
  m_KeyQuery = brenlo::text::Format("SELECT * FROM CustomerDeposits WHERE ID=%d", ID);
  return 1;
}

bool CDeposits::SelectByID(int32_t id) {
  return OpenGet(brenlo::text::Format("SELECT * FROM %s WHERE [ID]=%d", m_TableName.c_str(), id).c_str()) != 0;
}

int CDeposits::Update() {
  const int done = CKWTotTable::Update();
  if (done && BackupEnabled()) ScriptForBackup(2);
  return done;
}

int CDeposits::InsertNew() {
  if (!OpenRS(brenlo::text::Format("SELECT * FROM %s WHERE 1=0", m_TableName.c_str()).c_str())) return 0;
  CreationTime = brenlo::opdb::LocalSystemTime(DepositClockNow());
  // Calls the base Update, because the class's own would script the row as an update before its ID
  // is known. Once the identity is there, the row is read back and scripted as an add (1, against
  // 2 for an update).
  if (!AddNew(0) || !CKWTotTable::Update()) {
    CloseRS();
    return 0;
  }
  ID = GetIdentity(0);
  if (ID <= 0) return 0;
  if (BackupEnabled() && SelectByID(ID)) ScriptForBackup(1);
  CloseRS();
  return 1;
}

int CDeposits::Add() {
  if (!InsertNew()) return 0;
  DepositCreatedExport(static_cast<uint32_t>(ID));
  return 1;
}

int CDeposits::DeleteAllDeposits() {
  const int done = DeleteAll();
  // Emptying the table scripts no single rows, so the backup is brought level by a full one.
  RTBURequestFull();
  return done;
}

int CDeposits::Purge(int days) {
  const std::time_t cut = DepositClockNow() - static_cast<std::time_t>(days) * 86400;
  std::tm day{};
  localtime_r(&cut, &day);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d 00:00:00", &day);
  // The cut is local midnight: with 30 days on 31 May, rows with a UseTime before 1 May 00:00:00
  // go. A NULL UseTime fails the comparison, so such a deposit stays whatever its status.
  return Exec(brenlo::text::Format("DELETE FROM %s WHERE [UseTime] < '%s' AND ([Status]=%d OR [Status]=%d OR [Status]=%d)",
                                   m_TableName.c_str(), date, kDepositCancelled, kDepositRefunded, kDepositUsed)
                  .c_str());
}
