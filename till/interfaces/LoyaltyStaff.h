// Staff cards at the till: the limits of a staff scheme checked against the card's spending that the
// master keeps, and the staff credit of the day paid from; other tills ask the master by inter-till
// command 103 (the CYQLoyalty2 operations of LoyaltyRequests.h, defined in LoyaltyStaff.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/SysTime.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/interfaces/LoyaltyUsage.h"

class CTransaction;

// Command 103's payload, request and reply alike (94 bytes, little-endian): 0 command, 2 sub-operation,
// 4 status, 10 card number (20 bytes), 30 time (a SYSTEMTIME), 46 three values (the payment's amount
// asked; the day's, week's and month's usage answered), 86 initial credit, 90 credit used.
namespace loynet {
constexpr uint16_t kCommand = 103;
constexpr uint16_t kUsage = 0, kCreditInfo = 1, kCreditPay = 2;
constexpr uint16_t kUsageNotRead = 150, kNoCreditRow = 151, kCreditPayFailed = 152;
constexpr size_t kSize = 94;

struct Packet {
  uint16_t command = kCommand, subOp = 0, status = 0;
  std::string card;
  SYSTEMTIME time{};
  int32_t values[3] = {0, 0, 0};
  int32_t creditInitial = 0, creditUsed = 0;
};
void Encode(const Packet& p, uint8_t out[kSize]);
// False for fewer than 94 bytes.
bool Decode(const uint8_t* in, size_t length, Packet& p);
}  // namespace loynet

// An accepted staff card with staff credit (card flags 0, 4 and 5), on the sale or held for it.
bool TranLoyaltyFlagsSet(const CTransaction& tran);
bool LoyaltyStaffCreditCard(const memberblk_def& card);
