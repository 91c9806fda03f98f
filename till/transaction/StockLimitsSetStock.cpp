// The set-stock mode of the trading screen on the master: the manager turns it on with "86 Set
// Stock", touches products and enters their stock (or removes them from control), and ends it.
#include <cstring>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "till/base/Log.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/transaction/StockLimitsState.h"
#include "till/transaction/Transaction.h"

using namespace brenlo::transaction::stock86;

namespace {

constexpr const char* kTitle = "${N} 86 Feature";
constexpr const char* kPromptPanel = "PROMPTX1";
constexpr const char* kItemList = "ITEMLIST1";
constexpr int kSetStockKey = 355;

// Swaps the item list and the prompt panel: the one going away is removed before the other is
// shown, and the prompt texts are filled in before their panel appears.
void ShowMode(bool on) {
  if (!on) {
    RemovePanel(kPromptPanel);
    ShowPanel(kItemList);
    return;
  }
  RemovePanel(kItemList);
  CellPrintf("PROMPTX1.TITLE", 0, "%s", "S86 Setup Stock");
  CellPrintf("PROMPTX1.MSG", 0, "%s",
             "Select products\nand enter quantities,\nor press Remove to disable 86\nfor the product.");
  ShowPanel(kPromptPanel);
}

// A whole number typed on the pad before the product was touched (0 counts when typed); -1 none.
long long TypedQuantity() {
  CNumPad& pad = NumPad();
  // Only digits count, so "12.5" or an empty pad gives -1 and stays on the pad; an accepted number
  // is cleared, so it cannot be used again for the next product.
  if (pad.text.empty() || pad.text.find_first_not_of("0123456789") != std::string::npos) return -1;
  const long long typed = pad.value64;
  pad.Clear();
  return typed;
}

// Asks for the stock: the quantity, kRemoved for Remove, or false when cancelled.
bool AskQuantity(float& stock) {
  CNumPad& pad = NumPad();
  // Repeats until the entry is a whole number or the pad is cancelled; an empty entry or "1.5"
  // simply brings the question back.
  for (;;) {
    pad.Clear();
    PromptBox().Set(kTitle, "Cancel", nullptr, "Remove", "%s", "Enter quantity (or 0)\nor press Remove from 86 control");
    pad.acceptButtons = true;
    pad.InputString(7, false);
    PromptBox().Close();
    // The pad is shared, so its ending, cancel flag and text are copied out before it is cleared.
    const InputEvent end = pad.terminating;
    const bool cancelled = pad.cancelled;
    const std::string text = pad.text;
    pad.Clear();
    if (cancelled) {
      // Remove also arrives as a cancelled input and is told apart by its button code; any other
      // cancel leaves the caller's stock value untouched.
      if (end.code != kCodeBut3) return false;
      stock = C86Feature::kRemoved;
      return true;
    }
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
      stock = static_cast<float>(std::stoll(text));
      return true;
    }
  }
}

}  // namespace

bool C86Feature::SetStockMode() {
  Hold hold(S().lock);
  return S().setStockMode;
}

// Returns 0 only after a refusal message. Keys that are not its own return 1, and so does
// answering no to ending the mode, which leaves the flag and panels as they were.
int C86Feature::DoFunction(int key, const CTransaction* current, int table) {
  if (key != kSetStockKey && key != kCodeCancel) return 1;
  // Must come before mode and master are read: a fresh State has master false, which would refuse
  // the function on the master too.
  EnsureInit();
  State& s = S();
  CMsgBox& box = GlobalMsgBox();
  if (s.mode == kDisabled) {
    box.MessageOk(kTitle, "%s", "86 Feature is disabled");
    return 0;
  }
  if (!s.master) {
    box.MessageOk(kTitle, "%s", "Function only permitted\non Master Till");
    return 0;
  }
  const bool wasOn = SetStockMode();
  bool on = wasOn;
  if (key == kSetStockKey && !wasOn) {
    if (current && current->ItemCount() > 0) {
      box.MessageOk(kTitle, "%s", "Select 86 Set Stock before any items");
      return 0;
    }
    if (table != 0) {
      box.MessageOk(kTitle, "%s", "Select 86 Set Stock BEFORE choosing a table");
      return 0;
    }
    on = true;
  } else if (box.AskYesNo(kTitle, "%s", "End 86 Stock Set?")) {
    on = false;
  }
  // The operator has already answered by now, so the lock is held just for the flag; logging and
  // panel changes run after it is released.
  if (on != wasOn) {
    {
      Hold hold(s.lock);
      s.setStockMode = on;
    }
    LogPrintf("C86Feature: set-stock mode %s", on ? "on" : "off");
    ShowMode(on);
  }
  return 1;
}

// Returns 0 for an unknown or modified PLU or a cancelled entry, and 1 once the confirmation was
// shown, even if the answer was no and nothing was set.
int C86Feature::SetStockDialog(uint64_t plu) {
  CMsgBox& box = GlobalMsgBox();
  const unsigned long long number = plu;
  CProduct product;
  if (plu == 0 || !product.Equ(plu)) {
    box.MessageOk(kTitle, "PLU %llu not found", number);
    return 0;
  }
  uint64_t base = plu;
  float factor = 1;
  // The stock table is keyed by base PLU, so a modified PLU is refused and the operator is told
  // which base to use.
  if (ModifierBase(plu, base, factor)) {
    box.MessageOk(kTitle, "PLU %llu is a modified PLU.\nSet stock of base PLU %llu", number,
                  static_cast<unsigned long long>(base));
    return 0;
  }
  float stock = 0;
  // Read only after the product checks, so a refused product leaves the typed number on the pad.
  // With 12 typed beforehand the prompt is skipped and 12 goes straight to the confirmation.
  const long long typed = TypedQuantity();
  if (typed >= 0) stock = static_cast<float>(typed);
  else if (!AskQuantity(stock)) return 0;
  const std::string description = product.GetDescription();
  bool yes = false;
  if (stock == kRemoved)
    yes = box.AskYesNo(kTitle, "Confirm removal of PLU\n%llu %s\nfrom 86 control", number, description.c_str());
  else
    yes = box.AskYesNo(kTitle, "Confirm setting stock of PLU\n%llu %s\nto %d", number, description.c_str(),
                       static_cast<int>(stock));
  if (yes) {
    SetStock(plu, stock);
    LogPrintf("C86Feature: stock of PLU %llu set to %g", number, static_cast<double>(stock));
  }
  return 1;
}
