// What the loyalty and gift-card server says of a card: the 696-byte card block that travels with the
// sale (at 906 of the transaction's member block, so its layout is fixed), and the bonuses of a card.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "db/SysTime.h"

#pragma pack(push, 1)
struct CBR_Card {
  char unused[51];
  char cardNumber[21];
  char name[31];
  char expiryText[30];
  SYSTEMTIME expiry;          // all zero when no date was received
  int32_t balance;            // hundredths
  int32_t points;
  double discountPercent;
  char cardInfo[51];
  char message[101];
  char address1[51];
  char address2[51];
  char town[51];
  char county[51];
  char postcode[21];
  char telephone[51];
  char mobile[51];
  int32_t topUpAllowed;
  int32_t replyCode;          // 1 accepted
  int32_t errorCode;          // of the last exchange
  int32_t newPoints;
  int32_t newPointsValue;
  int32_t redeemedPoints;
  int32_t redeemedPointsValue;
  int32_t pointsPaid;         // top-up
  int32_t cardType;           // 0 not given, 1 loyalty card, 2 gift card
  int32_t promoCodes[4];      // 0 an empty slot
};
#pragma pack(pop)

static_assert(sizeof(CBR_Card) == 696);
static_assert(offsetof(CBR_Card, cardNumber) == 51 && offsetof(CBR_Card, name) == 72 &&
              offsetof(CBR_Card, expiryText) == 103 && offsetof(CBR_Card, expiry) == 133 &&
              offsetof(CBR_Card, balance) == 149 && offsetof(CBR_Card, points) == 153 &&
              offsetof(CBR_Card, discountPercent) == 157 && offsetof(CBR_Card, cardInfo) == 165 &&
              offsetof(CBR_Card, message) == 216 && offsetof(CBR_Card, address1) == 317 &&
              offsetof(CBR_Card, address2) == 368 && offsetof(CBR_Card, town) == 419 &&
              offsetof(CBR_Card, county) == 470 && offsetof(CBR_Card, postcode) == 521 &&
              offsetof(CBR_Card, telephone) == 542 && offsetof(CBR_Card, mobile) == 593 &&
              offsetof(CBR_Card, topUpAllowed) == 644 && offsetof(CBR_Card, replyCode) == 648 &&
              offsetof(CBR_Card, errorCode) == 652 && offsetof(CBR_Card, newPoints) == 656 &&
              offsetof(CBR_Card, newPointsValue) == 660 && offsetof(CBR_Card, redeemedPoints) == 664 &&
              offsetof(CBR_Card, redeemedPointsValue) == 668 && offsetof(CBR_Card, pointsPaid) == 672 &&
              offsetof(CBR_Card, cardType) == 676 && offsetof(CBR_Card, promoCodes) == 680);

// A text field of the card block, up to its first NUL.
template <size_t N>
std::string BRText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// An item's card line marks: the lines the card made (the card's discount, a bonus percentage or amount,
// a promotion code), then the marks of an item made free: bit 4, and bits 5 and 6 (6: its line total is
// in its saved total).
inline constexpr uint16_t kBRDiscountMark = 1u << 0, kBRBonusPercentMark = 1u << 1, kBRBonusAmountMark = 1u << 2,
                          kBRPromoCodeMark = 1u << 3, kBRLineMarks = 0x0F;
inline constexpr uint16_t kBRFreeStateMark = 1u << 6, kBRFreeMarks = 0x70;

// One bonus of a card's enquiry reply, in reply order; not stored in the sale.
struct CBR_bonus {
  std::string message;        // blanks trimmed
  int32_t value = 0;          // hundredths off per unit; 0: the percentage
  int32_t plu = 0;            // 0 any
  int category = 0;           // analysis category index, 0 any
  int department = 0;         // 0 any
  std::string typeText;
  int type = 0;               // only type 1 is applied
  int freeCount = 0;          // 0: a discount bonus
  double percent = 0;
  int freeRemaining = 0;
  int number = 999999;        // units that may be discounted
  int numberRemaining = 0;
};
