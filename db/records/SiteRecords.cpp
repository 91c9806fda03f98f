#include "db/records/SiteRecords.h"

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

const FieldMap kServerMap[] = {
    REC_FIELD(srvr_def, SrvNo, "SrvNo", Unsigned),
    REC_FIELD(srvr_def, Name, "Name", Text),
    REC_FIELD(srvr_def, Auth, "Auth", Short),
    REC_FIELD(srvr_def, Password, "Password", Unsigned),
    REC_FIELD(srvr_def, Drawer, "Drawer", Unsigned),
    REC_FIELD(srvr_def, FlipView, "FlipView", Unsigned),
    REC_FIELD(srvr_def, TrainingMode, "TrainingMode", Short),
};

const FieldMap kTableMap[] = {
    REC_FIELD(table_def, TblNo, "TblNo", Unsigned),
    REC_FIELD(table_def, Name, "Name", Text),
    REC_FLAG(table_def, Flags, "Account", NonZero, TABLE_ACCOUNT),
};

const FieldMap kTableAreaMap[] = {
    REC_FIELD(tablearea_rec, AreaID, "AreaID", Signed),
    REC_FIELD(tablearea_rec, AreaName, "AreaName", String),
    REC_FIELD(tablearea_rec, TblnoLo, "TblnoLo", Signed),
    REC_FIELD(tablearea_rec, TblnoHi, "TblnoHi", Signed),
    REC_FIELD(tablearea_rec, TableOpenMacro, "TableOpenMacro", Signed),
};

const FieldMap kRoomMap[] = {
    REC_FIELD(room_rec, Description, "Description", String),
    REC_FIELD(room_rec, RoomNo, "RoomNo", Signed),
};

const FieldMap kAllergyMap[] = {
    REC_FIELD(allergy_rec, AllergyCode, "AllergyCode", Signed),
    REC_FIELD(allergy_rec, Description, "Description", String),
};

}  // namespace

// ---- CServer ----

CServer::CServer() {
  BindTable(m_TableName, m_Keys, m_Order, "Servers", {"SrvNo"}, "SrvNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CServer::~CServer() = default;
int CServer::Equ(int server) { return OpenGetf(*this, "SELECT * FROM Servers WHERE SrvNo=%d", server); }
int CServer::AddUpdate(srvr_def& rec) {
  const srvr_def copy = rec;
  return SaveKeyed(*this, Equ(copy.SrvNo), &m_Rec, &copy, sizeof copy);
}
int CServer::StructureTo() { ReadRecord(*this, &m_Rec, kServerMap); return 1; }
int CServer::StructureFrom() { WriteRecord(*this, &m_Rec, kServerMap); return 1; }

// ---- CTable ----

CTable::CTable() {
  BindTable(m_TableName, m_Keys, m_Order, "Tables", {"TblNo"}, "TblNo");
  std::memset(&m_Rec, 0, sizeof m_Rec);
}
CTable::~CTable() = default;
int CTable::Equ(int table) { return OpenGetf(*this, "SELECT * FROM Tables WHERE TblNo=%d", table); }
int CTable::AddUpdate(table_def& rec) {
  const table_def copy = rec;
  return SaveKeyed(*this, Equ(copy.TblNo), &m_Rec, &copy, sizeof copy, [this] {
    m_Limit = 0;
    m_LimitEnable = 0;
  });
}
int CTable::StructureTo() {
  ReadRecord(*this, &m_Rec, kTableMap);
  int value = 0;
  if (GetField("LimitEnable", value)) m_LimitEnable = value;
  if (GetField("Limit", value)) m_Limit = value;
  return 1;
}
int CTable::StructureFrom() {
  WriteRecord(*this, &m_Rec, kTableMap);
  SetField("LimitEnable", int(m_LimitEnable));
  SetField("Limit", int(m_Limit));
  return 1;
}

// ---- Areas, rooms, allergens ----

CTableAreas::CTableAreas() { BindTable(m_TableName, m_Keys, m_Order, "TableAreas", {"AreaID"}, "AreaID"); }
CTableAreas::~CTableAreas() = default;
int CTableAreas::Equ(int area) { return OpenGetf(*this, "SELECT * FROM [TableAreas] WHERE [AreaID]=%d", area); }
int CTableAreas::StructureTo() { ReadRecord(*this, &m_Rec, kTableAreaMap); return 1; }
int CTableAreas::StructureFrom() { WriteRecord(*this, &m_Rec, kTableAreaMap); return 1; }

CRoom::CRoom() { BindTable(m_TableName, m_Keys, m_Order, "Rooms", {"RoomNo"}, "RoomNo"); }
CRoom::~CRoom() = default;
int CRoom::Equ(int room) { return OpenGetf(*this, "SELECT * FROM Rooms WHERE [RoomNo]=%d", room); }
int CRoom::StructureTo() { ReadRecord(*this, &m_Rec, kRoomMap); return 1; }
int CRoom::StructureFrom() { WriteRecord(*this, &m_Rec, kRoomMap); return 1; }

CAllergies::CAllergies() {
  BindTable(m_TableName, m_Keys, m_Order, "Allergies", {"AllergyCode"}, "AllergyCode");
}
CAllergies::~CAllergies() = default;
int CAllergies::Equ(int code) {
  return OpenGetf(*this, "SELECT * FROM [Allergies] WHERE [AllergyCode]=%d", code);
}
int CAllergies::StructureTo() { ReadRecord(*this, &m_Rec, kAllergyMap); return 1; }
int CAllergies::StructureFrom() { WriteRecord(*this, &m_Rec, kAllergyMap); return 1; }

// ---- Tables without a record ----

CTableStatusLevel::CTableStatusLevel() {
  BindTable(m_TableName, m_Keys, m_Order, "TableStatusLevels", {"SchemeNo", "LevelNo"}, "SchemeNo, LevelNo");
}
CTableStatusLevel::~CTableStatusLevel() = default;
int CTableStatusLevel::Equ(int level) {
  return OpenGetf(*this, "SELECT * FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=%d", level);
}

CTableGroupAreas::CTableGroupAreas() {
  BindTable(m_TableName, m_Keys, m_Order, "TableGroupAreas", {"AreaID"}, "AreaID");
}
CTableGroupAreas::~CTableGroupAreas() = default;

CCLCKey::CCLCKey() { BindTable(m_TableName, m_Keys, m_Order, "CLCKeys", {"KeyValue"}, "KeyValue"); }
CCLCKey::~CCLCKey() = default;
