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

// A text that does not fit is cut and the result is still true, so callers learn nothing of the
// cut. With size 4, "Bread" arrives as "Bre" and a zero byte.
bool CopyToBuffer(const std::string& text, char* buffer, int size) {
  // This test has to precede the subtraction below: a size of 0 would give -1, which as size_t is
  // a huge number, and the copy would then take the whole text.
  if (!buffer || size < 1) return false;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return true;
}

namespace {

// The shared object of the walk by description.
std::unique_ptr<CProduct>& FlatProd2Object() {
  // Called ahead of the static so that, as in Slots, the record object is destroyed while its
  // connection still exists.
  KWDBApp();
  static std::unique_ptr<CProduct> object;
  return object;
}

// The record's short description, which a caller may leave without its terminator.
std::string FlatProdDescription(const prod_def& record) {
  // A description that fills its field has no zero byte; strnlen stops at the field's end, where a
  // plain C-string read would run on into the memory behind it.
  return std::string(record.Description, strnlen(record.Description, sizeof record.Description));
}

// Loads the first row of sql into the shared object and copies it out. Every call runs a new
// query, so the place in the walk is held by the caller's record and not by the object. When no
// row is found the record stays as it was passed.
int FlatProd2Open(prod_def* record, const std::string& sql) {
  if (!record) return kFlatNoRow;
  std::unique_ptr<CProduct>& object = FlatProd2Object();
  if (!object) object = std::make_unique<CProduct>();
  if (!object->OpenGet(sql.c_str())) return kFlatNoRow;
  return CopyOut(*object, record);
}

// Prod2 query on the description compared with op; the description only ever enters quoted.
int FlatProd2ByDescription(prod_def* record, const char* op, const char* order) {
  // Tested here as well as in FlatProd2Open, because the description is read from the record while
  // the statement is still being built.
  if (!record) return kFlatNoRow;
  // op and order go into the statement as they are, so they must be fixed texts from this code,
  // and order must begin with a space to stand clear of the column name.
  return FlatProd2Open(record, std::string("SELECT * FROM Products WHERE Description ") + op + " " +
                                   brenlo::sql::QuoteLiteral(FlatProdDescription(*record)) + " ORDER BY Description" +
                                   order);
}

}  // namespace

extern "C" {

// ---- Products ----

KWDB8_API int ProdClose(int handle) { return Close<CProduct>(handle); }
// A bad handle gives -1 here instead of a result code, since 0 and upwards are counts.
KWDB8_API int ProdCount(int handle) { return Count<CProduct>(handle); }
// Copies no record out; the rows opened stay with the handle's object for later calls on the same
// handle.
KWDB8_API int ProdCmd(int handle, const char* sql) { return Cmd<CProduct>(handle, sql); }
// The record is both question and answer: its PLU selects the row, and the whole structure is
// overwritten when the row is found.
KWDB8_API int ProdEqu(int handle, prod_def* record) {
  return Equ<CProduct>(handle, record, [](CProduct& o, prod_def& r) { return o.Equ(r.PLU); });
}
// Steps through the products by key without needing an earlier call on the handle. With PLUs 10,
// 20 and 30, a record holding 10 comes back as 20; the ordering is what makes the first row the
// nearest one.
KWDB8_API int ProdGT(int handle, prod_def* record) {
  if (!record) return kFlatNoRow;
  const std::string sql = Format("SELECT * FROM Products WHERE PLU > %llu ORDER BY PLU",
                                 static_cast<unsigned long long>(record->PLU));
  return Get<CProduct>(handle, record, sql, kFlatNoRow);
}
// Written out because the shared Add passes no update mode. An empty slot is filled first, so no
// earlier call is needed.
KWDB8_API int ProdAdd(int handle, prod_def* record, int updateMode) {
  CProduct* object = Slots<CProduct>().Fill(handle);
  return object && record && object->AddUpdate(*record, updateMode) ? kFlatOk : kFlatAddFailed;
}
KWDB8_API int ProdUpd(int handle, prod_def* record, int updateMode) {
  // Only a row that an earlier call on this handle made current can be written.
  CProduct* object = Slots<CProduct>().Get(handle);
  // Before the first row or past the last there is no row to write to, so both ends are refused,
  // with the same code as a failed write.
  if (!object || !record || object->EndOfFile() || object->BOF()) return kFlatAddFailed;
  return object->UpdateCurrent(*record, updateMode) ? kFlatOk : kFlatAddFailed;
}
KWDB8_API int ProdFirst(int handle, prod_def* record) { return First<CProduct>(handle, record); }
KWDB8_API int ProdLast(int handle, prod_def* record) { return Last<CProduct>(handle, record); }
// Works only on a slot that an earlier call filled; an unused handle gives kFlatNoNext, just as
// the end of the rows does.
KWDB8_API int ProdNext(int handle, prod_def* record) { return Next<CProduct>(handle, record); }
KWDB8_API int ProdPrev(int handle, prod_def* record) { return Prev<CProduct>(handle, record); }
// Takes no handle, but works through slot 0 and leaves an object there even if the caller never
// used handle 0.
KWDB8_API int ProdDeleteAll() { return DeleteAll<CProduct>(); }

// ---- Products by description ----

KWDB8_API int Prod2First(prod_def* record) {
  // Rows whose Description is NULL fail the comparison and so are not part of the walk.
  return FlatProd2Open(record, "SELECT * FROM Products WHERE Description > '' ORDER BY Description");
}
// Passing back the record of the previous call moves the walk on to the next higher description.
KWDB8_API int Prod2GT(prod_def* record) { return FlatProd2ByDescription(record, ">", ""); }
KWDB8_API int Prod2GTE(prod_def* record) { return FlatProd2ByDescription(record, ">=", ""); }
// The descending order is needed to get the neighbour. From Cake, with Apple and Bread below it,
// ascending order would return Apple; descending returns Bread.
KWDB8_API int Prod2LT(prod_def* record) { return FlatProd2ByDescription(record, "<", " DESC"); }
// Selects by PLU, not by description. The record it fills can then start a walk with Prod2GT or
// Prod2LT.
KWDB8_API int Prod2EQ(prod_def* record) {
  if (!record) return kFlatNoRow;
  return FlatProd2Open(record, Format("SELECT * FROM Products WHERE PLU=%lld", static_cast<long long>(record->PLU)));
}
// Frees the shared object; the next Prod2 call makes a new one, and closing twice does no harm.
KWDB8_API int Prod2Close() {
  FlatProd2Object().reset();
  return kFlatOk;
}

// ---- Barcodes ----

KWDB8_API int BarcClose(int handle) { return Close<CBarc>(handle); }
KWDB8_API int BarcCount(int handle) { return Count<CBarc>(handle); }
KWDB8_API int BarcCmd(int handle, const char* sql) { return Cmd<CBarc>(handle, sql); }
KWDB8_API int BarcEqu(int handle, barc_def* record) {
  return Equ<CBarc>(handle, record, [](CBarc& o, barc_def& r) {
    // The bounded copy supplies the terminator that a full Barcode field lacks. The temporary
    // string lives until Equ has returned, so the pointer stays valid for the call.
    return o.Equ(std::string(r.Barcode, strnlen(r.Barcode, sizeof r.Barcode)).c_str());
  });
}
KWDB8_API int BarcAdd(int handle, barc_def* record) { return Add<CBarc>(handle, record); }
KWDB8_API int BarcFirst(int handle, barc_def* record) { return First<CBarc>(handle, record); }
KWDB8_API int BarcLast(int handle, barc_def* record) { return Last<CBarc>(handle, record); }
KWDB8_API int BarcNext(int handle, barc_def* record) { return Next<CBarc>(handle, record); }
KWDB8_API int BarcPrev(int handle, barc_def* record) { return Prev<CBarc>(handle, record); }
KWDB8_API int BarcDeleteAll() { return DeleteAll<CBarc>(); }

// ---- Departments ----

KWDB8_API int DeptClose(int handle) { return Close<CDept>(handle); }
KWDB8_API int DeptAdd(int handle, dept_def* record) { return Add<CDept>(handle, record); }
KWDB8_API int DeptEqu(int handle, dept_def* record) {
  return Equ<CDept>(handle, record, [](CDept& o, dept_def& r) { return o.Equ(r.DptNo); });
}
KWDB8_API int DeptFirst(int handle, dept_def* record) { return First<CDept>(handle, record); }
KWDB8_API int DeptNext(int handle, dept_def* record) { return Next<CDept>(handle, record); }
KWDB8_API int DeptDeleteAll() { return DeleteAll<CDept>(); }

// ---- Groups ----

KWDB8_API int GroupClose(int handle) { return Close<CGroup>(handle); }
KWDB8_API int GroupAdd(int handle, group_def* record) { return Add<CGroup>(handle, record); }
KWDB8_API int GroupEqu(int handle, group_def* record) {
  return Equ<CGroup>(handle, record, [](CGroup& o, group_def& r) { return o.Equ(r.GrpNo); });
}
KWDB8_API int GroupFirst(int handle, group_def* record) { return First<CGroup>(handle, record); }
KWDB8_API int GroupNext(int handle, group_def* record) { return Next<CGroup>(handle, record); }
KWDB8_API int GroupDeleteAll() { return DeleteAll<CGroup>(); }

// ---- PLU modifiers ----

KWDB8_API int PluModClose(int handle) { return Close<CPLUModifier>(handle); }
KWDB8_API int PluModAdd(int handle, plumod2_def* record) { return Add<CPLUModifier>(handle, record); }
KWDB8_API int PluModEqu(int handle, plumod2_def* record) {
  return Equ<CPLUModifier>(handle, record, [](CPLUModifier& o, plumod2_def& r) { return o.Equ(r.ModNo); });
}
KWDB8_API int PluModFirst(int handle, plumod2_def* record) { return First<CPLUModifier>(handle, record); }
KWDB8_API int PluModNext(int handle, plumod2_def* record) { return Next<CPLUModifier>(handle, record); }
KWDB8_API int PluModDeleteAll() { return DeleteAll<CPLUModifier>(); }

// ---- Till functions ----

KWDB8_API int FuncClose(int handle) { return Close<CFunction>(handle); }
KWDB8_API int FuncAdd(int handle, funcctrl2_def* record) { return Add<CFunction>(handle, record); }
KWDB8_API int FuncEqu(int handle, funcctrl2_def* record) {
  return Equ<CFunction>(handle, record, [](CFunction& o, funcctrl2_def& r) { return o.Equ(r.FuncNo); });
}
KWDB8_API int FuncFirst(int handle, funcctrl2_def* record) { return First<CFunction>(handle, record); }
KWDB8_API int FuncNext(int handle, funcctrl2_def* record) { return Next<CFunction>(handle, record); }
KWDB8_API int FuncDeleteAll() { return DeleteAll<CFunction>(); }

// ---- Preset keys ----

KWDB8_API int PresetClose(int handle) { return Close<CPreset>(handle); }
KWDB8_API int PresetAdd(int handle, preset2_def* record) { return Add<CPreset>(handle, record); }
KWDB8_API int PresetEqu(int handle, preset2_def* record) {
  // A preset is found by screen and number together, so the caller must set both fields.
  return Equ<CPreset>(handle, record, [](CPreset& o, preset2_def& r) { return o.Equ(r.ScrnNo, r.PresetNo); });
}
KWDB8_API int PresetFirst(int handle, preset2_def* record) { return First<CPreset>(handle, record); }
KWDB8_API int PresetNext(int handle, preset2_def* record) { return Next<CPreset>(handle, record); }
KWDB8_API int PresetDeleteAll() { return DeleteAll<CPreset>(); }
KWDB8_API int PresetDeleteScrn(int screenNo) {
  return DeleteWhere<CPreset>(Format("DELETE FROM Presets WHERE ScrnNo=%d", screenNo));
}

// ---- Macros ----

KWDB8_API int MacClose(int handle) { return Close<CMacro>(handle); }
// A null text is stored as an empty one and is not treated as an error.
KWDB8_API int MacAdd(int handle, int macNo, const char* text) {
  CMacro* object = Slots<CMacro>().Fill(handle);
  return object && object->AddUpdate(macNo, text ? text : "") ? kFlatOk : kFlatAddFailed;
}
KWDB8_API int MacEqu(int handle, int macNo, char* buffer, int size) {
  CMacro* object = Slots<CMacro>().Fill(handle);
  // The buffer is checked before the lookup, so the copy below cannot fail and its result needs no
  // test. A bad buffer and an unknown macro give the same code.
  if (!object || !buffer || size < 1 || !object->Equ(macNo)) return kFlatNotFound;
  CopyToBuffer(object->m_Rec.MacText, buffer, size);
  return kFlatOk;
}
KWDB8_API int MacDeleteAll() { return DeleteAll<CMacro>(); }

}  // extern "C"
}  // namespace brenlo::flat
