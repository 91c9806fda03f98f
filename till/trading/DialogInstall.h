// The till's dialogs as trading uses them: what the dialogs ask of trading (DialogHooks, filled by
// DialogInstall from till/main/), and the trading commands that open a dialog.
#pragma once
#include <cstdint>
#include <string>

class CProduct;

namespace brenlo::trading {
void DialogInstall();
}  // namespace brenlo::trading

// Paid in/out (function 138): with a key macro's two values (reason, then amount) the reason is posted
// into the current transaction; without them the paid in/out screen runs. The entry text is the kind
// (1 paid in, 0 paid out). 1 when it ran, 0 when refused.
int PaidInOutCommand(const std::string& text);
// PLU Edit (function 137): PLU edit mode on, or off after the question; the trading gates follow it.
int PluEditModeCommand();
// A product key in PLU edit mode: the product editor on its number; a key without a number asks for
// the product on the pick list first. Nothing is sold.
void PluEditSelect(uint64_t plu);
// A product number that is not on file, offered to the PLU learn dialog. True when the caller must not
// report it as unknown (the dialog made the product or has reported already); `made` tells whether the
// product is on file now.
bool PluLearnOffered(uint64_t plu, bool* made = nullptr);
