// The till's named variables (table TillVars of its operational database): counters, flags, dates and
// texts that outlive a restart. One row per name and index; each call reads or writes one row.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sql/Variant.h"
#include "till/opdb/TotTable.h"

class CTillVars : public CKWTotTable {
 public:
  CTillVars();

  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }

  // Writes Value and, when text is given, SValue (a new row gets SValue empty otherwise). 1 done, 0 failed.
  int Set(const char* name, int index, int32_t value, const char* text = nullptr);
  // Writes SValue only (a new row gets Value 0).
  int Set(const char* name, int index, const char* text);
  int SetValue(const char* name, int index, int32_t value) { return Set(name, index, value, nullptr); }

  // Readers: 1 when the row exists; 0 when it does not, with the outputs untouched (callers preset their
  // default). Text buffers receive at most length - 1 characters and a terminator.
  int Get(const char* name, int index, char* buffer, int length, int32_t* value);
  int GetText(const char* name, int index, std::string& text, int32_t& value);
  int GetText(const char* name, int index, char* buffer, int length);
  int GetValue(const char* name, int index, int32_t& value);
  int32_t Value(const char* name, int index);   // 0 when missing

  using CKWTotTable::Delete;
  int Delete(const char* name, int index);      // that index
  int DeleteName(const char* name);             // every index of the name
  int DeleteIndexes(const char* name, int from, int to);   // the indexes from .. to - 1

  int32_t m_Value = 0;
  std::string m_SValue;

 private:
  int Read(const char* name, int index);
  int ReadValue(const char* name, int index);   // m_Value alone
  int Write(const char* name, int index, const int32_t* value, const char* text);
  std::string m_Name;
};
