// Till totals (TillTotals: per total type, till, drawer, field name and index) and till states
// (TillStates: one row per till, row 0 the system's day), a process-wide cache of the session state of
// every till, and the drawer cash limit of this till.
#pragma once
#include <cstdint>

#include "till/opdb/TotTable.h"

// A till's state as the state operations exchange it. Texts without trailing blanks.
struct tillstate_def {
  int32_t State = 0;       // 1 while the session is open
  int32_t SessionID = 0;
  char DTSOD2[64] = {};    // start of day (row 0)
  char DTOpen[20] = {};
  char DTClose[20] = {};
};

class CTillData : public CKWTotTable {
 public:
  CTillData();

  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }
  const std::string* BindKey(KeyValues& key) override;

  // Totals; results of the base (0 done, -1 no connection, -2 no key, -3 query not opened); database
  // errors are thrown after logging.
  using CKWTotTable::TotGet;
  using CKWTotTable::TotSet;
  int TotGet(int totType, int till, int drawer, const char* fieldName, int index, totrec_def& rec);
  int TotGetField(const char* fieldName, int index, totrec_def& rec);   // other key parts as last set
  // Both 0: nothing done, 1. No field name: total type, till and drawer are kept for TotAddField, 0.
  int TillTotAdd(int totType, int till, int drawer, const char* fieldName, int index, int32_t cents, double quantity);
  int TillTotAdd(int totType, int till, int drawer, const char* fieldName, int index, double value, double quantity);
  int TillTotAdd(int totType, int till, int drawer, const char* fieldName, int index, const totrec_def& rec);
  int TotAddField(const char* fieldName, int index, int32_t cents, double quantity);
  int TotAddField(const char* fieldName, int index, double value, double quantity);
  int TotAddField(const char* fieldName, int index, const totrec_def& rec);
  int TotSet(int totType, int till, int drawer, const char* fieldName, int index, int32_t cents, double quantity);
  int TotSet(int totType, int till, int drawer, const char* fieldName, int index, double value, double quantity);
  int TotSet(int totType, int till, int drawer, const char* fieldName, int index, const totrec_def& rec);
  // Walk of one field's rows in FieldIndex order; continue with NextTot.
  bool FirstTot(int totType, int till, int drawer, const char* fieldName, int32_t& index, totrec_def& rec);
  using CKWTotTable::ZeroTotals;
  int ZeroTotals(int totType, int till);
  int ZeroTotals(int totType);
  bool DrawerHasTotals(int till, int totType, int drawer);

  // Till states: GetTillState 0 read, 1 no row, 66 no connection, 245 database error;
  // SaveTillState 0 done, 66 no connection, 243 database error (empty texts leave the row's as they are).
  int GetTillState(int till, tillstate_def& state);
  int SaveTillState(int till, const tillstate_def& state);
  int DeleteStates();   // 1 done, 0 failed

  int32_t TillNo = 0;
  int32_t Drawer = 0;

 private:
  void SetKey(int totType, int till, int drawer, const char* fieldName, int index);
};

// The cached State of a till; a miss reads its row (0, and nothing cached, when it cannot be read).
int TillStateCached(int till);
void SetTillStateCached(int till, int state);
// Forgets every cached state: the next read of each till goes to its row again (a database made anew).
void TillStateCacheClear();

// This till's drawer cash limit: the "cashlimit" totals of type 0 against the setting "CashLimitDrawer".
void CashLimitAdd(int32_t cents, int drawer);
bool CashLimitReached();
// The drawers' cash total in hundredths (read again after a change), and the limit in currency units.
int64_t CashLimitTotal();
int CashLimitDrawerUnits();
// The limit in currency units, set when the trading options are loaded (0: no limit).
void CashLimitSetDrawer(int currencyUnits);
// The cached sum is read again on the next check (a session opened).
void CashLimitMarkStale();
