// Fixed-layout records of the product catalogue and the key lists. These records pass whole between
// the till, the manager, the old-data loader and the database library, so every byte is part of the
// interface: byte-packed, little-endian, no pointers, reserved bytes carried unchanged.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)

// Products row (CProduct).
struct prod_def {
  uint8_t Reserved0[2];
  char Description[18];      // short description: the first 17 characters of the column
  uint64_t PLU;              // key
  int32_t Price[4];          // bands 1 to 4, hundredths; filled by the CSV import only
  uint16_t Dept;
  uint16_t VAT;              // 0 for rate letter "A", 1 for "B" ...
  int8_t ProdType;
  int8_t ProdCat;
  uint16_t ListMenu;
  uint16_t ListQual;
  uint16_t ListExtra;
  uint16_t DspFlags;         // bit n (1..9): Dspn
  uint16_t Discount;
  uint8_t Reserved60[64];
  uint16_t DspPriority;
  uint16_t PriceType;
  int16_t MMOffer;
  char MMBucket;
  uint8_t Reserved131;
  uint16_t ProdFlags;        // PROD_* bits
  int32_t ATpos;             // V$ATpos
  uint8_t Reserved138[8];
  int16_t StockID;           // V$StockID
  uint8_t Reserved148[12];
};

enum : uint16_t {
  PROD_FREETEXT = 0x0001,
  PROD_SOLDOUT = 0x0002,         // V$SoldOut
  PROD_DISCOUNTSTAFF = 0x0004,
  PROD_STKDONE = 0x4000,         // V$StkDone
  PROD_STKDIRTY = 0x8000,        // V$StkDirty
};

// Barcodes row (CBarc).
struct barc_def {
  uint8_t Reserved0[2];
  char Barcode[15];          // key
  uint64_t PLU;
};

// Depts row (CDept).
struct dept_def {
  uint8_t Reserved0[2];
  uint16_t DptNo;            // key
  uint16_t GrpNo;
  uint16_t Tickets;
  uint16_t Flags;            // DEPT_* bits
  char Name[22];
  uint8_t Reserved32[8];
};

enum : uint16_t { DEPT_QTYDP = 0x0001, DEPT_VALNEG = 0x0002 };

// Groups row (CGroup).
struct group_def {
  uint8_t Reserved0[2];
  uint16_t GrpNo;            // key
  char Name[22];
  uint8_t Reserved26[8];
};

// PLUModifiers row (CPLUModifier).
struct plumod2_def {
  int32_t ModNo;             // key
  char Name[22];
  double Mult;
};

// Functions row (CFunction).
struct funcctrl2_def {
  int32_t FuncNo;            // key
  uint8_t Reserved4[2];
  char Name[9];
  int16_t Auth;
  uint16_t Flags;            // FUNC_* bits
};

enum : uint16_t { FUNC_PASSWORD = 0x0001, FUNC_AUDIT = 0x0002, FUNC_LOG = 0x0004, FUNC_AUDITABLE = 0x0008 };

// Presets row (CPreset).
struct preset2_def {
  int32_t ScrnNo;            // first key
  int32_t PresetNo;          // second key
  uint64_t PLU;
  uint8_t Reserved16[2];
};

// ListHdrs row (CListHdr).
struct plist_def {
  uint16_t ListNo;           // key
  int32_t NPages;
  int8_t Rows;
  int8_t Cols;
  uint8_t Reserved8[21];
  char Description[42];
  uint16_t Staydown;         // 0 or 1
  uint16_t Link;
  uint16_t SelMin;
  uint16_t SelMax;
  uint8_t Reserved79[2];
  uint16_t ScrNo;
  char Location[5];          // "L" for a new list
};

#pragma pack(pop)

static_assert(sizeof(prod_def) == 160);
static_assert(offsetof(prod_def, Description) == 2 && offsetof(prod_def, PLU) == 20);
static_assert(offsetof(prod_def, Price) == 28 && offsetof(prod_def, Dept) == 44);
static_assert(offsetof(prod_def, VAT) == 46 && offsetof(prod_def, ProdType) == 48);
static_assert(offsetof(prod_def, ProdCat) == 49 && offsetof(prod_def, ListMenu) == 50);
static_assert(offsetof(prod_def, ListQual) == 52 && offsetof(prod_def, ListExtra) == 54);
static_assert(offsetof(prod_def, DspFlags) == 56 && offsetof(prod_def, Discount) == 58);
static_assert(offsetof(prod_def, Reserved60) == 60 && offsetof(prod_def, DspPriority) == 124);
static_assert(offsetof(prod_def, PriceType) == 126 && offsetof(prod_def, MMOffer) == 128);
static_assert(offsetof(prod_def, MMBucket) == 130 && offsetof(prod_def, ProdFlags) == 132);
static_assert(offsetof(prod_def, ATpos) == 134 && offsetof(prod_def, StockID) == 146);
static_assert(offsetof(prod_def, Reserved148) == 148);

static_assert(sizeof(barc_def) == 25);
static_assert(offsetof(barc_def, Barcode) == 2 && offsetof(barc_def, PLU) == 17);

static_assert(sizeof(dept_def) == 40);
static_assert(offsetof(dept_def, DptNo) == 2 && offsetof(dept_def, GrpNo) == 4);
static_assert(offsetof(dept_def, Tickets) == 6 && offsetof(dept_def, Flags) == 8);
static_assert(offsetof(dept_def, Name) == 10 && offsetof(dept_def, Reserved32) == 32);

static_assert(sizeof(group_def) == 34);
static_assert(offsetof(group_def, GrpNo) == 2 && offsetof(group_def, Name) == 4);

static_assert(sizeof(plumod2_def) == 34);
static_assert(offsetof(plumod2_def, Name) == 4 && offsetof(plumod2_def, Mult) == 26);

static_assert(sizeof(funcctrl2_def) == 19);
static_assert(offsetof(funcctrl2_def, Name) == 6 && offsetof(funcctrl2_def, Auth) == 15);
static_assert(offsetof(funcctrl2_def, Flags) == 17);

static_assert(sizeof(preset2_def) == 18);
static_assert(offsetof(preset2_def, PresetNo) == 4 && offsetof(preset2_def, PLU) == 8);

static_assert(sizeof(plist_def) == 88);
static_assert(offsetof(plist_def, NPages) == 2 && offsetof(plist_def, Rows) == 6);
static_assert(offsetof(plist_def, Cols) == 7 && offsetof(plist_def, Description) == 29);
static_assert(offsetof(plist_def, Staydown) == 71 && offsetof(plist_def, Link) == 73);
static_assert(offsetof(plist_def, SelMin) == 75 && offsetof(plist_def, SelMax) == 77);
static_assert(offsetof(plist_def, ScrNo) == 81 && offsetof(plist_def, Location) == 83);
