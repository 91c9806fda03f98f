// The two operational tables that hold money and are backed up as they change: the account events and
// the customer deposits. Their full record classes come with the accounts and the deposits; these are
// their least forms: table, key, identity, the backup switch, and a statement for the real-time backup
// after every update and every add.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/opdb/RealTimeBackup.h"
#include "till/opdb/TotTable.h"

// Reads the switches "RTBUAccountEvents" and "RTBUCustomerDeposits" and the folder "RTBackupPath" of
// the system settings row (once; a later call reads them again).
void RTBUSetupClasses();
// The same with the switches and the folder given (tools).
void RTBUSetupClassesAs(int accountEvents, int deposits, const char* folder);
// Starts the backup thread of each class whose switch is on (start-up); stops them (shutdown).
void RTBUStartClasses();
void RTBUStopClasses();
// Asks every class whose switch is on for a full backup (start of day, after a table was emptied).
void RTBURequestFullClasses();

class CAccountEvents : public CKWTotTable {
 public:
  CAccountEvents();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }
  int BackupEnabled() override;
  void* BackupControl() override { return &Control(); }
  // Writes the current row and backs it up.
  int Update() override;
  // Adds the members as a new row, reads it back by its identity and backs it up; 1 done.
  int Add();
  // Empties the table and asks for a full backup.
  int DeleteAllEvents();
  static RTBUControl& Control();

  int32_t ID = 0, AccountType = 0, AccountID = 0, EventType = 0, Trnno = 0, TrnTill = 0, AmountOpen = 0,
          XInfo1 = 0, Status = 0;
  time_t EventTime = 0;
  int32_t BalanceBefore = 0, BalanceAfter = 0;   // cents
};

class CDeposits : public CKWTotTable {
 public:
  CDeposits();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }
  int BackupEnabled() override;
  void* BackupControl() override { return &Control(); }
  int Update() override;
  int Add();
  int DeleteAllDeposits();
  static RTBUControl& Control();

  int32_t ID = 0, ParentTrnno = 0, Status = 0, SrvNo = 0;
  std::string CustomerName = "Name", Description;
  int32_t Value = 0, ValueUsed = 0;   // cents
};
