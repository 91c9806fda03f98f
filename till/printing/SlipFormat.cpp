/*
 * Turns amounts, quantities and table data into column text for slip jobs and prints the body of a
 * receipt. Several helpers change their output with the global print width, so that width must be
 * set before they are called. The body is one pass over a shared state: items, optional totals,
 * promotions, loyalty, tenders, VAT and footer. The item pass gathers the subtotal and VAT sums
 * that the later sections print, so it has to come first. Sections count their lines in that
 * state, and the count reaches the transaction's sheet once, at the end.
 */
#include "till/printing/SlipFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/printing/LoyaltyReceipt.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/Receipt.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace brenlo::printing {

int g_PrintWidth = 40;
int g_HeaderAtBottom = 0;
int32_t g_GroupTotals[3] = {};

namespace {

// Read anew at each call, so the same helper gives other columns once g_PrintWidth changes: 34 is
// narrow, 40 is not.
bool Narrow() { return g_PrintWidth < 38; }

// The symbol takes the place of the last space before the number (a text without one gets it in front).
std::string WithSymbol(const std::string& number, char symbol) {
  // The added space guarantees a place for the symbol even when the number fills its 6 columns:
  // with $ as symbol, "  5.00" becomes "  $5.00" and "123.45" becomes "$123.45". A minus sign
  // stays behind the symbol.
  std::string text = " " + number;
  text[text.find_first_not_of(' ') - 1] = symbol;
  return text;
}

// The group name of the totals lines.
const char* GroupName(int group) {
  static const char* const kNames[3] = {"FOOD", "DRINK", "OTHER"};
  return kNames[std::clamp(group, 1, 3) - 1];
}

// The sheet's count is a single byte, so the sum is held at 255 instead of wrapping: 250 plus 10
// gives 255, not 4.
void AddLines(CTransaction& tran, int n) {
  tran.head.SlipLineCount = static_cast<uint8_t>(std::clamp(tran.head.SlipLineCount + n, 0, 255));
}

}  // namespace

std::string MoneyPad(int32_t pence) { return Format("%6.2f", pence / 100.0); }

std::string MoneyText2(int32_t pence) {
  double rate = 1.0;
  CForex forex;
  if (g_AltForexNo > 0 && forex.Equ(g_AltForexNo)) rate = forex.m_Rec.toPound;
  // Halves go up, below zero too: 2.5 becomes 3 and -2.5 becomes -2. Without a second currency or
  // its row the rate is still 1, so the pence stay as they are.
  const double converted = std::floor(pence * rate + 0.5);
  return WithSymbol(Format("%6.2f", converted / 100.0), PrinterCurrencySymbol(1));
}

std::string ForexMoneyText(int currency, int32_t pence) {
  CForex forex;
  if (currency <= 0 || !forex.Equ(currency)) return {};
  // The record field has a fixed size and may be full without a closing zero, so the length is
  // bounded by the field.
  const std::string symbol(forex.m_Rec.Symbol, strnlen(forex.m_Rec.Symbol, sizeof forex.m_Rec.Symbol));
  const int decimals = std::clamp<int>(forex.m_Rec.DP, 0, 6);
  return symbol + Format("%.*f", decimals, pence / 100.0 * forex.m_Rec.toPound);
}

std::string QtyText(double qty) {
  if (Narrow()) return Format("%3.7g  ", qty);
  const double whole = std::round(qty);
  // Item quantities come through float, so a nearly whole one counts as whole: 2.00004 prints as
  // 2, right-aligned in 3 places and filled up to 8.
  if (std::fabs(qty - whole) < 0.0001) {
    std::string text = Format("%3ld", static_cast<long>(whole));
    if (text.size() < 8) text.resize(8, ' ');
    return text;
  }
  const std::string plain = Format("%.7g", qty);
  const size_t point = plain.find('.');
  // Seven significant digits can round the decimals away: 1234.00012 becomes "1234", which is then
  // filled up to the same 8 columns.
  if (point == std::string::npos) {
    if (plain.size() < 4) return Format("%3.7g     ", qty);
    std::string text = plain;
    if (text.size() < 7) text.resize(7, ' ');
    return text + " ";
  }
  // For 1.5 the point is at index 1, so 2 blanks go in front, 2 stand in for the missing decimals
  // and a last one makes 8 characters. More than 3 digits before the point, or more than 3 after
  // it, widen the column.
  std::string text(point < 3 ? 3 - point : 0, ' ');
  text += plain;
  const size_t fraction = plain.size() - point - 1;
  if (fraction < 3) text.append(3 - fraction, ' ');
  return text + " ";
}

// On a narrow printer a rule of 33 comes out as 30 and 2 spaces as none. The floor at 0 matters
// because a negative count would turn into a huge size_t.
std::string FillText(char c, int n) { return std::string(static_cast<size_t>(std::max(0, Narrow() ? n - 3 : n)), c); }

std::string SpacesText(int n) { return FillText(' ', n); }

std::string TranNoReceiptText(uint32_t trnNo) {
  return SettingInt("TRANNO_RCT", 1) ? CTransaction::FormatTrnNo(trnNo) : std::string();
}

std::string TranNoBillText(uint32_t trnNo) {
  return SettingInt("TRANNO_BILL", 1) ? CTransaction::FormatTrnNo(trnNo) : std::string();
}

int ReversalText(SpoolJob* job) { return PrintReverseText(job); }

int ReplaceAll(std::string& text, const std::string& pattern, const std::string& value) {
  if (pattern.empty()) return 0;
  int count = 0;
  // The search goes on behind the inserted value, so a value that contains the pattern is not
  // replaced again and the loop ends: "a" to "aa" in "aba" gives "aabaa", count 2.
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + value.size())) {
    text.replace(at, pattern.size(), value);
    ++count;
  }
  return count;
}

int HotelVatLines(CTransaction& tran, const int32_t gross[6], SpoolJob* job) {
  return CTransaction::CReceipt(tran).PrintHotelVat(job, gross);
}

void ReceiptHeaderLines(CTransaction& tran, bool bottom, SpoolJob* job) {
  CTransaction::CReceipt receipt(tran);
  receipt.PrintShopHeader(job, bottom ? 1 : 0);
  // ReceiptBody looks at this global at its end, so the header call made before the body decides
  // whether the bottom header prints.
  g_HeaderAtBottom = receipt.hdrAtBottom;
}

std::string TableText(const CTransaction& tran) {
  std::string text = Format("%d", static_cast<int>(tran.head.TblNo));
  if (tran.head.Split) text += Format("/%d", tran.head.Split);
  return Format("%-6s", text.c_str());
}

void GroupTotalsClear() { std::fill(std::begin(g_GroupTotals), std::end(g_GroupTotals), 0); }

int GroupTotalsPrint(CTransaction& tran, SpoolJob* job) {
  bool any = false;
  for (int g = 1; g <= 3; ++g) {
    if (g_GroupTotals[g - 1] == 0) continue;
    SpoolPrintf(job, "%sTOTAL %-7s %s\n", SpacesText(10).c_str(), GroupName(g), MoneyText(g_GroupTotals[g - 1]).c_str());
    any = true;
  }
  // The same 4 lines are counted however many groups printed. The totals themselves stay standing
  // until GroupTotalsClear.
  AddLines(tran, 4);
  return any ? 1 : 0;
}

int SplitLine(CTransaction& tran, int index, SpoolJob* job) { return tran.PrintSplitText(index, job); }

void ClearAggregateMarks(CTransaction& tran) {
  for (int i = 0; i < tran.ItemCount(); ++i) tran.GetItem(i)->LineFlags &= static_cast<uint16_t>(~kAggregatedMark);
}

namespace {

// Working state of one receipt body, handed by reference from section to section. Amounts are in
// pence; vat holds gross sums per VAT band, and promoTotal is a signed part of subtotal, not an
// addition to it. ReceiptBody fills tran and job by position, so they must stay the first two
// members.
struct BodyState {
  CTransaction& tran;
  SpoolJob* job;
  int lines = 0;
  int32_t subtotal = 0;
  int32_t promoTotal = 0;
  int32_t vat[6] = {};
  int multiLine = 0;
  int unitPriceMode = 0;
};

std::string Description(const item5_def& it) {
  CProduct product;
  if (!product.Equ(it.PluID)) return "???";
  return product.GetDescription();
}

// One item line; the value and quantity are those it prints with (aggregated drinks add up).
void ItemLine(BodyState& s, int index, float qty, int32_t value, bool plainOrder) {
  const item5_def& it = *s.tran.GetItem(index);
  // A promotion line carries the promotion's name, and its value goes into promoTotal as well as
  // into the subtotal below. DiscRate is in hundredths of a percent: 1250 prints as 12.50%.
  if (it.Promotion) {
    SpoolAttr(s.job, "bold");
    CPromo2 promo;
    std::string name;
    if (promo.Equ(it.Promotion))
      name = brenlo::text::TrimRight(std::string(promo.m_Rec.Description, strnlen(promo.m_Rec.Description, sizeof promo.m_Rec.Description)));
    if (it.DiscRate)
      SpoolPrintf(s.job, "%s%-16s %s (%.2f%%)\n", QtyText(qty).c_str(), name.c_str(), MoneyPad(value).c_str(), it.DiscRate / 100.0);
    else
      SpoolPrintf(s.job, "%s%-16s %s\n", QtyText(qty).c_str(), name.c_str(), MoneyPad(value).c_str());
    SpoolAttr(s.job, "notbold");
    s.promoTotal += value;
  } else {
    const bool bold = (it.LineFlags & itemflags::kMixMatch) != 0;
    if (bold) SpoolAttr(s.job, "bold");
    // Mode 2 gives every line of more than one a unit price, mode 1 only those priced by hand. The
    // quantity then moves to a line of its own, and 8 blanks take its place before the
    // description.
    const bool unitLine = plainOrder && qty > 1.01 &&
                          (s.unitPriceMode == 2 || (s.unitPriceMode == 1 && (it.ItemFlags & itemflags::kPriceByHand)));
    if (unitLine) {
      SpoolPrintf(s.job, "%s @ %s\n", QtyText(qty).c_str(), MoneyPad(it.Price).c_str());
      SpoolPrintf(s.job, "%8s", "");
      ++s.lines;
    } else {
      SpoolWrite(s.job, QtyText(qty));
    }
    const std::string text = Description(it);
    // What is left after 8 columns each for quantity and amount: 18 at width 34, 24 at width 40.
    const int space = std::max(1, g_PrintWidth - 8 - 8);
    SpoolPrintf(s.job, "%-*.*s", space, space, text.c_str());
    // The rest of a long description goes on below, indented by 8: 50 characters at 24 a line need
    // 2 more lines, and the amount follows the last piece.
    if (s.multiLine)
      for (size_t at = static_cast<size_t>(space); at < text.size(); at += static_cast<size_t>(space)) {
        SpoolPrintf(s.job, "\n%8s%-*.*s", "", space, space, text.c_str() + at);
        ++s.lines;
      }
    SpoolPrintf(s.job, " %s%s\n", MoneyPad(value).c_str(), (it.LineFlags & itemflags::kRefund) ? " (REF)" : "");
    if (plainOrder && SplitLine(s.tran, index, s.job)) ++s.lines;
    if (bold) SpoolAttr(s.job, "notbold");
  }
  ++s.lines;
  s.subtotal += value;
  s.vat[std::clamp<int>(it.VATBand, 0, 5)] += value;
}

// Decides which lines stay off the receipt. ItemLines passes over them entirely, so they add
// nothing to the subtotal either.
bool Skipped(const item5_def& it, bool plainOrder) {
  if (IsVoid(it) || SubtotalKind(it) != 0 || (it.ItemFlags & itemflags::kOfferLine) || (it.PluFlags & itemflags::kNotDiscountable))
    return true;
  // In sale order an unpriced line with a DifferKind is kept, or the group subtotal lines could
  // not reach ItemLines.
  if (it.Price == 0 && (it.ItemFlags & itemflags::kNoPrice) && !(plainOrder && DifferKind(it) != 0)) return true;
  CProduct product;
  return !product.Equ(it.PluID);
}

void ItemLines(BodyState& s, int consolidate, int itemLines) {
  CTransaction& t = s.tran;
  if (consolidate == 1 || consolidate == 3) {
    // The marks sit in the transaction's items and outlast a print; left over from an earlier
    // receipt they would hide those drinks here.
    if (t.head.StateFlags2 & trnflags::kReceipted) ClearAggregateMarks(t);
    for (int c = 0; c <= 98; ++c) {
      int group = CategoryValue(c);
      if (!t.GetPrintGroup(c) || group == 0) continue;
      if (group > 3 || group < 0) group = 3;
      bool headed = false;
      for (int i = 0; i < t.ItemCount(); ++i) {
        item5_def& it = *t.GetItem(i);
        if (it.ProdCat != c || Skipped(it, false) || (it.LineFlags & kAggregatedMark)) continue;
        // The heading waits for the first item that passes the tests, so a category without one
        // prints nothing.
        if (!headed) {
          SpoolAttr(s.job, "bold");
          SpoolPrintf(s.job, "\n === %s ===\n", CategoryText(c));
          SpoolAttr(s.job, "notbold");
          s.lines += 2;
          headed = true;
        }
        float qty = it.Quantity;
        int32_t value = it.Amount;
        // The inner loop starts at i itself, hence the restart from 0: lines of 2 for 700 and 1
        // for 350 print once as 3 for 1050. The marks make the outer loop pass over the merged
        // lines; refunds stay separate.
        if (group == 2 && !(it.LineFlags & itemflags::kRefund)) {
          // Each drink once: the same product at the same promotion adds up.
          qty = 0;
          value = 0;
          for (int j = i; j < t.ItemCount(); ++j) {
            item5_def& other = *t.GetItem(j);
            if (other.PluID != it.PluID || other.Promotion != it.Promotion || IsVoid(other) ||
                (other.LineFlags & (itemflags::kRefund | kAggregatedMark)) || (other.PluFlags & itemflags::kNotDiscountable))
              continue;
            qty += other.Quantity;
            value += other.Amount;
            other.LineFlags |= kAggregatedMark;
          }
        }
        if (itemLines) ItemLine(s, i, qty, value, false);
        else s.subtotal += value;
      }
    }
    return;
  }
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (Skipped(it, true)) continue;
    // A group subtotal only repeats the sum of items already counted, so it leaves s.subtotal
    // alone.
    if (DifferKind(it) == itemflags::kDifferGroupSubtotal) {
      SpoolAttr(s.job, "bold");
      CProduct product;
      const std::string text = product.Equ(it.PluID) ? product.GetDescription() : std::string();
      SpoolPrintf(s.job, "        %16.16s %14s\n", text.c_str(), MoneyPad(t.SumItemValues(i)).c_str());
      SpoolAttr(s.job, "notbold");
      ++s.lines;
      continue;
    }
    if (itemLines) ItemLine(s, i, it.Quantity, it.Amount, true);
    else s.subtotal += it.Amount;
  }
}

void TenderAnalysis(BodyState& s) {
  CTransaction& t = s.tran;
  SpoolWrite(s.job, " TENDER ANALYSIS\n");
  SpoolAttr(s.job, "notbold");
  s.lines += 3;
  int32_t gratuity = 0, cashback = 0, surplus = 0;
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    CPayMeth method;
    // Payments number their methods from 0, the table rows from 1: PayMeth 0 reads row 1, or
    // prints "Method 1" when there is none.
    std::string name = method.Equ(p.PayMeth + 1) ? std::string(method.m_Rec.Name, strnlen(method.m_Rec.Name, sizeof method.m_Rec.Name))
                                                  : Format("Method %d", p.PayMeth + 1);
    // Rate, symbol and decimals come from the payment itself, not from the currency table.
    if (p.ForexUsed && p.ForexNo > 0) {
      const std::string code = FixedGet(p.ForexSymbol);
      SpoolPrintf(s.job, " Rate : %f %s\n", p.ForexToPound, code.c_str());
      SpoolPrintf(s.job, "%s%-5.5s (Currency) %.*f %s\n", SpacesText(5).c_str(), name.c_str(), std::clamp<int>(p.ForexDecimal, 0, 6),
                  p.ForexTndr, code.c_str());
      s.lines += 2;
    } else {
      SpoolPrintf(s.job, "%s%-19.19s %s\n", SpacesText(4).c_str(), name.c_str(), MoneyText(p.Tender ? p.Tender : p.Amount).c_str());
      ++s.lines;
    }
    // Foreign change takes precedence, so a payment prints at most one change line.
    if (p.ForexChangeUsed && p.ForexChangeNo > 0) {
      SpoolAttr(s.job, "bold");
      SpoolPrintf(s.job, "%sCHANGE   %.*f %s\n", SpacesText(15).c_str(), std::clamp<int>(p.ForexChangeDecimal, 0, 6), p.ForexChange,
                  FixedGet(p.ForexChangeSymbol).c_str());
      ++s.lines;
    } else if (p.Change) {
      SpoolAttr(s.job, "bold");
      SpoolPrintf(s.job, "%sCHANGE   %s\n", SpacesText(15).c_str(), MoneyText(p.Change).c_str());
      ++s.lines;
    }
    SpoolAttr(s.job, "notbold");
    gratuity += p.Gratuity;
    cashback += p.Cashback;
    surplus += p.Surplus;
  }
  const struct {
    const char* label;
    int32_t value;
  } extras[] = {{"GRATUITY", gratuity}, {"CASHBACK", cashback}, {"SURPLUS ", surplus}};
  for (const auto& e : extras)
    if (e.value) {
      SpoolPrintf(s.job, "%s%s %s\n", SpacesText(15).c_str(), e.label, MoneyText(e.value).c_str());
      ++s.lines;
    }
  SpoolWrite(s.job, "\n");
}

// "%6.2f" whose last leading space takes the home symbol (none when the number fills the columns).
std::string VatAmount(double value) {
  std::string text = Format("%6.2f", value);
  // A leading blank proves there is a place before the number, so the index cannot fall below 0.
  if (text[0] == ' ') text[text.find_first_not_of(' ') - 1] = PrinterCurrencySymbol(0);
  return text;
}

void VatAnalysis(BodyState& s, CCfgTill& till) {
  CTransaction& t = s.tran;
  int vatReceipt = 1;
  till.GetField("VatRct", vatReceipt);
  if (!vatReceipt) return;
  const payment3_def* first = t.PaymentCount() ? t.GetPayment(0) : nullptr;
  std::string vatText;
  VatText(vatText);
  // The first payment alone decides: with type 4 or 5, or with no payment, the notice replaces the
  // analysis.
  if (first && first->pymtype != 4 && first->pymtype != 5) {
    double total = 0;
    for (int r = 0; r < 6; ++r) {
      if (s.vat[r] == 0) continue;
      const double vat = t.VatRounded(r, s.vat[r]);
      // Adds up the same per-rate figures that are printed, so the total agrees with the lines
      // above it.
      total += vat;
      SpoolPrintf(s.job, " %3.3s %c  %5.2f%% on %s   %s\n", vatText.c_str(), 'A' + r, t.GetVatRate(r), MoneyText(s.vat[r]).c_str(),
                  VatAmount(vat).c_str());
      ++s.lines;
    }
    SpoolPrintf(s.job, " %3.3s                TOTAL   %s\n\n", vatText.c_str(), VatAmount(total).c_str());
  } else {
    SpoolPrintf(s.job, "%s\n\n", ConfigText("VATNotaVATReceipt", "THIS IS NOT A VAT RECEIPT").c_str());
  }
}

void Footer(BodyState& s, CCfgTill& till) {
  s.lines += 7;
  const int count = till.IsExtendedRctMess() ? 6 : 3;
  bool any = false;
  for (int i = 0; i < count; ++i) any = any || till.GetRctMess(i)[0] != 0;
  if (!any) return;
  int align = 0;
  till.GetField("RctFooterAlign", align);
  SpoolAttr(s.job, "tall");
  SpoolWrite(s.job, "\n");
  for (int i = 0; i < count; ++i) {
    const std::string m = brenlo::text::TrimRight(till.GetRctMess(i));
    const int len = static_cast<int>(m.size());
    // Right-aligning in half of width plus length centres the text: 20 characters at width 34 get
    // a field of 27, so 7 blanks in front.
    SpoolPrintf(s.job, "%*s\n", align == 1 ? (g_PrintWidth + len) / 2 : len, m.c_str());
  }
  s.lines += count + 1;
  SpoolAttr(s.job, "nottall");
}

}  // namespace

void ReceiptBody(CTransaction& tran, SpoolJob* job, int width, bool withTotals) {
  // Has to run before ItemLines, which asks GetPrintGroup for each category.
  tran.BuildPrintGroups();
  g_PrintWidth = width;
  CCfgTill till;
  const bool tillFound = till.Equ(g_TillNo) != 0;
  BodyState s{tran, job};
  if (tillFound) till.GetField("RctUnitPrice", s.unitPriceMode);
  if (s.unitPriceMode < 0 || s.unitPriceMode > 2) s.unitPriceMode = 0;
  CfgSysGetInt("MultiLineDesc", &s.multiLine);
  int consolidate = 0, itemLines = 1;
  if (tillFound) {
    till.GetField("ConsolPrt", consolidate);
    till.GetField("ItmRct", itemLines);
  }
  ItemLines(s, consolidate, itemLines);
  if (withTotals) {
    SpoolPrintf(job, "  %s\n", FillText('-', 33).c_str());
    SpoolAttr(job, "bold");
    SpoolPrintf(job, "%sTOTAL DUE%7s%s\n", SpacesText(8).c_str(), "", MoneyText(s.subtotal).c_str());
    if (g_AltCurrencyEnable && g_AltForexNo > 0) {
      CForex forex;
      const std::string name = forex.Equ(g_AltForexNo) ? std::string(forex.m_Rec.Description, strnlen(forex.m_Rec.Description, sizeof forex.m_Rec.Description)) : "";
      SpoolPrintf(job, "%17s%14s\n", name.c_str(), MoneyText2(s.subtotal).c_str());
      ++s.lines;
    }
    SpoolAttr(job, "notbold");
    SpoolPrintf(job, "  %s\n\n", FillText('-', 33).c_str());
    s.lines += 3;
  }
  // Bold stays on through the promotion and loyalty lines and the tender heading; TenderAnalysis
  // switches it off.
  SpoolAttr(job, "bold");
  if (s.promoTotal > 0) SpoolPrintf(job, "   Total surcharge%s%s\n", SpacesText(8).c_str(), MoneyText(s.promoTotal).c_str());
  if (s.promoTotal < 0) SpoolPrintf(job, "   Promotional savings%s%s\n", SpacesText(5).c_str(), MoneyText(-s.promoTotal).c_str());
  if (s.promoTotal) SpoolPrintf(job, "   %s\n\n", FillText('-', 34).c_str());
  if (LoyaltyCardOnSale(tran)) s.lines += LoyaltyCardLines(tran, s.subtotal, job) + LoyaltyMemberLines(tran, job);
  TenderAnalysis(s);
  if (tillFound) {
    VatAnalysis(s, till);
    Footer(s, till);
  }
  if (g_HeaderAtBottom) {
    SpoolWrite(job, "\n");
    ReceiptHeaderLines(tran, true, job);
  }
  AddLines(tran, s.lines);
}

}  // namespace brenlo::printing
