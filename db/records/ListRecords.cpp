#include "db/records/ListRecords.h"

#include <cstring>

#include "db/records/FieldMap.h"
#include "db/records/RecordUtil.h"

using brenlo::records::BindTable;
using brenlo::records::FieldMap;
using brenlo::records::OpenGetf;
using brenlo::records::ReadRecord;
using brenlo::records::SaveKeyed;
using brenlo::records::WriteRecord;

namespace {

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

CListHdr::CListHdr() {
  BindTable(m_TableName, m_Keys, m_Order, "ListHdrs", {"ListNo"}, "ListNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
  m_Rec.Location[0] = 'L';
}
CListHdr::~CListHdr() = default;

int CListHdr::Add(plist_def& rec) {
  const plist_def copy = rec;
  return SaveKeyed(*this, 0, &m_Rec, &copy, sizeof copy);
}

int CListHdr::StructureTo() {
  ReadRecord(*this, &m_Rec, kListHdrMap);
  int dirty = 0;
  if (GetField("V$Dirty", dirty)) DirtySet(dirty);
  return 1;
}

int CListHdr::StructureFrom() {
  if (m_UpdateMode == 0) WriteRecord(*this, &m_Rec, kListHdrMap);
  SetField("V$Dirty", DirtyGet());
  return 1;
}

// ---- CListItem ----

CListItem::CListItem() {
  BindTable(m_TableName, m_Keys, m_Order, "ListItems", {"ListNo", "PageNo", "ItemNo"}, "ListNo, PageNo, ItemNo");
}
CListItem::~CListItem() = default;

int CListItem::Add(int list, int page, int item) {
  // AddNew loads the new row into the members: keep what the caller set.
  listitem_rec held = m_Rec;
  if (!AddNew()) return 0;
  m_Rec = std::move(held);
  m_Rec.ListNo = list;
  m_Rec.PageNo = page;
  m_Rec.ItemNo = item;
  return Update(0);
}

int CListItem::StructureTo() { ReadRecord(*this, &m_Rec, kListItemMap); return 1; }
int CListItem::StructureFrom() { WriteRecord(*this, &m_Rec, kListItemMap); return 1; }

// ---- CScreenMode ----

CScreenMode::CScreenMode() { BindTable(m_TableName, m_Keys, m_Order, "ScreenModes", {"ScrnNo"}, nullptr); }
CScreenMode::~CScreenMode() = default;
int CScreenMode::Equ(int screen) { return OpenGetf(*this, "SELECT * FROM ScreenModes WHERE ScrnNo=%d", screen); }
int CScreenMode::StructureTo() { ReadRecord(*this, &m_Rec, kScreenModeMap); return 1; }
int CScreenMode::StructureFrom() { WriteRecord(*this, &m_Rec, kScreenModeMap); return 1; }

// ---- CMacro ----

CMacro::CMacro() { BindTable(m_TableName, m_Keys, m_Order, "Macros", {"MacNo"}, "MacNo"); }
CMacro::~CMacro() = default;
int CMacro::Equ(int macro) { return OpenGetf(*this, "SELECT * FROM Macros WHERE MacNo=%d", macro); }

int CMacro::AddUpdate(int macro, const std::string& text) {
  if (!Equ(macro)) {
    if (!AddNew()) return 0;
    m_Rec.Description.clear();
  }
  m_Rec.MacText = text;
  m_Rec.MacNo = macro;
  return Update(0);
}

int CMacro::StructureTo() { ReadRecord(*this, &m_Rec, kMacroMap); return 1; }
int CMacro::StructureFrom() { WriteRecord(*this, &m_Rec, kMacroMap); return 1; }

// ---- CPresetSrvr ----

CPresetSrvr::CPresetSrvr() {
  BindTable(m_TableName, m_Keys, m_Order, "PresetSrvrs", {"TillNo", "Preset"}, "TillNo, Preset");
}
CPresetSrvr::~CPresetSrvr() = default;

int CPresetSrvr::Equ(int till, int preset) {
  return OpenGetf(*this, "SELECT * FROM PresetSrvrs WHERE TillNo=%d AND Preset=%d", till, preset);
}

int CPresetSrvr::AddUpdate(int till, int preset, int server) {
  const presetsrvr_rec rec{server, preset, till};
  return SaveKeyed(*this, Equ(till, preset), &m_Rec, &rec, sizeof rec);
}

int CPresetSrvr::StructureTo() { ReadRecord(*this, &m_Rec, kPresetSrvrMap); return 1; }
int CPresetSrvr::StructureFrom() { WriteRecord(*this, &m_Rec, kPresetSrvrMap); return 1; }

// ---- CWMPlu ----

CWMPlu::CWMPlu() { BindTable(m_TableName, m_Keys, m_Order, "WMPlu", {"WMPlu"}, "WMPlu"); }
CWMPlu::~CWMPlu() = default;
int CWMPlu::Equ(int number) { return OpenGetf(*this, "SELECT * FROM WMPlu WHERE WMPlu=%d", number); }
int CWMPlu::Equ(long plu) { return OpenGetf(*this, "SELECT * FROM WMPlu WHERE Plu=%d", int(plu)); }
int CWMPlu::StructureTo() { ReadRecord(*this, &m_Rec, kWMPluMap); return 1; }
int CWMPlu::StructureFrom() { WriteRecord(*this, &m_Rec, kWMPluMap); return 1; }

// ---- Configurable texts ----

CFlexTextHdrs::CFlexTextHdrs() {
  BindTable(m_TableName, m_Keys, m_Order, "FlexTextHdrs", {"TextName"}, "TextName");
}
CFlexTextHdrs::~CFlexTextHdrs() = default;

CFlexTextLines::CFlexTextLines() {
  BindTable(m_TableName, m_Keys, m_Order, "FlexTextLines", {"SchemeNo", "TextName"}, "SchemeNo, TextName");
}
CFlexTextLines::~CFlexTextLines() = default;
