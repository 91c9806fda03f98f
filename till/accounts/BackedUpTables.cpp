#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"

#include <atomic>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/InitialValues.h"
#include "till/screen/MsgBox.h"

namespace {

std::atomic<int> g_accountEventsOn{0};
std::atomic<int> g_depositsOn{0};

// Adds the members as a new row of the class's table, reads it back by its identity, backs it up.
template <class Table>
int AddAndBackUp(Table& t, int32_t& id) {
  if (!t.OpenRS(brenlo::text::Format("SELECT * FROM %s WHERE 1=0", t.TableName().c_str()).c_str())) return 0;
  if (!t.AddNew(0) || !t.CKWTotTable::Update()) {
    t.CloseRS();
    return 0;
  }
  id = t.GetIdentity(0);
  if (!t.BuildKey() || !t.OpenGet(t.KeyQuery().c_str())) return 0;
  t.ScriptForBackup(1);
  t.CloseRS();
  return 1;
}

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

// --- Account events ------------------------------------------------------------------------------

CAccountEvents::CAccountEvents() {
  m_TableName = tillinit::kRtbuAccountEventsTable;
  m_KeyNames[0] = "ID";
  m_KeyCount = 1;
  m_HasIdentity = 1;
}

RTBUControl& CAccountEvents::Control() {
  static RTBUControl control(tillinit::kRtbuAccountEventsFile, tillinit::kRtbuAccountEventsTable);
  return control;
}

int CAccountEvents::BackupEnabled() { return g_accountEventsOn; }

int CAccountEvents::GetFields() {
  GetFieldNull0("ID", ID);
  GetFieldNull0("AccountType", AccountType);
  GetFieldNull0("AccountID", AccountID);
  GetFieldNull0("EventType", EventType);
  GetFieldTime("EventTime", EventTime);
  GetFieldCents("BalanceBefore", BalanceBefore);
  GetFieldCents("BalanceAfter", BalanceAfter);
  GetFieldNull0("Trnno", Trnno);
  GetFieldNull0("TrnTill", TrnTill);
  GetFieldNull0("AmountOpen", AmountOpen);
  GetFieldNull0("XInfo1", XInfo1);
  GetFieldNull0("Status", Status);
  return 1;
}

int CAccountEvents::PutFields() {
  SetField("AccountType", AccountType);
  SetField("AccountID", AccountID);
  SetField("EventType", EventType);
  if (EventTime) SetFieldTime("EventTime", EventTime);
  SetFieldCents("BalanceBefore", BalanceBefore);
  SetFieldCents("BalanceAfter", BalanceAfter);
  SetField("Trnno", Trnno);
  SetField("TrnTill", TrnTill);
  SetField("AmountOpen", AmountOpen);
  SetField("XInfo1", XInfo1);
  return SetField("Status", Status);
}

int CAccountEvents::BuildKey() {
  m_KeyQuery = brenlo::text::Format("SELECT * FROM AccountEvents WHERE ID=%d", ID);
  return 1;
}

int CAccountEvents::Update() {
  const int done = CKWTotTable::Update();
  if (done) ScriptForBackup(2);
  return done;
}

int CAccountEvents::Add() { return AddAndBackUp(*this, ID); }

int CAccountEvents::DeleteAllEvents() {
  const int done = DeleteAll();
  RTBURequestFull();
  return done;
}

// --- Customer deposits ---------------------------------------------------------------------------

CDeposits::CDeposits() {
  m_TableName = tillinit::kRtbuDepositsTable;
  m_KeyNames[0] = "ID";
  m_KeyCount = 1;
  m_HasIdentity = 1;
}

RTBUControl& CDeposits::Control() {
  static RTBUControl control(tillinit::kRtbuDepositsFile, tillinit::kRtbuDepositsTable);
  return control;
}

int CDeposits::BackupEnabled() { return g_depositsOn; }

int CDeposits::GetFields() {
  GetFieldNull0("ID", ID);
  GetField("CustomerName", CustomerName);
  GetField("Description", Description);
  GetFieldNull0("ParentTrnno", ParentTrnno);
  GetFieldCents("Value", Value);
  GetFieldCents("ValueUsed", ValueUsed);
  GetFieldNull0("Status", Status);
  GetFieldNull0("SrvNo", SrvNo);
  return 1;
}

int CDeposits::PutFields() {
  SetField("CustomerName", CustomerName);
  SetField("Description", Description);
  SetField("ParentTrnno", ParentTrnno);
  SetFieldCents("Value", Value);
  SetFieldCents("ValueUsed", ValueUsed);
  SetField("Status", Status);
  return SetField("SrvNo", SrvNo);
}

int CDeposits::BuildKey() {
  m_KeyQuery = brenlo::text::Format("SELECT * FROM CustomerDeposits WHERE ID=%d", ID);
  return 1;
}

int CDeposits::Update() {
  const int done = CKWTotTable::Update();
  if (done) ScriptForBackup(2);
  return done;
}

int CDeposits::Add() {
  if (!AddAndBackUp(*this, ID)) return 0;
  DepositCreatedExport(static_cast<uint32_t>(ID));
  return 1;
}

int CDeposits::DeleteAllDeposits() {
  const int done = DeleteAll();
  RTBURequestFull();
  return done;
}
