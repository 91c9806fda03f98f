/*
 * Moves rows of the catalogue tables into packed records and back, steered by column maps. For
 * most tables the map and key names given to the base constructor are enough. Products needs its
 * own conversion, because the full description and ten prices are held in members beside the
 * record and the VAT rate is stored as a letter. Saving starts from a key lookup handed to
 * SaveRecord, and the update mode then decides in StructureFrom which product columns are written.
 * Those extra members must be kept in step with the record, since copying a prod_def does not
 * touch them.
 */
#include "db/records/CatalogueRecords.h"

#include <cstring>

#include "db/records/RecordUtil.h"
#include "platform/sql/Connection.h"

using brenlo::records::FieldMap;
using brenlo::records::OpenGetf;
using brenlo::records::ReadRecord;
using brenlo::records::WriteRecord;

namespace {

// Products: the columns written in update mode 0 only, then the volatile ones written in every mode.
const FieldMap kProdMain[] = {
    REC_FIELD(prod_def, PLU, "PLU", UInt64),
    REC_FIELD(prod_def, Dept, "Dept", Unsigned),
    REC_FIELD(prod_def, ProdType, "ProdType", Signed),
    REC_FIELD(prod_def, ProdCat, "ProdCat", Signed),
    REC_FIELD(prod_def, ListMenu, "ListMenu", Unsigned),
    REC_FIELD(prod_def, ListQual, "ListQual", Unsigned),
    REC_FIELD(prod_def, ListExtra, "ListExtra", Unsigned),
    REC_FLAGS(prod_def, DspFlags, "Dsp%d", LowBits, 0x0002, 9),
    REC_FIELD(prod_def, DspPriority, "DspPriority", Unsigned),
    REC_FIELD(prod_def, Discount, "Discount", Unsigned),
    REC_FLAG(prod_def, ProdFlags, "DiscountStaff", LowBits, PROD_DISCOUNTSTAFF),
    REC_FIELD(prod_def, PriceType, "PriceType", Unsigned),
    REC_FIELD(prod_def, MMOffer, "MMOffer", Signed),
    REC_FIELD(prod_def, MMBucket, "MMBucket", Char1),
    REC_FLAG(prod_def, ProdFlags, "FreeText", LowBits, PROD_FREETEXT),
};
// The flags here share the ProdFlags word with DiscountStaff and FreeText in kProdMain. Each entry
// changes only the bits of its own mask, so reading one map leaves the flags set by the other
// intact.
const FieldMap kProdVolatile[] = {
    REC_FLAG(prod_def, ProdFlags, "V$SoldOut", LowBits, PROD_SOLDOUT),
    REC_FLAG(prod_def, ProdFlags, "V$StkDone", LowBits, PROD_STKDONE),
    REC_FLAG(prod_def, ProdFlags, "V$StkDirty", LowBits, PROD_STKDIRTY),
    REC_FIELD(prod_def, StockID, "V$StockID", Signed),
    REC_FIELD(prod_def, ATpos, "V$ATpos", Signed),
};
// The ten price bands of the object ("Price1" to "Price10").
const FieldMap kProdPrices[] = {{"Price%d", 0, brenlo::records::FieldKind::Money, 4, 0, 10}};

const FieldMap kBarcMap[] = {
    REC_FIELD(barc_def, Barcode, "Barcode", Text),
    REC_FIELD(barc_def, PLU, "PLU", UInt64),
};

// LowBits with a one-bit mask looks at the lowest bit of the column only: a QtyDP of 1 sets the
// flag, a 2 leaves it clear.
const FieldMap kDeptMap[] = {
    REC_FIELD(dept_def, DptNo, "DptNo", Unsigned),
    REC_FIELD(dept_def, GrpNo, "GrpNo", Unsigned),
    REC_FIELD(dept_def, Tickets, "Tickets", Unsigned),
    REC_FLAG(dept_def, Flags, "QtyDP", LowBits, DEPT_QTYDP),
    REC_FLAG(dept_def, Flags, "ValNeg", LowBits, DEPT_VALNEG),
    REC_FIELD(dept_def, Name, "Name", Text),
};

const FieldMap kGroupMap[] = {
    REC_FIELD(group_def, GrpNo, "GrpNo", Unsigned),
    REC_FIELD(group_def, Name, "Name", Text),
};

const FieldMap kPluModMap[] = {
    REC_FIELD(plumod2_def, ModNo, "ModNo", Signed),
    REC_FIELD(plumod2_def, Name, "Name", Text),
    REC_FIELD(plumod2_def, Mult, "Mult", Double),
};

// NonZero accepts any value but 0 as set, unlike the LowBits flags of the other tables. A Password
// of 2 sets the bit and is written back as 1.
const FieldMap kFuncMap[] = {
    REC_FIELD(funcctrl2_def, FuncNo, "FuncNo", Signed),
    REC_FIELD(funcctrl2_def, Name, "Name", Text),
    REC_FIELD(funcctrl2_def, Auth, "Auth", Signed),
    REC_FLAG(funcctrl2_def, Flags, "Password", NonZero, FUNC_PASSWORD),
    REC_FLAG(funcctrl2_def, Flags, "Audit", NonZero, FUNC_AUDIT),
    REC_FLAG(funcctrl2_def, Flags, "Log", NonZero, FUNC_LOG),
    REC_FLAG(funcctrl2_def, Flags, "Auditable", NonZero, FUNC_AUDITABLE),
};

const FieldMap kPresetMap[] = {
    REC_FIELD(preset2_def, ScrnNo, "ScrnNo", Signed),
    REC_FIELD(preset2_def, PresetNo, "PresetNo", Signed),
    REC_FIELD(preset2_def, PLU, "PLU", UInt64),
};

}  // namespace

// ---- CProduct ----

CProduct::CProduct() : RecordTable("Products", {"PLU"}) { ResetExtras(); }

// Clears what a copy of prod_def cannot replace. A description left from another product would win
// over the new record's short text in StructureFrom, and its prices would be written too. The
// all-bands flag is a setting, not row data, and stays.
void CProduct::ResetExtras() {
  m_Description.clear();
  std::memset(m_Price, 0, sizeof m_Price);
}

int CProduct::Equ(uint64_t plu) {
  return OpenGetf(*this, "SELECT * FROM Products WHERE PLU=%llu", static_cast<unsigned long long>(plu));
}

int CProduct::AddUpdate(prod_def& rec, int mode) {
  return SaveRecord(rec, [this](const prod_def& r) { return Equ(r.PLU); }, [this] { ResetExtras(); }, mode);
}

// Replaces the record but not m_Description or m_Price, so with mode 0 a long description already
// held is written in preference to the one in rec. memmove allows rec to be m_Rec itself.
int CProduct::UpdateCurrent(prod_def& rec, int mode) {
  std::memmove(&m_Rec, &rec, sizeof m_Rec);
  return Update(mode);
}

// Bands count from 0 here and from 1 in the column names: getPrice(0) is Price1, getPrice(9) is
// Price10.
int32_t CProduct::getPrice(int band) const { return band >= 0 && band < 10 ? m_Price[band] : 0; }

void CProduct::setPrice(int band, int32_t price) {
  if (band >= 0 && band < 10) m_Price[band] = price;
}

int CProduct::StructureTo() {
  ReadRecord(*this, &m_Rec, kProdMain);
  GetField("Description", m_Description);
  // The same column is read a second time for the fixed field, which keeps 17 characters and the
  // zero; the whole text stays in m_Description.
  GetField("Description", m_Rec.Description, sizeof m_Rec.Description);
  ReadRecord(*this, m_Price, kProdPrices);
  char vat[2] = {0, 0};
  // "A" gives 0 and "C" gives 2. An empty text that reads successfully gives 0 - 65, which wraps
  // to 65471; StructureFrom turns that back into an empty text, as 65 + 65471 is 65536 and its low
  // byte is 0.
  if (GetField("VAT", vat, sizeof vat)) m_Rec.VAT = uint16_t(vat[0] - 'A');
  ReadRecord(*this, &m_Rec, kProdVolatile);
  return 1;
}

// A nonzero m_UpdateMode skips straight to the volatile columns, so stock and sold-out changes
// cannot overwrite catalogue data with the values held in this object.
int CProduct::StructureFrom() {
  if (m_UpdateMode == 0) {
    WriteRecord(*this, &m_Rec, kProdMain);
    // The full text comes first because the record's copy is cut at 17 characters and would
    // shorten the column. Clearing m_Description alone does not blank the column: the short field
    // is written instead.
    if (!m_Description.empty()) {
      SetField("Description", m_Description);
    } else {
      // The short field may come from a caller without its terminator.
      SetField("Description", std::string(m_Rec.Description, strnlen(m_Rec.Description, sizeof m_Rec.Description)));
    }
    WriteRecord(*this, m_Price, kProdPrices);
    const char vat[2] = {char('A' + m_Rec.VAT), 0};
    SetField("VAT", vat);
  }
  WriteRecord(*this, &m_Rec, kProdVolatile);
  return 1;
}

// Needs at least one character after the prefix: "V$ATpos" gives 0, while a bare "V$" or a null
// name gives 1. The value is left unchanged.
int CProduct::FieldFilter(const char* column, std::string& value) {
  return column && std::strlen(column) >= 3 && std::strncmp(column, "V$", 2) == 0 ? 0 : 1;
}

// ---- CBarc ----

CBarc::CBarc() : RecordTable("Barcodes", {"Barcode"}, kBarcMap) {}

// The key is text, so it goes through QuoteLiteral, which keeps a quote character inside a barcode
// from ending the literal. Null searches for an empty barcode.
int CBarc::Equ(const char* barcode) {
  const std::string sql = "SELECT * FROM Barcodes WHERE Barcode=" + brenlo::sql::QuoteLiteral(barcode ? barcode : "");
  return OpenGet(sql.c_str());
}

// The key is bounded by the field size because a caller may fill all 15 bytes and leave no
// terminator.
int CBarc::AddUpdate(barc_def& rec) {
  return SaveRecord(rec, [this](const barc_def& r) {
    return Equ(std::string(r.Barcode, strnlen(r.Barcode, sizeof r.Barcode)).c_str());
  });
}

// ---- Departments, groups, modifiers, functions, presets ----

CDept::CDept() : RecordTable("Depts", {"DptNo"}, kDeptMap) {}
CGroup::CGroup() : RecordTable("Groups", {"GrpNo"}, kGroupMap) {}
CPLUModifier::CPLUModifier() : RecordTable("PLUModifiers", {"ModNo"}, kPluModMap) {}
CFunction::CFunction() : RecordTable("Functions", {"FuncNo"}, kFuncMap) {}

CPreset::CPreset() : RecordTable("Presets", {"ScrnNo", "PresetNo"}, kPresetMap) {}
int CPreset::Equ(int screen, int preset) {
  return OpenGetf(*this, "SELECT * FROM Presets WHERE ScrnNo=%d AND PresetNo=%d", screen, preset);
}
// Both keys go into the lookup; the same PresetNo on another screen is a different row.
int CPreset::AddUpdate(preset2_def& rec) {
  return SaveRecord(rec, [this](const preset2_def& r) { return Equ(r.ScrnNo, r.PresetNo); });
}
