// Wi-Fi access codes: the table ResourceGeneral of the data master's operational database holds codes
// imported from a text file; each finalised sale reserves the next free code and marks it used by its
// transaction number. A till that is not the data master asks the data master (inter-till command 113).
// Every table operation of a process runs under one lock, so two sales never get the same code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/SysTime.h"
#include "till/opdb/TotTable.h"

// One row of ResourceGeneral.
class CResourceGeneral : public CKWTotTable {
 public:
  // Row types and states.
  static constexpr int32_t kTypeWifi = 1;
  static constexpr int32_t kStateFree = 1, kStateReserved = 2, kStateUsed = 3;
  static constexpr int kDataMax = 100;   // characters of a code

  CResourceGeneral();
  int GetFields() override;
  int PutFields() override;
  int BuildKey() override { return 1; }   // rows are selected by their own queries
  void SetDefaultTill() override;         // the data master's database

  int32_t ID = 0;
  int32_t Type = 0;
  int32_t State = 0;
  SYSTEMTIME CreationTime{};
  std::string Data;
  int32_t UsedInTrnno = 0;
};

class CWiFiMan : public CResourceGeneral {
 public:
  // Imports the codes of a text file (lines of at most 100 characters; "*" lines and empty lines
  // skipped; blanks trimmed) as free codes, then deletes the file. False when the file cannot be read.
  bool LoadFromFile(const std::string& path);
  // Reserves the next free code: true with the row in the record. On another till through command 113.
  bool GetCodeNext();
  bool GetCodeNext(std::string& code, int32_t& id);
  // Marks a reserved code used by a transaction; true when the row was changed.
  bool MarkUsed(int32_t id, uint32_t trnNo);
  // Deletes every used code (day end); true when the statement ran.
  bool DeleteUsed();

  // The data master's side of both operations (run under the process-wide lock). 0 done, 777 no free
  // code, 778 row missing or not updated.
  int ReserveLocal();
  int MarkUsedLocal(int32_t id, uint32_t trnNo);
};

// Whether this till keeps the codes: the till named by "DataMasterTill", else the master.
bool WifiIsDataMaster();
