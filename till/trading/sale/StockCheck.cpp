#include "till/trading/sale/StockCheck.h"

#include <cstring>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "till/payments/Messages.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/trading/FunctionNumbers.h"

namespace {
constexpr const char* kStockTitle = "${N} 86 Feature";
constexpr uint16_t kCodeOversell = 256 + 100;   // function 100, "86 Authorized Oversell"
}  // namespace

int StockShortAsk(uint64_t plu, float stock, int authorise) {
  CProduct product;
  std::string description;
  if (product.Equ(plu))
    description.assign(product.m_Rec.Description, strnlen(product.m_Rec.Description, sizeof product.m_Rec.Description));
  const auto number = static_cast<unsigned long long>(plu);
  const double left = stock;
  if (!authorise) {
    GlobalMsgBox().MessageOk(kStockTitle, "There is insufficient stock for\nPLU %llu '%s'\nStock is %g", number,
                             description.c_str(), left);
    return 0;
  }
  if (!GlobalMsgBox().AskYesNo(kStockTitle, "There is insufficient stock for\nPLU %llu '%s'\nStock is %g\nProceed anyway?",
                               number, description.c_str(), left))
    return 0;
  InputEvent oversell;
  oversell.code = kCodeOversell;
  return CheckAuthorisation(oversell, nullptr, nullptr) ? 1 : 0;
}

void StockCounterShort(int quantity, int current) { MessageBoxTag("STK1", quantity, current); }

bool StockCounterAsk(int result) { return AskYesNoTag("STK2", result); }

void StockCounterPrompt(int id) {
  if (id == 0)
    MPromptF("%s", "");
  else
    MPromptF("%s", MessageTagFormat("STK3", {brenlo::text::FormatArg(id)}).c_str());
}
