/*
 * Turns sale events into two lines of text and sends them to the customer display when the till is
 * set to display type 2. Update passes each event to CBB13 first, then either hands it to Show,
 * defers it or drops it, depending on the pay timer that a payment starts. Tick counts that timer
 * down and replays the deferred event through Update. Show reads the current transaction at the
 * moment it runs, so a replayed event shows the data of that later moment. An event whose data
 * cannot be found leaves the display as it was.
 */
#include "till/trading/RemoteDisplay.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/base/ConfigCache.h"
#include "till/base/MoneyFormat.h"
#include "till/peripherals/Billboard.h"
#include "till/spooler/PrtDisplay.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

// The two-line display is display type 2 of the till's settings.
bool TwoLineDisplay() { return IniOr("DISPLAYTYPE", 0) == 2; }

std::string TillFreeText() {
  std::string text;
  IniGetString(nullptr, "2LINEDISPLAY_TEXT", text);
  return text;
}

// The record fields are fixed arrays that may be filled to the last byte with no terminator, so
// the length is bounded by the array size.
template <size_t N>
std::string Text(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }
template <size_t N>
std::string Text(const std::array<char, N>& field) { return std::string(field.data(), strnlen(field.data(), N)); }

struct Lines {
  std::string one, two;
  bool scroll = false;
  bool clearing = false;   // line 2 clears the display too
};

}  // namespace

CRemoteDisplay& RemoteDisplay() {
  static CRemoteDisplay display;
  return display;
}

void CRemoteDisplay::ReadSettings() { freeText_ = IniOr("2LINEDISPLAY_FREETEXT", 0) != 0; }

void CRemoteDisplay::Update(int type, int argument) {
  CBB13::UpdateDisplay(type, argument);
  if (!TwoLineDisplay()) return;
  // While a payment is held, the idle events 0, 1 and 9 are stored and the last one wins. Events 2
  // to 6 belong to a new sale step and end the hold at once; other types are dropped.
  if (payTimer_ > 0) {
    if (type == kLoggedOff || type == kServer || type == kFreeText) {
      deferredType_ = type;
      deferredArgument_ = argument;
      return;
    }
    if (type < kItem || type > kPayment) return;
    payTimer_ = 0;
  }
  Show(type, argument);
}

int CRemoteDisplay::Tick(int elapsed) {
  if (payTimer_ <= 0) return 0;
  payTimer_ -= elapsed;
  if (payTimer_ > 0) return payTimer_;
  // The timer must be zero before Update runs, or Update would defer the same event again instead
  // of showing it.
  payTimer_ = 0;
  Update(deferredType_, deferredArgument_);
  return 0;
}

void CRemoteDisplay::Show(int type, int argument) {
  CTransaction& t = CurrentTran();
  Lines out;
  switch (type) {
    case kLoggedOff:
      out.clearing = true;
      break;
    case kServer: {
      const int mode = IniOr("LOGGEDONNODISPLAY", 0);
      if (mode == 1) {
        out.clearing = true;
      } else if (mode == 2) {
        const std::string text = TillFreeText();
        if (freeText_ && !text.empty()) {
          out.one = text;
          out.scroll = true;
        }
        out.clearing = true;
      } else {
        CServer server;
        // Without a known server nothing is written, so the previous text stays.
        if (argument <= 0 || !server.Equ(argument)) return;
        out.one = "YOU ARE BEING SERVED";
        out.two = Format("BY %s", Text(server.m_Rec.Name).c_str());
      }
      break;
    }
    case kItem:
    case kItemChanged: {
      if (argument < 0 || argument >= t.ItemCount()) return;
      const item5_def& it = *t.GetItem(argument);
      // An item's own free text replaces the product name and also skips the product lookup, so
      // such a line shows even if the product record is gone.
      const char* free = freeText_ && it.FreeText ? t.GetFreeText(it.FreeText) : nullptr;
      if (free) {
        out.one = free;
      } else {
        CProduct product;
        if (!product.Equ(it.PluID)) return;
        ProductDescription(out.one, it.PluID);
      }
      const double amount = it.Amount / 100.0;
      if (IsVoid(it)) out.two = Format("* VOID *     %7.2f", amount);
      else if (it.Quantity > 1) out.two = Format("X %-2.7g\t %7.2f", static_cast<double>(it.Quantity), amount);
      else out.two = Format("%20.2f", amount);
      break;
    }
    case kPromotion: {
      if (argument < 0 || argument >= t.ItemCount()) return;
      const item5_def& it = *t.GetItem(argument);
      CPromo promo;
      if (!it.Promotion || !promo.Equ(it.Promotion)) return;
      out.one = Text(promo.m_Rec.Description);
      if (it.Amount) out.two = Format("%20.2f", it.Amount / 100.0);
      break;
    }
    case kSubtotal: {
      double count = 0;
      int64_t total = 0;
      for (int i = 0; i < t.ItemCount(); ++i) {
        const item5_def& it = *t.GetItem(i);
        // Void lines count for nothing. Promotion lines are left out of the item count, but their
        // amount still enters the total when they carry a price.
        if (IsVoid(it)) continue;
        if (!it.Promotion) count += it.Quantity;
        if (it.Price) total += it.Amount;
      }
      CForex forex;
      if (g_AltCurrencyEnable && g_AltForexNo > 0 && forex.Equ(g_AltForexNo)) {
        // Rounds to whole hundredths, halves upwards: a total of 1999 at a rate of 1.25 gives
        // 2498.75, then 2499, shown as 24.99. The converted sum takes the place of the item count.
        const double converted = std::floor(static_cast<double>(total) * forex.m_Rec.toPound + 0.5) / 100.0;
        out.one = Format("%8s%12s", Text(forex.m_Rec.Symbol).c_str(), Format("%.2f", converted).c_str());
      } else {
        out.one = Format("%.7g ITEMS", count);
      }
      out.two = Format("SUBTOTAL     %7.2f", static_cast<double>(total) / 100.0);
      break;
    }
    case kPayment: {
      if (t.PaymentCount() <= 0) return;
      const payment3_def& p = *t.GetPayment(t.PaymentCount() - 1);
      payTimer_ = 0;
      if (argument) payTimer_ = IniOr("2LINEDISPLAYPAYTIMER", 0);
      // If no idle event arrives during the hold, its end shows the logged-off state, which clears
      // the display.
      deferredType_ = kLoggedOff;
      deferredArgument_ = 0;
      const std::string method = MethodName(p.PayMeth);
      out.one = p.Tender ? Format("%-12.12s %7.2f", method.c_str(), p.Tender / 100.0) : Format("%-12.12s %7s", method.c_str(), "");
      const int32_t due = t.GetBalanceDue();
      if (due > 0) {
        out.two = Format("AMOUNT DUE : %7.2f", due / 100.0);
      } else if (p.ForexChangeUsed) {
        // The format is built in two steps because the number of decimals varies: with 2 decimals
        // and the symbol EUR it becomes "CHANGE : %.2f EUR", which the next line fills in.
        const std::string format = Format("%s : %%.%df %s", "CHANGE", static_cast<int>(p.ForexChangeDecimal), Text(p.ForexChangeSymbol).c_str());
        out.two = Format(format.c_str(), p.ForexChange);
      } else {
        out.two = Format("%-12.12s %7.2f", "CHANGE", p.Change / 100.0);
      }
      break;
    }
    case kFreeText: {
      brenlo::spooler::PrtDisplayText(0, 2, 1, 0, "");
      out.one = TillFreeText();
      out.scroll = argument != 0 && !out.one.empty();
      break;
    }
    default:
      return;
  }
  brenlo::spooler::PrtDisplayText(1, 1, 1, out.scroll ? 1 : 0, out.one.c_str());
  brenlo::spooler::PrtDisplayText(out.clearing ? 1 : 0, 2, 1, 0, out.two.c_str());
}
