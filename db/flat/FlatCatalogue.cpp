// Flat record functions of the catalogue: products, barcodes, departments, groups, PLU modifiers,
// till functions, preset keys and macros.
#include <cstring>
#include <string>

#include "db/flat/FlatHandles.h"
#include "db/flat/FlatRecords.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

using brenlo::text::Format;

namespace brenlo::flat {

bool CopyToBuffer(const std::string& text, char* buffer, int size) {
  if (!buffer || size < 1) return false;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return true;
}

namespace {

// The shared object of the walk by description.
std::unique_ptr<CProduct>& FlatProd2Object() {
  KWDBApp();
  static std::unique_ptr<CProduct> object;
  return object;
}

// The record's short description, which a caller may leave without its terminator.
std::string FlatProdDescription(const prod_def& record) {
  return std::string(record.Description, strnlen(record.Description, sizeof record.Description));
}

int FlatProd2Open(prod_def* record, const std::string& sql) {
  if (!record) return kFlatNoRow;
  std::unique_ptr<CProduct>& object = FlatProd2Object();
  if (!object) object = std::make_unique<CProduct>();
  if (!object->OpenGet(sql.c_str())) return kFlatNoRow;
  return CopyOut(*object, record);
}

// Prod2 query on the description compared with op; the description only ever enters quoted.
int FlatProd2ByDescription(prod_def* record, const char* op, const char* order) {
  if (!record) return kFlatNoRow;
  return FlatProd2Open(record, std::string("SELECT * FROM Products WHERE Description ") + op + " " +
                                   brenlo::sql::QuoteLiteral(FlatProdDescription(*record)) + " ORDER BY Description" +
                                   order);
}

}  // namespace

extern "C" {

// ---- Products ----

int ProdClose(int handle) { return Close<CProduct>(handle); }
int ProdCount(int handle) { return Count<CProduct>(handle); }
int ProdCmd(int handle, const char* sql) { return Cmd<CProduct>(handle, sql); }
int ProdEqu(int handle, prod_def* record) {
  return Equ<CProduct>(handle, record, [](CProduct& o, prod_def& r) { return o.Equ(r.PLU); });
}
int ProdGT(int handle, prod_def* record) {
  if (!record) return kFlatNoRow;
  const std::string sql = Format("SELECT * FROM Products WHERE PLU > %llu ORDER BY PLU",
                                 static_cast<unsigned long long>(record->PLU));
  return Get<CProduct>(handle, record, sql, kFlatNoRow);
}
int ProdAdd(int handle, prod_def* record, int updateMode) {
  CProduct* object = Slots<CProduct>().Fill(handle);
  return object && record && object->AddUpdate(*record, updateMode) ? kFlatOk : kFlatAddFailed;
}
int ProdUpd(int handle, prod_def* record, int updateMode) {
  // Only a row that an earlier call on this handle made current can be written.
  CProduct* object = Slots<CProduct>().Get(handle);
  if (!object || !record || object->EndOfFile() || object->BOF()) return kFlatAddFailed;
  return object->UpdateCurrent(*record, updateMode) ? kFlatOk : kFlatAddFailed;
}
int ProdFirst(int handle, prod_def* record) { return First<CProduct>(handle, record); }
int ProdLast(int handle, prod_def* record) { return Last<CProduct>(handle, record); }
int ProdNext(int handle, prod_def* record) { return Next<CProduct>(handle, record); }
int ProdPrev(int handle, prod_def* record) { return Prev<CProduct>(handle, record); }
int ProdDeleteAll() { return DeleteAll<CProduct>(); }

// ---- Products by description ----

int Prod2First(prod_def* record) {
  return FlatProd2Open(record, "SELECT * FROM Products WHERE Description > '' ORDER BY Description");
}
int Prod2GT(prod_def* record) { return FlatProd2ByDescription(record, ">", ""); }
int Prod2GTE(prod_def* record) { return FlatProd2ByDescription(record, ">=", ""); }
int Prod2LT(prod_def* record) { return FlatProd2ByDescription(record, "<", " DESC"); }
int Prod2EQ(prod_def* record) {
  if (!record) return kFlatNoRow;
  return FlatProd2Open(record, Format("SELECT * FROM Products WHERE PLU=%lld", static_cast<long long>(record->PLU)));
}
int Prod2Close() {
  FlatProd2Object().reset();
  return kFlatOk;
}

// ---- Barcodes ----

int BarcClose(int handle) { return Close<CBarc>(handle); }
int BarcCount(int handle) { return Count<CBarc>(handle); }
int BarcCmd(int handle, const char* sql) { return Cmd<CBarc>(handle, sql); }
int BarcEqu(int handle, barc_def* record) {
  return Equ<CBarc>(handle, record, [](CBarc& o, barc_def& r) {
    return o.Equ(std::string(r.Barcode, strnlen(r.Barcode, sizeof r.Barcode)).c_str());
  });
}
int BarcAdd(int handle, barc_def* record) { return Add<CBarc>(handle, record); }
int BarcFirst(int handle, barc_def* record) { return First<CBarc>(handle, record); }
int BarcLast(int handle, barc_def* record) { return Last<CBarc>(handle, record); }
int BarcNext(int handle, barc_def* record) { return Next<CBarc>(handle, record); }
int BarcPrev(int handle, barc_def* record) { return Prev<CBarc>(handle, record); }
int BarcDeleteAll() { return DeleteAll<CBarc>(); }

// ---- Departments ----

int DeptClose(int handle) { return Close<CDept>(handle); }
int DeptAdd(int handle, dept_def* record) { return Add<CDept>(handle, record); }
int DeptEqu(int handle, dept_def* record) {
  return Equ<CDept>(handle, record, [](CDept& o, dept_def& r) { return o.Equ(r.DptNo); });
}
int DeptFirst(int handle, dept_def* record) { return First<CDept>(handle, record); }
int DeptNext(int handle, dept_def* record) { return Next<CDept>(handle, record); }
int DeptDeleteAll() { return DeleteAll<CDept>(); }

// ---- Groups ----

int GroupClose(int handle) { return Close<CGroup>(handle); }
int GroupAdd(int handle, group_def* record) { return Add<CGroup>(handle, record); }
int GroupEqu(int handle, group_def* record) {
  return Equ<CGroup>(handle, record, [](CGroup& o, group_def& r) { return o.Equ(r.GrpNo); });
}
int GroupFirst(int handle, group_def* record) { return First<CGroup>(handle, record); }
int GroupNext(int handle, group_def* record) { return Next<CGroup>(handle, record); }
int GroupDeleteAll() { return DeleteAll<CGroup>(); }

// ---- PLU modifiers ----

int PluModClose(int handle) { return Close<CPLUModifier>(handle); }
int PluModAdd(int handle, plumod2_def* record) { return Add<CPLUModifier>(handle, record); }
int PluModEqu(int handle, plumod2_def* record) {
  return Equ<CPLUModifier>(handle, record, [](CPLUModifier& o, plumod2_def& r) { return o.Equ(r.ModNo); });
}
int PluModFirst(int handle, plumod2_def* record) { return First<CPLUModifier>(handle, record); }
int PluModNext(int handle, plumod2_def* record) { return Next<CPLUModifier>(handle, record); }
int PluModDeleteAll() { return DeleteAll<CPLUModifier>(); }

// ---- Till functions ----

int FuncClose(int handle) { return Close<CFunction>(handle); }
int FuncAdd(int handle, funcctrl2_def* record) { return Add<CFunction>(handle, record); }
int FuncEqu(int handle, funcctrl2_def* record) {
  return Equ<CFunction>(handle, record, [](CFunction& o, funcctrl2_def& r) { return o.Equ(r.FuncNo); });
}
int FuncFirst(int handle, funcctrl2_def* record) { return First<CFunction>(handle, record); }
int FuncNext(int handle, funcctrl2_def* record) { return Next<CFunction>(handle, record); }
int FuncDeleteAll() { return DeleteAll<CFunction>(); }

// ---- Preset keys ----

int PresetClose(int handle) { return Close<CPreset>(handle); }
int PresetAdd(int handle, preset2_def* record) { return Add<CPreset>(handle, record); }
int PresetEqu(int handle, preset2_def* record) {
  return Equ<CPreset>(handle, record, [](CPreset& o, preset2_def& r) { return o.Equ(r.ScrnNo, r.PresetNo); });
}
int PresetFirst(int handle, preset2_def* record) { return First<CPreset>(handle, record); }
int PresetNext(int handle, preset2_def* record) { return Next<CPreset>(handle, record); }
int PresetDeleteAll() { return DeleteAll<CPreset>(); }
int PresetDeleteScrn(int screenNo) {
  return DeleteWhere<CPreset>(Format("DELETE FROM Presets WHERE ScrnNo=%d", screenNo));
}

// ---- Macros ----

int MacClose(int handle) { return Close<CMacro>(handle); }
int MacAdd(int handle, int macNo, const char* text) {
  CMacro* object = Slots<CMacro>().Fill(handle);
  return object && object->AddUpdate(macNo, text ? text : "") ? kFlatOk : kFlatAddFailed;
}
int MacEqu(int handle, int macNo, char* buffer, int size) {
  CMacro* object = Slots<CMacro>().Fill(handle);
  if (!object || !buffer || size < 1 || !object->Equ(macNo)) return kFlatNotFound;
  CopyToBuffer(object->m_Rec.MacText, buffer, size);
  return kFlatOk;
}
int MacDeleteAll() { return DeleteAll<CMacro>(); }

}  // extern "C"
}  // namespace brenlo::flat
