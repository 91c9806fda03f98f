// Fixed-layout records of the system settings row, the per-till settings rows and the printers.
// Shared byte for byte with the till, the manager and the old-data loader: byte-packed, little-endian.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)

// CfgSys row (CCfgSys).
struct cfgsys_def {
  char Name[5][42];          // Name1 to Name5
  int16_t Numb;
  char Vatr[16];
  float Vatv[6];             // Vatv1 to Vatv6, percent
  uint16_t Tills;
  uint16_t EowDay;
  uint16_t PluMax;
  uint16_t SrvMax;
  uint16_t TblMax;
  int16_t Master;
  int16_t WkCnt;
  int16_t DayCnt;
  uint16_t SysFlags;         // low 16 bits of SysFlags, never written back from here
  uint16_t RepFlags;
  uint8_t Reserved272[2];
  uint16_t Eft;
  uint16_t Loyalty;
};

// CfgTills row (CCfgTill).
struct cfgtill_def {
  uint8_t Reserved0[2];
  uint16_t TillNo;           // key
  char Name[22];
  char RMess[5][41];         // RMess1 to RMess5
  char BMess[5][41];         // BMess1 to BMess5
  uint16_t Mode;
  char PrRct[12];
  char PrSlp[12];
  char PrAud[12];
  char PrRpt[12];
  char PrDsp[9][12];         // PrDsp1 to PrDsp9
  char PrChq[12];
  char PrEft[12];
  char PrBil[12];
  char PrVch[12];
  char PrRsv[12];
  uint16_t TblMin;
  uint16_t TblMax;
  uint16_t PrcVip;
  uint16_t PrcDflt;
  int32_t QtyMax;
  uint16_t LogSize;
  uint16_t LogMode;
  uint16_t AuditFlags;       // TILLAUDIT_* fields
  uint16_t CashDecl;
  uint8_t Reserved674[2];
  uint16_t OptFlags;         // TILLOPT_* bits
  uint16_t KbNo;
  uint16_t Drawers;
  uint16_t ScanPort;
  uint16_t ScrType;
  uint16_t ScrlTime;
  char ScrlText[45];
  int32_t ConsolPrt;
  int32_t TimePlan;
  uint8_t Reserved741[18];
};

// Audit and log levels in cfgtill_def::AuditFlags: the shift of each field (two-bit fields for the
// transaction and item levels, one bit for the others).
enum : uint16_t {
  TILLAUDIT_TRN_SHIFT = 0, TILLLOGIT_TRN_SHIFT = 2, TILLAUDIT_ITM_SHIFT = 4, TILLLOGIT_ITM_SHIFT = 6,
  TILLAUDIT_FNC = 0x0100, TILLLOGIT_FNC = 0x0200, TILLAUDIT_ALL = 0x0400, TILLLOGIT_ALL = 0x0800,
};

// Option flags in cfgtill_def::OptFlags.
enum : uint16_t {
  TILLOPT_AUTORECT = 0x0001, TILLOPT_VALID = 0x0002, TILLOPT_BILLPROG = 0x0004,
  TILLOPT_AUTORELEASE = 0x0008, TILLOPT_STAYDOWN = 0x0010, TILLOPT_VATRCT = 0x0020,
  TILLOPT_ITMRCT = 0x0040, TILLOPT_STAYDOWNVOID = 0x0100, TILLOPT_AUTOLOYALTY = 0x0200,
  TILLOPT_FOREXALLOW = 0x0400,
};

// Printers row (CPrinter).
struct cfgprt_def {
  int32_t Active;            // 0 or 1
  int32_t TillNo;            // first key
  char Name[10];             // second key
  char Port[9];
  int8_t Chan;
  char Type[20];
  uint16_t Linpp;
  uint16_t TopMrg;
  int16_t Link;
  int32_t FloType;
  uint8_t Reserved58[163];
};

#pragma pack(pop)

static_assert(sizeof(cfgsys_def) == 278);
static_assert(offsetof(cfgsys_def, Numb) == 210 && offsetof(cfgsys_def, Vatr) == 212);
static_assert(offsetof(cfgsys_def, Vatv) == 228 && offsetof(cfgsys_def, Tills) == 252);
static_assert(offsetof(cfgsys_def, EowDay) == 254 && offsetof(cfgsys_def, PluMax) == 256);
static_assert(offsetof(cfgsys_def, SrvMax) == 258 && offsetof(cfgsys_def, TblMax) == 260);
static_assert(offsetof(cfgsys_def, Master) == 262 && offsetof(cfgsys_def, WkCnt) == 264);
static_assert(offsetof(cfgsys_def, DayCnt) == 266 && offsetof(cfgsys_def, SysFlags) == 268);
static_assert(offsetof(cfgsys_def, RepFlags) == 270 && offsetof(cfgsys_def, Eft) == 274);
static_assert(offsetof(cfgsys_def, Loyalty) == 276);

static_assert(sizeof(cfgtill_def) == 759);
static_assert(offsetof(cfgtill_def, TillNo) == 2 && offsetof(cfgtill_def, Name) == 4);
static_assert(offsetof(cfgtill_def, RMess) == 26 && offsetof(cfgtill_def, BMess) == 231);
static_assert(offsetof(cfgtill_def, Mode) == 436 && offsetof(cfgtill_def, PrRct) == 438);
static_assert(offsetof(cfgtill_def, PrSlp) == 450 && offsetof(cfgtill_def, PrAud) == 462);
static_assert(offsetof(cfgtill_def, PrRpt) == 474 && offsetof(cfgtill_def, PrDsp) == 486);
static_assert(offsetof(cfgtill_def, PrChq) == 594 && offsetof(cfgtill_def, PrEft) == 606);
static_assert(offsetof(cfgtill_def, PrBil) == 618 && offsetof(cfgtill_def, PrVch) == 630);
static_assert(offsetof(cfgtill_def, PrRsv) == 642 && offsetof(cfgtill_def, TblMin) == 654);
static_assert(offsetof(cfgtill_def, TblMax) == 656 && offsetof(cfgtill_def, PrcVip) == 658);
static_assert(offsetof(cfgtill_def, PrcDflt) == 660 && offsetof(cfgtill_def, QtyMax) == 662);
static_assert(offsetof(cfgtill_def, LogSize) == 666 && offsetof(cfgtill_def, LogMode) == 668);
static_assert(offsetof(cfgtill_def, AuditFlags) == 670 && offsetof(cfgtill_def, CashDecl) == 672);
static_assert(offsetof(cfgtill_def, OptFlags) == 676 && offsetof(cfgtill_def, KbNo) == 678);
static_assert(offsetof(cfgtill_def, Drawers) == 680 && offsetof(cfgtill_def, ScanPort) == 682);
static_assert(offsetof(cfgtill_def, ScrType) == 684 && offsetof(cfgtill_def, ScrlTime) == 686);
static_assert(offsetof(cfgtill_def, ScrlText) == 688 && offsetof(cfgtill_def, ConsolPrt) == 733);
static_assert(offsetof(cfgtill_def, TimePlan) == 737 && offsetof(cfgtill_def, Reserved741) == 741);

static_assert(sizeof(cfgprt_def) == 221);
static_assert(offsetof(cfgprt_def, TillNo) == 4 && offsetof(cfgprt_def, Name) == 8);
static_assert(offsetof(cfgprt_def, Port) == 18 && offsetof(cfgprt_def, Chan) == 27);
static_assert(offsetof(cfgprt_def, Type) == 28 && offsetof(cfgprt_def, Linpp) == 48);
static_assert(offsetof(cfgprt_def, TopMrg) == 50 && offsetof(cfgprt_def, Link) == 52);
static_assert(offsetof(cfgprt_def, FloType) == 54 && offsetof(cfgprt_def, Reserved58) == 58);
