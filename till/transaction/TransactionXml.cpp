// The back-office update record of a saved transaction: everything on the first save, afterwards only
// what differs from the stored copy. The record is built here and handed to the transfer file's writer.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Xml.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::transaction::TranHooks;

namespace {

// The order follows the ReasonIx slots of a line, 0 to 4; XmlTransfer indexes both with the same
// counter.
constexpr const char* kReasonNames[5] = {"ReasonVoid", "ReasonVIP", "ReasonRefund", "ReasonWastage", "ReasonPromo"};

// Stands for the old line when there is none to compare with. Fields written only on a difference
// are left out while they equal these defaults, so a line with SplitByD 1 sends no SplitByD.
item5_def BlankItem() {
  item5_def b;
  b.Quantity = 1.0f;
  b.QuantityOriginal = 1.0f;
  b.SplitByD = 1;
  b.SplitByN = 1;
  return b;
}

// Plays the same role for payments: a DrawerID of 65535 is left out of a full record, while fields
// tested with full are written whatever they hold.
payment3_def BlankPayment() {
  payment3_def b;
  b.PayMeth = 65535;
  b.PaySrvNo = -1;   // 65535 in its 16 bits
  b.TillNo = 65535;
  b.ShiftID = 65535;
  b.DrawerID = 65535;
  b.Amount = -1;
  b.Tender = -1;
  return b;
}

bool Bit(uint32_t flags, int bit) { return ((flags >> bit) & 1u) != 0; }
bool BitDiffers(uint32_t a, uint32_t b, int bit) { return Bit(a, bit) != Bit(b, bit); }

bool IsPromoLine(const item5_def& it) {
  return (it.LineFlags & (itemflags::kSubtotalKindMask | itemflags::kDifferKindMask)) || it.Promotion ||
         (it.ItemFlags & itemflags::kOfferLine) || (it.PromoFlags & itemflags::kDeferredPromo);
}

bool IsPaidIO(const item5_def& it) { return (it.VoidFlags & (itemflags::kPaidIn | itemflags::kPaidOut)) != 0; }

// Item lines are what remains after promotions, paid in or out lines and lines marked to stay out
// of the XML. Those marks are tested on the current line only here, so the promotion and paid
// loops do not look at them.
bool IsItemLine(const item5_def& it) {
  return !IsPromoLine(it) && !(it.LineFlags & itemflags::kNotInXml) && !(it.ItemFlags & itemflags::kOmitXml) &&
         !IsPaidIO(it);
}

int LinkPlu(uint16_t f) { return (f & itemflags::kLinkType1) ? 2 : (f & itemflags::kLinkType2) ? 1 : 0; }
int TiedPlu(uint16_t f) { return !(f & itemflags::kTiedLine) ? 0 : (f & itemflags::kTiedInParent) ? 2 : 1; }
// Bands are sent counting from 1, with 0 for none: band 0 becomes 1 and 255 becomes 0.
uint32_t VatBandOut(uint8_t band) { return band == 255 ? 0u : band + 1u; }

// mktime wants years since 1900 and months from 0, so March 2024 becomes 124 and 2. The -1 lets it
// work out daylight saving itself. A year below 1900, such as that of a zeroed time, gives 0.
time_t SystemTimeToTime(const SystemTime16& st) {
  if (st.wYear < 1900) return 0;
  struct tm parts {};
  parts.tm_year = st.wYear - 1900;
  parts.tm_mon = st.wMonth - 1;
  parts.tm_mday = st.wDay;
  parts.tm_hour = st.wHour;
  parts.tm_min = st.wMinute;
  parts.tm_sec = st.wSecond;
  parts.tm_isdst = -1;
  return mktime(&parts);
}

// A line element that keeps only its index is dropped: mark its length after the index.
class LineElement : public CXml {
 public:
  LineElement(CXml* parent, const char* tag, int index, const char* indexName) : CXml(parent, tag) {
    AddInt(indexName, index);
    afterIndex_ = Text().size();
  }
  bool HasMore() const { return Text().size() > afterIndex_; }
  // A derived destructor runs before that of its base, so the text is cleared before CXml's own
  // destructor sees it.
  ~LineElement() override {
    if (!HasMore()) Clear();
  }

 private:
  size_t afterIndex_ = 0;
};

// The void elements of a line whose void bit differs.
void VoidElements(CXml& x, const item5_def& it, const item5_def& old, bool withKitchen) {
  // Taking a void back sends only Void as false. The VoidAfter elements go out just for a line
  // that has become void, and then only those that are true.
  if (!BitDiffers(it.LineFlags, old.LineFlags, 0)) return;
  const bool isVoid = IsVoid(it);
  x.AddBool("Void", isVoid);
  if (!isVoid) return;
  if (it.VoidFlags & itemflags::kVoidAfterBill) x.AddBool("VoidAfterBill", true);
  if (withKitchen && (it.VoidFlags & itemflags::kVoidAfterKP)) x.AddBool("VoidAfterKP", true);
  if (it.VoidFlags & itemflags::kVoidAfterLockOverride) x.AddBool("VoidAfterLockOverride", true);
}

}  // namespace

// Builds the record by comparing this transaction with stored, line by line at the same index.
// True also covers the case of nothing to send; false means not started, a number mismatch, no
// writer or a writer that failed. The header and line marks change only after the writer has
// accepted the text, apart from UpdateID, which a shortened line list sets to 0 beforehand.
bool CTransaction::XmlTransfer(const CTransaction& stored, bool full, bool noUpdate) {
  if (!started_) return false;
  if (head.StateFlags & trnflags::kWastage) return WastageXml();
  if (!stored.started_) full = true;
  // Lines are matched by index, so after a removal the stored copy no longer lines up; an UpdateID
  // of 0 forces a full record.
  if (ItemCount() < stored.ItemCount()) head.UpdateID = 0;
  bool replace = false;
  if (head.UpdateID == 0) {
    full = true;
    // TxnReplace is asked for only when a stored copy exists and no update is marked as pending.
    replace = stored.started_ && !(head.ModeFlags & trnflags::kXmlUpdatePending);
  }
  if (!full && stored.head.TrnNo != head.TrnNo) {
    LogPrintf("CTransaction::XmlTransfer bad trnno %d %d", static_cast<int>(head.TrnNo),
              static_cast<int>(stored.head.TrnNo));
    return false;
  }

  const trnhead_def blankHead{};
  const trnhead_def& h = head;
  const trnhead_def& o = full ? blankHead : stored.head;
  CXml rec("\r\n");
  rec.Begin("Txn");
  rec.AddInt("UpdateID", noUpdate ? 0 : static_cast<int32_t>(h.UpdateID));
  rec.AddUInt("TxnID", h.TrnNo);
  rec.AddDateTime("TradingDate", h.TradingDate);
  rec.AddShort("SessionID", h.sessionID);
  // The length of the mandatory part is kept so that the end can tell whether anything was added.
  // TxnReplace comes after it and so counts as content.
  const size_t mandatory = rec.Text().size();
  if (replace) rec.AddBool("TxnReplace", true);
  // "changed" and "differs" are one test here: a full record compares with a blank header.
  if (h.TblNo != o.TblNo) rec.AddInt("TableID", h.TblNo);
  if (h.ncovers != o.ncovers) rec.AddInt("Covers", h.ncovers);
  if (h.DateTimeStart != o.DateTimeStart) rec.AddDateTime("DateTime", h.DateTimeStart);
  // The end time goes out with the change to closed or in a full record; a later change of the
  // time alone is not sent.
  if ((h.StateFlags & trnflags::kClosed) && (full || !(stored.head.StateFlags & trnflags::kClosed)))
    rec.AddDateTime("DateTimeEnd", h.DateTimeEnd);
  if (h.SuppInfo0 != o.SuppInfo0) rec.AddUInt("SuppInfo0", h.SuppInfo0);
  if (h.SuppInfo1 != o.SuppInfo1) rec.AddUInt("SuppInfo1", h.SuppInfo1);
  if (h.ServerIDLast != o.ServerIDLast) rec.AddUInt("ServerIDLast", h.ServerIDLast);
  if (BitDiffers(h.StateFlags, o.StateFlags, 0)) rec.AddBool("Closed", Bit(h.StateFlags, 0));
  if (h.Split != o.Split) rec.AddUInt("SplitID", h.Split);
  if (BitDiffers(h.ModeFlags, o.ModeFlags, 7)) rec.AddBool("TrainingMode", Bit(h.ModeFlags, 7));
  // The server's number travels only with a change of the void bit.
  const bool voidChanged = BitDiffers(h.StateFlags, o.StateFlags, 5);
  if (voidChanged && h.SrvNo) rec.AddInt("ServerID", h.SrvNo);
  if (voidChanged) rec.AddBool("Void", Bit(h.StateFlags, 5));
  if (BitDiffers(h.ModeFlags, o.ModeFlags, 1)) rec.AddBool("Reverse", Bit(h.ModeFlags, 1));
  if (BitDiffers(h.StateFlags, o.StateFlags, 1)) rec.AddBool("BillPrinted", Bit(h.StateFlags, 1));
  if (BitDiffers(h.StateFlags2, o.StateFlags2, 7)) rec.AddBool("EftSuspended", Bit(h.StateFlags2, 7));
  if (BitDiffers(h.ModeFlags, o.ModeFlags, 3)) rec.AddInt("FromSplit", Bit(h.ModeFlags, 3));
  if (BitDiffers(h.ModeFlags, o.ModeFlags, 13)) rec.AddInt("NSplitFirst", Bit(h.ModeFlags, 13));
  if (h.trnsplit != o.trnsplit) rec.AddInt("SplitParent", static_cast<int32_t>(h.trnsplit));
  if (h.ExtDevice != o.ExtDevice) rec.AddBool("ExtDevice", h.ExtDevice != 0);
  if (h.DaySeqNo != o.DaySeqNo) rec.AddInt("DaySeqNo", static_cast<int32_t>(h.DaySeqNo));
  if (h.CustomerID != o.CustomerID) rec.AddUInt("CustomerID", h.CustomerID);
  if (h.BookingID != o.BookingID) rec.AddBool("BookingID", h.BookingID != 0);
  if (h.RoomID != o.RoomID) rec.AddUInt("RoomID", h.RoomID);
  if (BitDiffers(h.ExtraFlags, o.ExtraFlags, 0)) rec.AddBool("RoomAccountSettle", Bit(h.ExtraFlags, 0));
  if (full || email_ != stored.email_) rec.AddText("EmailAddress", email_);

  const item5_def blank = BlankItem();
  // A stored line marked kOmitXml is compared as blank, because it was not sent as an item. The
  // reason loop below recognises blank by its address, so this must keep returning references and
  // not copies.
  auto oldLine = [&](int i) -> const item5_def& {
    if (full || i >= stored.ItemCount()) return blank;
    const item5_def& s = stored.items_[static_cast<size_t>(i)];
    return (s.ItemFlags & itemflags::kOmitXml) ? blank : s;
  };
  // Collects the lines visited by the three line loops, including those whose element is dropped;
  // they are marked kSentXml once the record is accepted.
  std::vector<int> sent;
  const bool describe = TranSettingsGet().xmlTransferLevel > 0;
  ProductFactsCache products;

  for (int i = 0; i < ItemCount(); ++i) {
    const item5_def& it = items_[static_cast<size_t>(i)];
    if (!IsItemLine(it)) continue;
    const item5_def& ol = oldLine(i);
    LineElement x(&rec, "Item", i, "TxnItemID");
    if (full || it.PluID != ol.PluID) x.AddUInt64("PluID", it.PluID);
    // The description is added without comparing, so with a level above 0 an otherwise unchanged
    // line can still be sent.
    if (describe) {
      const ProductFacts& facts = products.Get(it.PluID);
      x.AddText("Description", facts.found ? brenlo::text::TrimRight(facts.description) : "????");
    }
    VoidElements(x, it, ol, true);
    if (BitDiffers(it.PromoFlags, ol.PromoFlags, 8)) x.AddBool("VoidWastage", Bit(it.PromoFlags, 8));
    if (full || it.DateTime != ol.DateTime) x.AddDateTime("DateTime", it.DateTime);
    if (full || it.ServerID != ol.ServerID) x.AddInt("ServerID", it.ServerID);
    if (full || it.TillID != ol.TillID) x.AddInt("TillID", it.TillID);
    const bool refund = Bit(it.LineFlags, 4);
    const bool refundDiffers = BitDiffers(it.LineFlags, ol.LineFlags, 4);
    const bool qtyDiffers = it.Quantity != ol.Quantity;
    // A refund is sent as a negative quantity, so turning a line of 2 into a refund sends -2
    // although the stored quantity is still 2.
    if (full || qtyDiffers || refundDiffers) x.AddDouble("Quantity", refund ? -it.Quantity : it.Quantity);
    if (full || it.Amount != ol.Amount) x.AddFixed("Amount", it.Amount, 2);
    if (full || it.Price != ol.Price) x.AddFixed("Price", it.Price, 2);
    if (full || it.PriceBandIx != ol.PriceBandIx) x.AddInt("PriceBandID", it.PriceBandIx + 1);
    const bool origDiffers = it.QuantityOriginal != ol.QuantityOriginal;
    // The original quantity is held back while it equals the quantity and neither the quantities
    // nor the refund bit changed: in a full record, 1 with an original of 1 sends nothing, and 1
    // with an original of 2 sends 2.
    if ((full || origDiffers || refundDiffers) && (it.QuantityOriginal != it.Quantity || qtyDiffers || refundDiffers))
      x.AddDouble("QuantityOriginal", refund ? -it.QuantityOriginal : it.QuantityOriginal);
    if (it.ShiftID != ol.ShiftID) x.AddInt("ShiftID", it.ShiftID);
    if (refundDiffers) x.AddBool("Refund", refund);
    if (BitDiffers(it.LineFlags, ol.LineFlags, 1)) x.AddBool("SubItem", Bit(it.LineFlags, 1));
    if (BitDiffers(it.ItemFlags, ol.ItemFlags, 4)) x.AddBool("PriceManual", Bit(it.ItemFlags, 4));
    if (BitDiffers(it.LineFlags, ol.LineFlags, 5)) x.AddBool("MMItem", Bit(it.LineFlags, 5));
    const bool promotionDiffers = it.Promotion != ol.Promotion;
    if (promotionDiffers) x.AddBool("Promotion", true);
    // HasMore sees only what has been added up to here, so the place of this test matters: a
    // change in the elements below it does not bring out TxnItemStock.
    if ((x.HasMore() && (it.ItemFlags & itemflags::kSentXml) && !BitDiffers(it.LineFlags, ol.LineFlags, 0)) ||
        promotionDiffers)
      x.AddBool("TxnItemStock", false);
    if (BitDiffers(it.LineFlags, ol.LineFlags, 2)) x.AddBool("VIP", Bit(it.LineFlags, 2));
    if (it.SplitByD != ol.SplitByD) x.AddInt("SplitByD", it.SplitByD);
    if (it.SplitByN != ol.SplitByN) x.AddInt("SplitByN", it.SplitByN);
    if (full || it.DepositID != ol.DepositID) x.AddUInt("DepositID", it.DepositID);
    // The codes are compared but only a yes or no is sent, so a change from 1 to 2 sends true
    // again.
    if (LinkPlu(it.PluFlags) != LinkPlu(ol.PluFlags)) x.AddBool("LinkPLU", LinkPlu(it.PluFlags) != 0);
    if (TiedPlu(it.PluFlags) != TiedPlu(ol.PluFlags)) x.AddBool("TiedPLU", TiedPlu(it.PluFlags) != 0);
    if (VatBandOut(it.VATBand) != VatBandOut(ol.VATBand)) x.AddUInt("VATBand", VatBandOut(it.VATBand));
    if (it.MergedFrom != ol.MergedFrom) x.AddUInt("MergedFrom", it.MergedFrom);
    for (size_t k = 0; k < 5; ++k) {
      // ReasonIx counts from 1 and 0 means none, so 3 refers to record 2.
      const reason_def* mine = it.ReasonIx[k] ? GetReasonRecord(it.ReasonIx[k] - 1) : nullptr;
      const reason_def* theirs =
          (&ol != &blank && ol.ReasonIx[k]) ? stored.GetReasonRecord(ol.ReasonIx[k] - 1) : nullptr;
      // The record's bytes are compared too, since its code or text can change while the index
      // stays the same.
      const bool differs = it.ReasonIx[k] != ol.ReasonIx[k] || (!mine != !theirs) ||
                           (mine && theirs && !SameBytes(*mine, *theirs));
      if (!differs || (!mine && !theirs)) continue;
      CXml reason(&x, kReasonNames[k]);
      // A reason that was taken away is sent as code 0 with an empty text.
      reason.AddInt("ReasonCode", mine ? mine->Code : 0);
      reason.AddText("ReasonText", mine ? FixedGet(mine->Text) : std::string());
    }
    sent.push_back(i);
  }

  if (head.StateFlags & trnflags::kPaidInOut) {
    for (int i = 0; i < ItemCount(); ++i) {
      const item5_def& it = items_[static_cast<size_t>(i)];
      if (!IsPaidIO(it)) continue;
      const item5_def& ol = oldLine(i);
      const bool in = (it.VoidFlags & itemflags::kPaidIn) != 0;
      LineElement x(&rec, "PaidIO", i, "TxnItemID");
      // The number is the offset from the base PLU of its direction, so kPaidIn + 4 sends 4. A
      // line with both bits counts as paid in.
      if (full || it.PluID != ol.PluID)
        x.AddInt("PaidIOID", static_cast<int32_t>(it.PluID - (in ? syspl::kPaidIn : syspl::kPaidOut)));
      if (in && (full || BitDiffers(it.VoidFlags, ol.VoidFlags, 1))) x.AddBool("PaidIn", true);
      if (!in && (full || BitDiffers(it.VoidFlags, ol.VoidFlags, 2))) x.AddBool("PaidOut", true);
      if (full || it.DateTime != ol.DateTime) x.AddDateTime("DateTime", it.DateTime);
      if (full || it.ServerID != ol.ServerID) x.AddInt("ServerID", it.ServerID);
      if (full || it.TillID != ol.TillID) x.AddInt("TillID", it.TillID);
      if (full || it.Amount != ol.Amount) x.AddFixed("Amount", it.Amount, 2);
      if (full || it.Quantity != ol.Quantity) x.AddDouble("Quantity", it.Quantity);
      if (it.ShiftID != ol.ShiftID) x.AddInt("ShiftID", it.ShiftID);
      VoidElements(x, it, ol, false);
      sent.push_back(i);
    }
  }

  for (int i = 0; i < ItemCount(); ++i) {
    const item5_def& it = items_[static_cast<size_t>(i)];
    if (!IsPromoLine(it)) continue;
    const item5_def& ol = oldLine(i);
    const bool deferred = (it.PromoFlags & itemflags::kDeferredPromo) != 0;
    // The first mark that fits decides: a line with Promotion set keeps 0, a deferred one gives 5,
    // differ kind 1 gives 3 and kind 2 gives 4, an offer gives 1, and otherwise the subtotal kind
    // is the code.
    int action = 0;
    if (!it.Promotion) {
      if (deferred) action = 5;
      else if (DifferKind(it)) action = DifferKind(it) + 2;
      else if (it.ItemFlags & itemflags::kOfferLine) action = 1;
      else action = SubtotalKind(it);
    }
    LineElement x(&rec, "Promo", i, "TxnItemID");
    if (full || it.PluID != ol.PluID) {
      // The promotion is named in one of two ways: a promotion's own line encodes the number in
      // its PLU, while a line with Promotion set sends its PLU here and the number separately
      // below. Action 3 sends no PromoID.
      if (!it.Promotion) {
        if (action != 3)
          x.AddInt("PromoID",
                   static_cast<int32_t>(it.PluID - (deferred ? syspl::kDeferredPromo : syspl::kSubtotalPromo)));
      } else {
        x.AddUInt64("PluID", it.PluID);
      }
    }
    if (it.Promotion && (full || it.Promotion != ol.Promotion)) x.AddUInt("PromoID", it.Promotion);
    if (full) x.AddInt("PromoAction", action);
    if (full || it.DateTime != ol.DateTime) x.AddDateTime("DateTime", it.DateTime);
    if (full || it.ServerID != ol.ServerID) x.AddInt("ServerID", it.ServerID);
    if (full || it.TillID != ol.TillID) x.AddInt("TillID", it.TillID);
    if (!deferred && (full || it.Amount != ol.Amount)) x.AddFixed("Amount", it.Amount, 2);
    const int type = (it.LineFlags & itemflags::kPromoTypeMask) >> itemflags::kPromoTypeShift;
    const int oldType = (ol.LineFlags & itemflags::kPromoTypeMask) >> itemflags::kPromoTypeShift;
    if (full || type != oldType) x.AddInt("PromoType", type);
    if (it.ShiftID != ol.ShiftID) x.AddInt("ShiftID", it.ShiftID);
    VoidElements(x, it, ol, false);
    if (BitDiffers(it.VoidFlags, ol.VoidFlags, 7)) x.AddBool("PromoAfterLockOverride", Bit(it.VoidFlags, 7));
    if (BitDiffers(it.LineFlags, ol.LineFlags, 4)) x.AddBool("Refund", Bit(it.LineFlags, 4));
    if (it.SplitByD != ol.SplitByD) x.AddInt("SplitByD", it.SplitByD);
    if (it.SplitByN != ol.SplitByN) x.AddInt("SplitByN", it.SplitByN);
    if (VatBandOut(it.VATBand) != VatBandOut(ol.VATBand)) x.AddUInt("VATBand", VatBandOut(it.VATBand));
    sent.push_back(i);
  }

  // Payments gone from the end of the list are sent as void: with three stored and one left, these
  // are indexes 1 and 2.
  for (int i = PaymentCount(); i < stored.PaymentCount(); ++i) {
    CXml x(&rec, "Payment");
    x.AddInt("TxnPayID", i);
    x.AddBool("Void", true);
  }
  const payment3_def blankPay = BlankPayment();
  for (int i = 0; i < PaymentCount(); ++i) {
    const payment3_def& p = payms_[static_cast<size_t>(i)];
    const payment3_def& op = (full || i >= stored.PaymentCount()) ? blankPay : stored.payms_[static_cast<size_t>(i)];
    LineElement x(&rec, "Payment", i, "TxnPayID");
    if (full || p.PayMeth != op.PayMeth) x.AddInt("PayMethID", p.PayMeth + 1);
    if (full || p.DateTime != op.DateTime) x.AddDateTime("DateTime", p.DateTime);
    if (full || p.Amount != op.Amount) x.AddFixed("Amount", p.Amount, 2);
    if (full || p.ShiftID != op.ShiftID) x.AddInt("ShiftID", p.ShiftID);
    if (full || p.PaySrvNo != op.PaySrvNo) x.AddInt("ServerID", p.PaySrvNo);
    if (full || p.TillNo != op.TillNo) x.AddInt("TillID", p.TillNo);
    if (full || p.Tender != op.Tender) x.AddFixed("Tender", p.Tender, 2);
    if (p.Change != op.Change && p.Change) x.AddFixed("Change", p.Change, 2);
    if (p.Gratuity != op.Gratuity) x.AddFixed("Gratuity", p.Gratuity, 2);
    if (p.Surplus != op.Surplus) x.AddFixed("Surplus", p.Surplus, 2);
    if (p.Cashback != op.Cashback) x.AddFixed("Cashback", p.Cashback, 2);
    bool foreignAmount = false, foreignChange = false;
    // Currency details are sent when the use of a foreign currency starts or stops, or when it is
    // in use on both sides with another tender or currency.
    if (BitDiffers(p.ForexUsed, op.ForexUsed, 0) ||
        (Bit(p.ForexUsed, 0) && Bit(op.ForexUsed, 0) && (p.ForexTndr != op.ForexTndr || p.ForexNo != op.ForexNo))) {
      x.AddInt("CurrencyID", p.ForexNo);
      x.AddDouble("CurrencyAmount", p.ForexTndr);
      foreignAmount = true;
    }
    if (BitDiffers(p.ForexChangeUsed, op.ForexChangeUsed, 0) ||
        (Bit(p.ForexChangeUsed, 0) && Bit(op.ForexChangeUsed, 0) &&
         (p.ForexChange != op.ForexChange || p.ForexChangeNo != op.ForexChangeNo))) {
      x.AddInt("CurrencyIDChange", p.ForexChangeNo);
      x.AddDouble("CurrencyAmountChange", p.ForexChange);
      foreignChange = true;
    }
    // Without foreign details the plain amount fills CurrencyAmount; the flag keeps the element
    // from being written twice.
    if ((full || p.Amount != op.Amount) && !foreignAmount) x.AddFixed("CurrencyAmount", p.Amount, 2);
    if (p.Change != op.Change && p.Change && !foreignChange) x.AddFixed("CurrencyAmountChange", p.Change, 2);
    if (BitDiffers(p.PayFlags, op.PayFlags, 1)) x.AddBool("ExtDevice", Bit(p.PayFlags, 1));
    if (BitDiffers(p.PayFlags, op.PayFlags, 0)) x.AddBool("Void", Bit(p.PayFlags, 0));
    if (p.DrawerID != op.DrawerID) x.AddInt("DrawerID", p.DrawerID);
    if (p.DepositID != op.DepositID) x.AddUInt("DepositID", p.DepositID);
    // The payment type picks the element's name, and the value says only whether an account is
    // set.
    if (p.AccountID != op.AccountID)
      x.AddBool(p.pymtype == payflags::kTypeRoom ? "RoomID" : "CustomerID", p.AccountID != 0);
  }

  for (int i = 0; i < AuthCount(); ++i) {
    const AuthEvent_def& ev = auth_[static_cast<size_t>(i)];
    const AuthEvent_def* old = i < stored.AuthCount() ? &stored.auth_[static_cast<size_t>(i)] : nullptr;
    // This is true whenever old is null, so the tests below can dereference old after it.
    const bool all = full || !old;
    LineElement x(&rec, "AuthEvent", i, "AuthEventID");
    if (all) x.AddInt("AuthEventType", 1);
    if (all || std::memcmp(&ev.Time, &old->Time, sizeof ev.Time) != 0)
      x.AddDateTime("DateTime", SystemTimeToTime(ev.Time));
    if (all || ev.Server != old->Server) {
      CServer server;
      const bool found = server.Equ(ev.Server) != 0;
      x.AddInt("ServerID", ev.Server);
      // strnlen keeps the read inside the fixed field when the name fills its whole width.
      x.AddText("ServerName", found ? brenlo::text::TrimRight(std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name)))
                                    : "???");
      x.AddInt("ServerAuth", found ? server.m_Rec.Auth : 0);
    }
    // The whole value is compared but only its low byte is sent, so 0x1A3 goes out as 0xA3.
    if (all || ev.FuncValue != old->FuncValue) x.AddUInt("FuncID", static_cast<uint32_t>(ev.FuncValue) & 0xFFu);
    if (all || ev.ItemCount != old->ItemCount) x.AddInt("ItemCount", ev.ItemCount);
  }

  if (rec.Text().size() == mandatory) return true;   // nothing changed that the record carries
  rec.End();
  auto append = TranHooks().xmlAppend;
  if (!append) {
    brenlo::transaction::TranServiceMissing("XML transfer");
    return false;
  }
  // On failure nothing below runs, so the pending mark and the sent marks stay and the same
  // changes can be built again.
  if (!append(rec.Text(), noUpdate ? 1 : 0)) return false;
  // A noUpdate record went out with UpdateID 0, so neither the counter nor the marks move on.
  if (!noUpdate) {
    ++head.UpdateID;
    head.ModeFlags &= static_cast<uint16_t>(~trnflags::kXmlUpdatePending);
    for (int i : sent) items_[static_cast<size_t>(i)].ItemFlags |= itemflags::kSentXml;
  }
  return true;
}

// Runs against an empty transaction with full set, so stored lines, payments and events play no
// part.
bool CTransaction::XmlTransferFull(bool noUpdate) {
  CTransaction blank;
  return XmlTransfer(blank, true, noUpdate);
}

// Only a closed wastage that is not void gives a record; the other cases return true with nothing
// written, as does one without lines. UpdateID and the sent marks are not touched.
bool CTransaction::WastageXml() {
  const uint16_t both = trnflags::kWastage | trnflags::kClosed;
  if ((head.StateFlags & both) != both) return true;
  if (head.StateFlags & trnflags::kVoid) return true;
  CXml rec("\r\n");
  rec.Begin("Wastage");
  rec.AddDateTime("TradingDate", head.TradingDate);
  rec.AddShort("SessionID", head.sessionID);
  rec.AddDateTime("DateTime", head.DateTimeStart);
  rec.AddUInt("TillID", head.TillActive);
  rec.AddInt("ServerID", head.SrvNo);
  rec.AddShort("ShiftID", head.Shift);
  const size_t opening = rec.Text().size();
  for (const item5_def& it : items_) {
    CXml x(&rec, "Item");
    x.AddUInt64("PluID", it.PluID);
    x.AddDouble("Quantity", it.Quantity);
  }
  if (rec.Text().size() == opening) return true;
  rec.End();
  auto append = TranHooks().xmlAppend;
  if (!append) {
    brenlo::transaction::TranServiceMissing("XML transfer");
    return false;
  }
  return append(rec.Text(), 0);
}
