// The two operational tables that hold money and are backed up as they change: the account events and
// the customer deposits. Their full record classes come with the accounts and the deposits; these hold
// what the backup needs: table, key, identity, the backup switch, and a statement for the real-time backup
// after every update and every add.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/accounts/AccountEvents.h"
#include "till/accounts/DepositDef.h"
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

// The record class of CustomerDeposits on the data master's operational database; its members are
// one deposit record.
class CDeposits : public CKWTotTable, public deposit_def {
 public:
  CDeposits();
  explicit CDeposits(const deposit_def& record);
  int Update() override;           // the row written, then backed up as an update
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override;  // the data master
  int BackupEnabled() override;
  void* BackupControl() override { return &Control(); }
  // Reads deposit `id` into the members; false when there is none.
  bool SelectByID(int32_t id);
  // Inserts the members as a new row (CreationTime now, ID its identity) and backs it up; 1 done.
  int InsertNew();
  // InsertNew, and the new deposit to the back-office export in deposits mode 0.
  int Add();
  // Empties the table ("DELETE FROM") and asks for a full backup.
  int DeleteAllDeposits();
  // Deletes the cancelled, used and refunded deposits last touched before today minus `days`.
  int Purge(int days);
  static RTBUControl& Control();
  const deposit_def& Record() const { return *this; }
};
