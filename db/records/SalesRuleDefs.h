// Fixed-layout records of the sales rules and the means of payment: promotions, mix-and-match
// offers, time-plan entries, payment methods and foreign currencies. Byte-packed, little-endian.
#pragma once
#include "db/KWDB8Api.h"
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)

// Promos row (CPromo).
struct promdet_def {
  int32_t PromNo;            // key
  uint16_t Type;             // bits 0-1: promotion type (2 = amount)
  int32_t Value;             // type 2: hundredths of money; else hundredths of a percent
  int32_t Trip;              // hundredths
  int32_t DptNo;
  uint16_t Flags;            // PROM_* fields
  uint16_t CatFlags;
  char Description[22];
  uint8_t AnalysisCats[100]; // byte n-1 is 1 when category n takes part
  int32_t AnalysisNew;
  int32_t FilterType;
  int32_t FilterOfferGroup;
  int32_t FlexPromoType;     // read only
  uint8_t Reserved160[56];
  int32_t Usage;             // read only
};

enum : uint16_t { PROM_ANALYSIS = 0x0001, PROM_GRATUITY_SHIFT = 1, PROM_GRATUITY_MASK = 0x0006, PROM_VAT = 0x0008 };
enum : int { PROM_TYPE_AMOUNT = 2 };

// MixMatch row (CMixMatch).
struct mixmatch2_def {
  int32_t MMNo;              // key
  uint64_t Plu;
  uint16_t Enable;
  uint8_t Reserved14[2];
  int32_t DateStart;         // yyyymmdd as a number
  int32_t DateEnd;
  int16_t Count[5];          // Count1 to Count5
  int32_t MMValue;           // hundredths
  uint8_t Reserved38[8];
};

// TimePlanEntrys row (CTimePlan).
struct schedule_def {
  int32_t PlanNo;            // first key
  int32_t EntryNo;           // second key
  uint32_t Type;             // bit 0
  uint32_t Days;             // bit 0 Sunday ... bit 6 Saturday
  int32_t Start;             // minutes after midnight
  int32_t End;
  int32_t EndPeriodStart;    // End minus EndPeriod, not below 0; read only
  uint8_t Reserved28[8];
  int32_t IPam1;
  int32_t IPam2;
  uint8_t Reserved44[4];
  uint32_t Name;             // entry name: a handle of ScheduleNameSet/ScheduleNameGet, 0 = none
  uint8_t Reserved52[8];
  int32_t Active;
};

// Payment method flags (paymeth_def::Flags).
enum : uint16_t {
  PYM_INUSE = 0x0001,        // slot loaded; old-format conversions only, never stored
  PYM_TENDER = 0x0002, PYM_OVERTENDER = 0x0004, PYM_CHANGE = 0x0008, PYM_GRATUITY = 0x0010,
  PYM_DRAWER = 0x0020,
  PYM_EFT_SHIFT = 6, PYM_EFT_MASK = 0x00C0,   // 0 none, 1 card, 2 card with cashback
  PYM_NONBANK = 0x0100, PYM_ALTCUR = 0x0200, PYM_RCTPRINT = 0x0400, PYM_CUSTNP = 0x0800,
};

// PayMeths row (CPayMeth).
struct paymeth_def {
  uint16_t PymNo;            // key
  char Name[22];             // without the "${N}" token
  int32_t Floor;             // hundredths
  uint16_t Flags;            // PYM_* fields
};

// Forex row (CForex).
struct forex_def {
  int32_t ForexNo;           // key
  int32_t EntryNoDP;
  char Description[13];
  char Symbol[4];
  int16_t DP;
  double toPound;
};

#pragma pack(pop)

// The entry name of a schedule_def. The record's name slot is 32 bits wide and never holds a pointer:
// it holds a handle to a process-wide table of the names in use (equal texts share one handle).
// Set with a null text clears the slot; Get of a cleared slot or an unknown handle gives null.
KWDB8_API uint32_t ScheduleNameSet(schedule_def& rec, const char* name);
KWDB8_API const char* ScheduleNameGet(const schedule_def& rec);

static_assert(sizeof(promdet_def) == 220);
static_assert(offsetof(promdet_def, Type) == 4 && offsetof(promdet_def, Value) == 6);
static_assert(offsetof(promdet_def, Trip) == 10 && offsetof(promdet_def, DptNo) == 14);
static_assert(offsetof(promdet_def, Flags) == 18 && offsetof(promdet_def, CatFlags) == 20);
static_assert(offsetof(promdet_def, Description) == 22 && offsetof(promdet_def, AnalysisCats) == 44);
static_assert(offsetof(promdet_def, AnalysisNew) == 144 && offsetof(promdet_def, FilterType) == 148);
static_assert(offsetof(promdet_def, FilterOfferGroup) == 152);
static_assert(offsetof(promdet_def, FlexPromoType) == 156 && offsetof(promdet_def, Usage) == 216);

static_assert(sizeof(mixmatch2_def) == 46);
static_assert(offsetof(mixmatch2_def, Plu) == 4 && offsetof(mixmatch2_def, Enable) == 12);
static_assert(offsetof(mixmatch2_def, DateStart) == 16 && offsetof(mixmatch2_def, DateEnd) == 20);
static_assert(offsetof(mixmatch2_def, Count) == 24 && offsetof(mixmatch2_def, MMValue) == 34);

static_assert(sizeof(schedule_def) == 64);
static_assert(offsetof(schedule_def, Type) == 8 && offsetof(schedule_def, Days) == 12);
static_assert(offsetof(schedule_def, Start) == 16 && offsetof(schedule_def, End) == 20);
static_assert(offsetof(schedule_def, EndPeriodStart) == 24 && offsetof(schedule_def, IPam1) == 36);
static_assert(offsetof(schedule_def, IPam2) == 40 && offsetof(schedule_def, Name) == 48);
static_assert(offsetof(schedule_def, Active) == 60);

static_assert(sizeof(paymeth_def) == 30);
static_assert(offsetof(paymeth_def, Name) == 2 && offsetof(paymeth_def, Floor) == 24);
static_assert(offsetof(paymeth_def, Flags) == 28);

static_assert(sizeof(forex_def) == 35);
static_assert(offsetof(forex_def, EntryNoDP) == 4 && offsetof(forex_def, Description) == 8);
static_assert(offsetof(forex_def, Symbol) == 21 && offsetof(forex_def, DP) == 25);
static_assert(offsetof(forex_def, toPound) == 27);
