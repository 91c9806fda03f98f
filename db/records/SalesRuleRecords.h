// Record classes of the sales rules and the means of payment: promotions and packages, mix-and-match
// offers and offer groups, time plans, payment methods, foreign currencies and loyalty.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/records/RecordTable.h"
#include "db/records/SalesRuleDefs.h"

class KWDB8_API CPromo : public brenlo::records::RecordTable<promdet_def> {
 public:
  CPromo();
  int StructureTo() override;
  int StructureFrom() override;
};

class KWDB8_API CMixMatch : public brenlo::records::RecordTable<mixmatch2_def> {
 public:
  CMixMatch();
};

// MixMatchPlus, OfferGroups, OfferGroupEntries, TimePlans, Loyalty5: no record; their users read and
// write the columns by name.
class KWDB8_API CMixMatchPlus : public brenlo::records::KeyedTable {
 public:
  CMixMatchPlus();
};

class KWDB8_API COfferGroup : public brenlo::records::KeyedTable {
 public:
  COfferGroup();
};

class KWDB8_API COfferGroupEntry : public brenlo::records::KeyedTable {
 public:
  COfferGroupEntry();
};

class KWDB8_API CTimePlanHdr : public brenlo::records::KeyedTable {
 public:
  CTimePlanHdr();
};

class KWDB8_API CLoyalty5 : public brenlo::records::KeyedTable {
 public:
  CLoyalty5();
};

// TimePlanEntrys. The entry name travels through the record's name handle (ScheduleNameSet/Get);
// reading also keeps it in the object's name buffer.
class KWDB8_API CTimePlan : public brenlo::records::RecordTable<schedule_def> {
 public:
  CTimePlan();
  int Equ(int plan, int entry);
  // Makes the plan's TimePlans row when it has none ("Auto entry for <plan>"), then saves the entry.
  int AddUpdate(schedule_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  char m_Name[40];
};

// PayMeths. Besides paymeth_def the object holds the free text (PayText) and the full name as stored,
// which may carry the "${N}" token that the record's name leaves out.
class KWDB8_API CPayMeth : public brenlo::records::RecordTable<paymeth_def> {
 public:
  CPayMeth();
  int AddUpdate(paymeth_def& rec);
  const char* GetName(int n);                       // n 0: the record's name; else "${N}" -> n
  int TextAdd(int method, const std::string& text);
  int TextGet(int method, std::string& text);
  int StructureTo() override;
  int StructureFrom() override;
  std::string m_PayText;
  std::string m_FullName;

 private:
  std::string m_NameBuf;
};

class KWDB8_API CForex : public brenlo::records::RecordTable<forex_def> {
 public:
  CForex();
};

// Members of the Loyalty row (the whole system's loyalty settings, kept in the row of till 0).
struct loyalty_rec {
  uint16_t LogType = 0;
  uint16_t Flags = 0;        // LOY_* bits
  int32_t Points = 0;
  char LowerID[20] = {};
  char UpperID[20] = {};
  char Format[20] = {};
};
enum : uint16_t { LOY_PROMOTION = 0x0001, LOY_CHECKDIGIT = 0x0002, LOY_ISLOCAL = 0x0004 };

class KWDB8_API CLoyalty : public brenlo::records::RecordTable<loyalty_rec> {
 public:
  CLoyalty();
  int Equ(int till);
  int StructureFrom() override;   // always as till 0
};

// Members of a PromoPackages row.
struct promopackage_entry {
  int32_t Type = 0;          // 0: entry unused (its columns NULL)
  int32_t Qty = 0;
  uint64_t TypeID = 0;
};
struct promopackage_rec {
  uint16_t PackageNo = 0;
  uint16_t Entries = 10;     // never stored
  std::string Description;
  promopackage_entry Entry[10];
  int32_t Found = 0;
};

class KWDB8_API CPromoPackage : public brenlo::records::RecordTable<promopackage_rec> {
 public:
  CPromoPackage();
  int Equ(int package);
  int StructureTo() override;
  int StructureFrom() override;
};
