/*
 * Turns a customer-display event into two lines of text, reading the current transaction at the
 * moment of the call, so the item or payment must already be in it. BBComposeEvent hands the event
 * to the plain or the canteen composer, which share the lookups of items, promotions, totals and
 * the second currency. The plain one builds both lines afresh; the canteen one replaces 20-column
 * halves through BBSetHalfLine, so its caller must pass the same BBLines from event to event. The
 * format widths count bytes, which equal columns only while the text is single-byte.
 */
#include "till/windows/BBText.h"

#include <cmath>
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace brenlo::windows {

namespace {

int BBTextIni(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

// strnlen stops at N, so a field that fills its array without a terminator is still read only to
// its end.
template <size_t N>
std::string BBField(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }

// Line 1 of a logon; false when nothing is shown.
bool BBLogonLine(int server, std::string& line) {
  const int mode = BBTextIni("LOGGEDONNODISPLAY", 0);
  if (mode == 1) return false;
  if (mode == 2) {
    std::string text;
    IniGetString(nullptr, "2LINEDISPLAY_TEXT", text);
    // The free text needs its switch as well as a text; lacking either, the line stays blank and
    // does not fall back to the server's name.
    if (BBTextIni("2LINEDISPLAY_FREETEXT", 0) == 0 || text.empty()) return false;
    line = text;
    return true;
  }
  CServer s;
  if (server <= 0 || !s.Equ(server)) return false;
  line = Format("YOU ARE BEING SERVED BY %s", BBField(s.m_Rec.Name).c_str());
  return true;
}

// The item of that index whose product is found, with its description; null when there is none.
const item5_def* BBItem(CTransaction& t, int index, std::string& description) {
  // The index is the event's value, so it is tested before GetItem; an item whose product is not
  // found counts as none.
  if (index < 0 || index >= t.ItemCount()) return nullptr;
  const item5_def* it = t.GetItem(index);
  CProduct product;
  if (!product.Equ(it->PluID)) return nullptr;
  ProductDescription(description, it->PluID);
  return it;
}

// The promotion's name of an item with one; false when it has none.
bool BBPromotion(CTransaction& t, int index, const item5_def*& item, std::string& name) {
  if (index < 0 || index >= t.ItemCount()) return false;
  item = t.GetItem(index);
  CPromo promo;
  if (!item->Promotion || !promo.Equ(item->Promotion)) return false;
  name = BBField(promo.m_Rec.Description);
  return true;
}

// Event 5's count of items (those without a promotion) and total (of the priced lines), voids skipped.
void BBSubtotal(CTransaction& t, double& count, int64_t& total) {
  count = 0;
  total = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (IsVoid(it)) continue;
    // An item with a promotion adds nothing to the count, but its amount still goes into the
    // total: two of a product for 300 and a priced promotion line of -50 give 2 and 250.
    if (!it.Promotion) count += it.Quantity;
    if (it.Price) total += it.Amount;
  }
}

// The second currency's text and the total converted at its rate; false without a second currency.
bool BBSecondCurrency(int64_t total, std::string& symbol, std::string& converted) {
  if (g_AltCurrencyMode != 1 && g_AltCurrencyMode != 2) return false;
  CForex forex;
  if (g_AltForexNo <= 0 || !forex.Equ(g_AltForexNo)) return false;
  symbol = BBField(forex.m_Rec.Symbol);
  // Adding 0.5 before floor rounds to a whole hundredth: 333 at a rate of 1.15 is 382.95, becomes
  // 383 and prints as 3.83.
  converted = Format("%.2f", std::floor(static_cast<double>(total) * forex.m_Rec.toPound + 0.5) / 100.0);
  return true;
}

// The change of a foreign-currency payment: "CHANGE : 1.50 $".
std::string BBForexChange(const payment3_def& p) {
  const std::string pattern =
      Format("%s : %%.%df %s", "CHANGE", static_cast<int>(p.ForexChangeDecimal), FixedGet(p.ForexChangeSymbol).c_str());
  return Format(pattern.c_str(), p.ForexChange);
}

bool BBComposePlain(int event, int value, BBLines& lines) {
  if (event < 0 || event > 6) return false;
  CTransaction& t = CurrentTran();
  // Cleared only after the range test, so a refused event leaves the caller's lines alone, while
  // event 0, or an item that is not found, blanks both.
  lines = BBLines{};
  bool subtotal = false;
  std::string text;
  switch (event) {
    case 1:
      if (BBLogonLine(value, text)) lines.one = text;
      break;
    case 2:
    case 3:
      if (const item5_def* it = BBItem(t, value, text)) {
        const std::string money = BBMoney(it->Amount);
        // The widths fill the 40 columns: 20 of description, 10 of void mark, 9 of money and a
        // closing blank.
        if (IsVoid(*it)) lines.one = Format("%-20.20s * VOID * %9s ", text.c_str(), money.c_str());
        else if (it->Quantity > 1)
          lines.one = Format("%-20.20s" "X %-2.7g %9s ", text.c_str(), static_cast<double>(it->Quantity), money.c_str());
        else lines.one = Format("%-20.20s%19s ", text.c_str(), money.c_str());
        subtotal = true;
      }
      break;
    case 4: {
      const item5_def* it = nullptr;
      if (BBPromotion(t, value, it, text)) {
        lines.one = Format("%20.20s%19s", text.c_str(), BBMoney(it->Amount).c_str());
        subtotal = true;
      }
      break;
    }
    case 5: {
      double count = 0;
      int64_t total = 0;
      BBSubtotal(t, count, total);
      std::string symbol, converted;
      // The total summed here serves only the conversion; the subtotal on line two comes from the
      // transaction's head, below.
      if (BBSecondCurrency(total, symbol, converted)) lines.one = Format(" %8s%20s", symbol.c_str(), converted.c_str());
      else lines.one = Format(" %.7g ITEMS", count);
      subtotal = true;
      break;
    }
    case 6: {
      if (t.PaymentCount() <= 0) break;
      // The last payment is the one shown; a zero Tender leaves its column blank instead of
      // printing 0.00.
      const payment3_def& p = *t.GetPayment(t.PaymentCount() - 1);
      const std::string method = MethodName(p.PayMeth);
      lines.one = p.Tender ? Format("%-20.20s %7.2f", method.c_str(), p.Tender / 100.0)
                           : Format("%-20.20s %7s", method.c_str(), "");
      // An amount still owed goes before change, and change in a foreign currency before p.Change,
      // so line two holds just one of the three.
      const int32_t due = t.GetBalanceDue();
      if (due > 0) lines.two = Format("%-20.20s %19s", "AMOUNT DUE :", BBMoney(due).c_str());
      else if (p.ForexChangeUsed) lines.two = BBForexChange(p);
      else lines.two = Format("%-20.20s %19s", "CHANGE", BBMoney(p.Change).c_str());
      break;
    }
    default:
      break;
  }
  if (subtotal) {
    // TotValue is read straight after this, so the recalculation has to come first for the
    // subtotal to be current.
    t.RecalcTotals();
    lines.two = Format("%40s", ("SUBTOTAL " + BBMoney(t.head.TotValue) + " ").c_str());
  }
  return true;
}

// Only events 0 and 1 clear the lines. Events 2 to 6 write the right halves and events 7 and 8 the
// left ones, so the balance and the spend stay beside the items that follow. BBSetHalfLine cuts
// any text longer than 20 characters.
bool BBComposeCanteen(int event, int value, BBLines& lines) {
  if (event < 0 || event > 8) return false;
  CTransaction& t = CurrentTran();
  std::string text;
  switch (event) {
    case 0:
      lines = BBLines{};
      break;
    case 1:
      lines = BBLines{};
      if (BBLogonLine(value, text)) lines.one = text;
      break;
    case 2:
    case 3:
      if (const item5_def* it = BBItem(t, value, text)) {
        const double amount = it->Amount / 100.0;
        BBSetHalfLine(lines, 1, text);
        if (IsVoid(*it)) BBSetHalfLine(lines, 2, Format("* VOID *     %7.2f", amount));
        else if (it->Quantity > 1)
          BBSetHalfLine(lines, 2, Format("X %-2.7g\t %7.2f", static_cast<double>(it->Quantity), amount));
        else BBSetHalfLine(lines, 2, Format("%20.2f", amount));
      }
      break;
    case 4: {
      const item5_def* it = nullptr;
      if (BBPromotion(t, value, it, text)) {
        BBSetHalfLine(lines, 1, text);
        BBSetHalfLine(lines, 2, BBMoney(it->Amount));
      }
      break;
    }
    case 5: {
      double count = 0;
      int64_t total = 0;
      BBSubtotal(t, count, total);
      std::string symbol, converted;
      if (BBSecondCurrency(total, symbol, converted)) BBSetHalfLine(lines, 1, Format("%8s%12s", symbol.c_str(), converted.c_str()));
      else BBSetHalfLine(lines, 1, Format("%.7g ITEMS", count));
      // This sum comes from BBSubtotal's loop, not from the recalculated TotValue that the plain
      // lines use.
      BBSetHalfLine(lines, 2, Format("SUBTOTAL     %7.2f", static_cast<double>(total) / 100.0));
      break;
    }
    case 6: {
      if (t.PaymentCount() <= 0) break;
      const payment3_def& p = *t.GetPayment(t.PaymentCount() - 1);
      const std::string method = MethodName(p.PayMeth);
      BBSetHalfLine(lines, 1, p.Tender ? Format("%-12.12s %7.2f", method.c_str(), p.Tender / 100.0)
                                       : Format("%-12.12s %7s", method.c_str(), ""));
      const int32_t due = t.GetBalanceDue();
      if (due > 0) BBSetHalfLine(lines, 2, Format("AMOUNT DUE : %7.2f", due / 100.0));
      else if (p.ForexChangeUsed) BBSetHalfLine(lines, 2, BBForexChange(p));
      else BBSetHalfLine(lines, 2, Format("%-12.12s %7.2f", "CHANGE", p.Change / 100.0));
      break;
    }
    case 7:
      BBSetHalfLine(lines, 3, Format("%s%8.2f", "Ac Balance:", value / 100.0));
      break;
    default: {
      // Only event 8 gets here. The label carries the sign and the amount is printed without it:
      // -250 reads "Pay cash:     2.50", or starts with "Overspend: " when the override is 2.
      int override = 0;
      IniGetInt("CANTEEN", "DAILYSPENDOVERRIDE", &override);
      const char* label = value >= 0 ? "Remaining: " : override == 2 ? "Overspend: " : "Pay cash: ";
      BBSetHalfLine(lines, 4, Format("%s%8.2f", label, std::abs(value) / 100.0));
      break;
    }
  }
  return true;
}

}  // namespace

// A whole number of pence divided by 100 is never near a rounding tie of two decimals, so its digits
// are those printf gives the double.
size_t BBPenceTo(char* out, int64_t pence) {
  // The longest result takes 22 characters: a sign, 19 digits, the point and the terminator, which
  // kBBMoneyRoom has space for.
  char digits[24];
  size_t n = 0;
  // Negating as unsigned also gives the right size for the lowest int64_t, which has no positive
  // counterpart.
  uint64_t u = pence < 0 ? 0 - static_cast<uint64_t>(pence) : static_cast<uint64_t>(pence);
  // The digits come out last one first, and at least three are made: 5 gives 5, 0, 0 and prints as
  // 0.05, and -1234 prints as -12.34.
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u || n < 3);
  size_t len = 0;
  if (pence < 0) out[len++] = '-';
  while (n > 2) out[len++] = digits[--n];
  out[len++] = '.';
  out[len++] = digits[1];
  out[len++] = digits[0];
  out[len] = '\0';
  return len;
}

size_t BBMoneyTo(char* out, int pence) {
  // The symbol takes one byte and stands before any minus sign, so -150 is the symbol followed by
  // "-1.50".
  out[0] = ScreenCurrencySymbol();
  return 1 + BBPenceTo(out + 1, pence);
}

std::string BBMoney(int pence) {
  char money[kBBMoneyRoom];
  return std::string(money, BBMoneyTo(money, pence));
}

bool BBCanteenMode() {
  int canteen = 0;
  // A value read from the settings file decides, even 0; the system value is asked for only when
  // that read fails.
  if (IniGetInt(nullptr, "ApplicationCanteen", &canteen) != 0) {
    canteen = 0;
    SysValueGetInt("ApplicationCanteen", 0, &canteen);
  }
  return canteen >= 1 && canteen <= 3;
}

void BBSetHalfLine(BBLines& lines, int mode, const std::string& text) {
  std::string& line = (mode == 1 || mode == 3) ? lines.one : lines.two;
  const std::string keep = line;
  // The half that stays is cut or padded to 20, so the right half starts in column 21: "TEA" set
  // beside the 19 characters of "Ac Balance:    5.00" gets one blank before it. A line of 20
  // characters or fewer has no right half to keep, and blanks fill it.
  if (mode == 1 || mode == 2) line = Format("%-20.20s%-20.20s", keep.c_str(), text.c_str());
  else line = Format("%-20.20s%-20.20s", text.c_str(), keep.size() > 20 ? keep.c_str() + 20 : "");
}

bool BBComposeEvent(int event, int value, bool canteen, BBLines& lines) {
  return canteen ? BBComposeCanteen(event, value, lines) : BBComposePlain(event, value, lines);
}

}  // namespace brenlo::windows
