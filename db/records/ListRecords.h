// Record classes of the key lists and the screen: list headers and keys, screen modes, macros, preset
// servers, weighed-product numbers and the configurable texts.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/records/CatalogueDefs.h"
#include "db/records/RecordTable.h"

// ListHdrs. The V$Dirty column travels in the base's dirty flag; Update(mode) with a nonzero mode
// writes only that column.
class KWDB8_API CListHdr : public brenlo::records::RecordTable<plist_def> {
 public:
  CListHdr();
  int Add(plist_def& rec);                   // appends a row without a lookup
  int StructureTo() override;
  int StructureFrom() override;
};

// Members of a ListItems row.
struct listitem_rec {
  int32_t ListNo = 0;
  int32_t PageNo = 0;
  int32_t ItemNo = 0;
  uint8_t FuncType = 0;
  uint8_t Foreground = 0;    // low byte of the column
  uint8_t Background = 0;
  uint8_t Size = 0;          // bits 0-1
  std::string ItemText;
  uint64_t FuncValue = 0;
  int32_t mx = 0;
  int32_t my = 0;
};

class KWDB8_API CListItem : public brenlo::records::RecordTable<listitem_rec> {
 public:
  CListItem();
  int Add(int list, int page, int item);     // appends a row with the other members as held
};

// Members of a ScreenModes row.
struct screenmode_rec {
  std::string Description;
  int32_t ScrnNo = 0;
  int32_t ListTop = 2000;
  int32_t FListTrading = 2002;
  int32_t ListLoggedOff = 0;
  int32_t FListLoggedOff = 2001;
  int32_t FListPayment = 2003;
  int32_t ListTopPayment = 0;
};

class KWDB8_API CScreenMode : public brenlo::records::RecordTable<screenmode_rec> {
 public:
  CScreenMode();
  int GetScrnNo() const { return m_Rec.ScrnNo; }
  int GetListTop() const { return m_Rec.ListTop; }
  int GetFListTrading() const { return m_Rec.FListTrading; }
  int GetListLoggedOff() const { return m_Rec.ListLoggedOff; }
  int GetFListLoggedOff() const { return m_Rec.FListLoggedOff; }
  int GetFListPayment() const { return m_Rec.FListPayment; }
  int GetListPayment() const { return m_Rec.ListTopPayment; }
  std::string& GetDescription() { return m_Rec.Description; }
  void SetScrnNo(int v) { m_Rec.ScrnNo = v; }
  void SetListTop(int v) { m_Rec.ListTop = v; }
  void SetFListTrading(int v) { m_Rec.FListTrading = v; }
  void SetFListLoggedOff(int v) { m_Rec.FListLoggedOff = v; }
  void SetFListPayment(int v) { m_Rec.FListPayment = v; }
  void SetDescription(const std::string& text) { m_Rec.Description = text; }
};

// Members of a Macros row.
struct macro_rec {
  std::string MacText;
  std::string Description;
  int32_t MacNo = 0;
};

class KWDB8_API CMacro : public brenlo::records::RecordTable<macro_rec> {
 public:
  CMacro();
  int AddUpdate(int macro, const std::string& text);   // the description stays as stored
};

// Members of a PresetSrvrs row.
struct presetsrvr_rec {
  int32_t SrvNo = 0;
  int32_t Preset = 0;
  int32_t TillNo = 0;
};

class KWDB8_API CPresetSrvr : public brenlo::records::RecordTable<presetsrvr_rec> {
 public:
  CPresetSrvr();
  int Equ(int till, int preset);
  int AddUpdate(int till, int preset, int server);
};

// Members of a WMPlu row.
struct wmplu_rec {
  int32_t WMPlu = 0;
  int32_t Plu = 0;
};

// Weighed-product numbers (table WMPlu: lookups and whole-table work use the same name).
class KWDB8_API CWMPlu : public brenlo::records::RecordTable<wmplu_rec> {
 public:
  CWMPlu();
  using RecordTable::Equ;                    // Equ(int): by WMPlu
  int Equ(long plu);                         // by Plu
};

// Configurable texts, read and written by column name.
class KWDB8_API CFlexTextHdrs : public brenlo::records::KeyedTable {
 public:
  CFlexTextHdrs();
};

class KWDB8_API CFlexTextLines : public brenlo::records::KeyedTable {
 public:
  CFlexTextLines();
};
