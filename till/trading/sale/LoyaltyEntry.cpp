#include "till/trading/sale/LoyaltyEntry.h"

#include <cstring>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/payments/PaymentHooks.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/Transaction.h"

namespace {

// The card number typed before the key, else asked for.
std::string CardNumberEntry() {
  CNumPad& pad = NumPad();
  std::string number = pad.text;
  pad.Clear();
  if (!number.empty()) return number;
  char typed[21] = {};
  auto entry = PaymentHooksGet().textEntry;
  if (!entry || !entry("Loyalty card number", typed, static_cast<int>(sizeof typed))) return std::string();
  return std::string(brenlo::text::TrimBlanks(typed));
}

// The server is asked only while the link is up, or when the operator tries again; "Continue anyway"
// leaves the sale without the card.
bool ServerReachable() {
  while (!BRLinkConnected()) {
    const int answer = GlobalMsgBox().AskChoice("${N}", "Continue anyway", "Try again", "Cancel", "%s",
                                                "Connection to BlueRunner was interrupted");
    if (answer != 1) return false;
    BRLinkSetConnected(true);
  }
  return true;
}

// The open sale, begun when none is.
CTransaction* SaleForCard() {
  if (!TranIsOpen() && !CreateTran()) return nullptr;
  return TranIsOpen() ? &CurrentTran() : nullptr;
}

// A card shown again from the sale: the card presented last when it is the same, else the sale's copy.
CBR_Control& CardOfSale(CTransaction& tran) {
  CBR_Control& current = CBR_Control::Current();
  const CBR_Card stored = BRCardOf(tran.member);
  if (!(current.flags & CBR_Control::kLoaded) || BRText(current.card.cardNumber) != BRText(stored.cardNumber)) {
    current = CBR_Control(tran.member);
    current.flags = CBR_Control::kLoaded;
  }
  return current;
}

}  // namespace

void CardServerSaleResumed() {
  if (!CBR_Control::Enabled() || !TranIsOpen() || !BRCardAttached(CurrentTran())) return;
  // While the last connection failed the server is not asked: a logon would wait out its reply time.
  if (!BRLinkConnected()) return;
  CTransaction& t = CurrentTran();
  const CBR_Card card = BRCardOf(t.member);
  if (!CBR_Control::Current().UIDoEnqcrd(BRText(card.cardNumber), t.member, &t)) return;
  CBR_Control::ApplyBonuses(t);
  t.Save(0);
  TradingItemDisplay().RefreshAll();
}

void CardServerCardRemove(CTransaction& tran) {
  for (int i = 0; i < tran.ItemCount();) {
    item5_def& it = *tran.GetItem(i);
    if (it.CardLineMarks & kBRLineMarks) {
      tran.RemoveItem(i);
      continue;
    }
    if (it.CardLineMarks & kBRFreeStateMark) it.Amount = it.LoySavedTotal;
    it.CardLineMarks = static_cast<uint16_t>(it.CardLineMarks & ~kBRFreeMarks);
    it.CardBonusIx = 0;
    ++i;
  }
  tran.member.CardFlags = static_cast<uint16_t>(tran.member.CardFlags & ~3u);
  BRSetCard(tran.member, CBR_Card{});
  CBR_Control::Current() = CBR_Control();
  tran.RecalcTotals();
  tran.Save(0);
}

int LoyaltyCardEntry(int) {
  if (CfgSysInt("LoyType") != 3) {
    if (LogOnce("LoyaltyCardEntry")) LogPrintf("LoyaltyCardEntry: loyalty type %d not available", CfgSysInt("LoyType"));
    GlobalMsgBox().MessageOk("${N} Loyalty", "%s", "Function not available");
    return 0;
  }
  if (TranIsOpen() && BRCardAttached(CurrentTran())) {
    CTransaction& t = CurrentTran();
    CBR_Control& card = CardOfSale(t);
    const int answer = card.UIShowCard(2);
    if (answer == 10) card.UIAddFunds();
    if (answer != -1) return 1;
    CardServerCardRemove(t);
    TradingItemDisplay().RefreshAll();
    return 0;
  }
  const std::string number = CardNumberEntry();
  if (number.empty() || !ServerReachable()) return 0;
  CBR_Control& card = CBR_Control::Current();
  memberblk_def block = TranIsOpen() ? CurrentTran().member : memberblk_def{};
  if (!card.UIDoEnqcrd(number, block, TranIsOpen() ? &CurrentTran() : nullptr)) return 0;
  if (card.card.cardType == 2) {
    if (card.card.balance <= 0) {
      GlobalMsgBox().MessageOk("${N} Loyalty", "%s", "This gift card has no value");
      return 0;
    }
    if (card.UIShowCard(6) != 2) return 0;
    CTransaction* t = SaleForCard();
    if (!t || !card.UseGiftCard(*t)) return 0;
    t->Save(0);
    TradingItemDisplay().RefreshAll();
    return 1;
  }
  for (;;) {
    const int answer = card.UIShowCard(1);
    if (answer == 10) {
      if (card.UIAddFunds()) {
        // The top-up sale carries the card.
        CTransaction& t = CurrentTran();
        t.member.CardFlags |= 3;
        BRSetCard(t.member, card.card);
        CBR_Control::SplitMessage(t.member);
        t.Save(0);
        return 1;
      }
      continue;
    }
    if (answer != 1) return 0;
    break;
  }
  CTransaction* t = SaleForCard();
  if (!t) return 0;
  t->member.CardFlags |= 3;
  BRSetCard(t->member, card.card);
  CBR_Control::SplitMessage(t->member);
  if (!card.bonuses.empty()) CBR_Control::ApplyBonuses(*t);
  t->Save(0);
  TradingItemDisplay().RefreshAll();
  return 1;
}

int GiftCardTender(CTransaction& tran, payment3_def& payment, int) {
  CBR_Control& card = CBR_Control::Current();
  if (!(card.flags & CBR_Control::kLoaded) || card.card.cardType != 2 || !card.IsCardUnused(tran)) {
    const std::string number = CardNumberEntry();
    if (number.empty()) return 0;
    BRLinkSetConnected(true);   // a fresh attempt at the server
    memberblk_def block{};
    if (!card.UIDoEnqcrd(number, block, nullptr)) return 0;
    if (card.card.cardType != 2) {
      GlobalMsgBox().MessageOk(kBRTitle, "%s", "This is not a gift card");
      return 0;
    }
  }
  if (card.UIShowCard(4) != 1) return 0;
  // The amount typed on the pay screen is the tender (0: none typed, the smaller of the card's value
  // and the amount due).
  if (!card.CheckGiftTender(payment)) return 0;
  card.flags |= CBR_Control::kGiftTendered;
  return 1;
}
