#include "till/printing/LoyaltyReceipt.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/CheckedFormat.h"
#include "till/base/MoneyFormat.h"
#include "till/base/NetSettings.h"
#include "till/base/TextCache.h"
#include "till/base/TextTables.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;

namespace brenlo::printing {

namespace {

constexpr int kAddressLines = 4;

// The formats of "LOY_RCT" by their place; a site whose text has fewer lines gets these for the rest.
enum FormatLine { kPointsLine, kCardLine, kBalanceLine, kBalanceBeforeLine };
const char* const kDefaultFormats[] = {"    %d points %s", "    LOYALTY CARD %s", "    Points balance %d",
                                       "    Points before %d"};

struct LoyaltyFormats {
  std::vector<std::string> lines = SysTextLines("LOY_RCT");
  std::string operator[](FormatLine at) const {
    const size_t i = static_cast<size_t>(at);
    return i < lines.size() ? lines[i] : kDefaultFormats[i];
  }
};

// One line of a site's format; a format that does not fit its values prints as it stands.
void FormatLineOut(spooler::SpoolJob* job, const std::string& format, std::initializer_list<text::FormatArg> args) {
  std::string out;
  text::FormatChecked(format, args, out);
  SpoolWrite(job, out + "\n");
}

// The points line for a change of points: its size with "used" when it is negative, "awarded" when not.
int PointsChangeLine(spooler::SpoolJob* job, const std::string& format, long change) {
  if (change == 0) return 0;
  FormatLineOut(job, format, {std::labs(change), change < 0 ? "used" : "awarded"});
  return 1;
}

// The lines of the network section's loyalty text ("LOYALTYTEXT", one per occurrence).
std::vector<std::string> LoyaltyTextLines() {
  std::vector<std::string> lines;
  const std::string& text = g_NetSettings.loyaltyText;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

// The member's address lines up to the last one that holds text (of the first four).
int AddressLineCount(const memberblk_def& card) {
  int count = 0;
  for (int i = 0; i < kAddressLines; ++i)
    if (card.Lines[static_cast<size_t>(i)][0]) count = i + 1;
  return count;
}

bool HasMemberDetails(const memberblk_def& card) { return (card.Flags & loycardflags::kResponseRead) != 0; }

}  // namespace

bool LoyaltyCardOnSale(const CTransaction& tran) {
  return (tran.member.Flags & loycardflags::kAccepted) && !FixedGet(tran.member.Card).empty();
}

int LoyaltyCardLines(const CTransaction& tran, int32_t total, spooler::SpoolJob* job) {
  const memberblk_def& card = tran.member;
  const LoyaltyFormats formats;
  int lines = 0;
  CLoyalty5 scheme;
  if (card.SchemeNo > 0 && scheme.Equ(card.SchemeNo)) {
    const std::string format = formats[kPointsLine];
    const bool spent = (card.Flags & loycardflags::kLogAnswered) != 0;
    const bool awarded = (card.Flags & loycardflags::kSpentAwarded) != 0;
    if (spent && awarded) {
      // The host's own count of the sale's points.
      FormatLineOut(job, format, {card.Spent, "spent"});
      FormatLineOut(job, format, {card.Awarded, "awarded"});
      lines += 2;
    } else if (spent) {
      // The host answered the sale's log with the new balance.
      lines += PointsChangeLine(job, format, static_cast<long>(card.Points) - card.PointsBefore);
    } else {
      int perPoint = 0;
      scheme.GetField("Points", perPoint);
      if (perPoint >= 1) lines += PointsChangeLine(job, format, static_cast<long>(total) / perPoint);
    }
    SpoolAttr(job, "tall");
    for (const std::string& line : LoyaltyTextLines()) {
      SpoolPrintf(job, "%s\n", line.c_str());
      ++lines;
    }
    SpoolAttr(job, "nottall");
  }
  FormatLineOut(job, formats[kCardLine], {FixedGet(card.Card), FixedGet(card.CardName)});
  return lines + 1;
}

int LoyaltyMemberLines(const CTransaction& tran, spooler::SpoolJob* job) {
  const memberblk_def& card = tran.member;
  int lines = 0;
  if (HasMemberDetails(card)) {
    const LoyaltyFormats formats;
    const int address = AddressLineCount(card);
    for (int i = 0; i < address; ++i) SpoolPrintf(job, "%.80s\n", FixedGet(card.Lines[static_cast<size_t>(i)]).c_str());
    lines += address;
    FormatLineOut(job, formats[kBalanceLine], {card.Points});
    ++lines;
    if (card.Flags & loycardflags::kLogAnswered) {
      FormatLineOut(job, formats[kBalanceBeforeLine], {card.PointsBefore});
      ++lines;
    }
    SpoolPrintf(job, "%s: %c%.2f\n", TextOr("LoyaltyRedemptionValue", "Redemption value").c_str(),
                PrinterCurrencySymbol(0), card.Value / 100.0);
    ++lines;
  }
  SpoolWrite(job, "\n");
  return lines + 1;
}

int LoyaltyReceiptLineCount(const CTransaction& tran) {
  if (!LoyaltyCardOnSale(tran)) return 0;
  const memberblk_def& card = tran.member;
  int lines = 2;
  CLoyalty5 scheme;
  if (card.SchemeNo > 0 && scheme.Equ(card.SchemeNo)) lines += 1 + static_cast<int>(LoyaltyTextLines().size());
  if (HasMemberDetails(card)) lines += AddressLineCount(card) + 3;
  return lines;
}

}  // namespace brenlo::printing
