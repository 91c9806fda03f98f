// Paying with a loyalty card's points (payment type 6 on a till that is not a canteen): the card of the
// sale (read when it has none), asked about at the host, then the part or full payment chosen on its
// panel with the amount on the pad; a staff card with staff credit pays from its credit of the day.
#include "till/trading/sale/LoyaltyPoints.h"

#include <cstdlib>
#include <set>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/LoyaltySchemes.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/LoyaltyInfo.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kPointsPayType = 6;

// The sales whose card must be read afresh before the next points payment (a cancelled one).
std::set<uint32_t>& RereadSales() {
  static std::set<uint32_t> sales;
  return sales;
}

bool PointsAlreadyPaid(CTransaction& tran) {
  for (int i = 0; i < tran.PaymentCount(); ++i) {
    const payment3_def& p = *tran.GetPayment(i);
    if (p.pymtype == kPointsPayType && p.Amount != 0) return true;
  }
  return false;
}

// The sale's card, read now when it has none (or must be read again).
bool PointsCardOfSale(CTransaction& tran) {
  const bool reread = RereadSales().count(tran.head.TrnNo) != 0;
  if (!reread && (tran.member.Flags & loycardflags::kAccepted)) return true;
  if (LoyaltyCardRead() != 0) return false;
  LoyaltyPendingApply(tran);
  RereadSales().erase(tran.head.TrnNo);
  return (tran.member.Flags & loycardflags::kAccepted) != 0;
}

}  // namespace

int LoyaltyCashlessPay(CTransaction& tran, payment3_def& payment) {
  const char* title = "Cashless payments";
  if (!CfgSysInt("Loyalty")) {
    GlobalMsgBox().MessageOk(title, "%s", "Loyalty not configured");
    return 11;
  }
  if (CfgSysInt("LoyType") != 3) {
    GlobalMsgBox().MessageOk(title, "%s", "Cashless config error 11");
    return 11;
  }
  CBR_Control& card = CBR_Control::Current();
  if (RereadSales().count(tran.head.TrnNo) || !(card.flags & CBR_Control::kLoaded)) {
    RereadSales().erase(tran.head.TrnNo);
    if (LoyaltyCardRead() != 0) return 30;
    memberblk_def block = tran.member;
    if (!card.UIDoEnqcrd(FixedGet(LoyaltyPendingCard().Card), block, &tran)) return 32;
  }
  if (!card.CheckGiftTender(payment)) {
    RereadSales().insert(tran.head.TrnNo);
    return 33;
  }
  return 0;
}

int LoyaltyPayment(CTransaction& tran, int32_t& amount) {
  if (!CfgSysInt("Loyalty")) {
    GlobalMsgBox().MessageOk("${N} Payments", "%s", "Loyalty not configured");
    return 11;
  }
  const int type = CfgSysInt("LoyType");
  if (type != 0 && type != 1 && type != 2) return 40;
  if (type != 0 && PointsAlreadyPaid(tran)) {
    GlobalMsgBox().MessageOk("Loyalty Payment", "%s", "Points have already been used\nfor payment on this transaction.");
    return 20;
  }
  if (!PointsCardOfSale(tran)) return 30;
  // A staff card with staff credit pays from its credit of the day, which the tender takes.
  if (TranLoyaltyFlagsSet(tran)) return 0;
  if (type == 0) {
    GlobalMsgBox().MessageOk("${N} Loyalty", "%s", "External loyalty not configured");
    return 10;
  }
  memberblk_def& card = tran.member;
  std::string image, error;
  const int result = LoyaltyHostEnquiry(card, &image, &error);
  if (result != 0) {
    GlobalMsgBox().MessageOk("${N} Loyalty", "%s",
                             error.empty() ? brenlo::text::Format("Loyalty 3 error %d", result).c_str() : error.c_str());
    card.Flags = static_cast<uint16_t>(card.Flags & ~loycardflags::kAccepted);
    tran.Save(0);
    return 50;
  }
  // A card the host refuses (its status) is shown, and is off the sale until it is read again.
  if (LoyaltyNoPayment(card)) {
    const char* const ok[3] = {"OK", nullptr, nullptr};
    LoyaltyInfoPanel(card, ok, false, image);
    card.Flags = static_cast<uint16_t>(card.Flags & ~loycardflags::kAccepted);
    tran.Save(0);
    return 45;
  }
  card.Flags |= loycardflags::kAccepted;
  const char* const buttons[3] = {"Part pay", "Full pay", "Cancel"};
  for (;;) {
    CNumPad& pad = NumPad();
    pad.Clear();
    if (amount > 0) pad.SetText(brenlo::text::Format("%.2f", amount / 100.0).c_str());
    const int chosen = LoyaltyInfoPanel(card, buttons, true, image);
    const double value = pad.text.empty() ? 0.0 : std::atof(pad.text.c_str());
    pad.Clear();
    if (chosen < 0) {
      GlobalMsgBox().MessageOk("${N} Loyalty", "Show error %d", chosen);
      return chosen;
    }
    if (chosen == 2) {
      RereadSales().insert(tran.head.TrnNo);
      tran.Save(0);
      return 60;
    }
    if (chosen == 0 && value <= 0) {
      GlobalMsgBox().MessageOk("${N} Loyalty", "%s", "You must enter a value for\npart payment");
      amount = 0;
      continue;
    }
    if (chosen == 1 && value > 0) {
      GlobalMsgBox().MessageOk("${N} Loyalty", "%s", "You must not enter a value\nfor full payment");
      amount = 0;
      continue;
    }
    amount = chosen == 1 ? 0 : static_cast<int32_t>((value + 0.001) * 100);
    tran.Save(0);
    return 0;
  }
}

int LoyaltyPointsTender(CTransaction& tran, payment3_def& payment, int) {
  // An amount typed before the key (less than the balance) is the part payment's preset; the tender
  // of the whole balance leaves the pad empty.
  const int32_t balance = tran.GetBalanceDue();
  int32_t amount = payment.Tender > 0 && payment.Tender < balance ? payment.Tender : 0;
  if (CfgSysInt("LoyType") == 3) return LoyaltyCashlessPay(tran, payment) == 0 ? 1 : 0;
  if (LoyaltyPayment(tran, amount) != 0) return 0;
  if (TranLoyaltyFlagsSet(tran)) {
    // The staff credit: the amount typed (less than the balance), else the balance, if the credit
    // left covers it.
    const int32_t pay = amount > 0 ? amount : balance;
    if (!CYQLoyalty2::UIPostPayCredit(&tran.member, pay)) return 0;
    payment.Tender = pay;
    return 1;
  }
  // The full payment pays the balance; a part payment the amount chosen.
  payment.Tender = amount > 0 ? amount : tran.GetBalanceDue();
  return 1;
}
