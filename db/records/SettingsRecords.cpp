/*
 * Moves settings rows between the database and the fixed or plain records that callers use. The
 * field maps pair columns with record members; StructureTo copies the open row into m_Rec and
 * StructureFrom copies it back, while values that do not fit the record are kept in members of the
 * object beside it. Saving starts with a lookup that settles whether an existing row is changed or
 * a new one added, so the lookup also decides which row the object stands on. Copying a till's row
 * goes round the record and works on the columns directly.
 */
#include "db/records/SettingsRecords.h"

#include <cstring>

#include "db/KWDB5App.h"
#include "db/records/RecordUtil.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

using brenlo::records::FieldMap;
using brenlo::records::OpenGetf;
using brenlo::records::ReadRecord;
using brenlo::records::WriteRecord;

namespace {

// CfgSys up to DayCnt, then SysFlags (held whole beside the record), then the rest.
const FieldMap kCfgSysHead[] = {
    REC_FIELD(cfgsys_def, Numb, "Numb", Short),
    REC_FAMILY(cfgsys_def, Name, "Name%d", Text, 5),
    REC_FIELD(cfgsys_def, Vatr, "Vatr", Text),
    REC_FAMILY(cfgsys_def, Vatv, "Vatv%d", FloatDec, 6),
    REC_FIELD(cfgsys_def, Tills, "Tills", Unsigned),
    REC_FIELD(cfgsys_def, EowDay, "EowDay", Unsigned),
    REC_FIELD(cfgsys_def, PluMax, "PluMax", Unsigned),
    REC_FIELD(cfgsys_def, SrvMax, "SrvMax", Unsigned),
    REC_FIELD(cfgsys_def, TblMax, "TblMax", Unsigned),
    REC_FIELD(cfgsys_def, Master, "Master", Short),
    REC_FIELD(cfgsys_def, WkCnt, "WkCnt", Short),
    REC_FIELD(cfgsys_def, DayCnt, "DayCnt", Short),
};
// SysFlags is missing from both halves of the map because its column is wider than the record
// member; StructureTo and StructureFrom handle it between the two.
const FieldMap kCfgSysTail[] = {
    REC_FIELD(cfgsys_def, RepFlags, "RepFlags", Unsigned),
    REC_FIELD(cfgsys_def, Eft, "Eft", Unsigned),
    REC_FIELD(cfgsys_def, Loyalty, "Loyalty", Unsigned),
};

// A family entry covers numbered columns from 1, so RMess1 belongs to RMess[0] and RMess5 to
// RMess[4]. Several columns share AuditFlags and OptFlags, each owning the bits of its mask; the
// masks must agree with the shifts in the record header, for example AuditItm has shift 4 and two
// bits, 3 << 4 = 0x0030. RMess6 and BMess6 are left out on purpose: a column listed here would
// also be written.
const FieldMap kCfgTillMap[] = {
    REC_FIELD(cfgtill_def, TillNo, "TillNo", Unsigned),
    REC_FIELD(cfgtill_def, Name, "Name", Text),
    REC_FAMILY(cfgtill_def, RMess, "RMess%d", Text, 5),
    REC_FAMILY(cfgtill_def, BMess, "BMess%d", Text, 5),
    REC_FIELD(cfgtill_def, Mode, "Mode", Unsigned),
    REC_FIELD(cfgtill_def, PrRct, "PrRct", Text),
    REC_FIELD(cfgtill_def, PrSlp, "PrSlp", Text),
    REC_FIELD(cfgtill_def, PrAud, "PrAud", Text),
    REC_FIELD(cfgtill_def, PrRpt, "PrRpt", Text),
    REC_FAMILY(cfgtill_def, PrDsp, "PrDsp%d", Text, 9),
    REC_FIELD(cfgtill_def, PrChq, "PrChq", Text),
    REC_FIELD(cfgtill_def, PrEft, "PrEft", Text),
    REC_FIELD(cfgtill_def, PrBil, "PrBil", Text),
    REC_FIELD(cfgtill_def, PrVch, "PrVch", Text),
    REC_FIELD(cfgtill_def, PrRsv, "PrRsv", Text),
    REC_FIELD(cfgtill_def, TblMin, "TblMin", Unsigned),
    REC_FIELD(cfgtill_def, TblMax, "TblMax", Unsigned),
    REC_FIELD(cfgtill_def, PrcVip, "PrcVip", Unsigned),
    REC_FIELD(cfgtill_def, PrcDflt, "PrcDflt", Unsigned),
    REC_FIELD(cfgtill_def, QtyMax, "QtyMax", Signed),
    REC_FIELD(cfgtill_def, LogSize, "LogSize", Unsigned),
    REC_FIELD(cfgtill_def, LogMode, "LogMode", Unsigned),
    REC_FLAG(cfgtill_def, AuditFlags, "AuditTrn", LowBits, 0x0003),
    REC_FLAG(cfgtill_def, AuditFlags, "LogitTrn", LowBits, 0x000C),
    REC_FLAG(cfgtill_def, AuditFlags, "AuditItm", LowBits, 0x0030),
    REC_FLAG(cfgtill_def, AuditFlags, "LogitItm", LowBits, 0x00C0),
    REC_FLAG(cfgtill_def, AuditFlags, "AuditFnc", LowBits, TILLAUDIT_FNC),
    REC_FLAG(cfgtill_def, AuditFlags, "LogitFnc", LowBits, TILLLOGIT_FNC),
    REC_FLAG(cfgtill_def, AuditFlags, "AuditAll", LowBits, TILLAUDIT_ALL),
    REC_FLAG(cfgtill_def, AuditFlags, "LogitAll", LowBits, TILLLOGIT_ALL),
    REC_FIELD(cfgtill_def, CashDecl, "CashDecl", Unsigned),
    REC_FLAG(cfgtill_def, OptFlags, "AutoRect", LowBits, TILLOPT_AUTORECT),
    REC_FLAG(cfgtill_def, OptFlags, "Valid", LowBits, TILLOPT_VALID),
    REC_FLAG(cfgtill_def, OptFlags, "BillProg", LowBits, TILLOPT_BILLPROG),
    REC_FLAG(cfgtill_def, OptFlags, "AutoRelease", LowBits, TILLOPT_AUTORELEASE),
    REC_FLAG(cfgtill_def, OptFlags, "StayDown", LowBits, TILLOPT_STAYDOWN),
    REC_FLAG(cfgtill_def, OptFlags, "VatRct", LowBits, TILLOPT_VATRCT),
    REC_FLAG(cfgtill_def, OptFlags, "ItmRct", LowBits, TILLOPT_ITMRCT),
    REC_FLAG(cfgtill_def, OptFlags, "StayDownVoid", LowBits, TILLOPT_STAYDOWNVOID),
    REC_FLAG(cfgtill_def, OptFlags, "AutoLoyalty", LowBits, TILLOPT_AUTOLOYALTY),
    REC_FIELD(cfgtill_def, KbNo, "KbNo", Unsigned),
    REC_FIELD(cfgtill_def, Drawers, "Drawers", Short),
    REC_FIELD(cfgtill_def, ScanPort, "ScanPort", Unsigned),
    REC_FIELD(cfgtill_def, ScrType, "ScrType", Unsigned),
    REC_FIELD(cfgtill_def, ScrlTime, "ScrlTime", Unsigned),
    REC_FIELD(cfgtill_def, ScrlText, "ScrlText", Text),
    REC_FIELD(cfgtill_def, ConsolPrt, "ConsolPrt", Signed),
    REC_FIELD(cfgtill_def, TimePlan, "TimePlan", Signed),
    REC_FLAG(cfgtill_def, OptFlags, "ForexAllow", LowBits, TILLOPT_FOREXALLOW),
};

// Reserved58 has no column, so its bytes do not reach the table.
const FieldMap kPrinterMap[] = {
    REC_FLAG(cfgprt_def, Active, "Active", NonZero, 0x0001),
    REC_FIELD(cfgprt_def, TillNo, "TillNo", Signed),
    REC_FIELD(cfgprt_def, Name, "Name", Text),
    REC_FIELD(cfgprt_def, Port, "Port", Text),
    REC_FIELD(cfgprt_def, Chan, "Chan", Signed),
    REC_FIELD(cfgprt_def, Type, "Type", Text),
    REC_FIELD(cfgprt_def, Link, "Link", Short),
    REC_FIELD(cfgprt_def, Linpp, "Linpp", Unsigned),
    REC_FIELD(cfgprt_def, TopMrg, "TopMrg", Unsigned),
    REC_FIELD(cfgprt_def, FloType, "FloType", Signed),
};

const FieldMap kSysValueMap[] = {
    REC_FIELD(sysvalue_rec, FieldName, "FieldName", String),
    REC_FIELD(sysvalue_rec, FieldIndex, "FieldIndex", Signed),
    REC_FIELD(sysvalue_rec, iValue, "iValue", Signed),
    REC_FIELD(sysvalue_rec, fValue, "fValue", Double),
    REC_FIELD(sysvalue_rec, sValue, "sValue", String),
};

// A bounded view of a message line (a caller's record may lack the terminator).
bool CfgTillLineSet(const char* line, size_t size) { return strnlen(line, size) != 0; }

}  // namespace

// ---- CCfgSys ----

CCfgSys::CCfgSys() : RecordTable("CfgSys", {}) {}

// The query has no WHERE and no ORDER BY, so it relies on the table holding a single row.
int CCfgSys::Load() { return OpenGet("SELECT * FROM CfgSys"); }
int CCfgSys::Equ(int numb) { return OpenGetf(*this, "SELECT * FROM CfgSys WHERE [Numb]=%d", numb); }

int CCfgSys::AddUpdate(cfgsys_def& rec) {
  cfgsys_def copy = rec;
  // The system settings row is the row whose Numb is 1: the till looks it up by that number.
  copy.Numb = 1;
  // The row is looked up through Load, not by Numb, so a row stored under another number, say 3,
  // is found and renumbered to 1 instead of gaining a second row beside it. The last callback
  // clears m_SysFlags for a new row, which would otherwise take over the flags left from an
  // earlier read.
  return SaveRecord(copy, [this](const cfgsys_def&) { return Load(); }, [this] { m_SysFlags = 0; });
}

int CCfgSys::StructureTo() {
  ReadRecord(*this, &m_Rec, kCfgSysHead);
  int flags = 0;
  // The column is split in two: 0x00012345 gives m_SysFlags 0x00012345 and the record's SysFlags
  // 0x2345. When the column can't be read, both keep their previous values.
  if (GetField("SysFlags", flags)) {
    m_SysFlags = uint32_t(flags);
    m_Rec.SysFlags = uint16_t(flags);
  }
  ReadRecord(*this, &m_Rec, kCfgSysTail);
  return 1;
}

int CCfgSys::StructureFrom() {
  WriteRecord(*this, &m_Rec, kCfgSysHead);
  // Written from the full 32-bit member. Using the record's SysFlags here would wipe the upper 16
  // bits of the stored value, and any change a caller makes to that record member is ignored.
  SetField("SysFlags", int(m_SysFlags));
  WriteRecord(*this, &m_Rec, kCfgSysTail);
  return 1;
}

// ---- CCfgTill ----

CCfgTill::CCfgTill() : RecordTable("CfgTills", {"TillNo"}, kCfgTillMap) {
  m_RMess6[0] = 0;
  m_BMess6[0] = 0;
}

// Returns 1 when the new row is stored, and 0 when the source till has no row or any later step
// fails.
int CCfgTill::Copy(int from, int to) {
  const std::string sql = brenlo::text::Format("SELECT * FROM CfgTills WHERE Tillno=%d", from);
  if (!OpenRSStatic(sql.c_str()) || EndOfFile()) return 0;
  // The order matters: the clone keeps hold of the source row while AddNew moves on to an empty
  // one, and TillNo is set after the copy because the copied columns include the source's number.
  // The first step that fails skips the rest, and the pending row is then dropped together with
  // the clone.
  if (!Clone() || !AddNew() || !CopyFromClone() || !SetField("TillNo", to)) {
    CancelUpdate();
    m_CloneRS.reset();
    return 0;
  }
  m_CloneRS.reset();
  // The copied columns are saved as they stand (not through the record, which would cut longer texts).
  try {
    m_RS->Update();
  } catch (const brenlo::sql::SqlError& e) {
    // The cancel may throw as well; that second error is swallowed so that the original one is
    // still reported and the caller gets 0.
    try {
      m_RS->CancelUpdate();
    } catch (const brenlo::sql::SqlError&) {
    }
    KWDBApp().ReportTableError(m_TableName.c_str(), e, 0);
    return 0;
  }
  return 1;
}

const char* CCfgTill::GetRctMess(int n) const {
  if (n >= 0 && n < 5) return m_Rec.RMess[n];
  return n == 5 ? m_RMess6 : "";
}

const char* CCfgTill::GetBillMess(int n) const {
  if (n >= 0 && n < 5) return m_Rec.BMess[n];
  return n == 5 ? m_BMess6 : "";
}

// Tests the lines with index 3, 4 and 5, the columns RMess4 to RMess6. The bound of 41 is the size
// of one line in the record and must follow it if that changes.
int CCfgTill::IsExtendedRctMess() const {
  return CfgTillLineSet(m_Rec.RMess[3], 41) || CfgTillLineSet(m_Rec.RMess[4], 41) ||
                 CfgTillLineSet(m_RMess6, sizeof m_RMess6)
             ? 1
             : 0;
}

int CCfgTill::IsExtendedBillMess() const {
  return CfgTillLineSet(m_Rec.BMess[3], 41) || CfgTillLineSet(m_Rec.BMess[4], 41) ||
                 CfgTillLineSet(m_BMess6, sizeof m_BMess6)
             ? 1
             : 0;
}

// The sixth lines are fetched by name after the mapped columns. There is no matching StructureFrom
// here, which is what keeps them read-only.
int CCfgTill::StructureTo() {
  ReadRecord(*this, &m_Rec, kCfgTillMap);
  GetField("RMess6", m_RMess6, sizeof m_RMess6);
  GetField("BMess6", m_BMess6, sizeof m_BMess6);
  return 1;
}


// ---- CPrinter ----

CPrinter::CPrinter() : RecordTable("Printers", {"TillNo", "Name"}, kPrinterMap) {}

// The quoted name is appended after formatting, not passed through the format string, so a percent
// sign or quote in it can't disturb the query. A null name is looked up as an empty one.
int CPrinter::Equ(int till, const char* name) {
  const std::string sql = brenlo::text::Format("SELECT * FROM Printers WHERE TillNo=%d AND Name=", till) +
                          brenlo::sql::QuoteLiteral(name ? name : "");
  return OpenGet(sql.c_str());
}

int CPrinter::AddUpdate(cfgprt_def& rec) {
  return SaveRecord(rec, [this](const cfgprt_def& r) {
    // Name may fill all 10 bytes without a terminator, so the length is capped before the text is
    // copied; a ten-character name is then matched whole. The temporary string lives until Equ
    // returns.
    return Equ(r.TillNo, std::string(r.Name, strnlen(r.Name, sizeof r.Name)).c_str());
  });
}

// ---- CSysValue ----

CSysValue::CSysValue() : RecordTable("SysValues", {"FieldName", "FieldIndex"}, kSysValueMap) {}

int CSysValue::Equ(const char* name, int index) {
  const std::string sql = "SELECT * FROM SysValues WHERE FieldName=" + brenlo::sql::QuoteLiteral(name ? name : "") +
                          brenlo::text::Format(" AND FieldIndex=%d", index);
  return OpenGet(sql.c_str());
}

// Leaves the object on a row that is ready for changes; nothing is stored until the caller runs
// Update. Any 0 from Equ leads to a new row.
int CSysValue::Locate(const char* name, int index) {
  if (Equ(name, index)) return 1;
  if (!AddNew()) return 0;
  // Clears what an earlier row left in the record, so that values the caller does not set start at
  // 0, 0.0 and "".
  m_Rec = sysvalue_rec{};
  m_Rec.FieldName = name ? name : "";
  m_Rec.FieldIndex = index;
  return 1;
}

// The type of the third argument picks the column: 5 goes to iValue, 5.0 to fValue and text to
// sValue. A row holding iValue 3 and sValue "A" becomes 7 and "A" after a call with 7.
int CSysValue::AddUpdate(const char* name, int index, int value) {
  if (!Locate(name, index)) return 0;
  m_Rec.iValue = value;
  return Update(0);
}

int CSysValue::AddUpdate(const char* name, int index, double value) {
  if (!Locate(name, index)) return 0;
  m_Rec.fValue = value;
  return Update(0);
}

// Null text is stored as an empty string, not as a request to keep the old text.
int CSysValue::AddUpdate(const char* name, int index, const char* text) {
  if (!Locate(name, index)) return 0;
  m_Rec.sValue = text ? text : "";
  return Update(0);
}

// Replaces all three values, so nothing of an existing row survives except its key.
int CSysValue::AddUpdate(const char* name, int index, const char* text, int value, double fvalue) {
  if (!Locate(name, index)) return 0;
  m_Rec.sValue = text ? text : "";
  m_Rec.iValue = value;
  m_Rec.fValue = fvalue;
  return Update(0);
}

