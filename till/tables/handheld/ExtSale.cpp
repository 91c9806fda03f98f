// The sale and void requests of a device (codes 10, 11, 100 and 101): each is one whole change, stored
// only when every line was taken.
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Text.h"

#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/TableStates.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTran.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Get;
using brenlo::registry::Registry;

// Bits of a line's 16-bit flags field. kFlagPromoTran covers two bits, either of which makes the
// line a transaction promotion; 0x0400 then selects the sign.
constexpr uint16_t kFlagSale = 0x0004, kFlagText = 0x0008, kFlagSecond = 0x0010, kFlagSale2 = 0x0020,
                   kFlagPromoItem = 0x0100, kFlagPromoTran = 0x0200 | 0x0400, kFlagPromoEntry = 0x0800,
                   kFlagVip = 0x2000, kFlagCopyBits = 0x8000;
// In a code 101 request these ten PLUs are not sold: the last digit is the table's status level, 0
// to 9.
constexpr uint64_t kStatusPluFirst = 100000000, kStatusPluLast = 100000009;

int KPSuspendMode() {
  int v = 0;
  CfgTillGetInt("KPSuspendMode", &v);
  return v;
}

// One line as read from the request.
struct Line {
  // Sent as 32 bits. In a promotion line it holds the promotion's number instead.
  uint64_t plu = 0;
  uint16_t flags = 0;
  // Sent as a signed 16-bit number, so 0xFFFF is -1; 0 is sold as 1.
  int quantity = 0;
  // Band and price are sent only with code 101. The other codes sell at the transaction's price
  // band and pass a price of 0.
  int band = 0;
  int32_t price = 0;
  int seat = 0, group = 0;
  bool hasText = false;
  std::string text;
};

}  // namespace

void CYQExtProcess::Sell(Request& r) {
  SellLines(r);
}

void CYQExtProcess::SellX2(Request& r) {
  SellLines(r);
}

// Works in three stages: read all lines, open the table and check it, then add the lines to the
// opened transaction. It is saved only at the end, by ReleaseAndDispatch, so a refusal on the way
// unlocks the table without saving.
void CYQExtProcess::SellLines(Request& r) {
  const bool x2 = r.code == 101;
  // Code, table, split and line count take 7 bytes. Code 100 has the release byte at offset 7 and
  // its lines start at 9; code 101 has a subtype at 1, which moves the rest up by one, the release
  // byte at 8 and lines from 10.
  const int head = x2 ? 10 : r.code == 100 ? 9 : 7;
  if (Short(r, head)) return;
  const int subtype = x2 ? r.p[1] : 0;
  if (x2 && subtype > 1) return SetError(r, 1110, "Invalid (%d) structure item no. %d", 5, 0);
  const int at = x2 ? 2 : 1;
  const int table = r.U16(at), split = r.U16(at + 2), n = r.U16(at + 4);
  // Bit 0 lets ReleaseAndDispatch apply the till's AutoRelease. Code 10 has no such byte and
  // behaves as if it had sent 1.
  const int release = x2 ? r.p[8] : r.code == 100 ? r.p[7] : 1;
  const std::string name = TableName(table, split);
  // The lines first: a request whose lines do not fit its length is refused before anything opens.
  std::vector<Line> lines;
  int pos = head;
  // PLU 4, flags 2 and quantity 2 make 8 bytes; band 1 and price 4 make 13; subtype 1 adds seat
  // and group, 2 each, for 17.
  const int fixed = x2 ? (subtype ? 17 : 13) : 8;
  for (int i = 0; i < n; ++i) {
    // The line count comes from the device, so each line is checked against the payload length
    // before it is read.
    if (!r.Has(pos + fixed)) return SetError(r, 1110, "Invalid (%d) structure item no. %d", 4, i);
    Line l;
    l.plu = Get<uint32_t>(r.p + pos);
    l.flags = Get<uint16_t>(r.p + pos + 4);
    l.quantity = Get<int16_t>(r.p + pos + 6);
    if (x2) {
      l.band = r.p[pos + 8];
      l.price = Get<int32_t>(r.p + pos + 9);
      if (subtype) {
        l.seat = Get<uint16_t>(r.p + pos + 13);
        l.group = Get<uint16_t>(r.p + pos + 15);
      }
    }
    pos += fixed;
    // The text follows its line as a 16-bit length, the characters, a NUL and the letter 'c'.
    // "rare" takes 8 bytes: 4 and 0, four letters, 0, 'c'. Code 10 lines carry no text even with
    // the flag set, so nothing is skipped for them.
    if ((l.flags & kFlagText) && r.code != 10) {
      if (!r.Has(pos + 2)) return SetError(r, 1110, "Invalid (%d) structure item no. %d", 4, i);
      const int declared = Get<uint16_t>(r.p + pos);
      pos += 2;
      int real = 0;
      while (pos + real < r.n && r.p[pos + real] != 0) ++real;
      // Subtype 0 answers a wrong length with its own result, 1767, and the length found; the
      // others get 1110 with a reason number from the checks below.
      if (x2 && subtype == 0 && (real != declared || declared > 40)) return SetError(r, 1767, "Invalid free text (%d)", real);
      if (declared > 40) return SetError(r, 1110, "Invalid (%d) structure item no. %d", 1, i);
      if (!r.Has(pos + declared + 1) || r.p[pos + declared] != 0)
        return SetError(r, 1110, "Invalid (%d) structure item no. %d", 2, i);
      if (!r.Has(pos + declared + 2) || r.p[pos + declared + 1] != 'c')
        return SetError(r, 1110, "Invalid (%d) structure item no. %d", 3, i);
      l.hasText = true;
      l.text.assign(reinterpret_cast<const char*>(r.p + pos), static_cast<size_t>(declared));
      pos += declared + 2;
    }
    lines.push_back(l);
  }
  // Up to here nothing was locked and a plain SetError was enough. From here on a refusal must
  // also unlock the table.
  hh::Opened t = hh::OpenExisting(r, table, split,
                                  x2 ? hh::OpenTexts{1031, "%s open error %d", 1032, "%s load error %d"}
                                     : hh::OpenTexts{1031, "Table %d open error %d", 1032, "Table %d load error %d"},
                                  x2);
  if (!t || !hh::DeviceAndServer(r, *t, 1033, x2 ? "%s in use by server %d" : "Table %d in use by server %d", x2))
    return;
  brenlo::registry::CYQRegistryTrx& reg = Registry();
  // Every refusal below goes through this, or the table would stay locked. The text is passed as
  // an argument to "%s", so a percent sign in a product description is not read as a format.
  auto refuse = [&](int code, const std::string& text) {
    reg.TableUnlock(*t);
    SetError(r, code, "%s", text.c_str());
  };
  const int console = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  hh::SetProxies(r, *t);
  t->RecalcTotals();
  // Each line counts as one item here, even a status line that adds none: with 3 places free, 4
  // lines are refused.
  const int space = CTransaction::kMaxItems - t->ItemCount();
  if (n > space)
    return refuse(1034, brenlo::text::Format("Insufficient space (%d) for %d items", space, n));
  // Stays 0 when the till has no settings row or no VIP band; VIP lines then use the band they
  // were sent with.
  int vipBand = 0;
  {
    CCfgTill row;
    if (row.Equ(console)) vipBand = row.m_Rec.PrcVip;
  }
  for (int i = 0; i < n; ++i) {
    const Line& l = lines[static_cast<size_t>(i)];
    if (x2 && l.plu >= kStatusPluFirst && l.plu <= kStatusPluLast) {
      const int level = static_cast<int>(l.plu - kStatusPluFirst);
      t->ext.TableStatus = static_cast<uint16_t>(level);
      TableStatesSetLevel(table, split, level);
      continue;
    }
    // The item promotion goes to the last item of the transaction, so its line has to follow the
    // product it belongs to; with no items yet it is refused. If both kinds of bit are set, the
    // item promotion wins.
    if (x2 && (l.flags & (kFlagPromoItem | kFlagPromoTran))) {
      bool ok = false;
      const int promo = static_cast<int>(l.plu);
      if (l.flags & kFlagPromoItem) {
        int position = 0;
        ok = t->ItemCount() > 0 && t->AddPromo(promo, t->ItemCount() - 1, 0, 0, 1.0f, &position);
      } else {
        ok = t->AddPromoSigned((l.flags & 0x0400) ? 2 : 1, promo, 0);
      }
      if (!ok) {
        LogPrintf("CYQExtProcess::ProcessSellX2Item bad PLU: %d %llu %d %04x", i, static_cast<unsigned long long>(l.plu),
                  subtype, release);
        return refuse(1766, brenlo::text::Format("Table %d item %d PLU %llu not found", table, i + 1,
                                                 static_cast<unsigned long long>(l.plu)));
      }
      continue;
    }
    CProduct product;
    if (!product.Equ(l.plu)) {
      // Nothing of the request is kept: the transaction stays as it was opened.
      if (x2)
        LogPrintf("CYQExtProcess::ProcessSellX2Item bad PLU: %d %llu %d %04x", i, static_cast<unsigned long long>(l.plu),
                  subtype, release);
      return refuse(1766, brenlo::text::Format("Table %d item %d PLU %llu not found", table, i + 1,
                                               static_cast<unsigned long long>(l.plu)));
    }
    if (product.m_Rec.ProdFlags & PROD_SOLDOUT)
      return refuse(1700, brenlo::text::Format("PLU (%llu) %s Sold Out!", static_cast<unsigned long long>(l.plu),
                                               product.GetDescription().c_str()));
    if (x2 && product.m_Rec.ProdType == '!') return refuse(1768, "TopUps not permitted from hand-held device!");
    // Checked for each product line; status and promotion lines have moved on before this and are
    // not held back by a discount.
    if (t->SubtotalDiscLines() || t->LoyaltyDiscLines())
      return refuse(1500, "Product sale not permitted\nafter loyalty or subtotal discount.");
    // A VIP line sent with band 1 sells at band 4 if the till's VIP band is 4, and at band 1 if
    // that is 0.
    const int band = x2 ? ((l.flags & kFlagVip) && vipBand ? vipBand : l.band) : t->head.PriceBand;
    if (!t->AddProductItem(l.plu, l.quantity ? l.quantity : 1, 0, x2 ? l.price : 0, band, console,
                           (l.flags & kFlagVip) ? 1 : 0, 0))
      return refuse(1766, brenlo::text::Format("Table %d item %d PLU %llu not found", table, i + 1,
                                               static_cast<unsigned long long>(l.plu)));
    item5_def* it = t->GetLastItem();
    // The device's bits are mapped to the item's own: 0x0004 to 0x10, 0x0020 to 0x2 and 0x2000 to
    // 0x4. Seat 0 leaves the item's seat as it was.
    if (it) {
      if (l.flags & kFlagSale) it->ItemFlags |= 0x10;
      if (l.flags & kFlagSale2) it->ItemFlags |= 0x2;
      if (l.flags & kFlagVip) it->ItemFlags |= 0x4;
      if (l.seat) it->Seat = static_cast<uint16_t>(l.seat);
      (void)kFlagSecond;
      (void)kFlagCopyBits;
      (void)kFlagPromoEntry;
    }
    // With the check on, text for a product without the free-text flag is dropped without an
    // error, and the item is still sold.
    if (l.hasText && (!pluFreeTextCheck_ || (product.m_Rec.ProdFlags & PROD_FREETEXT)))
      t->SetItemText(l.text, t->ItemCount() - 1);
  }
  if (r.code != 10 && (t->member.Flags & 1)) hh::LoyaltyNotChecked();
  // The limit check below needs totals that include the new lines.
  t->RecalcTotals();
  // The limit is in whole units and the total in hundredths: a limit of 50 lets 5000 pass and
  // refuses 5001. A limit of 0 means none.
  if (t->head.TableLimit && t->head.TotValue > static_cast<int32_t>(t->head.TableLimit) * 100)
    return refuse(1301, "Table limit would be exceeded. Reject");
  if (x2 && (r.partner->options & 1)) RunMixMatch(*t, 0);
  if (KPSuspendMode() == 0) t->head.StateFlags2 &= ~trnflags::kKitchenSuspended;
  t->SendOrders();
  ReleaseAndDispatch(*t, release, console);
  // Result 0 with an empty text is the success reply, 4 bytes long.
  SetError(r, 0, "%s", "");
}

void CYQExtProcess::VoidItems(Request& r) {
  if (Short(r, 7)) return;
  const int table = r.U16(1), split = r.U16(3), n = r.U16(5);
  // The count must be read before the full length is known: 3 indexes need 7 + 6 = 13 bytes.
  if (Short(r, 7 + 2 * n)) return;
  hh::Opened t = hh::OpenExisting(r, table, split, {1061, "%s open error %d", 1062, "%s load error %d"}, true);
  if (!t || !hh::DeviceAndServer(r, *t, 1053, "%s in use by server %d", true)) return;
  if (t->head.StateFlags & trnflags::kBillPrinted) {
    Registry().TableUnlock(*t);
    return SetError(r, 1055, "Bill printed, voids not allowed");
  }
  for (int i = 0; i < n; ++i) {
    const int index = r.U16(7 + 2 * i);
    // An index beyond the items is passed over, and the request still succeeds.
    if (index < t->ItemCount()) t->VoidItem(index);
  }
  if (r.partner->options & 1) RunMixMatch(*t, 0);
  if (KPSuspendMode() == 0) t->head.StateFlags2 &= ~trnflags::kKitchenSuspended;
  t->SendOrders();
  // Unlike ReleaseAndDispatch, this leaves the server and the holding device as they are.
  t->head.TillActive = 0;
  t->Save();
  Registry().TranDispatch(*t);
  SetError(r, 0, "%s", "");
}
