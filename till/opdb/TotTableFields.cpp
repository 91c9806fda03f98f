// Typed column access of the record-table base. A reader whose column cannot be read logs and gives 0;
// a NULL where a value is required throws the conversion error to the caller (the moves catch it).
#include <cstring>

#include "platform/sql/FieldFinder.h"
#include "platform/sql/OleDate.h"
#include "platform/sql/Recordset.h"
#include "till/opdb/TotTable.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;
using brenlo::sql::VarType;

// The value of the current row as the recordset holds it, without a copy (it stands until the
// recordset moves); null, logged, when the column cannot be read.
const Variant* CKWTotTable::PeekField(const char* name) {
  // Only the lookup is guarded here: conversions of the value run in the readers, outside this
  // block, so their errors reach the caller while a missing column ends as a log entry and null.
  try {
    // Both must be set: with no current ReadEach row the lookup falls through to the open
    // recordset.
    if (m_Reading && m_ReadRow) {   // a row of ReadEach
      const int index = m_Reading->Find(name ? name : "");
      if (index < 0 || static_cast<size_t>(index) >= m_ReadRow->size())
        throw SqlError(brenlo::sql::kErrItemNotFound,
                       "Item cannot be found in the collection corresponding to the requested name or ordinal.");
      return &(*m_ReadRow)[static_cast<size_t>(index)];
    }
    const int index = m_RS->FieldIndex(name ? name : "");
    if (index < 0) (void)m_RS->GetValue(name ? name : "");   // throws the recordset's own error for the name
    const std::vector<Variant>* row = m_RS->RowAsRead();
    // The row as read may be absent or shorter than the index; ValueAt then supplies the value.
    if (row && static_cast<size_t>(index) < row->size()) return &(*row)[static_cast<size_t>(index)];
    return &m_RS->ValueAt(index);
  } catch (const SqlError& e) {
    LogError(e, 7);
    return nullptr;
  }
}

// Copies the value, so it outlives a move of the recordset. A NULL column still returns 1, with a
// null variant; 0 means only that the column could not be read, and value is then untouched.
int CKWTotTable::GetFieldValue(const char* name, Variant& value) {
  const Variant* v = PeekField(name);
  if (!v) return 0;
  value = *v;
  return 1;
}

// All the setters end here. While InsertWritten collects a row, the pair is only appended and no
// recordset is touched, so 1 does not yet prove that the column exists; that shows when the INSERT
// runs.
int CKWTotTable::SetFieldValue(const char* name, const Variant& value) {
  if (m_Written) {
    m_Written->emplace_back(name ? name : "", value);
    return 1;
  }
  try {
    // A row of ReadEach takes no put, as rows read whole take none.
    if (m_Reading) throw SqlError(static_cast<int32_t>(0x800A0CB3), "Current Recordset does not support updating.");
    m_RS->PutValue(name ? name : "", value);
    return 1;
  } catch (const SqlError& e) {
    LogError(e, 8);
    return 0;
  }
}

// The type of the current row's value, not a declared column type; -1 when the column cannot be
// read.
int CKWTotTable::GetFieldType(const char* name) {
  Variant v;
  if (!GetFieldValue(name, v)) return -1;
  return static_cast<int>(v.Type());
}

int CKWTotTable::GetField(const char* name, int32_t& value) {
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  value = v.AsI4();
  return 1;
}

// Passes through int32 and keeps its bits: a stored -1 reads as 4294967295.
int CKWTotTable::GetField(const char* name, uint32_t& value) {
  int32_t v = 0;
  if (!GetField(name, v)) return 0;
  value = static_cast<uint32_t>(v);
  return 1;
}

// The narrow readers cut the int32 to its low bits without a range check: 40000 arrives here as
// -25536.
int CKWTotTable::GetField(const char* name, int16_t& value) {
  int32_t v = 0;
  if (!GetField(name, v)) return 0;
  value = static_cast<int16_t>(v);
  return 1;
}

int CKWTotTable::GetField(const char* name, uint16_t& value) {
  int32_t v = 0;
  if (!GetField(name, v)) return 0;
  value = static_cast<uint16_t>(v);
  return 1;
}

int CKWTotTable::GetField(const char* name, int8_t& value) {
  int32_t v = 0;
  if (!GetField(name, v)) return 0;
  value = static_cast<int8_t>(v);
  return 1;
}

int CKWTotTable::GetField(const char* name, uint8_t& value) {
  int32_t v = 0;
  if (!GetField(name, v)) return 0;
  value = static_cast<uint8_t>(v);
  return 1;
}

// Converts by the variant's own I2 conversion instead of cutting an int32 as the int16 reader
// does.
int CKWTotTable::GetFieldShort(const char* name, int16_t& value) {
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  value = static_cast<int16_t>(v.ChangeType(VarType::I2).RawInt());
  return 1;
}

// NULL counts as 0 and as success, so only an unreadable column returns 0. Peeks to spare the
// copy.
int CKWTotTable::GetFieldNull0(const char* name, int32_t& value) {
  const Variant* v = PeekField(name);
  if (!v) return 0;
  value = v->IsNull() || v->IsEmpty() ? 0 : v->AsI4();
  return 1;
}

// Also catches conversion errors, so a result of 0 may be a stored 0, a NULL, an unreadable column
// or a failed conversion.
int32_t CKWTotTable::GetFieldInt(const char* name) {
  int32_t value = 0;
  try {
    GetFieldNull0(name, value);
  } catch (const SqlError& e) {
    LogError(e, 7);
    return 0;
  }
  return value;
}

int CKWTotTable::GetField(const char* name, int64_t& value) {
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  value = v.AsI8();
  return 1;
}

int CKWTotTable::GetField(const char* name, uint64_t& value) {
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  value = static_cast<uint64_t>(v.ChangeType(VarType::UI8).RawInt());
  return 1;
}

// NULL becomes an empty text with result 1, unlike the numeric readers, which throw.
int CKWTotTable::GetField(const char* name, std::string& value) {
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  value = v.IsNull() ? std::string() : v.AsText();
  return 1;
}

// Fills a fixed-width field, not a C string: a text of length or more characters is cut and leaves
// no terminating zero.
int CKWTotTable::GetField(const char* name, char* buffer, int length) {
  if (!buffer || length <= 0) return 0;
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  if (v.IsNull()) v.AsI4();   // a NULL cannot fill a fixed-width buffer: throws as the numeric readers
  const std::string text = v.AsText();
  const size_t n = std::min(text.size(), static_cast<size_t>(length));
  std::memcpy(buffer, text.data(), n);
  std::memset(buffer + n, 0, static_cast<size_t>(length) - n);
  // Blanks go only where the text reaches the buffer's end: with length 4, "AB  " becomes "AB" and
  // two zeros.
  for (int i = length - 1; i >= 0 && buffer[i] == ' '; --i) buffer[i] = '\0';
  return 1;
}

int CKWTotTable::GetField(const char* name, double& value) {
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  value = v.AsR8();
  return 1;
}

int CKWTotTable::GetField(const char* name, float& value) {
  double d = 0;
  if (!GetField(name, d)) return 0;
  value = static_cast<float>(d);
  return 1;
}

// Reads the amount as a double and rounds it to whole cents: 12.34 gives 1234.
int CKWTotTable::GetFieldCents(const char* name, int32_t& cents) {
  double d = 0;
  if (!GetField(name, d)) return 0;
  cents = RoundCents(d);
  return 1;
}

int CKWTotTable::GetField(const char* name, bool& value) {
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  value = v.AsBool();
  return 1;
}

// Only ever adds bits: a false column leaves the mask's bits as they were, so flags must be
// initialised before the first call.
int CKWTotTable::GetFieldFlag(const char* name, uint32_t mask, uint32_t& flags) {
  bool set = false;
  if (!GetField(name, set)) return 0;
  if (set) flags |= mask;
  return 1;
}

// NULL returns 0 without a log entry or a throw; a failed conversion still throws.
int CKWTotTable::GetFieldDate(const char* name, double& oleDate) {
  const Variant* v = PeekField(name);
  if (!v || v->IsNull() || v->IsEmpty()) return 0;
  oleDate = v->Type() == VarType::Date ? v->RawDouble() : v->ChangeType(VarType::Date).RawDouble();
  return 1;
}

// Conversion errors are logged and give 0 here, so a date does not throw SqlError as the other
// typed readers can.
int CKWTotTable::GetField(const char* name, SYSTEMTIME& value) {
  try {
    double date = 0;
    if (!GetFieldDate(name, date)) return 0;
    return OleDateToSystemTime(date, value) ? 1 : 0;
  } catch (const SqlError& e) {
    LogError(e, 791);
    return 0;
  }
}

// The stored date carries no zone, so utc must match the one given to SetFieldTime. Milliseconds
// are dropped.
int CKWTotTable::GetFieldTime(const char* name, time_t& value, bool utc) {
  SYSTEMTIME st{};
  if (!GetField(name, st)) return 0;
  std::tm parts{};
  // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
  parts.tm_year = st.wYear - 1900;
  parts.tm_mon = st.wMonth - 1;
  parts.tm_mday = st.wDay;
  parts.tm_hour = st.wHour;
  parts.tm_min = st.wMinute;
  parts.tm_sec = st.wSecond;
  parts.tm_isdst = -1;   // the system decides on daylight saving
  value = utc ? timegm(&parts) : std::mktime(&parts);
  return 1;
}

int CKWTotTable::GetField(const char* name, void* buffer, int length) {
  if (!buffer || length <= 0) return 0;
  // Cleared before the read, so a failed or short read leaves zeros, not old content.
  std::memset(buffer, 0, static_cast<size_t>(length));
  Variant v;
  if (!GetFieldValue(name, v)) return 0;
  if (v.IsNull() || v.IsEmpty()) return 0;
  const std::vector<uint8_t> bytes = v.ChangeType(VarType::Bytes).RawBytes();
  if (bytes.empty()) return 0;
  std::memcpy(buffer, bytes.data(), std::min(bytes.size(), static_cast<size_t>(length)));
  return 1;
}

// Broader than SQL NULL: an unreadable column and an empty text or byte value also count, while a
// numeric 0 does not.
int CKWTotTable::IsFieldNull(const char* name) {
  Variant v;
  if (!GetFieldValue(name, v)) return 1;
  if (v.IsNull() || v.IsEmpty()) return 1;
  if (v.Type() == VarType::Text) return v.RawText().empty();
  if (v.Type() == VarType::Bytes) return v.RawBytes().empty();
  return 0;
}

int CKWTotTable::SetField(const char* name, int32_t value) { return SetFieldValue(name, Variant::FromI4(value)); }

int CKWTotTable::SetField(const char* name, uint64_t value) { return SetFieldValue(name, Variant::FromUI8(value)); }

// Put into a recordset as a double; InsertWritten turns it into a decimal before its statement
// runs.
int CKWTotTable::SetField(const char* name, double value) { return SetFieldValue(name, Variant::FromR8(value)); }

// Already a decimal, so InsertWritten passes it on unchanged.
int CKWTotTable::SetFieldDec(const char* name, double value) {
  return SetFieldValue(name, Variant::FromDecimal(brenlo::sql::Decimal::FromDouble(value, 4)));
}

int CKWTotTable::SetFieldCents(const char* name, int32_t cents) {
  // Currency counts ten-thousandths: 1234 cents become 123400, which is 12.34. Widening comes
  // first because an int32 product would overflow above 21474836 cents.
  return SetFieldValue(name, Variant::FromCurrency(static_cast<int64_t>(cents) * 100));
}

int CKWTotTable::SetField(const char* name, bool value) { return SetFieldValue(name, Variant::FromBool(value)); }

int CKWTotTable::SetField(const char* name, const char* value) {
  // A null pointer stores an empty text; SetFieldNull is the way to a NULL.
  return SetFieldValue(name, Variant::FromText(value ? value : ""));
}

int CKWTotTable::SetField(const char* name, const std::string& value) {
  return SetFieldValue(name, Variant::FromText(value));
}

int CKWTotTable::SetFieldDate(const char* name, double oleDate) { return SetFieldValue(name, Variant::FromDate(oleDate)); }

// A date out of range is logged and returns 0 with nothing put, so the column keeps what it had.
int CKWTotTable::SetField(const char* name, const SYSTEMTIME& value) {
  double date = 0;
  if (!SystemTimeToOleDate(value, date)) {
    LogError(SqlError(brenlo::sql::kErrOverflow, "The date is out of range."), 792);
    return 0;
  }
  return SetFieldDate(name, date);
}

int CKWTotTable::SetFieldTime(const char* name, time_t value, bool utc) {
  std::tm parts{};
  if (utc)
    gmtime_r(&value, &parts);
  else
    localtime_r(&value, &parts);
  // Undoes tm's offsets, 1900 for the year and 1 for the month.
  return SetFieldDate(name, brenlo::sql::OleDateFromParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                                         parts.tm_hour, parts.tm_min, parts.tm_sec));
}

int CKWTotTable::SetField(const char* name, const void* data, int length) {
  const auto* p = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> bytes;
  // Null data or a length of 0 or less stores an empty byte value, not NULL; the byte reader
  // returns 0 for it.
  if (p && length > 0) bytes.assign(p, p + length);
  return SetFieldValue(name, Variant::FromBytes(std::move(bytes)));
}

// During a collected INSERT the column is still listed, with an explicit NULL as its value.
int CKWTotTable::SetFieldNull(const char* name) { return SetFieldValue(name, Variant::Null()); }
