#include "till/trading/sale/LoyaltyEntry.h"

#include <cstring>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/LoyaltySchemes.h"
#include "till/payments/Messages.h"
#include "till/payments/PaymentHooks.h"
#include "till/screen/MsgBox.h"
#include "till/screen/CardReader.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/PriceBands.h"
#include "till/transaction/Promo2.h"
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

namespace {

constexpr const char* kLoyaltyTitle = "${N} Loyalty";
constexpr int kKindItemPromotion = 1, kKindSubtotalPromotion = 2, kKindPriceBand = 3;

bool Refuse(const std::string& text) {
  GlobalMsgBox().MessageOk(kLoyaltyTitle, "%s", text.c_str());
  return false;
}

// The scheme's benefits that need checking before the card goes with the sale: an item-promotion card
// only at the start of a sale, and the promotion of a promotion card existing and allowed its use.
bool SchemeBenefitsAllowed(const memberblk_def& card) {
  const int kind = card.PromoType;
  if (kind == kKindItemPromotion && TranIsOpen())
    return Refuse("Card for item promotions must be\nentered at start of transaction");
  if (kind != kKindItemPromotion && kind != kKindSubtotalPromotion) return true;
  CPromo2 promo;
  if (!promo.Equ(card.Promotion)) return Refuse(brenlo::text::Format("Promotion %d does not exist!\n", card.Promotion));
  if (kind == kKindItemPromotion && !(promo.m_Rec.Usage & 1)) return Refuse("Promotion is not allowed\nfor item promotion!");
  if (kind == kKindSubtotalPromotion && !(promo.m_Rec.Usage & 2))
    return Refuse("Promotion is not allowed\nfor subtotal promotion!");
  return true;
}

// A card of the till's own schemes accepted: into the sale (begun when none is open), the price band
// of a price-band card applied, the scheme's key macro queued.
int LoyaltyCardAccept(const memberblk_def& card, int runMacro) {
  if (!SchemeBenefitsAllowed(card)) return 0;
  if (card.Flags & loycardflags::kStaffCard) {
    if (LogOnce("LoyaltyStaffLimits")) LogPrintf("LoyaltyCardAccept: staff limits not available");
  }
  CTransaction* t = SaleForCard();
  if (!t) return 0;
  t->member = card;
  t->Save(0);
  if (card.PromoType == kKindPriceBand && card.Promotion >= 0 && card.Promotion <= 9)
    RefreshOpenTransaction(card.Promotion + 1, true);
  if (runMacro && card.LoyMacro > 0)
    PostInputEvent(EventCode(kClassMacro, card.LoyMacro & 0xFF), card.LoyMacro, 0, 0);
  LogPrintf("Loyalty card %s accepted, scheme %d", FixedGet(card.Card).c_str(), card.SchemeNo);
  TradingItemDisplay().RefreshAll();
  return 1;
}

// The loyalty key on a till that keeps its own schemes ("LoyType" 0): a card on the sale may be taken
// off; otherwise the number typed (or asked for) is checked against the schemes.
int OwnSchemeCardEntry(int runMacro) {
  if (TranIsOpen() && (CurrentTran().member.Flags & loycardflags::kAccepted)) {
    if (GlobalMsgBox().AskYesNo(kLoyaltyTitle, "%s", "Loyalty already entered\nDo you want to remove it?")) {
      LoyaltyMemberPartClear(CurrentTran().member);
      CurrentTran().Save(0);
      TradingItemDisplay().RefreshAll();
    }
    return 1;
  }
  const std::string number = CardNumberEntry();
  if (number.empty()) return 0;
  memberblk_def card = TranIsOpen() ? CurrentTran().member : memberblk_def{};
  std::string error;
  if (!LoyaltyCheckCardScheme(number.c_str(), true, &card, &error)) {
    Refuse(error);
    return 0;
  }
  return LoyaltyCardAccept(card, runMacro);
}

}  // namespace

int LoyaltySwipe() {
  if (!CfgTillInt("LoyaltySwipeEnable") || CfgSysInt("LoyType") != 0) return 0;
  const int length = g_CardLength < 0 ? 0 : (g_CardLength > 60 ? 60 : g_CardLength);
  const std::string track(g_CardBuffer, static_cast<size_t>(length));
  memberblk_def card = TranIsOpen() ? CurrentTran().member : memberblk_def{};
  std::string error;
  if (!LoyaltyCheckCardScheme(track.c_str(), false, &card, &error)) return 0;
  return LoyaltyCardAccept(card, 1);
}

int LoyaltyInfoCommand() {
  const int type = CfgSysInt("LoyType");
  if (type == 0) {
    MessageBoxTag("LOY_NONE");
    return 1;
  }
  if (LogOnce("LoyaltyInfoCommand")) LogPrintf("LoyaltyInfoCommand: loyalty type %d has no card information here", type);
  GlobalMsgBox().MessageOk(kLoyaltyTitle, "%s", "Function not available");
  return 1;
}

bool LoyaltyPaymentAllowed(const CTransaction& tran, int paymentMethod) {
  if (!(tran.member.Flags & loycardflags::kAccepted) || LoyaltyPaymentPermitted(tran.member.SchemeNo, paymentMethod))
    return true;
  GlobalMsgBox().MessageOk(kLoyaltyTitle, "%s", "Payment method not allowed with Loyalty");
  return false;
}

int LoyaltyCardEntry(int runMacro) {
  if (CfgSysInt("LoyType") == 0) return OwnSchemeCardEntry(runMacro);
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
