#include "till/interfaces/LoyaltySchemes.h"

#include <cctype>
#include <cstring>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/interfaces/LoyaltyLists.h"
#include "till/screen/CardReader.h"
#include "till/transaction/TrnRecords.h"

using brenlo::text::Format;

namespace {

constexpr int kSchemeColumns = 9;
constexpr size_t kCardMax = 19;

// The digits the scheme's format keeps from the number: an empty format the leading digits; "d" a digit
// kept, "?" any character (also past the end), any other character itself. False on a mismatch.
bool FormatDigits(const std::string& format, const std::string& number, std::string* digits) {
  digits->clear();
  if (format.empty()) {
    for (char c : number) {
      if (!std::isdigit(static_cast<unsigned char>(c))) break;
      digits->push_back(c);
    }
    return true;
  }
  for (size_t i = 0; i < format.size(); ++i) {
    const char f = format[i];
    if (f == '?') continue;
    if (i >= number.size()) return false;
    const char c = number[i];
    if (f == 'd') {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      digits->push_back(c);
    } else if (c != f) {
      return false;
    }
  }
  return true;
}

std::string Padded(const std::string& digits) {
  return digits.size() >= kCardMax ? digits : std::string(kCardMax - digits.size(), '0') + digits;
}

// The scheme's row, when it exists.
bool SchemeRead(CLoyalty5& scheme, int number) { return number > 0 && scheme.Equ(number); }

int SchemeInt(CLoyalty5& scheme, const char* column) {
  int value = 0;
  scheme.GetField(column, value);
  return value;
}

}  // namespace

void LoyaltyMemberPartClear(memberblk_def& card) {
  memberblk_def fresh{};
  fresh.CardFlags = card.CardFlags;
  fresh.CardData = card.CardData;
  fresh.CardRsv1602 = card.CardRsv1602;
  fresh.CardValue = card.CardValue;
  card = fresh;
}

int CYQLoyalty2::LoadScheme(memberblk_def* card, int scheme) {
  CLoyalty5 row;
  if (!card || !SchemeRead(row, scheme)) return 0;
  card->Promotion = static_cast<int16_t>(SchemeInt(row, "Promotion"));
  card->PromoType = SchemeInt(row, "PromoType");
  card->LoyMacro = static_cast<int16_t>(SchemeInt(row, "LoyMacro"));
  card->SchemeNo = static_cast<int16_t>(scheme);
  const auto set = [&](uint16_t bit, bool on) {
    card->Flags = static_cast<uint16_t>(on ? card->Flags | bit : card->Flags & ~bit);
  };
  set(loycardflags::kStaffCard, SchemeInt(row, "StaffCard") != 0);
  set(loycardflags::kStaffCredit, SchemeInt(row, "StaffCreditEnable") != 0);
  return 1;
}

int CYQLoyalty2::SchemeAvailable(int till, int scheme, std::string* error) {
  std::string reason;
  int listed = 0;
  if (till != g_TillNo) return 0;   // the schemes of this till's own row
  for (int i = 1; i <= kSchemeColumns && !listed; ++i) {
    int value = 0;
    if (!CfgTillGetInt(Format("LoySchemeUse%d", i).c_str(), &value)) break;
    if (value == scheme) listed = 1;
  }
  CLoyalty5 row;
  int result = 0;
  if (!listed) reason = Format("Scheme %d not available on this till", scheme);
  else if (!SchemeRead(row, scheme)) reason = Format("Scheme %d not found", scheme);
  else if (!(result = SchemeInt(row, "Active") ? 1 : 0)) reason = Format("Scheme %d is not active", scheme);
  if (error) *error = reason;
  return result;
}

bool LoyaltyCheckCardScheme(const char* number, bool typed, memberblk_def* card, std::string* error) {
  if (!number || !card) return false;
  memberblk_def scratch = *card;
  LoyaltyMemberPartClear(scratch);
  std::string reason;
  const std::string text = number;
  const int benefitsMode = CfgSysInt("LoyaltyBenefitsMode");
  if (benefitsMode != 0) {
    FixedSet(scratch.Card, text.substr(0, kCardMax));
    scratch.Flags |= loycardflags::kAccepted;
    scratch.BenefitsMode = static_cast<int16_t>(benefitsMode);
    *card = scratch;
    if (error) error->clear();
    return true;
  }
  int matched = 0;
  for (int i = 1; i <= kSchemeColumns; ++i) {
    int scheme = 0;
    if (!CfgTillGetInt(Format("LoySchemeUse%d", i).c_str(), &scheme)) break;
    CLoyalty5 row;
    std::string format, lower, upper, digits;
    if (!SchemeRead(row, scheme) || !SchemeInt(row, "Active") || !row.GetField("Format", format)) continue;
    if (!FormatDigits(std::string(brenlo::text::TrimBlanks(format)), text, &digits)) continue;
    if (!row.GetField("LowerID", lower) || !row.GetField("UpperID", upper)) continue;
    const std::string padded = Padded(digits);
    if (Padded(std::string(brenlo::text::TrimBlanks(lower))) > padded ||
        Padded(std::string(brenlo::text::TrimBlanks(upper))) < padded)
      continue;
    if (typed && SchemeInt(row, "CheckDigit") && LuhnCheck(1, text.c_str()) != 0) {
      reason = "Invalid number";
      break;
    }
    if (matched) {
      reason = Format("This card %s belongs\nto more than 1 scheme (%d and %d).\nIt will be rejected", text.c_str(),
                      matched, scheme);
      scratch.Flags &= static_cast<uint16_t>(~loycardflags::kAccepted);
      break;
    }
    FixedSet(scratch.Card, digits.substr(0, kCardMax));
    CYQLoyalty2::LoadScheme(&scratch, scheme);
    scratch.Flags |= loycardflags::kAccepted;
    matched = scheme;
  }
  if (!matched && reason.empty()) reason = "Card not in valid range";
  if ((scratch.Flags & loycardflags::kAccepted) && LoyaltyHotListed(FixedGet(scratch.Card).c_str())) {
    reason = Format("Card '%s' is\n deactivated", FixedGet(scratch.Card).c_str());
    scratch.Flags &= static_cast<uint16_t>(~loycardflags::kAccepted);
  }
  *card = scratch;
  if (error) *error = reason;
  return (scratch.Flags & loycardflags::kAccepted) != 0;
}

bool LoyaltyPaymentPermitted(int scheme, int paymentMethod) {
  CLoyalty5 row;
  std::string list;
  if (!SchemeRead(row, scheme) || !row.GetField("PaymentPermissions", list) || list.size() < 2) return true;
  const bool allow = list.rfind("A,", 0) == 0;
  if (!allow && list.rfind("D,", 0) != 0) return true;
  const bool found = list.find(Format(",%d,", paymentMethod)) != std::string::npos;
  return allow ? found : !found;
}
