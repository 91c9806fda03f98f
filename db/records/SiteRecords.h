// Record classes of the staff and the site: servers, clerk keys, restaurant tables and their areas
// and status levels, hotel rooms and allergens.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/KWTable.h"
#include "db/records/SiteDefs.h"

class KWDB8_API CServer : public CKWTable {
 public:
  CServer();
  ~CServer() override;
  int Equ(int server);
  int AddUpdate(srvr_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  srvr_def m_Rec;

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

// Tables. The spending limit and its enable flag lie outside table_def: AddUpdate keeps the stored
// values of an existing table and writes 0 for a new one.
class KWDB8_API CTable : public CKWTable {
 public:
  CTable();
  ~CTable() override;
  int Equ(int table);
  int AddUpdate(table_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  int32_t m_Limit = 0;
  int32_t m_LimitEnable = 0;
  table_def m_Rec;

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

class KWDB8_API CTableAreas : public CKWTable {
 public:
  CTableAreas();
  ~CTableAreas() override;
  int Equ(int area);
  int StructureTo() override;
  int StructureFrom() override;
  tablearea_rec m_Rec;
};

// Members of a Rooms row.
struct room_rec {
  std::string Description;
  int32_t RoomNo = 0;
};

class KWDB8_API CRoom : public CKWTable {
 public:
  CRoom();
  ~CRoom() override;
  int Equ(int room);
  int getRoomNo() const { return m_Rec.RoomNo; }
  int StructureTo() override;
  int StructureFrom() override;
  room_rec m_Rec;
};

// Members of an Allergies row.
struct allergy_rec {
  int32_t AllergyCode = 0;
  std::string Description;
};

class KWDB8_API CAllergies : public CKWTable {
 public:
  CAllergies();
  ~CAllergies() override;
  int Equ(int code);
  int StructureTo() override;
  int StructureFrom() override;
  allergy_rec m_Rec;
};

// Tables read and written by column name only.
class KWDB8_API CTableStatusLevel : public CKWTable {
 public:
  CTableStatusLevel();
  ~CTableStatusLevel() override;
  int Equ(int level);   // level of scheme 0
  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }
};

class KWDB8_API CTableGroupAreas : public CKWTable {
 public:
  CTableGroupAreas();
  ~CTableGroupAreas() override;
  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }
};

class KWDB8_API CCLCKey : public CKWTable {
 public:
  CCLCKey();
  ~CCLCKey() override;
  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }
};
