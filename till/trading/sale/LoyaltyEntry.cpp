#include "till/trading/sale/LoyaltyEntry.h"

#include <cstring>
#include <optional>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TextCache.h"
#include "till/dialogs/LoyaltyCheckInDialog.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/interfaces/LoyaltyMembers.h"
#include "till/interfaces/LoyaltySchemes.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/payments/Messages.h"
#include "till/payments/PaymentHooks.h"
#include "till/peripherals/SCControl.h"
#include "till/screen/MsgBox.h"
#include "till/screen/CardReader.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LoyaltyInfo.h"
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

// The number of the card on the smart-card reader as "%u" of its first four bytes, in the order
// "SC_UIDMODE" asks (0 as read, else reversed): 0; with "SmartCardLoyaltyIndirect" the member number
// the host gives for it, 7 when it gives none.
int SmartCardNumber(std::string& number) {
  uint8_t uid[20] = {};
  int n = static_cast<int>(sizeof uid);
  CDevSCControl::GetUID(uid, n, IniOr("SC_UIDMODE", 0) ? 1 : 0);
  n = n < static_cast<int>(sizeof uid) ? n : static_cast<int>(sizeof uid);
  if (n < 1) return 1;
  uint32_t value = 0;
  for (int i = 0; i < n && i < 4; ++i) value |= uint32_t{uid[i]} << (8 * i);
  number = brenlo::text::Format("%u", value);
  if (CfgSysInt("SmartCardLoyaltyIndirect") && CfgSysInt("LoyType") == 1) {
    std::string member;
    if (!SmartCardMemberId(number.c_str(), &member)) return 7;
    number = member;
  }
  return 0;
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

// The card read before a sale was open, held for the next one (CreateTran applies it).
struct PendingLoyalty {
  memberblk_def card;
  bool pending = false;
};

PendingLoyalty& Pending() {
  static PendingLoyalty p;
  return p;
}

// The card entered now: the open sale's, else the one held for the next sale.
bool CardEntered() {
  if (TranIsOpen()) return (CurrentTran().member.Flags & loycardflags::kAccepted) != 0;
  return Pending().pending && (Pending().card.Flags & loycardflags::kAccepted);
}

// The loyalty host asked about the card: a failure shown (its text, else "Loyalty 1 error %d"); a
// refusing status shown with one button (status 4, the membership due, still passes); with
// "LoyaltyShowAlways" the card's details to accept or cancel. 1 when the card may go with the sale.
int LoyaltyRequest(memberblk_def& card) {
  std::string image, error;
  const int result = LoyaltyHostEnquiry(card, &image, &error);
  if (result != 0) {
    Refuse(error.empty() ? brenlo::text::Format("Loyalty 1 error %d", result) : error);
    card.Flags = static_cast<uint16_t>(card.Flags & ~loycardflags::kAccepted);
    return 0;
  }
  if (card.Status != 0) {
    const char* const ok[3] = {"OK", nullptr, nullptr};
    LoyaltyInfoPanel(card, ok, false, image);
    if (card.Status != 4) card.Flags = static_cast<uint16_t>(card.Flags & ~loycardflags::kAccepted);
    return card.Status == 4 ? 1 : 0;
  }
  if (CfgTillInt("LoyaltyShowAlways")) {
    const char* const choice[3] = {"Accept", nullptr, "Cancel"};
    if (LoyaltyInfoPanel(card, choice, false, image) != 0) {
      card.Flags = static_cast<uint16_t>(card.Flags & ~loycardflags::kAccepted);
      return 0;
    }
  }
  return 1;
}

// A card matched to one of the till's schemes accepted: with an outside host ("LoyType" 1 and 2) the
// host is asked first; the scheme's benefits checked; into the open sale, else held for the next one;
// the price band of a price-band card applied, the scheme's key macro queued.
int LoyaltyCardAccept(memberblk_def card, int runMacro) {
  const int type = CfgSysInt("LoyType");
  if (type == 1 || type == 2) {
    if (!LoyaltyRequest(card)) return 0;
    if (card.Status == 4) {
      Pending().card = card;
      return 1;
    }
  }
  if (!SchemeBenefitsAllowed(card)) return 0;
  if (TranIsOpen()) {
    CTransaction& t = CurrentTran();
    const memberblk_def before = t.member;
    t.member = card;
    t.staffUsage.fetched = false;
    // A staff card on a sale already rung up must leave it within the card's limits.
    if (card.PromoType != kKindPriceBand && !CYQLoyalty2::StaffCheck(&t, nullptr)) {
      t.member = before;
      t.staffUsage.fetched = false;
      return 0;
    }
    t.Save(0);
    if (card.PromoType == kKindPriceBand && card.Promotion >= 0 && card.Promotion <= 9)
      RefreshOpenTransaction(card.Promotion + 1, true);
  } else {
    Pending().card = card;
    Pending().pending = true;
  }
  if (runMacro && card.LoyMacro > 0)
    PostInputEvent(EventCode(kClassMacro, card.LoyMacro & 0xFF), card.LoyMacro, 0, 0);
  LogPrintf("Loyalty card %s accepted, scheme %d", FixedGet(card.Card).c_str(), card.SchemeNo);
  TradingItemDisplay().RefreshAll();
  return 1;
}

// The card entered taken off when the operator says so.
int AskRemoveCard() {
  if (!GlobalMsgBox().AskYesNo(kLoyaltyTitle, "%s", "Loyalty already entered\nDo you want to remove it?")) return 1;
  if (TranIsOpen()) {
    LoyaltyMemberPartClear(CurrentTran().member);
    CurrentTran().Save(0);
  } else {
    LoyaltyMemberPartClear(Pending().card);
    Pending().pending = false;
  }
  TradingItemDisplay().RefreshAll();
  return 1;
}

// The card just accepted is due for its renewal (status 4): the renewal's key list offered on an empty
// sale; then the card goes.
void OfferRenewal() {
  memberblk_def& card = Pending().card;
  if (!(card.Flags & loycardflags::kAccepted) || card.Status != 4) return;
  const int list = CYQLoyalty::RenewalPlu();
  if (list && GlobalMsgBox().AskYesNo(kLoyaltyTitle, "%s", "Do you wish to renew membership now?")) {
    if (!TranIsOpen() || CurrentTran().ItemCount() == 0)
      PostInputEvent(EventCode(kClassList, list & 0xFF), list, 0, 0);
    else
      GlobalMsgBox().MessageOk(kLoyaltyTitle, "%s", "A new transaction must be started for the topup");
  }
  LoyaltyMemberPartClear(card);
  Pending().pending = false;
}

// The loyalty key of the till's own schemes and of an outside host ("LoyType" 0, 1, 2): a card entered
// may be taken off; otherwise the number typed before the key, or the card read now, is matched to a
// scheme and accepted.
int SchemeCardEntry(int runMacro) {
  if (CardEntered()) return AskRemoveCard();
  std::string number = NumPad().text;
  NumPad().Clear();
  if (!number.empty()) {
    if (!LoyaltyCardCheck(number.c_str(), true)) return 0;
  } else if (LoyaltyCardRead() != 0) {
    return 0;
  }
  const int accepted = LoyaltyCardAccept(Pending().card, runMacro);
  OfferRenewal();
  return accepted;
}

// The membership check-in ("LoyType" 4): the card matched to a scheme (the pending card) is not kept
// for the sale; the check-in dialog opens on its account, which it puts into the sale itself.
int CheckInOnPendingCard() {
  const std::string id = FixedGet(Pending().card.Card);
  LoyaltyMemberPartClear(Pending().card);
  Pending().pending = false;
  brenlo::dialogs::CSL_Control2().Run(&id);
  TradingItemDisplay().RefreshAll();
  return 1;
}

// The Loyalty key of the membership check-in: the card typed before the key, or read now.
int CheckInCardEntry() {
  const std::string typed = NumPad().text;
  NumPad().Clear();
  if (!typed.empty() ? !LoyaltyCardCheck(typed.c_str(), true) : LoyaltyCardRead() != 0) return 0;
  return CheckInOnPendingCard();
}

}  // namespace

memberblk_def& LoyaltyPendingCard() { return Pending().card; }
bool LoyaltyCardPending() { return Pending().pending; }

void LoyaltyPendingApply(CTransaction& tran) {
  PendingLoyalty& p = Pending();
  if (!(p.card.Flags & loycardflags::kAccepted)) return;
  // The member part only: the card server's part of the sale stays as it is.
  const memberblk_def server = tran.member;
  tran.member = p.card;
  tran.member.CardFlags = server.CardFlags;
  tran.member.CardData = server.CardData;
  tran.member.CardRsv1602 = server.CardRsv1602;
  tran.member.CardValue = server.CardValue;
  p.pending = false;
  LoyaltyMemberPartClear(p.card);
}

void LoyaltyCardApply() {
  if (!Pending().pending || !TranIsOpen()) return;
  LoyaltyPendingApply(CurrentTran());
  CurrentTran().Save(0);
}

bool LoyaltyCardCheck(const char* text, bool manual) {
  memberblk_def card = TranIsOpen() ? CurrentTran().member : memberblk_def{};
  std::string error;
  if (!LoyaltyCheckCardScheme(text, manual, &card, &error)) {
    Refuse(error);
    return false;
  }
  Pending().card = card;
  return true;
}

int LoyaltyCardRead() {
  if (!CfgSysInt("Loyalty")) {
    GlobalMsgBox().MessageOk(kLoyaltyTitle, "%s", "Loyalty not in use");
    return 3;
  }
  std::string prompt;
  if (!IniGetString(nullptr, "LOY_CARDPROMPT", prompt) || prompt.empty()) prompt = "Swipe card or enter number";
  std::string prefix;
  IniGetString(nullptr, "LOYMANPREFIX", prefix);
  const bool manualNeedsAuth = IniOr("LOYMANUALWITHAUTH", 1) != 0;
  const bool smartCards = CfgTillInt("SmartCardLoyaltyEnable") != 0;
  CNumPad& pad = NumPad();
  int result = 5;
  for (;;) {
    McrFlush();
    PromptBox().SetText(kLoyaltyTitle, nullptr, "CANCEL", nullptr, prompt.c_str());
    pad.Clear();
    pad.acceptButtons = true;
    pad.acceptSmartCard = smartCards;
    {
      // Only a person answers the prompt: a card, a number or its Cancel.
      ScreenQuestionScope asked(ScreenQuestion{"PROMPTBOX", ExpandTitle(kLoyaltyTitle), prompt});
      pad.InputString(20, false);
    }
    PromptBox().Close();
    const InputEvent end = pad.terminating;
    const std::string entry = pad.text;
    if (pad.cancelled || end.code == kCodeBut2 || end.code == kCodeCancel) {
      result = 1;
      break;
    }
    if (end.code == kCodeCardSwipe) {
      const int length = g_CardLength < 0 ? 0 : (g_CardLength > 60 ? 60 : g_CardLength);
      if (LoyaltyCardCheck(std::string(g_CardBuffer, static_cast<size_t>(length)).c_str(), false)) {
        result = 0;
        break;
      }
      continue;
    }
    if (end.code == kCodeSmartCardUnknown && smartCards) {
      std::string number;
      result = SmartCardNumber(number);
      if (result != 0) break;
      if (LoyaltyCardCheck(number.c_str(), false)) break;
      continue;
    }
    if (entry.empty()) {
      result = 5;
      break;
    }
    if (manualNeedsAuth) {
      InputEvent function;
      function.code = static_cast<uint16_t>(256 + 300);
      CNumPad::Saver keep;   // the entry survives the authorisation's own prompts
      if (!CheckAuthorisation(function, nullptr, nullptr)) {
        result = 6;
        break;
      }
    }
    if (LoyaltyCardCheck((prefix + entry).c_str(), true)) {
      result = 0;
      break;
    }
  }
  pad.Clear();
  return result;
}

int LoyaltySwipe() {
  const int type = CfgSysInt("LoyType");
  if (!CfgTillInt("LoyaltySwipeEnable") || (type != 0 && type != 1 && type != 2 && type != 4)) return 0;
  const int length = g_CardLength < 0 ? 0 : (g_CardLength > 60 ? 60 : g_CardLength);
  const std::string track(g_CardBuffer, static_cast<size_t>(length));
  memberblk_def card = TranIsOpen() ? CurrentTran().member : memberblk_def{};
  std::string error;
  if (!LoyaltyCheckCardScheme(track.c_str(), false, &card, &error)) return 0;
  Pending().card = card;
  // The member's card taken: not tried as a table's payment card after the check-in.
  if (type == 4) return CheckInOnPendingCard();
  const int accepted = LoyaltyCardAccept(card, 1);
  OfferRenewal();
  return accepted;
}

int LoyaltySmartCard() {
  const int type = CfgSysInt("LoyType");
  if (type == 3) {
    // The card server's number of the card on the reader, enquired as the Loyalty key enquires it.
    std::string number;
    if (!BRSmartCardNumber(number)) return 0;
    NumPad().SetText(number.c_str());
    return LoyaltyCardEntry(1);
  }
  // A check-in sale's account is the dialog's to change: the card opens it as the Loyalty key does.
  if (type != 4 && CardEntered()) return AskRemoveCard();
  std::string number;
  if (SmartCardNumber(number) != 0) return 0;
  if (!LoyaltyCardCheck(number.c_str(), false)) return 0;
  if (type == 4) return CheckInOnPendingCard();
  const int accepted = LoyaltyCardAccept(Pending().card, 1);
  OfferRenewal();
  return accepted;
}

int LoyaltyCardPrompt() {
  const std::optional<std::string> text = GetText("LoyaltyCardPrompt");
  const std::string question = brenlo::text::Format(" %s ", text ? text->c_str() : "Loyalty card?");
  if (MessageAskAtLine(3, question.c_str()) != 13) return 0;
  return LoyaltyCardEntry(1);
}

int LoyaltyInfoCommand() {
  const int type = CfgSysInt("LoyType");
  // A staff card with staff credit: what is left of its credit of the day.
  memberblk_def* staff = TranIsOpen() ? &CurrentTran().member : Pending().pending ? &Pending().card : nullptr;
  if (staff && LoyaltyStaffCreditCard(*staff)) {
    CYQLoyalty2::ShowCreditInfo(staff);
    return 1;
  }
  if (type == 0) {
    MessageBoxTag("LOY_NONE");
    return 1;
  }
  if (type == 1 || type == 2) {
    // The sale's card (or the one held for the next sale), else one read now, asked about afresh.
    bool readNow = false;
    if (!CardEntered()) {
      const std::string typed = NumPad().text;
      NumPad().Clear();
      if (!typed.empty() ? !LoyaltyCardCheck(typed.c_str(), true) : LoyaltyCardRead() != 0) return 1;
      readNow = true;
    }
    memberblk_def card = TranIsOpen() && !readNow ? CurrentTran().member : Pending().card;
    if (readNow) Pending().pending = false;
    std::string image, error;
    const int result = LoyaltyHostEnquiry(card, &image, &error);
    if (result != 0) {
      Refuse(error.empty() ? brenlo::text::Format("Loyalty 2 error %d", result) : error);
      return 1;
    }
    if (!readNow && TranIsOpen()) {
      CurrentTran().member = card;
      CurrentTran().Save(0);
    } else if (!readNow) {
      Pending().card = card;
    }
    const char* const buttons[3] = {"OK", nullptr, "Print"};
    if (LoyaltyInfoPanel(card, buttons, false, image) == 2 && LoyaltyInfoPrint(card) != 0)
      Refuse("Loyalty print error 10");
    return 1;
  }
  if (LogOnce("LoyaltyInfoCommand")) LogPrintf("LoyaltyInfoCommand: loyalty type %d has no card information here", type);
  GlobalMsgBox().MessageOk(kLoyaltyTitle, "%s", "Function not available");
  return 1;
}

bool LoyaltyPaymentAllowed(const CTransaction& tran, int paymentMethod) {
  if (!(tran.member.Flags & loycardflags::kAccepted)) return true;
  if (tran.IsTopUp()) {
    CPayMeth method;
    int type = 0;
    if (method.Equ(paymentMethod) && method.GetField("PaymentType", type) && type == 6) {
      GlobalMsgBox().MessageOk("${N} Payments", "%s", "Topups may not be paid for with points!");
      return false;
    }
    return true;
  }
  if (LoyaltyPaymentPermitted(tran.member.SchemeNo, paymentMethod)) return true;
  GlobalMsgBox().MessageOk("${N} Payments", "%s", "Payment method not allowed with Loyalty");
  return false;
}

int LoyaltyCardEntry(int runMacro) {
  const int type = CfgSysInt("LoyType");
  if (type == 0 || type == 1 || type == 2) return SchemeCardEntry(runMacro);
  if (type == 4) return CheckInCardEntry();
  if (type != 3) {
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
