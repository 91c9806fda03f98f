// The payments' services that the trading screens, the shell and the other areas call: the tender,
// the no-sale, the conversion of amounts into a foreign currency, the card-swipe readers and the
// day fields of the status exchange. Each service under its first name; the other names that
// callers use are aliases of it.
#pragma once
#include <cstdint>
#include <string>

#include "till/payments/DayState.h"

class CTransaction;
struct payment3_def;

// ---- Tender ----------------------------------------------------------------------------------------
// Tenders payment method `method` (key number - 1) on the live transaction. `amount` in hundredths:
// 0 takes the numeric entry (the balance due when the entry is empty). A prepayment record, when
// given, supplies the amount and its deposit or voucher reference. `purse` is the canteen purse of
// the payment; `cashSpread` is kept for the canteen and not used yet. Non-zero when the payment was
// recorded; a settled sale is finalised, closed and queued by the transaction.
int doPayment0(int method, int32_t amount, const payment3_def* prepayment, int purse, int cashSpread);
// The same while the key queue is held (prepayments applied by the payment screen).
int doPaymentHeld(int method, int32_t amount, const payment3_def* prepayment, int purse, int cashSpread);

// Messages of the tender (also written to the log).
std::string PaymentMethodNotFoundText(int methodNumber);     // "Payment method %d not found"
std::string PaymentTypeNotAvailableText(int paymentType);    // "Payment type %d not available"

// ---- Foreign currency ------------------------------------------------------------------------------
// `amount` hundredths of home money in a currency of `toPound` units per home unit, rounded half up
// to `dp` decimals (dp 0: not rounded; dp -1: to tens). The product is taken exactly before the one
// division, so 0.285 rounds to 0.29.
double ForexRate(int32_t amount, double toPound, int dp);
// Home hundredths of a foreign amount: foreign / toPound * 100, rounded half away from zero.
int32_t ForexToHome(double foreign, double toPound);

// ---- Card swipes -----------------------------------------------------------------------------------
// Reads a number from swiped text by a pattern: "%" and a digit count take that many digits, "?"
// matches any character, any other character must be there. 1 and the value when read; -1 empty
// pattern, -2 text too short, -3 a literal differs, -4 a non-digit where digits were expected.
int SwipeMatch(const std::string& pattern, const std::string& text, int64_t& value);
// The readers of the last swiped card (the card buffer) by this till's patterns. 1 only when a number
// was read: callers test == 1. TableSwipeParse gives 0 while "TableSwipeEnable" is off.
int TableSwipeParse(int& table);
int ServerSwipeParse(uint16_t& server);
int CustomerSwipeParse(int& customer);

// ---- Status exchange (command 11) day fields -------------------------------------------------------
constexpr int kStatusReplyDayOffset = 6;     // s32 day state 1/0
constexpr int kStatusReplyDayNoOffset = 10;  // u16 day number
constexpr int kStatusReplyDateOffset = 12;   // char[64] date text
constexpr int kStatusReplyDayEnd = 76;
// Writes the master's day fields into a reply of at least kStatusReplyDayEnd bytes.
void FillStatusReply(uint8_t* reply, int length);
// Takes the master's day fields from a reply on a slave; false when the reply is too short.
bool TakeStatusReply(const uint8_t* reply, int length);

// ---- No sale ---------------------------------------------------------------------------------------
// Opens the server's drawer without a sale (function 14) and posts the no-sale line; 1 when done.
int DoNoSale(int server, int drawer);
