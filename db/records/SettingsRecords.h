// Record classes of the settings: the system settings row, the per-till settings rows, the printers
// of each till and the key-value table.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/records/RecordTable.h"
#include "db/records/SettingsDefs.h"

// CfgSys: one row for the whole site. Besides cfgsys_def the object holds the whole 32-bit SysFlags
// value; a saved cfgsys_def never changes the stored SysFlags.
class KWDB8_API CCfgSys : public brenlo::records::RecordTable<cfgsys_def> {
 public:
  CCfgSys();
  int Load();                                // the first (only) row
  int Equ(int numb);
  int AddUpdate(cfgsys_def& rec);            // the one row, stored with Numb 1; added when missing
  int StructureTo() override;
  int StructureFrom() override;
  uint32_t m_SysFlags = 0;
};

// CfgTills. Besides cfgtill_def the object holds the sixth receipt and bill message lines, which are
// read but never written (other programs maintain them).
class KWDB8_API CCfgTill : public brenlo::records::RecordTable<cfgtill_def> {
 public:
  CCfgTill();
  int Copy(int from, int to);                // a copy of till from's row as till to
  const char* GetRctMess(int n) const;       // line n (0-based), "" outside 0..5
  const char* GetBillMess(int n) const;
  int IsExtendedRctMess() const;             // 1 when line 3, 4 or 5 is not empty
  int IsExtendedBillMess() const;
  int StructureTo() override;
  char m_RMess6[41];
  char m_BMess6[41];
};

class KWDB8_API CPrinter : public brenlo::records::RecordTable<cfgprt_def> {
 public:
  CPrinter();
  int Equ(int till, const char* name);
  int AddUpdate(cfgprt_def& rec);            // looked up by the record's till number and name
};

// Members of a SysValues row.
struct sysvalue_rec {
  int32_t iValue = 0;
  double fValue = 0;
  std::string sValue;
  int32_t FieldIndex = 0;
  std::string FieldName;
};

class KWDB8_API CSysValue : public brenlo::records::RecordTable<sysvalue_rec> {
 public:
  CSysValue();
  int Equ(const char* name, int index);
  // Each form looks the row up (adding it when missing) and sets the values it names; the others keep
  // the row's values (0, 0.0 and "" for a new row).
  int AddUpdate(const char* name, int index, int value);
  int AddUpdate(const char* name, int index, double value);
  int AddUpdate(const char* name, int index, const char* text);
  int AddUpdate(const char* name, int index, const char* text, int value, double fvalue);

 private:
  int Locate(const char* name, int index);   // Equ, else a new row holding name and index
};
