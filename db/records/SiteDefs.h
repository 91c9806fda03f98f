// Fixed-layout records of the staff and the restaurant tables. Byte-packed, little-endian.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)

// Servers row (CServer).
struct srvr_def {
  // Has no column in the map, but keeps SrvNo at offset 2.
  uint8_t Reserved0[2];
  uint16_t SrvNo;            // key
  char Name[22];
  int16_t Auth;
  // Held as a number from 0 to 65535, so leading zeros are lost: 0042 and 42 are the same
  // password.
  uint16_t Password;         // numeric password
  uint16_t Drawer;
  uint16_t FlipView;
  int16_t TrainingMode;
};

// Tables row (CTable).
struct table_def {
  uint8_t Reserved0[2];
  uint16_t TblNo;            // key
  uint16_t Flags;            // TABLE_ACCOUNT
  char Name[22];
};

enum : uint16_t { TABLE_ACCOUNT = 0x0001 };

#pragma pack(pop)

// The members add up to 2 + 2 + 22 + 5 * 2 = 36 bytes; a changed size or order stops the build
// here.
static_assert(sizeof(srvr_def) == 36);
static_assert(offsetof(srvr_def, SrvNo) == 2 && offsetof(srvr_def, Name) == 4);
static_assert(offsetof(srvr_def, Auth) == 26 && offsetof(srvr_def, Password) == 28);
static_assert(offsetof(srvr_def, Drawer) == 30 && offsetof(srvr_def, FlipView) == 32);
static_assert(offsetof(srvr_def, TrainingMode) == 34);

// 2 + 2 + 2 + 22 = 28 bytes, without the spending limit.
static_assert(sizeof(table_def) == 28);
static_assert(offsetof(table_def, TblNo) == 2 && offsetof(table_def, Flags) == 4);
static_assert(offsetof(table_def, Name) == 6);
