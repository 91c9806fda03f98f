// Paid in and paid out: cash put into or taken out of a drawer for a configured reason ("PAIDIO.IN" and
// "PAIDIO.OUT" of SysValues, index 1 to 20), recorded as a transaction of its own whose items are the
// reasons' system products. The interactive screen "PAIDIO_NEW", the key-macro post into the current
// transaction, and the receipt.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;

// The reason products: PLU base + reason.
constexpr uint64_t kPaidInPluBase = 100000000020000ull, kPaidOutPluBase = 100000000030000ull;

// One reason of the screen.
struct PaidIOEntry {
  int reason = 0;
  float count = 0;
  int32_t amount = 0;       // pence entered in this screen
  float dayCount = 0;
  int32_t dayAmount = 0;    // of the day so far plus this screen's
  int defined = 0;          // length of the reason text; 0: not configured
  int manual = 0;           // asks for a free text
  int manualDone = 0;
  std::string text;
};
constexpr int kPaidIOReasons = 20;

// Writes the forty reason products (run once at the start of the main worker thread); 1.
int PaidIOProductsCreate();
// The interactive screen; in 1 paid in, 0 paid out.
void PaidInOut(int in);
// Posts one reason into the current transaction (opening a paid in/out transaction when none is open);
// 1 posted, 0 not.
int PaidIOByReason(int in, double quantity, long amount, int reason, int drawer);

// Steps.
int OpenPaidIOTran(CTransaction* t, int in, int drawer);
int AddPaidIOItem(CTransaction* t, int in, int reason, long amount, int count, const char* text);
void PostPaidIOEntries(CTransaction* t, int in, const PaidIOEntry* entries, int count);
void FinishPaidIOTran(CTransaction* t);
// 0 printed, 10 when the print job could not be opened.
int PrintPaidIOReceipt(int in, const PaidIOEntry* entries, int drawer);
