// The figures of a receipt: the breakdown of the items by promotion and VAT code, the promotion and
// savings lines, the tender analysis, the voided items, the VAT analysis and the receipt footer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/CustomerLines.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/PrintingHooks.h"
#include "till/printing/Receipt.h"
#include "till/transaction/Promo2.h"

using brenlo::printing::CalcVatIncluded;
using brenlo::printing::ConfigText;
using brenlo::printing::FormatMoneyStr;
using brenlo::printing::FormatMoneyValue;
using brenlo::printing::FormatQuantity;
using brenlo::printing::SettingInt;
using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;
using namespace itemflags;

namespace {

// The promotion number of a line: its own for a promotion line, else by the promotion PLU (all 64 bits).
int PromoNumber(const item5_def& it) {
  if (it.Promotion) return it.Promotion;
  // The upper bound keeps the result within 1 to 99: base + 7 gives 7, while the base itself and
  // base + 100 give 0. Checking the range before the cast also keeps a large PLU from being cut
  // down to a number that looks valid.
  if (it.PluID > brenlo::printing::kPromoPluBase && it.PluID <= brenlo::printing::kPromoPluBase + 99)
    return static_cast<int>(it.PluID - brenlo::printing::kPromoPluBase);
  return 0;
}

bool IsMixMatchDiscountLine(const item5_def& it) { return (it.ItemFlags & kOfferLine) != 0; }

// Adds one line to a promotion table. Zero amounts and numbers outside 1 to 99 are dropped, which
// protects the 100-element arrays and leaves element 0 free for the sum. Two lines of -200 and
// -100 for promotion 5 give values[5] = -300, values[0] = -300 and counts[5] = 2, and raise total
// by 2.
void Count(int32_t* values, int* counts, int& total, int n, int32_t v) {
  if (v == 0 || n < 1 || n > 99) return;
  values[n] += v;
  values[0] += v;
  counts[n] += 1;
  total += 1;
}

// Starts at 1 because Count keeps the same sum in element 0; including it would double the result.
int32_t Sum(const int32_t* values) {
  int32_t s = 0;
  for (int n = 1; n <= 99; ++n) s += values[n];
  return s;
}

// The length is bounded by the field size, so a field filled to its last byte without a terminator
// is still read correctly.
std::string Fixed(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

bool VatCreditsEnabled() {
  auto* enabled = brenlo::printing::PrintingHooksGet().payVatCreditsEnabled;
  return enabled && enabled();
}

}  // namespace

// Must run before the methods that print its figures: PrintVatAndFooter reads the VAT sums,
// PrintPromoSavings the promotion tables. Everything is cleared first, so a second call gives the
// same figures instead of adding to the old ones. receiptTotal is only cleared here, so a value
// set before this call is lost.
void CTransaction::CReceipt::Breakdown() {
  receiptTotal = plainTotal = itemsTotal = mixMatchTotal = 0;
  for (int32_t* t : {promoDiscSub1, promoDiscSub2, promoDiscDiff2, itemDisc, promoItems}) std::fill(t, t + 100, 0);
  for (int* t : {cntDiscSub1, cntDiscSub2, cntDiscDiff2, cntItemDisc, cntPromoItems, promoRate, promoRateState})
    std::fill(t, t + 100, 0);
  std::fill(vatByCode, vatByCode + 6, 0);
  depositVat = vatCredit = 0;
  // Either switch lets the loop collect both figures; PrintVatAndFooter tests each switch again
  // before it prints and deducts the matching one.
  if (DepositVatMode() || VatCreditsEnabled()) {
    for (int p = 0; p < trn->PaymentCount(); ++p) {
      const payment3_def& pay = *trn->GetPayment(p);
      if (pay.pymtype == kDepositPayType && pay.DepositID != 0) {
        deposit_def deposit = DepositEmpty();
        deposit.ID = static_cast<int32_t>(pay.DepositID);
        // The query gets just the ID and supplies the VAT rate of the deposit. A deposit that is
        // not found is logged and adds nothing, so the printed VAT total is not reduced for it.
        if (CDepositControl::Query(deposit))
          depositVat += CalcVatIncluded(pay.Amount, deposit.VatRate);
        else
          LogPrintf("CTransaction::CReceipt::Breakdown could not find Deposit %u", pay.DepositID);
      } else if (pay.pymtype != kDepositPayType && pay.VatCreditBand != -1) {
        // A band of -1 means the payment carries no VAT credit.
        vatCredit += CalcVatIncluded(pay.Amount, trn->GetVatRate(pay.VatCreditBand));
      }
    }
  }
  nDiscSub1 = nDiscSub2 = nDiscDiff2 = nItemDisc = nPromoItems = nMixMatch = 0;

  for (int i = 0; i < trn->ItemCount(); ++i) {
    const item5_def& it = *trn->GetItem(i);
    // Lines skipped here reach none of the sums, the VAT sums included.
    if (IsVoid(it) || DifferKind(it) == kDifferGroupSubtotal) continue;
    const int32_t v = it.Amount;
    itemsTotal += v;
    const int sub = SubtotalKind(it), differ = DifferKind(it);
    const int n = PromoNumber(it);
    if (v != 0 && n >= 1 && n <= 99 && (sub == 1 || sub == 2 || differ == kDifferItemPromo)) {
      CPromo2 promo;
      if (promo.Equ(n)) {
        // promoRate holds 0 until a rate is seen, then the rate shared by the lines, and -1 once
        // two lines differ. Lines at 1000, 1000 and 500 leave it at -1, and no later line changes
        // that.
        if (promoRate[n] == 0) promoRate[n] = it.DiscRate;
        else if (promoRate[n] != -1 && promoRate[n] != it.DiscRate) promoRate[n] = -1;
      }
      // Worked out anew for each line, after the rate above was updated, because state 2 depends
      // on the rates having just been found to differ. PromoLinesText prints "Multi" for state 2.
      if (it.DiscEntry & 1) promoRateState[n] = 1;
      else if (promoRate[n] == -1 && !(promo.Equ(n) && promo.ManualEntry())) promoRateState[n] = 2;
    }
    // Each line ends in one branch, and the order decides which. The subtotal kinds and the item
    // promotion come first, so a line that also has kMixMatch set is counted in its promotion
    // table and not in mixMatchTotal.
    if (sub == 1) {
      Count(promoDiscSub1, cntDiscSub1, nDiscSub1, n, v);
    } else if (sub == 2) {
      Count(promoDiscSub2, cntDiscSub2, nDiscSub2, n, v);
    } else if (differ == kDifferItemPromo) {
      Count(promoDiscDiff2, cntDiscDiff2, nDiscDiff2, n, v);
    } else if (!IsMixMatchDiscountLine(it)) {
      if (it.LineFlags & kMixMatch) {
        mixMatchTotal += v;
        ++nMixMatch;
      } else if (it.Promotion == 0) {
        plainTotal += v;
      } else {
        // Promotion is not 0 here, so it equals n. A number above 99 is dropped by Count and shows
        // in no promotion figure, though its amount is already in itemsTotal.
        Count(itemDisc, cntItemDisc, nItemDisc, it.Promotion, v);
      }
    } else {
      Count(promoItems, cntPromoItems, nPromoItems, n, v);
    }
    // The test guards the six-element array; an amount with a band of 6 or more stays in
    // itemsTotal but in no VAT sum.
    if (it.VATBand < 6) vatByCode[it.VATBand] += v;
  }
}

// Counts goods only: void, subtotal, promotion, offer, mix and match and system lines do not add
// to it. The quantities are summed first and rounded once, so three lines of 0.4 make 1.2 and
// count as 1, where rounding each would give 0.
int CTransaction::CReceipt::CountItems() const {
  double count = 0;
  for (int i = 0; i < trn->ItemCount(); ++i) {
    const item5_def& it = *trn->GetItem(i);
    if (IsVoid(it) || SubtotalKind(it) || DifferKind(it) || it.Promotion || IsMixMatchDiscountLine(it) ||
        it.ProdType == kProdTypeSystem || it.ProdCat == -1 || (it.LineFlags & kMixMatch))
      continue;
    count += it.Quantity;
  }
  return static_cast<int>(std::lround(count));
}

void CTransaction::CReceipt::PromoLinesText(std::string& out, const int32_t* values, const int* counts,
                                            const int* rates) const {
  // A promotion whose record cannot be read gets no line, although its amount stays in the tables
  // and in the savings total.
  for (int n = 1; n <= 99; ++n) {
    if (values[n] == 0) continue;
    CPromo2 promo;
    if (!promo.Equ(n)) continue;
    // The number of lines is shown from 2 upwards; otherwise four blanks hold its place.
    out += counts && counts[n] >= 2 ? Format("%3d ", counts[n]) : std::string(4, ' ');
    const std::string desc = Fixed(promo.m_Rec.Description, sizeof promo.m_Rec.Description);
    // A description of 19 characters or more goes on a line of its own, cut at 25. The 22 blanks
    // after it stand for the count column of 4 and the description column of 18, so the rate and
    // amount fall in the same columns as on a short line.
    out += desc.size() < 19 ? Format("%18.18s", desc.c_str()) : Format("%25.25s\n%22s", desc.c_str(), "");
    // Each branch writes nine characters so that the amounts line up: a rate of 1000 becomes
    // "(10.00%)" with one blank before it. Type 2 gets neither a rate nor a marker, just the
    // blanks.
    if (promo.Type() != 2 && rates && rates[n] != 0 && rates[n] != -1) {
      out += Format("%9s", Format("(%.2f%%)", rates[n] / 100.0).c_str());
    } else if (promo.Type() != 2 && promo.ManualEntry()) {
      out += " (MANUAL)";
    } else if (promo.Type() != 2 && promoRateState[n] == 2) {
      out += " Multi   ";
    } else {
      out += std::string(9, ' ');
    }
    out += Format("%8s\n", FormatMoneyStr(values[n], 1, 0).c_str());
  }
}

void CTransaction::CReceipt::PrintPromoSavings(SpoolJob* job, int mode) {
  const int32_t items = Sum(itemDisc);
  // Amounts flagged kMixMatch are kept outside the five tables, so they are brought in by
  // subtraction: 300 in the tables and a mixMatchTotal of -150 give 450.
  const int32_t total =
      Sum(promoDiscSub1) + Sum(promoDiscSub2) + Sum(promoDiscDiff2) + Sum(itemDisc) + Sum(promoItems) - mixMatchTotal;
  // Mode 1 prints the item savings and mode 2 the overall savings; any other mode, or a sum below
  // 1, prints nothing.
  if (mode == 1 && items >= 1)
    SpoolPrintf(job, "    Item Promotional Savings    %s\n\n", FormatMoneyStr(items, 1, 0).c_str());
  if (mode == 2 && total >= 1)
    SpoolPrintf(job, "    Total Promotional Savings   %s\n\n", FormatMoneyStr(total, 1, 0).c_str());
}

void CTransaction::CReceipt::PrintTenderAnalysis(SpoolJob* job) {
  SpoolWrite(job, " TENDER ANALYSIS\n");
  SpoolAttr(job, "notbold");
  SpoolAttr(job, "bold");
  int32_t gratuity = 0, cashback = 0, surplus = 0;
  for (int i = 0; i < trn->PaymentCount(); ++i) {
    const payment3_def& p = *trn->GetPayment(i);
    CPayMeth meth;
    std::string name = meth.Equ(p.PayMeth + 1) ? std::string(meth.GetName(0)) : Format("PAY%d", p.PayMeth + 1);
    // Gratuity, cashback and surplus are gathered over the payments and printed once below them,
    // while change is printed under the payment it belongs to.
    gratuity += p.Gratuity;
    cashback += p.Cashback;
    surplus += p.Surplus;
    if (!p.ForexUsed) {
      SpoolPrintf(job, "%4s%-27.27s %s\n", "", name.c_str(), FormatMoneyStr(p.Tender, 1, 0).c_str());
    } else if (g_AltCurrencyEnable && p.ForexNo == g_AltForexNo) {
      // The leading blank is there to be overwritten: " 12.50" has its first other character at
      // index 1, so the currency symbol goes to index 0, directly before the figure.
      std::string amount = Format(" %.*f", p.ForexDecimal, p.ForexTndr);
      const size_t digit = amount.find_first_not_of(' ');
      if (digit != std::string::npos && digit > 0) amount[digit - 1] = brenlo::printing::PrinterCurrencySymbol(1);
      SpoolPrintf(job, "%4s%-27.27s %7s\n", "", name.c_str(), amount.c_str());
    } else {
      const std::string symbol = FixedGet(p.ForexSymbol);
      SpoolPrintf(job, " Rate : %f %s\n", p.ForexToPound, symbol.c_str());
      SpoolPrintf(job, "%5s%-5.5s (Currency) %7.*f %s\n", "", name.c_str(), p.ForexDecimal, p.ForexTndr, symbol.c_str());
    }
    // Change given in foreign currency takes precedence; the Change amount is then not printed for
    // this payment.
    if (p.ForexChangeUsed) {
      SpoolPrintf(job, "%23sCHANGE   %.*f %s\n", "", p.ForexChangeDecimal, p.ForexChange,
                  FixedGet(p.ForexChangeSymbol).c_str());
    } else if (p.Change != 0) {
      SpoolPrintf(job, "%23s%-9s%s\n", "", "CHANGE", FormatMoneyStr(p.Change, 1, 0).c_str());
    }
  }
  if (gratuity) SpoolPrintf(job, "%31s %s\n", ConfigText("GratuityText", "GRATUITY").c_str(), FormatMoneyStr(gratuity, 1, 0).c_str());
  if (cashback) SpoolPrintf(job, "%23sCASHBACK %s\n", "", FormatMoneyStr(cashback, 1, 0).c_str());
  if (surplus) SpoolPrintf(job, "%23sSURPLUS  %s\n", "", FormatMoneyStr(surplus, 1, 0).c_str());
  SpoolAttr(job, "notbold");
}

// Lists void lines that have an amount. The heading is written at the first such line and the
// closing rule only when there was one, so a sale without them prints nothing.
void CTransaction::CReceipt::PrintVoidedItems(SpoolJob* job) {
  bool any = false;
  for (int i = 0; i < trn->ItemCount(); ++i) {
    const item5_def& it = *trn->GetItem(i);
    if (!IsVoid(it) || it.Amount == 0) continue;
    if (!any) {
      SpoolAttr(job, "bold");
      SpoolWrite(job, "  -- voided items --\n");
      SpoolAttr(job, "notbold");
      any = true;
    }
    std::string text = ItemName(it);
    std::string ownLine;
    if (it.FreeText) {
      const char* free = trn->GetFreeText(it.FreeText);
      // Free text normally takes the place of the description. With kShowDescriptionWithFreetext
      // the description stays, and the free text can follow on a line below; the setting decides
      // that, and the item's own flag supplies the default.
      if (free && !(it.PluFlags & kShowDescriptionWithFreetext)) text = free;
      else if (free && SettingInt("RCTBILL_DESCWITHFREETEXT", (it.PromoFlags & kFreeTextOwnLine) ? 1 : 0)) ownLine = free;
    }
    // Promotion lines that are subtotals or have a differ kind keep the text from ItemName; the
    // others take the promotion's description and print bold.
    const bool promo = it.Promotion != 0 && DifferKind(it) == 0 && SubtotalKind(it) == 0;
    if (promo) {
      CPromo2 p;
      if (p.Equ(it.Promotion)) text = Fixed(p.m_Rec.Description, sizeof p.m_Rec.Description);
      SpoolAttr(job, "bold");
    }
    // A line without a quantity gets four blanks, so the description still starts in its column.
    // The length of this text is also the indent handed to PrintDescription and used for the free
    // text line.
    const std::string qty = it.ProdType != 31 && it.Quantity > 0.001 ? FormatQuantity(it.Quantity) : Format("%4s", "");
    SpoolWrite(job, qty);
    PrintDescription(job, text, static_cast<int>(qty.size()), (it.LineFlags & kRefund) != 0);
    if (it.ProdType == 31) {
      SpoolWrite(job, "\n");
    } else {
      SpoolPrintf(job, "%s\n", FormatMoneyStr(it.Amount, 0, 0).c_str());
      std::string reason;
      if ((it.LineFlags & kRefund) && SettingInt("RECEIPT_REFUNDREASON", 0) &&
          trn->GetReason(3, i, nullptr, &reason) && !reason.empty())
        SpoolPrintf(job, "%4sRefund: %.*s\n", "", std::max(0, width - 13), reason.c_str());
    }
    if (!ownLine.empty()) SpoolPrintf(job, "%*s%s\n", static_cast<int>(qty.size()), "", ownLine.c_str());
    if (promo || (it.LineFlags & kMixMatch)) SpoolAttr(job, "notbold");
  }
  if (any) SpoolPrintf(job, "  %s\n", std::string(37, '-').c_str());
}

void CTransaction::CReceipt::PrintVatAndFooter(SpoolJob* job, int w) {
  const trnhead_def& h = trn->head;
  // Decided by the first payment alone: without payments, or with a first payment of type 4 or 5,
  // the VAT lines and the VAT number are replaced or left out.
  bool vatReceipt = trn->PaymentCount() > 0;
  if (vatReceipt) {
    const int type = trn->GetPayment(0)->pymtype;
    vatReceipt = type != 4 && type != 5;
  }
  int vatRct = 0;
  if (tillFound) tillCfg.GetField("VatRct", vatRct);
  std::string vatText;
  VatText(vatText);
  // Bit 0 of VatRct turns the VAT section on. A value of exactly 3 also lists the bands with a
  // rate of 0.
  if (vatRct & 1) {
    if (!vatReceipt) {
      SpoolPrintf(job, "%s\n\n", ConfigText("VATNotaVATReceipt", "*** This is NOT a VAT receipt ***").c_str());
    } else {
      const bool oldForm = SettingInt("PRINTOLDVAT", 0) != 0;
      double total = 0;
      for (int code = 0; code < 6; ++code) {
        if (vatByCode[code] == 0) continue;
        const double rate = trn->GetVatRate(code);
        if (rate == 0 && vatRct != 3) continue;
        const double vat = CalcVatIncluded(vatByCode[code], rate);
        total += vat;
        if (oldForm) {
          SpoolPrintf(job, " %3.3s %c  %5.2f%% on %s   %s\n", vatText.c_str(), 'A' + code, rate,
                      FormatMoneyStr(vatByCode[code], 1, 0).c_str(), FormatMoneyValue(vat, 1).c_str());
        } else {
          // The label can be set per band: code 0 looks up "VatAText" and falls back to "A", code
          // 1 looks up "VatBText" and falls back to "B".
          const std::string label = ConfigText(Format("Vat%cText", 'A' + code).c_str(), Format("%c", 'A' + code).c_str());
          SpoolPrintf(job, "%3.3s %-11.11s%5.2f%% on%s %s\n", vatText.c_str(), label.c_str(), rate,
                      FormatMoneyStr(vatByCode[code], 1, 0).c_str(), FormatMoneyValue(vat, 1).c_str());
        }
      }
      // The VAT already accounted for by a deposit or a VAT credit is not owed again.
      if (DepositVatMode() && depositVat > 0) {
        SpoolPrintf(job, "%-31.31s %s\n", ConfigText("VAT_Deposit", "VAT_Deposit").c_str(),
                    FormatMoneyValue(-depositVat, 1).c_str());
        total -= depositVat;
      }
      if (VatCreditsEnabled() && vatCredit > 0) {
        SpoolPrintf(job, "%-31.31s %s\n", ConfigText("VAT Credit", "VAT Credit").c_str(),
                    FormatMoneyValue(-vatCredit, 1).c_str());
        total -= vatCredit;
      }
      if (oldForm) SpoolPrintf(job, " %3.3s                TOTAL   %s\n\n", vatText.c_str(), FormatMoneyValue(total, 1).c_str());
      else SpoolPrintf(job, "%29s   %s\n\n", Format("%3.3s TOTAL", vatText.c_str()).c_str(), FormatMoneyValue(total, 1).c_str());
    }
  }
  if (!afterVatText.empty()) {
    SpoolWrite(job, afterVatText);
    // Cleared after printing so that a second call on this renderer does not repeat the text.
    afterVatText.clear();
  }
  if (trn->PaymentCount() > 0 && trn->GetPayment(0)->pymtype == payflags::kTypeRoom) PrintHotelVat(job, vatByCode);
  std::string vatNumber;
  CfgSysGetString("Vatr", vatNumber);
  vatNumber = brenlo::text::TrimRight(vatNumber);
  if (!vatNumber.empty() && vatReceipt && (vatRct & 1)) {
    const std::string line = Format("%3.3s NO. %s", vatText.c_str(), vatNumber.c_str());
    // Centres by right-aligning in a field of half the sum of both widths: 20 characters at a
    // width of 40 get a field of 30, so 10 blanks come first.
    SpoolPrintf(job, "%*s\n", static_cast<int>(w + line.size()) / 2, line.c_str());
  }
  int customerAtFoot = 0;
  if (tillFound) tillCfg.GetField("ReceiptCustInfoPos", customerAtFoot);
  // Position 1 prints the customer here and 0 in PrintHeader, so the lines appear once; with
  // another value neither place prints them.
  if (brenlo::printing::ReceiptShowsCustomer() && customerAtFoot == 1) {
    SpoolWrite(job, "\n");
    brenlo::printing::PrintCustomerLines(job, *trn);
  }
  if (tillFound) {
    const int lines = tillCfg.IsExtendedRctMess() ? 6 : 3;
    bool any = false;
    // One message with text is enough to print the whole set, so empty messages become blank lines
    // and keep the spacing.
    for (int i = 0; i < lines; ++i) any = any || tillCfg.GetRctMess(i)[0] != 0;
    if (any) {
      int align = 1;
      tillCfg.GetField("RctFooterAlign", align);
      SpoolAttr(job, "tall");
      SpoolWrite(job, "\n");
      for (int i = 0; i < lines; ++i) {
        const std::string m = brenlo::text::TrimRight(tillCfg.GetRctMess(i));
        // Any alignment other than 1 makes the field as long as the text, which leaves the line at
        // the left edge.
        const int field = align == 1 ? static_cast<int>(w + m.size()) / 2 : static_cast<int>(m.size());
        SpoolPrintf(job, "%*s\n", field, m.c_str());
      }
      SpoolAttr(job, "nottall");
    }
  }
  if (!trn->WifiCode().empty()) {
    const std::string& code = trn->WifiCode();
    SpoolAttr(job, "wide");
    // Wide print fits half as many characters, so the code is centred in w / 2: 8 characters at a
    // width of 40 get a field of 14, which puts 6 blanks in front.
    SpoolPrintf(job, "%*s\n", static_cast<int>(code.size() + w / 2) / 2, code.c_str());
    SpoolAttr(job, "notwide");
  }
  int sign = 0;
  if (tillFound) tillCfg.GetField("RctSign", sign);
  if (h.CustomerID && sign) SpoolWrite(job, "\nSignature:\n\n   ................................\n");
  // A receipt with a positive total still counts as a refund when it has one refund line with a
  // negative amount that is not void.
  bool refund = receiptTotal < 0;
  for (int i = 0; !refund && i < trn->ItemCount(); ++i) {
    const item5_def& it = *trn->GetItem(i);
    refund = !IsVoid(it) && it.Amount < 0 && (it.LineFlags & kRefund);
  }
  if (refund && SettingInt("RCTREFUNDFOOTER", 0)) {
    // Pads a label with dots to n characters, so "Name:" gets 35 dots for 40. The subtraction is
    // unsigned, so n must not be smaller than the label length.
    auto dots = [](const char* label, size_t n) { return std::string(label) + std::string(n - std::strlen(label), '.'); };
    SpoolWrite(job, "\n" + dots("Name:", 40) + "\n\n" + dots("Address1:", 40) + "\n\n" + dots("Address2:", 40) + "\n\n" +
                        dots("Tel:", 20) + dots("Postcode:", 20) + "\n\n" + dots("Signature:", 40) + "\n\n");
  }
  // PrintShopHeader sets hdrAtBottom when the head is printed, so the head must come before the
  // footer.
  if (hdrAtBottom) {
    SpoolWrite(job, "\n");
    PrintShopHeader(job, 1);
  }
}
