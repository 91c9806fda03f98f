// Record classes of the staff and the site: servers, clerk keys, restaurant tables and their areas
// and status levels, hotel rooms and allergens.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/records/RecordTable.h"
#include "db/records/SiteDefs.h"

class KWDB8_API CServer : public brenlo::records::RecordTable<srvr_def> {
 public:
  CServer();

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

// Tables. The spending limit and its enable flag lie outside table_def: AddUpdate keeps the stored
// values of an existing table and writes 0 for a new one.
class KWDB8_API CTable : public brenlo::records::RecordTable<table_def> {
 public:
  CTable();
  int AddUpdate(table_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  int32_t m_Limit = 0;
  int32_t m_LimitEnable = 0;

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

// Members of a TableAreas row.
struct tablearea_rec {
  int32_t TblnoLo = 0;
  int32_t TblnoHi = 0;
  int32_t AreaID = 0;
  int32_t TableOpenMacro = 0;   // macro run when a table of the area opens
  std::string AreaName;
};

class KWDB8_API CTableAreas : public brenlo::records::RecordTable<tablearea_rec> {
 public:
  CTableAreas();
};

// Members of a Rooms row.
struct room_rec {
  std::string Description;
  int32_t RoomNo = 0;
};

class KWDB8_API CRoom : public brenlo::records::RecordTable<room_rec> {
 public:
  CRoom();
  int getRoomNo() const { return m_Rec.RoomNo; }
};

// Members of an Allergies row.
struct allergy_rec {
  int32_t AllergyCode = 0;
  std::string Description;
};

class KWDB8_API CAllergies : public brenlo::records::RecordTable<allergy_rec> {
 public:
  CAllergies();
};

// Tables read and written by column name only.
class KWDB8_API CTableStatusLevel : public brenlo::records::KeyedTable {
 public:
  CTableStatusLevel();
  int Equ(int level);   // level of scheme 0
};

class KWDB8_API CTableGroupAreas : public brenlo::records::KeyedTable {
 public:
  CTableGroupAreas();
};

class KWDB8_API CCLCKey : public brenlo::records::KeyedTable {
 public:
  CCLCKey();
};
