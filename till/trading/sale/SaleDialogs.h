// Small dialogs of the sale and payment flow: the gratuity with its ceiling, the payment guidance
// panel, the age check before an age-restricted product, the split number after a point in the entry,
// and the placing of the prompt box beside the item list.
#pragma once
#include <cstdint>

class CNumPad;
class CProduct;

// A typed amount in pence: (value + 0.001) x 100, cut to whole pence, so that 0.29 is 29 and not 28.
int32_t TypedPence(double value);
// The gratuity in pence typed for the payment of the current transaction; 0 when cancelled.
int32_t GratuityEnter();
// The payment method whose guidance is shown (index, number - 1); set by the payment screen.
void PayGuideMethodSet(int methodIndex);
void PayGuideShow();
void RemovePayGuide();
// True when the product may be sold: no age, an age already confirmed on this transaction, an age
// not configured, or the operator confirmed it.
bool AgeVerifyItem(CProduct& product);
// True with the number after the first point of the pad's entry; false when it has none.
bool EntryPointNumber(const CNumPad& pad, int* number);
void PromptBoxBeside(const char* boxPanel);
void PromptBoxRestore();
// The age index (of the "AgeVerify" system values) confirmed on the open transaction; 0 none.
int AgeVerifiedIndex();
// Forgets the age confirmed on the current transaction.
void AgeVerifiedReset();
// A new transaction begins: an age confirmed just before (for its first item) belongs to it.
void AgeVerifiedNewTransaction(uint32_t trnNo);
