#include "till/interfaces/cardserver/BRControl.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pugixml.hpp>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/Xml.h"
#include "till/opdb/LocalTime.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

std::string& WsidPrefix() {
  static std::string prefix = "POS";
  return prefix;
}

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text) std::strncpy(field, text, N - 1);
}

template <size_t N>
std::string TextOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

int IntOf(const pugi::xml_node& node) { return std::atoi(node.text().get()); }

// A line of the sale that the server hears about (the enquiry's selection).
bool Selected(const item5_def& it) {
  using namespace itemflags;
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

uint64_t ReportedPlu(const item5_def& it) { return it.Promotion ? kBRPromoPluBase + it.Promotion : it.PluID; }

// "%hu-%hu-%huT%hu:%hu:%hu" into a date, normalised (day of week included); zero when unreadable.
SYSTEMTIME ExpiryOf(const char* text) {
  unsigned short y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(text, "%hu-%hu-%huT%hu:%hu:%hu", &y, &mo, &d, &h, &mi, &s) < 3 || y < 1900) return SYSTEMTIME{};
  const std::time_t t = brenlo::opdb::LocalTimeMake(y, mo, d, h, mi);
  return t == -1 ? SYSTEMTIME{} : brenlo::opdb::LocalSystemTime(t + s);
}

// The reply's root checked; null with the error set (and logged) when it is not a reply to `type`.
pugi::xml_node ReplyRoot(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed, const char* name,
                         const char* type, int& error) {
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
  return root;
}

void AddMessageLine(std::vector<std::string>& lines, const std::string& text) {
  const std::string trimmed(brenlo::text::TrimBlanks(text));
  if (!trimmed.empty()) lines.push_back(trimmed);
}

}  // namespace

CBR_Control::CBR_Control() { std::memset(&card, 0, sizeof card); }

CBR_Control::CBR_Control(const memberblk_def& block) : card(BRCardOf(block)) {}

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
  if (tran && !(tran->head.StateFlags & trnflags::kClosed) && tran->ItemCount() > 0) {
    ProductFactsCache products;
    CXml pending(&x, "pendingitems");
    for (int i = 0; i < tran->ItemCount(); ++i) {
      const item5_def& it = *tran->GetItem(i);
      if (!Selected(it)) continue;
      CXml item(&pending, "item");
      item.AddUInt("itemcat", static_cast<uint32_t>(it.ProdCat + 1));
      item.AddUInt("itemdept", it.dptno);
      item.AddUInt64("itemid", ReportedPlu(it));
      const ProductFacts& facts = products.Get(it.PluID);
      if (facts.found) item.AddText("itemdesc", brenlo::text::TrimRight(facts.description));
      item.AddDouble("itemqty", it.Quantity);
      item.AddFixed("itemprice", it.Price, 2);
      item.AddFixed("itemtotal", it.Amount, 2);
    }
  }
  x.End();
  return x.Text();
}

int CBR_Control::RspEnqcrd(const char* text, int length) {
  static const char kName[] = "CBR_Control::RspEnqcrd";
  std::memset(&card, 0, sizeof card);
  bonuses.clear();
  messageLines.clear();
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text, length > 0 ? static_cast<size_t>(length) : 0);
  int error = 0;
  pugi::xml_node r = ReplyRoot(doc, parsed, kName, "ENQCRD", error);
  if (!r) {
    card.errorCode = error;
    return 0;
  }
  const char* code = r.child("code").text().get();
  card.replyCode = *code ? std::atoi(code) : -1;
  if (r.child("wsid")) wsid = std::string(r.child("wsid").text().get()).substr(0, 30);
  CopyText(card.cardNumber, r.child("rmno").text().get());
  CopyText(card.name, r.child("name").text().get());
  CopyText(card.expiryText, r.child("depdt").text().get());
  if (card.expiryText[0]) card.expiry = ExpiryOf(card.expiryText);
  card.balance = BRMoney(r.child("balance").text().get());
  card.points = IntOf(r.child("balancepoints"));
  card.discountPercent = std::atof(r.child("discountpc").text().get());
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
  for (pugi::xml_node b : r.child("loyaltybonuses").children("loyaltybonus")) {
    CBR_bonus bonus;
    bonus.message = std::string(brenlo::text::TrimBlanks(b.child("loyaltymsg").text().get()));
    bonus.value = BRMoney(b.child("loyaltyvalue").text().get());
    bonus.plu = IntOf(b.child("loyaltyid"));
    bonus.category = IntOf(b.child("loyaltycat"));
    bonus.department = IntOf(b.child("loyaltydptno"));
    bonus.typeText = b.child("loyaltytype").text().get();
    bonus.type = IntOf(b.child("loyaltytype"));
    bonus.freeCount = IntOf(b.child("loyaltyfree"));
    bonus.percent = std::atof(b.child("loyaltypc").text().get());
    const char* number = b.child("loyaltynum").text().get();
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
  if (pugi::xml_node type = r.child("cardtype")) {
    const int t = IntOf(type);
    card.cardType = t == 2 || t == 302 || t == 304 ? 2 : 1;
  }
  card.topUpAllowed = r.child("AllowTopUp").text().get()[0] == 'Y' ? 1 : 0;
  AddMessageLine(messageLines, TextOf(card.message));
  AddMessageLine(messageLines, TextOf(card.cardInfo));
  for (const CBR_bonus& b : bonuses) AddMessageLine(messageLines, b.message);
  flags |= kLoaded;
  return 1;
}

int CBR_Control::UIDoEnqcrd(const std::string& cardNumber, memberblk_def& block, const CTransaction* tran) {
  static const char kName[] = "CBR_Control::UIDoEnqcrd";
  BRLinkLogOn();
  const std::string request = BuildEnqcrd(cardNumber, BRWorkstationId(), 0, tran);
  CMsgBox& box = GlobalMsgBox();
  box.Set(kBRTitle, nullptr, nullptr, nullptr, "Please wait...");
  const BRExchange x = BRLinkExchange(request);
  box.Close();
  if (x.outcome == BRExchange::kNotSent) {
    LogPrintf("%s: error 1", kName);
    box.MessageOk(kBRTitle, "Could not send request!");
    return 0;
  }
  if (x.outcome == BRExchange::kNoReply) {
    LogPrintf("%s: error 2 %d %d", kName, x.lastState, x.remainingMs);
    card.errorCode = 778;
    box.MessageOk(kBRTitle, "No response from server!");
    return 0;
  }
  if (!RspEnqcrd(x.reply.data(), static_cast<int>(x.reply.size()))) {
    LogPrintf("%s: error 3 %d", kName, card.errorCode);
    box.MessageOk(kBRTitle, "BR Response error %d", card.errorCode);
    return 0;
  }
  if (card.cardType == 0) {
    LogPrintf("%s: cardtype not set", kName);
    box.MessageOk(kBRTitle, "BR missing card type");
    return 0;
  }
  if (card.replyCode != 1) {
    LogPrintf("%s: error 4: %s", kName, TextOf(card.message).c_str());
    box.MessageOk(kBRTitle, "Response error:\n%s", TextOf(card.message).c_str());
    return 0;
  }
  block.CardFlags |= 3;
  BRSetCard(block, card);
  SplitMessage(block);
  return 1;
}

int CBR_Control::SplitMessage(memberblk_def& block) {
  if (!(block.CardFlags & 2)) return 0;
  const CBR_Card c = BRCardOf(block);
  block.MemberValue = c.balance;
  for (auto& line : block.Lines) line.fill(0);
  const std::string text = TextOf(c.message);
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

int CBR_Control::FindItemBonus(CTransaction&, const item5_def&) {
  brenlo::transaction::TranServiceMissing("Loyalty card bonuses");
  return 0;
}

bool CBR_Control::Enabled() { return false; }

int CBR_Control::ApplyBonuses(CTransaction&) {
  brenlo::transaction::TranServiceMissing("Loyalty card bonuses");
  return 0;
}

std::string BRWorkstationId() { return brenlo::text::Format("%s.%d", WsidPrefix().c_str(), g_TillNo); }

void BRSetup() {
  int seconds = 0;
  BRLinkSetTimeoutMs(IniGetInt(nullptr, "BR_TIMEOUT", &seconds) == 0 ? seconds * 1000 : 30000);
  std::string prefix;
  WsidPrefix() = IniGetString(nullptr, "BR_WSID", prefix) == 0 && !prefix.empty() ? prefix : "POS";
}

int32_t BRMoney(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t whole = 0;
  for (; *text >= '0' && *text <= '9'; ++text) whole = whole * 10 + (*text - '0');
  int cents = 0;
  if (*text == '.') {
    ++text;
    for (int d = 0; d < 2; ++d) {
      cents *= 10;
      if (*text >= '0' && *text <= '9') cents += *text++ - '0';
    }
  }
  const int64_t value = whole * 100 + cents;
  return static_cast<int32_t>(negative ? -value : value);
}

bool BRCardAttached(const CTransaction& tran) { return (tran.member.CardFlags & 2) != 0; }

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
  std::memcpy(&c, block.CardData.data(), sizeof c);
  return c;
}

void BRSetCard(memberblk_def& block, const CBR_Card& card) { std::memcpy(block.CardData.data(), &card, sizeof card); }
