/*
 * Ties the staff and site tables to their records through field maps. Most classes just hand table
 * name, key columns and map to the base class, which does the reading and saving. The restaurant
 * tables need more, because two of their columns lie outside the record and have to be carried
 * along in the object.
 */
#include "db/records/SiteRecords.h"

#include "db/records/RecordUtil.h"

using brenlo::records::FieldMap;
using brenlo::records::OpenGetf;
using brenlo::records::ReadRecord;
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

// The Account column becomes one bit of Flags; the other bits have no column and are not stored.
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

// ---- CServer and CTable ----

CServer::CServer() : RecordTable("Servers", {"SrvNo"}, kServerMap) {}

CTable::CTable() : RecordTable("Tables", {"TblNo"}, kTableMap) {}
// The lookup decides between changing and adding. The second callback zeroes the limits for a new
// table: an object that last read a table with limit 100 would otherwise write 100 into the new
// row.
int CTable::AddUpdate(table_def& rec) {
  return SaveRecord(rec, [this](const table_def& r) { return Equ(r.TblNo); }, [this] {
    m_Limit = 0;
    m_LimitEnable = 0;
  });
}
int CTable::StructureTo() {
  ReadRecord(*this, &m_Rec, kTableMap);
  int value = 0;
  // Both reads share one variable, so each result is checked before use; a column that can't be
  // read leaves its member as it was.
  if (GetField("LimitEnable", value)) m_LimitEnable = value;
  if (GetField("Limit", value)) m_Limit = value;
  return 1;
}
int CTable::StructureFrom() {
  WriteRecord(*this, &m_Rec, kTableMap);
  // These come from the object, so a caller changes them through the members, not through
  // table_def.
  SetField("LimitEnable", int(m_LimitEnable));
  SetField("Limit", int(m_Limit));
  return 1;
}

// ---- Areas, rooms, allergens ----

CTableAreas::CTableAreas() : RecordTable("TableAreas", {"AreaID"}, kTableAreaMap) {}
CRoom::CRoom() : RecordTable("Rooms", {"RoomNo"}, kRoomMap) {}
CAllergies::CAllergies() : RecordTable("Allergies", {"AllergyCode"}, kAllergyMap) {}

// ---- Tables without a record ----

CTableStatusLevel::CTableStatusLevel() : KeyedTable("TableStatusLevels", {"SchemeNo", "LevelNo"}) {}
// The scheme is fixed at 0 although the key also contains SchemeNo.
int CTableStatusLevel::Equ(int level) {
  return OpenGetf(*this, "SELECT * FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=%d", level);
}

CTableGroupAreas::CTableGroupAreas() : KeyedTable("TableGroupAreas", {"AreaID"}) {}
CCLCKey::CCLCKey() : KeyedTable("CLCKeys", {"KeyValue"}) {}
