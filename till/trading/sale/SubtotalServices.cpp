/*
 * Takes the customer's e-mail address from the on-screen keyboard into the transaction, asking
 * again until the text passes the address test or the entry is given up, and sends an open
 * transaction's bill to the shared bill printer.
 */
#include "till/trading/sale/SubtotalServices.h"

#include <cctype>
#include <cstring>

#include "till/dialogs/AlphaKeyboard.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/trading/PrintKeys.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr size_t kEmailMax = 53;

// The on-screen keyboard's e-mail layout while the address is typed.
struct EmailKeyboard {
  EmailKeyboard() { TouchApi().KWTKBMode(256, nullptr); }
  ~EmailKeyboard() { TouchApi().KWTKBMode(0, nullptr); }
};

}  // namespace

bool EmailValid(const std::string& text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  if (text.find("..") != std::string::npos) return false;
  const size_t at = text.find('@');
  if (at == std::string::npos || text.find('@', at + 1) != std::string::npos) return false;
  static const char kSpecial[] = "!#$%&'*+-/=?^_`{|}~.@";
  // The unsigned type matters: isalnum is undefined for the negative values a plain char can give
  // for accented letters.
  for (unsigned char c : text)
    if (!std::isalnum(c) && !std::strchr(kSpecial, c)) return false;
  return true;
}

int EmailEntry(CTransaction& tran) {
  char text[kEmailMax + 1] = {};
  // At most 53 characters are copied into a zeroed array of 54, so the text is terminated even
  // when a longer stored address is cut.
  std::strncpy(text, tran.Email().c_str(), kEmailMax);
  // Lives for the whole loop; its destructor resets the keyboard mode on both returns.
  EmailKeyboard keyboard;
  for (;;) {
    PromptBox().SetText("${N}", nullptr, nullptr, nullptr, "Enter email address");
    const int rc = AlphaInput(text, static_cast<int>(kEmailMax), 0, 0);
    PromptBox().Close();
    if (rc != 0 || text[0] == '\0') return 0;
    if (EmailValid(text)) break;
    GlobalMsgBox().MessageOk("${N}", "%s", "Invalid email address");
  }
  tran.SetEmail(text);
  return 1;
}

int PrintBill(CTransaction& tran) {
  brenlo::printing::BillContext context = BillContextNow();
  context.open = &tran;
  return brenlo::printing::PrintBill(context, true);
}
