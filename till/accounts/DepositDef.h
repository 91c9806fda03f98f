// The deposit record: one row of CustomerDeposits in memory, and whole the argument of inter-till
// request 98 (its layout is the wire format: packed, little-endian, 324 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "db/SysTime.h"

#pragma pack(push, 1)
struct deposit_def {
  int32_t ID;                  // the row's identity; 0 not stored yet
  char CustomerName[42];       // zero-terminated, at most 41 characters
  char Description[200];       // up to four lines joined by line feeds
  SYSTEMTIME CreationTime;     // local time of the insert
  SYSTEMTIME UseTime;          // local time of the last use, cancellation or refund
  int32_t Value;               // minor units
  int32_t ValueUsed;           // minor units taken by the last use
  int32_t Status;              // kDepositInvalid ... kDepositRefunded
  int32_t SrvNo;
  uint32_t ParentTrnno;        // the sale that paid or issued it
  int32_t CustomerID;          // 0 none
  int32_t IssueType;           // 0 paid in, 1 issued as change
  int32_t BookID;              // 0 none
  float VatRate;               // percent, from the deposit product
  int16_t VatBand;             // 0..5, -1 none
  uint64_t Plu;
};
#pragma pack(pop)

static_assert(sizeof(deposit_def) == 324, "deposit_def is the 324-byte wire record");
static_assert(offsetof(deposit_def, CustomerName) == 4 && offsetof(deposit_def, Description) == 46);
static_assert(offsetof(deposit_def, CreationTime) == 246 && offsetof(deposit_def, UseTime) == 262);
static_assert(offsetof(deposit_def, Value) == 278 && offsetof(deposit_def, ValueUsed) == 282);
static_assert(offsetof(deposit_def, Status) == 286 && offsetof(deposit_def, SrvNo) == 290);
static_assert(offsetof(deposit_def, ParentTrnno) == 294 && offsetof(deposit_def, CustomerID) == 298);
static_assert(offsetof(deposit_def, IssueType) == 302 && offsetof(deposit_def, BookID) == 306);
static_assert(offsetof(deposit_def, VatRate) == 310 && offsetof(deposit_def, VatBand) == 314);
static_assert(offsetof(deposit_def, Plu) == 316);

// Deposit statuses, in the order a deposit passes them (0 to 5).
enum : int32_t { kDepositInvalid, kDepositUnpaid, kDepositConfirmed, kDepositCancelled, kDepositUsed, kDepositRefunded };

// A zeroed record: no VAT band, status invalid.
deposit_def DepositEmpty();
// Copies a text into a record's field, cut to fit with its terminating zero.
template <size_t N>
void DepositSetText(char (&field)[N], const std::string& text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}
