/*
 * Builds the card server's three XML requests (card enquiry, sale confirmation and top-up), reads
 * their replies into a card block and keeps that block in the sale's member data. Each UIDo method
 * runs the same path: build the text, exchange it over the link, parse the reply, check the reply
 * code, and only then write to the sale. BRFinalise chooses between top-up and confirmation when a
 * card sale is paid. The bonuses of an enquiry live only in the control object, and the shared one
 * from Current applies them to the sale's lines, so the enquiry must have been read there first.
 */
#include "till/interfaces/cardserver/BRControl.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pugixml.hpp>
#include <thread>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/Xml.h"
#include "till/opdb/LocalTime.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

// Held in a function static, so it has its default of "POS" at first use, even before BRSetup has
// read the setting.
std::string& WsidPrefix() {
  static std::string prefix = "POS";
  return prefix;
}

// Clears the whole field before copying, so no bytes of an earlier, longer text remain in the
// block, and keeps the last byte as NUL. A 21-byte postcode field thus takes at most 20
// characters, and a null text leaves the field empty.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text) std::strncpy(field, text, N - 1);
}


// A missing element reads as empty text in pugixml, and atoi makes 0 of that, so an absent number
// and a zero look the same to the caller.
int IntOf(const pugi::xml_node& node) { return std::atoi(node.text().get()); }

// A line of the sale that the server hears about (the enquiry's selection).
bool Selected(const item5_def& it) {
  using namespace itemflags;
  // Both requests share this filter. Void lines, group subtotals and lines marked for omission are
  // left out first; a type 90 line passes only as a mix-and-match, subtotal or item promotion
  // line; types 31, 40 and 41 pass only with an amount.
  if (it.LineFlags & kVoid) return false;
  const int kind = (it.LineFlags & kDifferKindMask) >> kDifferKindShift;
  if (kind == kDifferGroupSubtotal) return false;
  if (it.ItemFlags & kOmitXml) return false;
  if (it.ProdType == 90 && !(it.LineFlags & kMixMatch) && !(it.LineFlags & kSubtotalKindMask) &&
      kind != kDifferItemPromo)
    return false;
  if ((it.ProdType == 31 || it.ProdType == 40 || it.ProdType == 41) && it.Amount == 0) return false;
  return true;
}

// A promotion line is reported under a number made from its promotion, so the server can tell it
// from a sale of the product itself.
uint64_t ReportedPlu(const item5_def& it) { return it.Promotion ? kBRPromoPluBase + it.Promotion : it.PluID; }

// The element names of an item's fields in one kind of request.
struct ItemNames {
  // Callers fill this by position, so the order of the members must match the name lists in
  // BuildEnqcrd and BuildCnfTxn.
  const char *category, *department, *plu, *description, *quantity, *price, *total;
};

// Writes the fields common to both requests under the names of the request. Categories go out
// counted from 1, so ProdCat 0 is sent as 1. The description is looked up by the line's own PluID,
// even where the reported number is that of a promotion, and is left out when the product is not
// found.
void AddItemFields(CXml& item, const item5_def& it, ProductFactsCache& products, const ItemNames& n) {
  item.AddUInt(n.category, static_cast<uint32_t>(it.ProdCat + 1));
  item.AddUInt(n.department, it.dptno);
  item.AddUInt64(n.plu, ReportedPlu(it));
  const ProductFacts& facts = products.Get(it.PluID);
  if (facts.found) item.AddText(n.description, brenlo::text::TrimRight(facts.description));
  item.AddDouble(n.quantity, it.Quantity);
  item.AddFixed(n.price, it.Price, 2);
  item.AddFixed(n.total, it.Amount, 2);
}

// "%hu-%hu-%huT%hu:%hu:%hu" into a date, normalised (day of week included); zero when unreadable.
SYSTEMTIME ExpiryOf(const char* text) {
  // Three fields are enough: "2027-03-31" reads as that day at 00:00:00, because the time parts
  // start at zero. LocalTimeMake takes no seconds, so they are added to its result.
  unsigned short y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(text, "%hu-%hu-%huT%hu:%hu:%hu", &y, &mo, &d, &h, &mi, &s) < 3 || y < 1900) return SYSTEMTIME{};
  const std::time_t t = brenlo::opdb::LocalTimeMake(y, mo, d, h, mi);
  return t == -1 ? SYSTEMTIME{} : brenlo::opdb::LocalSystemTime(t + s);
}

// The reply's root checked; null with the error set (and logged) when it is not a reply to `type`.
pugi::xml_node ReplyRoot(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed, const char* name,
                         const char* type, int& error) {
  // Enquiries have their own error numbers for unreadable XML (299 against 399), a missing root or
  // type (201 against 300 and 301) and a bad amount (204 against 304). A wrong type (302) and a
  // missing code (303) are numbered alike for all requests.
  const bool enquiry = std::strcmp(type, "ENQCRD") == 0;
  if (!parsed) {
    error = enquiry ? 299 : 399;
    LogPrintf("%s %d@%d %s", name, static_cast<int>(parsed.status), static_cast<int>(parsed.offset),
              parsed.description());
    return {};
  }
  pugi::xml_node root = doc.child("response");
  pugi::xml_attribute kind = root.attribute("type");
  if (!root || !kind) {
    error = enquiry ? 201 : (!root ? 300 : 301);
    LogPrintf("%s error %d", name, error);
    return {};
  }
  if (std::strcmp(kind.value(), type) != 0) {
    error = 302;
    LogPrintf("%s error %d: %s", name, error, kind.value());
    return {};
  }
  if (!root.child("code")) {
    error = 303;
    LogPrintf("%s error %d", name, error);
    return {};
  }
  // Every amount of the reply is one, within range, or the reply is refused as a whole.
  for (const char* field : {"balance", "loyaltyvalue", "newpointsvalue", "redeemedpointsvalue"}) {
    // The search goes to any depth, so the loyaltyvalue inside each bonus is checked as well as
    // the amounts directly under the root. Only elements that are present are tested; an absent
    // amount does not refuse the reply.
    for (pugi::xpath_node n : root.select_nodes((std::string(".//") + field).c_str())) {
      int32_t value = 0;
      if (BRMoney(n.node().text().get(), value)) continue;
      error = enquiry ? 204 : 304;
      LogPrintf("%s error %d: %s \"%.20s\" is not an amount", name, error, field, n.node().text().get());
      return {};
    }
  }
  // The node is a handle into doc, so the caller must keep its document alive while it reads the
  // fields.
  return root;
}

// An amount of a reply that ReplyRoot took (so known to be one).
int32_t Money(pugi::xml_node n) {
  int32_t value = 0;
  BRMoney(n.text().get(), value);
  return value;
}

// Blank texts are dropped, so paging through the card screen's messages does not stop at an empty
// line.
void AddMessageLine(std::vector<std::string>& lines, const std::string& text) {
  const std::string trimmed(brenlo::text::TrimBlanks(text));
  if (!trimmed.empty()) lines.push_back(trimmed);
}

}  // namespace

// All zero is the block's empty state: no expiry date, card type 0 and reply code 0.
CBR_Control::CBR_Control() { std::memset(&card, 0, sizeof card); }

// The block is copied, so what an exchange changes in this object reaches the sale only through
// BRSetCard.
CBR_Control::CBR_Control(const memberblk_def& block) : card(BRCardOf(block)) {}

// One object shared by the whole program; FindItemBonus and ApplyBonuses work on it. The controls
// that BRFinalise makes are separate and do not see its bonuses.
CBR_Control& CBR_Control::Current() {
  static CBR_Control current;
  return current;
}

std::string CBR_Control::BuildEnqcrd(const std::string& cardNumber, const std::string& id, int history,
                                     const CTransaction* tran) const {
  CXml x;
  x.Begin("request type=\"ENQCRD\"");
  x.AddText("wsid", id);
  x.AddUShort("history", static_cast<uint32_t>(history));
  x.AddText("swipe", cardNumber);
  // Pending items are sent only for an open sale that has lines; a null sale gives a plain enquiry
  // on the card.
  if (tran && !(tran->head.StateFlags & trnflags::kClosed) && tran->ItemCount() > 0) {
    ProductFactsCache products;
    CXml pending(&x, "pendingitems");
    for (int i = 0; i < tran->ItemCount(); ++i) {
      const item5_def& it = *tran->GetItem(i);
      if (!Selected(it)) continue;
      CXml item(&pending, "item");
      AddItemFields(item, it, products, {"itemcat", "itemdept", "itemid", "itemdesc", "itemqty", "itemprice", "itemtotal"});
    }
  }
  x.End();
  return x.Text();
}

// Returns 1 when the reply could be read, which does not mean the card was accepted: the caller
// checks replyCode for that. On 0 the card is blank except for errorCode.
int CBR_Control::RspEnqcrd(const char* text, int length) {
  static const char kName[] = "CBR_Control::RspEnqcrd";
  // Cleared before parsing, so that nothing of the previous card can show up beside the new one,
  // even when this reply is refused.
  std::memset(&card, 0, sizeof card);
  bonuses.clear();
  messageLines.clear();
  pugi::xml_document doc;
  // A negative length is read as an empty buffer, which pugixml reports as a failed parse, so it
  // ends as error 299.
  const pugi::xml_parse_result parsed = doc.load_buffer(text, length > 0 ? static_cast<size_t>(length) : 0);
  int error = 0;
  pugi::xml_node r = ReplyRoot(doc, parsed, kName, "ENQCRD", error);
  if (!r) {
    card.errorCode = error;
    return 0;
  }
  const char* code = r.child("code").text().get();
  // An empty code becomes -1, which is neither the accepted value 1 nor the 0 of an untouched
  // block.
  card.replyCode = *code ? std::atoi(code) : -1;
  if (r.child("wsid")) wsid = std::string(r.child("wsid").text().get()).substr(0, 30);
  CopyText(card.cardNumber, r.child("rmno").text().get());
  CopyText(card.name, r.child("name").text().get());
  CopyText(card.expiryText, r.child("depdt").text().get());
  if (card.expiryText[0]) card.expiry = ExpiryOf(card.expiryText);
  card.balance = Money(r.child("balance"));
  card.points = IntOf(r.child("balancepoints"));
  card.discountPercent = std::atof(r.child("discountpc").text().get());
  // Codes fill the four slots in reply order, with zeros and repeats skipped and further codes
  // dropped. From 5, 0, 5, 8, 9, 11, 12 the slots hold 5, 8, 9 and 11.
  for (pugi::xml_node p : r.children("promocode")) {
    const int32_t promo = IntOf(p);
    bool held = promo == 0;
    for (int32_t c : card.promoCodes) held = held || c == promo;
    for (int32_t& slot : card.promoCodes)
      if (!held && slot == 0) {
        slot = promo;
        held = true;
      }
  }
  CopyText(card.cardInfo, r.child("cardinfo").text().get());
  CopyText(card.message, r.child("msg").text().get());
  // Without a loyaltybonuses element the loop runs over a null node and adds nothing. Bonuses of
  // all types are kept, because a bonus is later named by its position in this list.
  for (pugi::xml_node b : r.child("loyaltybonuses").children("loyaltybonus")) {
    CBR_bonus bonus;
    bonus.message = std::string(brenlo::text::TrimBlanks(b.child("loyaltymsg").text().get()));
    bonus.value = Money(b.child("loyaltyvalue"));
    bonus.plu = IntOf(b.child("loyaltyid"));
    bonus.category = IntOf(b.child("loyaltycat"));
    bonus.department = IntOf(b.child("loyaltydptno"));
    bonus.typeText = b.child("loyaltytype").text().get();
    bonus.type = IntOf(b.child("loyaltytype"));
    bonus.freeCount = IntOf(b.child("loyaltyfree"));
    bonus.percent = std::atof(b.child("loyaltypc").text().get());
    const char* number = b.child("loyaltynum").text().get();
    // An absent count means practically unlimited units, while an explicit 0 stays 0 and allows no
    // discount at all.
    bonus.number = *number ? std::atoi(number) : 999999;
    bonuses.push_back(bonus);
  }
  CopyText(card.address1, r.child("address1").text().get());
  CopyText(card.address2, r.child("address2").text().get());
  CopyText(card.town, r.child("town").text().get());
  CopyText(card.county, r.child("county").text().get());
  CopyText(card.postcode, r.child("postcode").text().get());
  CopyText(card.telephone, r.child("tel").text().get());
  CopyText(card.mobile, r.child("mobile").text().get());
  // Types 2, 302 and 304 are gift cards and any other number is a loyalty card. With no element
  // the type stays 0, which UIDoEnqcrd refuses.
  if (pugi::xml_node type = r.child("cardtype")) {
    const int t = IntOf(type);
    card.cardType = t == 2 || t == 302 || t == 304 ? 2 : 1;
  }
  card.topUpAllowed = r.child("AllowTopUp").text().get()[0] == 'Y' ? 1 : 0;
  // The order here is the order on the card screen: the server's message, the card info, then one
  // line per bonus that has a text. The first two come from the block, so they are already cut to
  // its field sizes.
  AddMessageLine(messageLines, BRText(card.message));
  AddMessageLine(messageLines, BRText(card.cardInfo));
  for (const CBR_bonus& b : bonuses) AddMessageLine(messageLines, b.message);
  flags |= kLoaded;
  return 1;
}

// Returns 1 only for a readable reply that names a card type and was accepted. Until then the
// member block is not touched, so a failed enquiry leaves the card already on the sale in place.
int CBR_Control::UIDoEnqcrd(const std::string& cardNumber, memberblk_def& block, const CTransaction* tran) {
  static const char kName[] = "CBR_Control::UIDoEnqcrd";
  const BRExchange x = Exchange(kName, BuildEnqcrd(cardNumber, BRWorkstationId(), 0, tran));
  if (x.outcome == BRExchange::kNoReply) card.errorCode = 778;
  if (x.outcome != BRExchange::kReplied) return 0;
  if (!RspEnqcrd(x.reply.data(), static_cast<int>(x.reply.size()))) {
    LogPrintf("%s: error 3 %d", kName, card.errorCode);
    GlobalMsgBox().MessageOk(kBRTitle, "BR Response error %d", card.errorCode);
    return 0;
  }
  if (card.cardType == 0) {
    LogPrintf("%s: cardtype not set", kName);
    GlobalMsgBox().MessageOk(kBRTitle, "BR missing card type");
    return 0;
  }
  if (!Accepted(kName)) return 0;
  // The order matters: SplitMessage does nothing unless bit 2 is set, and it reads the card back
  // from the block, so both the flags and the card must be stored before it runs.
  block.CardFlags |= 3;
  BRSetCard(block, card);
  SplitMessage(block);
  return 1;
}

// Only code 1 is an acceptance; with anything else the server's own message is logged and shown to
// the operator.
bool CBR_Control::Accepted(const char* name) const {
  if (card.replyCode == 1) return true;
  LogPrintf("%s: error 4: %s", name, BRText(card.message).c_str());
  GlobalMsgBox().MessageOk(kBRTitle, "Response error:\n%s", BRText(card.message).c_str());
  return false;
}

// The exchange of the three operations, with the box and its first two outcomes.
BRExchange CBR_Control::Exchange(const char* name, const std::string& request) {
  // Shows the waiting box, runs the exchange and reports the two failures of delivery. The outcome
  // goes back to the caller, which sets its own error number and decides what a missing reply
  // means.
  BRLinkLogOn();
  CMsgBox& box = GlobalMsgBox();
  box.Set(kBRTitle, nullptr, nullptr, nullptr, "Please wait...");
  const BRExchange x = BRLinkExchange(request);
  // The messages below use the same global box, so the waiting text has to be closed before one of
  // them is shown.
  box.Close();
  if (x.outcome == BRExchange::kNotSent) {
    LogPrintf("%s: error 1", name);
    box.MessageOk(kBRTitle, "Could not send request!");
  } else if (x.outcome == BRExchange::kNoReply) {
    LogPrintf("%s: error 2 %d %d", name, x.lastState, x.remainingMs);
    box.MessageOk(kBRTitle, "No response from server!");
  }
  return x;
}

// The sale's payments and the one about to be added (null: none).
static std::vector<const payment3_def*> PaymentsWith(CTransaction& tran, const payment3_def* pending) {
  // The pending payment comes last and is not yet in the sale. The pointers refer to the sale's
  // own payments, so the list must not outlive a change to them.
  std::vector<const payment3_def*> all;
  for (int i = 0; i < tran.PaymentCount(); ++i) all.push_back(tran.GetPayment(i));
  if (pending) all.push_back(pending);
  return all;
}

// Describes the whole sale as it will stand once the pending payment is in it. The totals are
// recalculated first because the total value is sent from the sale's head.
std::string CBR_Control::BuildCnfTxn(CTransaction& tran, const std::string& id, const payment3_def* pending) const {
  using namespace itemflags;
  tran.RecalcTotals();
  const bool attached = BRCardAttached(tran);
  int32_t cash = 0, cards = 0, other = 0, gratuity = 0;
  std::vector<const payment3_def*> held;
  for (const payment3_def* each : PaymentsWith(tran, pending)) {
    const payment3_def& p = *each;
    // Taken before the split below, so that gratuity on a card server payment counts too.
    gratuity += p.Gratuity;
    // Payments on the server's cards are listed one by one and stay out of the three sums. Type 6
    // counts as such only with a card attached; otherwise it falls through to cash or other. With
    // 10.00 in cash, 20.00 of type 2 and 5.00 of type 12, cash is 1000, cards is 2000 and the 500
    // goes to the card list.
    if (p.pymtype == 12 || (p.pymtype == 6 && attached)) held.push_back(&p);
    else if (p.PayMeth == 0) cash += p.Amount;
    else if (p.pymtype == 2 || p.pymtype == 3 || p.pymtype == 9) cards += p.Amount;
    else other += p.Amount;
  }
  int32_t discounts = 0, refunds = 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if ((it.LineFlags & kVoid) || (it.LineFlags & kNotInXml)) continue;
    const int kind = (it.LineFlags & kDifferKindMask) >> kDifferKindShift;
    // Discount and refund lines carry negative amounts, so subtracting makes the reported sums
    // positive: a discount of -150 adds 150. A line that is both counts in both sums.
    if (kind == kDifferItemPromo || (it.LineFlags & kSubtotalKindMask) || it.Promotion) discounts -= it.Amount;
    if (it.LineFlags & kRefund) refunds -= it.Amount;
  }
  CXml x;
  x.Begin("request type=\"CNFTXN\"");
  x.AddText("hIV", "V2");
  x.AddText("hID", id);
  x.AddDateTime("hTM", std::time(nullptr));
  x.AddFixed("hTL", tran.head.TotValue, 2);
  x.AddFixed("hCA", cash, 2);
  if (!held.empty() || attached) {
    CXml list(&x, "brscards");
    const std::string own = BRText(card.cardNumber);
    bool ownListed = false;
    for (const payment3_def* p : held) {
      CXml one(&list, "brscard");
      // The payment's text may fill its field with no closing NUL, so the length is bounded by the
      // field size.
      const std::string number(p->Text.data(), strnlen(p->Text.data(), p->Text.size()));
      ownListed = ownListed || brenlo::text::EqualNoCase(number, own);
      one.AddText("hSW", number);
      one.AddFixed("hCL", p->Amount, 2);
    }
    // A card that was presented but paid nothing is still listed, with a zero amount, so the
    // server learns whose sale it is. If it also paid, it is already in the list and is not
    // repeated.
    if (attached && !ownListed) {
      CXml one(&list, "brscard");
      one.AddText("hSW", own);
      one.AddFixed("hCL", 0, 2);
    }
  }
  x.AddFixed("hCG", cards, 2);
  x.AddFixed("hOT", other, 2);
  if (discounts) x.AddFixed("hDS", discounts, 2);
  x.AddFixed("hRF", refunds, 2);
  x.AddUInt("hTI", tran.head.TrnNo);
  {
    ProductFactsCache products;
    CXml items(&x, "items");
    for (int i = 0; i < tran.ItemCount(); ++i) {
      const item5_def& it = *tran.GetItem(i);
      if (!Selected(it) || (it.LineFlags & kNotInXml) || it.PluID == kBRGiftCardPlu) continue;
      CXml item(&items, "item");
      item.AddUInt("iTN", static_cast<uint32_t>(i));
      item.AddUInt("iPC", static_cast<uint32_t>(it.PriceBandIx + 1));
      item.AddInt("iAR", CategoryValue(it.ProdCat));
      AddItemFields(item, it, products, {"iCT", "iDP", "iID", "iDS", "iQT", "iPR", "iTL"});
      // The VAT comes back in whole currency units and is rounded to hundredths, as all amounts in
      // the request are; a plain cast could lose a hundredth.
      item.AddFixed("iVT", static_cast<int32_t>(std::llround(tran.VatRounded(it.VATBand, it.Amount) * 100)), 2);
      item.AddText("iRI", (it.CardLineMarks & kBRFreeStateMark) ? "Y" : "N");
      const int kind = (it.LineFlags & kDifferKindMask) >> kDifferKindShift;
      // The first match wins, so the order of the tests is part of the format. A refunded
      // promotion line is reported as RFD and not PRM, and a top-up line is TUP whatever its flags
      // say.
      const char* type = it.PluID == kBRAddFundsPlu             ? "TUP"
                         : it.PluID == kBRGratuityPlu           ? "GRT"
                         : (it.LineFlags & kRefund)             ? "RFD"
                         : (it.LineFlags & kSubtotalKindMask) || kind == kDifferItemPromo ? "PRM"
                         : it.Promotion                         ? "IDS"
                         : (it.LineFlags & kMixMatch)           ? "MMI"
                                                                : "NML";
      item.AddText("iTY", type);
    }
    // Gratuity belongs to the payments and has no line in the sale, so one is made up for it here:
    // quantity 1, the summed gratuity as both price and total, and no VAT.
    if (gratuity) {
      CXml item(&items, "item");
      item.AddUInt("iPC", 0);
      const auto& h = brenlo::interfaces::Hooks();
      // The default category comes from an optional hook; when none is set, 0 is sent.
      item.AddInt("iAR", h.analysisDefault ? h.analysisDefault() : 0);
      item.AddUInt64("iID", kBRGratuityPlu);
      const ProductFacts& facts = products.Get(kBRGratuityPlu);
      if (facts.found) item.AddText("iDS", brenlo::text::TrimRight(facts.description));
      item.AddText("iQT", "1");
      item.AddFixed("iPR", gratuity, 2);
      item.AddFixed("iTL", gratuity, 2);
      item.AddText("iVT", "0.00");
    }
  }
  x.AddUInt("hIS", tran.head.SrvNo);
  x.End();
  return x.Text();
}

// Reads the replies to confirmation and top-up. Unlike RspEnqcrd it does not clear the card: a
// field changes only when its element is present, so the name, address and balance known from the
// enquiry survive a short reply. Returns 1 for a readable reply, accepted or not.
int CBR_Control::ReadReply(const char* name, const char* type, const char* text, int length, bool confirmation) {
  card.errorCode = 0;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text, length > 0 ? static_cast<size_t>(length) : 0);
  int error = 0;
  pugi::xml_node r = ReplyRoot(doc, parsed, name, type, error);
  if (!r) {
    card.errorCode = error;
    return 0;
  }
  const char* code = r.child("code").text().get();
  card.replyCode = *code ? std::atoi(code) : -1;
  if (r.child("wsid")) wsid = std::string(r.child("wsid").text().get()).substr(0, 30);
  if (pugi::xml_node n = r.child("msg")) CopyText(card.message, n.text().get());
  if (pugi::xml_node n = r.child("balance")) card.balance = Money(n);
  if (pugi::xml_node n = r.child("balancepoints")) card.points = IntOf(n);
  // A top-up reply adds only the points paid; the fields below belong to a confirmation.
  if (!confirmation) {
    if (pugi::xml_node n = r.child("paymentpoints")) card.pointsPaid = IntOf(n);
    return 1;
  }
  if (pugi::xml_node n = r.child("cardno")) CopyText(card.cardNumber, n.text().get());
  if (pugi::xml_node n = r.child("name")) CopyText(card.name, n.text().get());
  if (pugi::xml_node n = r.child("expdt")) {
    CopyText(card.expiryText, n.text().get());
    if (card.expiryText[0]) card.expiry = ExpiryOf(card.expiryText);
  }
  if (pugi::xml_node n = r.child("newpoints")) card.newPoints = IntOf(n);
  if (pugi::xml_node n = r.child("newpointsvalue")) card.newPointsValue = Money(n);
  if (pugi::xml_node n = r.child("redeemedpoints")) card.redeemedPoints = IntOf(n);
  if (pugi::xml_node n = r.child("redeemedpointsvalue")) card.redeemedPointsValue = Money(n);
  return 1;
}

int CBR_Control::RspCnfTxn(const char* text, int length) {
  return ReadReply("CBR_Control::RspCnfTxn", "CNFTXN", text, length, true);
}

int CBR_Control::RspStrPmt(const char* text, int length) {
  return ReadReply("CBR_Control::RspStrPmt", "STRPMT", text, length, false);
}

// Returns 1 when the server accepted the sale, or when the request was put in the queue for later.
// Returns 0 when a gift-card sale could not be delivered, or when the server's reply was
// unreadable or a refusal.
int CBR_Control::UIDoCnfTxn(CTransaction& tran, const payment3_def* pending) {
  static const char kName[] = "CBR_Control::UIDoCnfTxn";
  // Built before the link is tested, because the same text is what goes into the queue when the
  // link is down.
  const std::string request = BuildCnfTxn(tran, BRWorkstationId(), pending);
  // A gift-card debit resent later could charge the card twice: such a sale is confirmed now or not
  // closed. A loyalty-only confirmation waits in the queue.
  bool giftCard = false;
  // The pending payment counts as well, so the payment that is just about to close the sale
  // already forbids queueing.
  for (const payment3_def* p : PaymentsWith(tran, pending)) giftCard = giftCard || p->pymtype == 12;
  auto undelivered = [&]() {
    if (giftCard) {
      LogPrintf("%s: a sale with a gift-card payment is not confirmed, not spooled", kName);
      return 0;
    }
    BRSpoolRequest(request);
    return 1;
  };
  if (!BRLinkConnected()) return undelivered();
  const BRExchange x = Exchange(kName, request);
  if (x.outcome == BRExchange::kNoReply) card.errorCode = 777;
  if (x.outcome != BRExchange::kReplied) return undelivered();
  // From here on the server has answered, so a failure is final and the request is not queued,
  // even for a loyalty-only sale.
  if (!RspCnfTxn(x.reply.data(), static_cast<int>(x.reply.size()))) {
    LogPrintf("%s: error 3 %d", kName, card.errorCode);
    GlobalMsgBox().MessageOk(kBRTitle, "BR Response error %d", card.errorCode);
    return 0;
  }
  if (!Accepted(kName)) return 0;
  tran.member.CardFlags |= 3;
  BRSetCard(tran.member, card);
  SplitMessage(tran.member);
  return 1;
}

std::string CBR_Control::BuildStrPmt(CTransaction& tran, const std::string& id) const {
  const item5_def* topUp = nullptr;
  for (int i = 0; i < tran.ItemCount() && !topUp; ++i)
    if (tran.GetItem(i)->PluID == kBRAddFundsPlu) topUp = tran.GetItem(i);
  // The empty text tells UIDoStrPmt that the sale has no top-up line.
  if (!topUp) return std::string();
  CXml x;
  x.Begin("request type=\"STRPMT\"");
  x.AddText("wsid", id);
  x.AddDateTime("pttime", std::time(nullptr));
  x.AddFixed("ptamt", topUp->Amount, 2);
  x.AddUInt("ptid", tran.head.TrnNo);
  x.AddText("ptmsg", "PexonPOS");
  x.AddText("swipe", BRText(BRCardOf(tran.member).cardNumber));
  x.End();
  return x.Text();
}

int CBR_Control::UIDoStrPmt(CTransaction& tran) {
  static const char kName[] = "CBR_Control::UIDoStrPmt";
  const std::string request = BuildStrPmt(tran, BRWorkstationId());
  // No top-up line gives 0, and BRFinalise then goes on to the confirmation. A top-up line with no
  // card attached gives 1 with nothing sent, and BRFinalise rejects that case itself. So a 1 from
  // here does not by itself mean that the server was told.
  if (request.empty()) return 0;
  if (!BRCardAttached(tran)) return 1;
  const BRExchange x = Exchange(kName, request);
  if (x.outcome == BRExchange::kNoReply) card.errorCode = 779;
  if (x.outcome != BRExchange::kReplied) return 0;
  if (!RspStrPmt(x.reply.data(), static_cast<int>(x.reply.size()))) {
    LogPrintf("%s: error 3 %d", kName, card.errorCode);
    GlobalMsgBox().MessageOk(kBRTitle, "BR Response error 1.%d", card.errorCode);
    return 0;
  }
  if (!Accepted(kName)) return 0;
  // Only the balance, the points and the points paid are merged into the sale's card; its other
  // fields stay as they were stored before.
  CBR_Card stored = BRCardOf(tran.member);
  stored.balance = card.balance;
  stored.points = card.points;
  stored.pointsPaid = card.pointsPaid;
  BRSetCard(tran.member, stored);
  SplitMessage(tran.member);
  tran.Save(0);
  // The sign is written apart because integer division loses it for small debts: -50 gives 0 and
  // 50 and is shown as "-0.50", and -1234 as "-12.34".
  GlobalMsgBox().MessageOk(kBRTitle, "%s\nNew Balance: %s", BRText(stored.name).c_str(),
                           brenlo::text::Format("%s%d.%02d", stored.balance < 0 ? "-" : "",
                                                std::abs(stored.balance) / 100, std::abs(stored.balance) % 100)
                               .c_str());
  return 1;
}

// Returns 1 when the payment may stand, and at once for a sale without an attached card or a type
// 12 payment, held or pending. Otherwise it sends either a top-up or a confirmation, and a 0 tells
// the caller that the payment was rejected.
int BRFinalise(CTransaction& tran, const payment3_def* pending) {
  if (!BRIsCardTransaction(tran) && !(pending && pending->pymtype == 12)) return 1;
  // Read before any exchange, because an accepted confirmation sets the attached flag even on a
  // sale that had no card of its own.
  const bool attached = BRCardAttached(tran);
  int result = 1;
  CBR_Control topUp(tran.member);
  // A sale whose top-up went through is not confirmed by a CNFTXN request as well.
  if (topUp.UIDoStrPmt(tran)) {
    if (!attached) {
      GlobalMsgBox().MessageOk(kBRTitle, "Card data not available\npayment rejected");
      result = 0;
    }
  } else {
    CMsgBox& box = GlobalMsgBox();
    box.Set(kBRTitle, nullptr, nullptr, nullptr, "Sending to server...");
    CBR_Control confirmation(tran.member);
    const int confirmed = confirmation.UIDoCnfTxn(tran, pending);
    box.Close();
    const CBR_Card stored = BRCardOf(tran.member);
    // An accepted confirmation has just stored reply code 1, so a 0 can be met here only after a
    // queued one, when the block still holds what was there before.
    if (confirmed && attached && stored.replyCode == 0) {
      box.MessageOk(kBRTitle, "Payment error\n%s", BRText(stored.message).c_str());
      result = 0;
    } else if (!confirmed) {
      box.MessageOk(kBRTitle, "Payment error %d", static_cast<int>(stored.errorCode));
      result = 0;
    }
  }
  // A rejected payment takes the sale's card payments of types 6 and 12 with it. The loop runs
  // from the last to the first so that a removal does not shift the positions still to be visited.
  if (!result)
    for (int i = tran.PaymentCount() - 1; i >= 0; --i)
      if (tran.GetPayment(i)->pymtype == 6 || tran.GetPayment(i)->pymtype == 12) tran.RemovePayment(i);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return result;
}

int CBR_Control::SplitMessage(memberblk_def& block) {
  if (!(block.CardFlags & 2)) return 0;
  const CBR_Card c = BRCardOf(block);
  // This field receives the card's balance in hundredths, whatever its name suggests.
  block.PointsBefore = c.balance;
  for (auto& line : block.Lines) line.fill(0);
  const std::string text = BRText(c.message);
  size_t line = 0, at = 0;
  while (at < text.size() && line < 4) {
    const size_t end = text.find_first_of("\r\n", at);
    const std::string piece = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!piece.empty()) {
      std::strncpy(block.Lines[line].data(), piece.c_str(), 80);
      ++line;
    }
    if (end == std::string::npos) break;
    at = text.find_first_not_of("\r\n", end);
    if (at == std::string::npos) break;
  }
  return 1;
}

// Answers from the shared card and does not look at the sale. The result counts from 1, and 0
// means no bonus, a card not loaded or another loyalty type.
int CBR_Control::FindItemBonus(CTransaction&, const item5_def& item) {
  const CBR_Control& c = Current();
  if (CfgSysInt("LoyType") != 3 || !(c.flags & kLoaded)) return 0;
  return c.BonusFor(item);
}

// The first matching bonus in reply order wins, and one matching criterion is enough: product,
// category or department. A criterion of 0 is not compared. The result is the position plus 1, so
// that 0 can mean none.
int CBR_Control::BonusFor(const item5_def& item) const {
  for (size_t i = 0; i < bonuses.size(); ++i) {
    const CBR_bonus& b = bonuses[i];
    // Bonuses of other types are passed over but keep their place, so the number returned still
    // indexes the full list.
    if (b.type != 1) continue;
    // The bonus's PLU is a 32-bit number, compared after sign extension.
    if ((b.plu != 0 && static_cast<uint64_t>(static_cast<int64_t>(b.plu)) == item.PluID) ||
        (b.category != 0 && b.category == item.ProdCat) || (b.department != 0 && b.department == item.dptno))
      return static_cast<int>(i) + 1;
  }
  return 0;
}

bool CBR_Control::Enabled() { return CfgSysInt("LoyType") == 3; }

int CBR_Control::ApplyBonuses(CTransaction& tran) { return Current().Apply(tran); }

// Rebuilds the sale's lines from scratch at each call: bonus lines are taken out, free lines get
// their price back, and the bonuses are then applied anew to each line put back. It can therefore
// run after every change to the sale without discounting twice.
int CBR_Control::Apply(CTransaction& tran) {
  using namespace itemflags;
  if (!(flags & kLoaded)) return 0;
  if (bonuses.empty() || (tran.head.StateFlags & trnflags::kWastage)) return 1;
  for (CBR_bonus& b : bonuses) {
    // The counters restart from the card's figures, since the effect of the previous run is undone
    // below.
    b.freeRemaining = b.freeCount;
    b.numberRemaining = b.number;
  }
  // Every line the bonuses made goes; a line made free gets its total back.
  std::vector<item5_def> kept;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    // A copy is needed because the sale's items are cleared before the kept lines are added again.
    item5_def it = *tran.GetItem(i);
    it.CardBonusIx = 0;
    if (it.CardLineMarks & kBRLineMarks) continue;
    if (it.CardLineMarks & kBRFreeStateMark) it.Amount = it.LoySavedTotal;
    it.CardLineMarks &= static_cast<uint16_t>(~kBRFreeMarks);
    kept.push_back(it);
  }
  tran.ClearItems();
  // A split or a promotion line takes a place of its own: only as many as the sale has room for beside
  // every line kept, so that no line of the sale is lost to the item limit.
  int spare = CTransaction::kMaxItems - static_cast<int>(kept.size());
  for (item5_def it : kept) {
    it.ItemFlags |= kChanged;
    if (!tran.AddItem(it)) {
      LogPrintf("CBR_Control::ApplyBonuses: item %d could not be put back (%d)", tran.ItemCount(), tran.LastError);
      continue;
    }
    item5_def& last = *tran.GetLastItem();
    const int index = tran.ItemCount() - 1;
    // Voids, refunds, mix-and-match lines, negative amounts and types 90 and 31 go back as they
    // were and use up none of a bonus.
    if ((last.LineFlags & (kVoid | kRefund | kMixMatch)) || last.Amount < 0 || last.ProdType == 90 ||
        last.ProdType == 31)
      continue;
    const int bonus = BonusFor(last);
    if (!bonus) continue;
    CBR_bonus& b = bonuses[static_cast<size_t>(bonus - 1)];
    const int n = static_cast<int>(last.Quantity);
    if (b.freeCount > 0 && b.freeRemaining > 0) {
      if (b.freeRemaining >= n) {
        // Sets all the free marks, including the one that tells the next run to restore Amount
        // from the total saved here.
        last.CardLineMarks |= kBRFreeMarks;
        last.LoySavedTotal = last.Amount;
        last.Amount = 0;
        b.freeRemaining -= n;
        tran.SetItemText(b.message, index);
      } else if (spare > 0) {
        --spare;
        // The line is split when fewer free units are left than it has. With 2 left and 5 units at
        // 3.00, this line becomes 2 units with a saved total of 600 and an amount of 0, and the
        // rest becomes 3 units at 900. The copy must be taken before the line is changed. Without
        // a spare place the line stays whole at its full price.
        item5_def rest = last;
        const int r = b.freeRemaining;
        last.Quantity = last.QuantityOriginal = static_cast<float>(r);
        last.LoySavedTotal = last.Price * r;
        last.CardLineMarks |= kBRFreeMarks;
        last.Amount = 0;
        b.freeRemaining = 0;
        tran.SetItemText(b.message, index);
        rest.Quantity = rest.QuantityOriginal = static_cast<float>(n - r);
        rest.Amount = rest.Price * (n - r);
        tran.AddItem(rest);
      }
    } else if (spare > 0 && b.numberRemaining > 0 && (b.value != 0 || b.percent != 0)) {
      // Only the units still allowed are discounted: with 3 remaining and a line of 5, t is 3 and
      // later lines get nothing from this bonus.
      const int t = std::min(b.numberRemaining, n);
      const bool amount = b.value != 0;
      // An amount takes precedence over a percentage. The percentage is passed in hundredths, so
      // 12.5 becomes 1250.
      const int rate = amount ? b.value : static_cast<int>(std::llround(b.percent * 100));
      int position = 0;
      if (tran.AddPromo(amount ? 97 : 98, index, -1, rate, static_cast<float>(t), &position)) {
        item5_def& line = *tran.GetLastItem();
        // The mark lets the next run find and remove this line, and the index records which bonus
        // made it. The counters go down only when the line was really added.
        line.CardLineMarks |= amount ? kBRBonusAmountMark : kBRBonusPercentMark;
        line.CardBonusIx = static_cast<int16_t>(bonus);
        b.numberRemaining -= t;
        --spare;
      }
    }
  }
  // Amounts were changed directly in the lines above, so the sale's totals have to be worked out
  // again.
  tran.RecalcTotals();
  return 1;
}

// Prefix and till number together, so till 3 with the default prefix is "POS.3".
std::string BRWorkstationId() { return brenlo::text::Format("%s.%d", WsidPrefix().c_str(), g_TillNo); }

void BRSetup() {
  BRSetupRecords();
  int seconds = 0;
  // The setting is in seconds and the link wants milliseconds: 45 becomes 45000. The 30 seconds
  // apply only when the setting cannot be read.
  BRLinkSetTimeoutMs(IniGetInt(nullptr, "BR_TIMEOUT", &seconds) == 0 ? seconds * 1000 : 30000);
  std::string prefix;
  // A missing or empty setting puts "POS" back, so a repeated setup does not keep an old prefix.
  WsidPrefix() = IniGetString(nullptr, "BR_WSID", prefix) == 0 && !prefix.empty() ? prefix : "POS";
}

// A null text is parsed as an empty one. The result reports whether the text was an amount within
// the limit, which ReplyRoot relies on to refuse a reply.
bool BRMoney(const char* text, int32_t& out) {
  return brenlo::text::ParseMoney(text ? text : "", kBRMoneyLimit, out);
}

// Bit 2 of the flags marks an attached card, whatever the card block itself holds.
bool BRCardAttached(const CTransaction& tran) { return (tran.member.CardFlags & 2) != 0; }

// A type 12 payment makes it a card sale even without an attached card; a type 6 payment alone
// does not.
int BRIsCardTransaction(CTransaction& tran) {
  if (BRCardAttached(tran)) return 1;
  for (int i = 0; i < tran.PaymentCount(); ++i)
    if (tran.GetPayment(i)->pymtype == 12) return 1;
  return 0;
}

int BRHasAddFunds(const CTransaction& tran) {
  for (int i = 0; i < tran.ItemCount(); ++i)
    if (tran.GetItem(i)->PluID == kBRAddFundsPlu) return 1;
  return 0;
}

CBR_Card BRCardOf(const memberblk_def& block) {
  CBR_Card c;
  static_assert(sizeof block.CardData == sizeof c);
  // The block keeps the card as raw bytes, so it is copied out and not accessed through a cast
  // pointer; the size check stops the build if the two ever differ.
  std::memcpy(&c, block.CardData.data(), sizeof c);
  return c;
}

// Replaces the whole card but leaves CardFlags alone, so a caller that attaches a card must set
// the flags itself.
void BRSetCard(memberblk_def& block, const CBR_Card& card) { std::memcpy(block.CardData.data(), &card, sizeof card); }
