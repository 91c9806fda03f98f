#include "db/records/CatalogueRecords.h"

#include <cstring>

#include "db/records/FieldMap.h"
#include "db/records/RecordUtil.h"
#include "platform/sql/Connection.h"

using brenlo::records::BindTable;
using brenlo::records::FieldMap;
using brenlo::records::OpenGetf;
using brenlo::records::ReadRecord;
using brenlo::records::SaveKeyed;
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

CProduct::CProduct() {
  BindTable(m_TableName, m_Keys, m_Order, "Products", {"PLU"}, "PLU");
  std::memset(&m_Rec, 0, sizeof m_Rec);
  ResetExtras();
}

CProduct::~CProduct() = default;

void CProduct::ResetExtras() {
  m_Description.clear();
  std::memset(m_Price, 0, sizeof m_Price);
}

int CProduct::Equ(uint64_t plu) {
  return OpenGetf(*this, "SELECT * FROM Products WHERE PLU=%llu", static_cast<unsigned long long>(plu));
}

int CProduct::AddUpdate(prod_def& rec, int mode) {
  const prod_def copy = rec;
  return SaveKeyed(*this, Equ(copy.PLU), &m_Rec, &copy, sizeof copy, [this] { ResetExtras(); }, mode);
}

int CProduct::UpdateCurrent(prod_def& rec, int mode) {
  std::memmove(&m_Rec, &rec, sizeof m_Rec);
  return Update(mode);
}

int32_t CProduct::getPrice(int band) const { return band >= 0 && band < 10 ? m_Price[band] : 0; }

void CProduct::setPrice(int band, int32_t price) {
  if (band >= 0 && band < 10) m_Price[band] = price;
}

int CProduct::StructureTo() {
  ReadRecord(*this, &m_Rec, kProdMain);
  GetField("Description", m_Description);
  GetField("Description", m_Rec.Description, sizeof m_Rec.Description);
  ReadRecord(*this, m_Price, kProdPrices);
  char vat[2] = {0, 0};
  if (GetField("VAT", vat, sizeof vat)) m_Rec.VAT = uint16_t(vat[0] - 'A');
  ReadRecord(*this, &m_Rec, kProdVolatile);
  return 1;
}

int CProduct::StructureFrom() {
  if (m_UpdateMode == 0) {
    WriteRecord(*this, &m_Rec, kProdMain);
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

int CProduct::FieldFilter(const char* column, std::string& value) {
  return column && std::strlen(column) >= 3 && std::strncmp(column, "V$", 2) == 0 ? 0 : 1;
}

// ---- CBarc ----

CBarc::CBarc() {
  BindTable(m_TableName, m_Keys, m_Order, "Barcodes", {"Barcode"}, "Barcode");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CBarc::~CBarc() = default;

int CBarc::Equ(const char* barcode) {
  const std::string sql = "SELECT * FROM Barcodes WHERE Barcode=" + brenlo::sql::QuoteLiteral(barcode ? barcode : "");
  return OpenGet(sql.c_str());
}

int CBarc::AddUpdate(barc_def& rec) {
  const barc_def copy = rec;
  const std::string code(copy.Barcode, strnlen(copy.Barcode, sizeof copy.Barcode));
  return SaveKeyed(*this, Equ(code.c_str()), &m_Rec, &copy, sizeof copy);
}

int CBarc::StructureTo() { ReadRecord(*this, &m_Rec, kBarcMap); return 1; }
int CBarc::StructureFrom() { WriteRecord(*this, &m_Rec, kBarcMap); return 1; }

// ---- CDept ----

CDept::CDept() {
  BindTable(m_TableName, m_Keys, m_Order, "Depts", {"DptNo"}, "DptNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CDept::~CDept() = default;
int CDept::Equ(int dept) { return OpenGetf(*this, "SELECT * FROM Depts WHERE DptNo=%d", dept); }
int CDept::AddUpdate(dept_def& rec) {
  const dept_def copy = rec;
  return SaveKeyed(*this, Equ(copy.DptNo), &m_Rec, &copy, sizeof copy);
}
int CDept::StructureTo() { ReadRecord(*this, &m_Rec, kDeptMap); return 1; }
int CDept::StructureFrom() { WriteRecord(*this, &m_Rec, kDeptMap); return 1; }

// ---- CGroup ----

CGroup::CGroup() {
  BindTable(m_TableName, m_Keys, m_Order, "Groups", {"GrpNo"}, "GrpNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CGroup::~CGroup() = default;
int CGroup::Equ(int group) { return OpenGetf(*this, "SELECT * FROM Groups WHERE GrpNo=%d", group); }
int CGroup::AddUpdate(group_def& rec) {
  const group_def copy = rec;
  return SaveKeyed(*this, Equ(copy.GrpNo), &m_Rec, &copy, sizeof copy);
}
int CGroup::StructureTo() { ReadRecord(*this, &m_Rec, kGroupMap); return 1; }
int CGroup::StructureFrom() { WriteRecord(*this, &m_Rec, kGroupMap); return 1; }

// ---- CPLUModifier ----

CPLUModifier::CPLUModifier() {
  BindTable(m_TableName, m_Keys, m_Order, "PLUModifiers", {"ModNo"}, "ModNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CPLUModifier::~CPLUModifier() = default;
int CPLUModifier::Equ(int modifier) {
  return OpenGetf(*this, "SELECT * FROM PLUModifiers WHERE ModNo=%d", modifier);
}
int CPLUModifier::AddUpdate(plumod2_def& rec) {
  const plumod2_def copy = rec;
  return SaveKeyed(*this, Equ(copy.ModNo), &m_Rec, &copy, sizeof copy);
}
int CPLUModifier::StructureTo() { ReadRecord(*this, &m_Rec, kPluModMap); return 1; }
int CPLUModifier::StructureFrom() { WriteRecord(*this, &m_Rec, kPluModMap); return 1; }

// ---- CFunction ----

CFunction::CFunction() {
  BindTable(m_TableName, m_Keys, m_Order, "Functions", {"FuncNo"}, "FuncNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CFunction::~CFunction() = default;
int CFunction::Equ(int function) {
  return OpenGetf(*this, "SELECT * FROM Functions WHERE FuncNo=%d", function);
}
int CFunction::AddUpdate(funcctrl2_def& rec) {
  const funcctrl2_def copy = rec;
  return SaveKeyed(*this, Equ(copy.FuncNo), &m_Rec, &copy, sizeof copy);
}
int CFunction::StructureTo() { ReadRecord(*this, &m_Rec, kFuncMap); return 1; }
int CFunction::StructureFrom() { WriteRecord(*this, &m_Rec, kFuncMap); return 1; }

// ---- CPreset ----

CPreset::CPreset() {
  BindTable(m_TableName, m_Keys, m_Order, "Presets", {"ScrnNo", "PresetNo"}, "ScrnNo, PresetNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CPreset::~CPreset() = default;
int CPreset::Equ(int screen, int preset) {
  return OpenGetf(*this, "SELECT * FROM Presets WHERE ScrnNo=%d AND PresetNo=%d", screen, preset);
}
int CPreset::AddUpdate(preset2_def& rec) {
  const preset2_def copy = rec;
  return SaveKeyed(*this, Equ(copy.ScrnNo, copy.PresetNo), &m_Rec, &copy, sizeof copy);
}
int CPreset::StructureTo() { ReadRecord(*this, &m_Rec, kPresetMap); return 1; }
int CPreset::StructureFrom() { WriteRecord(*this, &m_Rec, kPresetMap); return 1; }
