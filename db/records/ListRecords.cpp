/*
 * Ties the key lists, their items, screen modes, macros and some smaller tables to record
 * structures through column maps. List headers add a dirty state that is kept outside the record
 * and can be updated alone. The add and update methods differ in how they treat an existing row:
 * some look it up first, others go straight to adding. AddNew loads the new row into m_Rec, so
 * values for a new row are put in place after it and before Update.
 */
#include "db/records/ListRecords.h"

#include "db/records/RecordUtil.h"

using brenlo::records::FieldMap;
using brenlo::records::OpenGetf;
using brenlo::records::ReadRecord;
using brenlo::records::WriteRecord;

namespace {

// V$Dirty is absent because plist_def has no field for it; CListHdr moves it separately.
const FieldMap kListHdrMap[] = {
    REC_FIELD(plist_def, ListNo, "ListNo", Unsigned),
    REC_FIELD(plist_def, NPages, "NPages", Signed),
    REC_FIELD(plist_def, Rows, "Rows", Signed),
    REC_FIELD(plist_def, Cols, "Cols", Signed),
    REC_FIELD(plist_def, Description, "Description", Text),
    REC_FLAG(plist_def, Staydown, "Staydown", NonZero, 0x0001),
    REC_FIELD(plist_def, Link, "Link", Unsigned),
    REC_FIELD(plist_def, SelMin, "SelMin", Unsigned),
    REC_FIELD(plist_def, SelMax, "SelMax", Unsigned),
    REC_FIELD(plist_def, ScrNo, "ScrNo", Unsigned),
    REC_FIELD(plist_def, Location, "Location", Text),
};

// Size takes two bits of its field, so a column value of 5 reads as 1. The remaining bits of that
// field are kept on reading and left out on writing.
const FieldMap kListItemMap[] = {
    REC_FIELD(listitem_rec, ListNo, "ListNo", Signed),
    REC_FIELD(listitem_rec, PageNo, "PageNo", Signed),
    REC_FIELD(listitem_rec, ItemNo, "ItemNo", Signed),
    REC_FIELD(listitem_rec, FuncType, "FuncType", Unsigned),
    REC_FIELD(listitem_rec, Foreground, "Foreground", Unsigned),
    REC_FIELD(listitem_rec, Background, "Background", Unsigned),
    REC_FLAG(listitem_rec, Size, "Size", LowBits, 0x0003),
    REC_FIELD(listitem_rec, ItemText, "ItemText", String),
    REC_FIELD(listitem_rec, FuncValue, "FuncValue", UInt64),
    REC_FIELD(listitem_rec, mx, "mx", Signed),
    REC_FIELD(listitem_rec, my, "my", Signed),
};

const FieldMap kScreenModeMap[] = {
    REC_FIELD(screenmode_rec, Description, "Description", String),
    REC_FIELD(screenmode_rec, ScrnNo, "ScrnNo", Signed),
    REC_FIELD(screenmode_rec, ListTop, "ListTop", Signed),
    REC_FIELD(screenmode_rec, FListTrading, "FListTrading", Signed),
    REC_FIELD(screenmode_rec, ListLoggedOff, "ListLoggedOff", Signed),
    REC_FIELD(screenmode_rec, FListLoggedOff, "FListLoggedOff", Signed),
    REC_FIELD(screenmode_rec, FListPayment, "FListPayment", Signed),
    REC_FIELD(screenmode_rec, ListTopPayment, "ListTopPayment", Signed),
};

const FieldMap kMacroMap[] = {
    REC_FIELD(macro_rec, MacText, "MacText", String),
    REC_FIELD(macro_rec, Description, "Description", String),
    REC_FIELD(macro_rec, MacNo, "MacNo", Signed),
};

const FieldMap kPresetSrvrMap[] = {
    REC_FIELD(presetsrvr_rec, SrvNo, "SrvNo", Signed),
    REC_FIELD(presetsrvr_rec, Preset, "Preset", Signed),
    REC_FIELD(presetsrvr_rec, TillNo, "TillNo", Signed),
};

const FieldMap kWMPluMap[] = {
    REC_FIELD(wmplu_rec, WMPlu, "WMPlu", Signed),
    REC_FIELD(wmplu_rec, Plu, "Plu", Signed),
};

}  // namespace

// ---- CListHdr ----

CListHdr::CListHdr() : RecordTable("ListHdrs", {"ListNo"}, kListHdrMap) { m_Rec.Location[0] = 'L'; }

// The lookup answers 0 for any record, so SaveRecord is never told of an existing row and the
// ListNo is not searched for first.
int CListHdr::Add(plist_def& rec) { return SaveRecord(rec, [](const plist_def&) { return 0; }); }

int CListHdr::StructureTo() {
  ReadRecord(*this, &m_Rec, kListHdrMap);
  int dirty = 0;
  // A failed read leaves the dirty state as it was instead of resetting it to 0.
  if (GetField("V$Dirty", dirty)) DirtySet(dirty);
  return 1;
}

// With a nonzero update mode only the dirty state is written, so marking a list cannot alter its
// header columns.
int CListHdr::StructureFrom() {
  if (m_UpdateMode == 0) WriteRecord(*this, &m_Rec, kListHdrMap);
  SetField("V$Dirty", DirtyGet());
  return 1;
}

// ---- CListItem ----

CListItem::CListItem() : RecordTable("ListItems", {"ListNo", "PageNo", "ItemNo"}, kListItemMap) {}

// The caller fills the other fields of m_Rec first and passes the key here.
int CListItem::Add(int list, int page, int item) {
  // AddNew loads the new row into the members: keep what the caller set.
  listitem_rec held = m_Rec;
  if (!AddNew()) return 0;
  m_Rec = std::move(held);
  // The keys are set after the restore, as the held record still carries the ones from before the
  // call.
  m_Rec.ListNo = list;
  m_Rec.PageNo = page;
  m_Rec.ItemNo = item;
  return Update(0);
}

// ---- Screen modes, macros, preset servers, weighed products ----

CScreenMode::CScreenMode() : RecordTable("ScreenModes", {"ScrnNo"}, kScreenModeMap) { Unordered(); }

CMacro::CMacro() : RecordTable("Macros", {"MacNo"}, kMacroMap) {}

// Replaces the text of an existing macro and keeps its description, which Update writes back from
// m_Rec along with the text.
int CMacro::AddUpdate(int macro, const std::string& text) {
  if (!Equ(macro)) {
    if (!AddNew()) return 0;
    // The description is not a parameter, so a new macro starts with an empty one and not with
    // text left in m_Rec.
    m_Rec.Description.clear();
  }
  m_Rec.MacText = text;
  m_Rec.MacNo = macro;
  return Update(0);
}

CPresetSrvr::CPresetSrvr() : RecordTable("PresetSrvrs", {"TillNo", "Preset"}, kPresetSrvrMap) {}

// Till and preset together form the key; the server is the value stored for that pair.
int CPresetSrvr::Equ(int till, int preset) {
  return OpenGetf(*this, "SELECT * FROM PresetSrvrs WHERE TillNo=%d AND Preset=%d", till, preset);
}

int CPresetSrvr::AddUpdate(int till, int preset, int server) {
  // The braces follow the field order of the structure (server, preset, till), not that of the
  // parameters. All three are integers, so a swap would compile without complaint. The lookup uses
  // the captured arguments, which hold the same key as the record.
  return SaveRecord(presetsrvr_rec{server, preset, till}, [&](const presetsrvr_rec&) { return Equ(till, preset); });
}

CWMPlu::CWMPlu() : RecordTable("WMPlu", {"WMPlu"}, kWMPluMap) {}
// Searches the Plu column, although the table's key is WMPlu: it finds the row for a given Plu.
// The cast matches the argument to "%d", as long may be wider than int.
int CWMPlu::Equ(long plu) { return OpenGetf(*this, "SELECT * FROM WMPlu WHERE Plu=%d", int(plu)); }

// ---- Configurable texts ----

CFlexTextHdrs::CFlexTextHdrs() : KeyedTable("FlexTextHdrs", {"TextName"}) {}
// One row for each scheme and text name; like the header table, it passes a key but no column map.
CFlexTextLines::CFlexTextLines() : KeyedTable("FlexTextLines", {"SchemeNo", "TextName"}) {}
