// The value of a manual promotion (one whose rate or amount is entered when it is used): the operator
// types a percentage or an amount on the numeric pad.
#include <cstring>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/payments/Payments.h"
#include "till/payments/session/Session.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Promo2.h"

namespace {

constexpr int kTypeDiscount = 0;
constexpr int kTypeAmount = 2;
constexpr int32_t kWholeRate = 10000;   // 100.00 % in hundredths of a per cent

std::string PromoName(int promo) {
  CPromo2 record;
  if (!record.Equ(promo)) return brenlo::text::Format("Promotion %d", promo);
  const char* d = record.m_Rec.Description;
  return std::string(d, strnlen(d, sizeof record.m_Rec.Description));
}

}  // namespace

int32_t ManualPromotionEntry(int kind, int index) {
  const bool amount = kind == kTypeAmount;
  const std::string prompt =
      brenlo::text::Format("%s\n%s", PromoName(index).c_str(), amount ? "Enter amount" : "Enter percentage");
  int32_t value = 0;
  if (!brenlo::payments::AskAmount(prompt, value) || value == 0) return 0;
  if (value < 0 || (kind == kTypeDiscount && value > kWholeRate)) {
    // A negative value would turn a discount into a surcharge, a discount over 100 % a sale into a refund.
    LogPrintf("ManualPromotionEntry: promotion %d value %d refused", index, value);
    GlobalMsgBox().MessageOk("${N} Promotions", "%s", amount ? "Invalid amount" : "Invalid percentage");
    return 0;
  }
  return value;
}
