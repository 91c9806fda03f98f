#include "till/dialogs/AccountReceived.h"

#include "till/consolidation/ConsolLines.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/transaction/Transaction.h"

bool AmountReceivedEntry(int32_t* amount) {
  CNumPad::Saver saver;
  NumPad().Clear();
  PromptBox().Set("${N} Customer Accounts", nullptr, "Cancel", nullptr, "%s", "Enter amount received");
  NumPad().acceptButtons = true;
  NumPad().Run(8, 2);
  NumPad().acceptButtons = false;
  PromptBox().Close();
  if (NumPad().cancelled) return false;
  // The small addition keeps entries such as 0.29 and 1.15 from falling a penny short in binary.
  if (amount) *amount = static_cast<int32_t>((NumPad().number + 0.001) * 100);
  return true;
}

bool TranHasAccountItem(const CTransaction& sale, int* offset) {
  for (int i = 0; i < sale.ItemCount(); ++i) {
    const item5_def* it = sale.GetItem(i);
    if (!it || IsVoid(*it) || !(it->PluFlags & brenlo::consolidation::kReceivedOnAccount)) continue;
    if (offset) *offset = i;
    return true;
  }
  return false;
}
