/*
 * Turns the change between two states of a transaction into one "tran" record. DoTransaction asks
 * Differs whether there is a change, sets the change flags, then writes either the whole state
 * (once closed) or a walk through the old and new lists side by side, with DoItem and DoPayment
 * writing the elements. Their `op` is -1 for a line gone, 0 for one in both states, 1 for one
 * added and 2 for a line of a whole state; DoItem's 3 only asks whether a line changed. The record
 * is made by the first call that has something to write.
 */
#include "till/interfaces/journal/JournalTran.h"

#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/interfaces/journal/Journal.h"
#include "till/interfaces/journal/KeptNames.h"
#include "till/transaction/Transaction.h"

namespace {

bool ReadPayMethName(int number, std::string& name) {
  CPayMeth meth;
  if (!meth.Equ(number)) return false;
  name = meth.m_Rec.Name;
  return true;
}

// Every payment of a sale's record names its method.
bool PayMethName(int number, std::string& name) {
  // One per thread, so threads share no kept names and need no lock here.
  thread_local brenlo::journal::KeptNames kept(&ReadPayMethName);
  return kept.Get(number, name);
}

using namespace itemflags;
constexpr uint64_t B = syspl::kBase;

// Null stands for a missing transaction as well as an index outside the list; the walk in
// DoTransaction takes it as the list's end, and DoReopen has no old state at all.
const item5_def* ItemAt(const CTransaction* t, int i) { return t && i >= 0 && i < t->ItemCount() ? t->GetItem(i) : nullptr; }

const payment3_def* PaymentAt(const CTransaction* t, int i) {
  return t && i >= 0 && i < t->PaymentCount() ? const_cast<CTransaction*>(t)->GetPayment(i) : nullptr;
}

bool MixMatchLine(const item5_def& it) { return (it.LineFlags & kMixMatch) != 0; }
// Such lines count as the same line even when their LineSeq differs, so an offer line numbered
// anew is not recorded as one removed and one added.
bool SameMixMatchLine(const item5_def& a, const item5_def& b) {
  return MixMatchLine(a) && MixMatchLine(b) && a.Amount == b.Amount && a.PluID == b.PluID;
}
bool Refund(const item5_def& it) { return (it.LineFlags & kRefund) != 0; }
// Takes null, as DoItem often has a line on one side only.
bool VoidWastage(const item5_def* it) { return it && (it->PromoFlags & kVoidWastage); }

bool ItemsDiffer(const item5_def& n, const item5_def& o) {
  return IsVoid(n) != IsVoid(o) || n.Quantity != o.Quantity || n.Amount != o.Amount || n.PluID != o.PluID ||
         Refund(n) != Refund(o);
}

bool Closed(const CTransaction& t) { return (t.head.StateFlags & trnflags::kClosed) != 0; }
bool CashedOff(const CTransaction& t) { return (t.head.StateFlags2 & trnflags::kCashedOff) != 0; }

// What an item line stands for: the numbers a special code carries and the code the element takes.
struct Classified {
  // 0 means that the number does not apply. Several can be set at once: an offer line may have
  // both `mm` and `promo`.
  int promo = 0, mm = 0, package = 0, level = 0, inout = 0, paidio = 0;
  bool paidOut = false;
  uint64_t code = 0;
};

// These codes carry no number. Catching them in Classify keeps the paid-in branch from reading one
// out of them.
bool FixedSpecial(uint64_t code) {
  static const uint64_t fixed[] = {B + 100, B + 200, B + 10000, B + 10010, B + 10020, B + 10200, B + 50000};
  for (uint64_t f : fixed)
    if (code == f) return true;
  return false;
}

// Numbers read from codes are 32-bit.
int CodeNumber(uint64_t code, uint64_t base) { return static_cast<int32_t>(static_cast<uint32_t>(code - base)); }

// The first branch that fits decides, so the order of the tests matters: a code is read against a
// different base in each, and the flags of a later branch are not looked at. A group subtotal has
// an empty branch for that reason: it carries no number.
Classified Classify(const item5_def& d) {
  Classified c;
  const uint64_t code = d.PluID;
  bool takesCode = false;
  if (d.LineFlags & (3u << kSubtotalKindShift)) {
    // The number is the code's distance from the base: B + 905 is promotion 5.
    c.promo = CodeNumber(code, B + 900);
  } else if (DifferKind(d) == kDifferItemPromo) {
    c.promo = CodeNumber(code, B + 900);
  } else if (d.Promotion != 0) {
    // Here the line names its promotion itself and PluID is still its own code, which is why the
    // code is kept even for a paid-out line.
    c.promo = d.Promotion;
    takesCode = true;
  } else if (MixMatchLine(d)) {
    c.mm = d.MMNo;
    if (d.ItemFlags & kOfferLine) c.promo = CodeNumber(code, B + 900);
  } else if (DifferKind(d) == kDifferGroupSubtotal) {
  } else if (d.PromoFlags & kDeferredPromo) {
    c.promo = CodeNumber(code, B + 3000);
  } else if (d.PromoFlags & kPackageLine) {
    c.package = CodeNumber(code, B + 40000);
  } else if (FixedSpecial(code)) {
  } else if (code >= B && code <= B + 98) {
    // B + 3 is level 3. B itself gives 0, which later reads as no level.
    c.level = CodeNumber(code, B);
    takesCode = true;
  } else if (d.VoidFlags & kPaidIn) {
    c.inout = 1;
    c.paidio = CodeNumber(code, B + 20000);
  }
  c.code = code;
  // Tested after the chain, so it overrides what the paid-in branch set: B + 30002 gives `paidio`
  // 2 with `inout` 0. Clearing the code keeps Description from looking it up as a product.
  if (d.VoidFlags & kPaidOut) {
    c.paidOut = true;
    c.inout = 0;
    c.paidio = CodeNumber(code, B + 30000);
    if (!takesCode) c.code = 0;
  }
  return c;
}

// Mix-and-match goes before promotion, then the code, then the package. A failed lookup gives a
// fixed text. The key in DoItem picks its kind in the same order; a change to one needs the same
// change in the other.
std::string Description(const Classified& c) {
  if (c.promo && !c.mm) {
    CPromo promo;
    return promo.Equ(c.promo) ? std::string(promo.m_Rec.Description) : "unknown promo";
  }
  if (c.mm) {
    CMixMatchPlus offer;
    std::string text;
    return offer.Equ(c.mm) && offer.GetField("Description", text) ? text : "unknown MM";
  }
  if (c.code) {
    CProduct product;
    return product.Equ(c.code) ? product.GetDescription() : "unknown PLU";
  }
  if (c.package) {
    CPromoPackage package;
    return package.Equ(c.package) ? package.m_Rec.Description : "unknown promo package";
  }
  return "";
}

}  // namespace

bool CJournalXmlTran::Differs(const CTransaction& now, const CTransaction& old) {
  if (!old.Started()) return true;
  // The counts must be equal before the loop below, which reads both item lists with one index.
  // Payments are compared by their count alone.
  if (now.ItemCount() != old.ItemCount() || now.PaymentCount() != old.PaymentCount()) return true;
  if (now.head.SrvNo != old.head.SrvNo || now.head.TblNo != old.head.TblNo || now.head.Split != old.head.Split)
    return true;
  if (Closed(now) != Closed(old) || CashedOff(now) != CashedOff(old) || now.head.ncovers != old.head.ncovers)
    return true;
  // The probe is asked with op 3 only, which returns before Begin, so no record is made and no ID
  // is used up.
  CJournalXmlTran probe(now, &old);
  for (int i = 0; i < now.ItemCount(); ++i) {
    const item5_def& n = *now.GetItem(i);
    const item5_def& o = *old.GetItem(i);
    if (n.LineSeq != o.LineSeq && !SameMixMatchLine(n, o)) return true;
    if (probe.DoItem(3, i, i)) return true;
  }
  return false;
}

// Runs its body once per record; the other writers call it first, so whichever comes first makes
// the header. Optional children are left out when zero, and covers also when there is no table.
void CJournalXmlTran::Begin() {
  if (record_) return;
  record_ = std::make_unique<CJournalRecord>("tran");
  CJournalRecord& r = *record_;
  const trnhead_def& h = new_.head;
  r.Text("tnd", CTransaction::FormatTrnNo(h.TrnNo));
  r.Text("tnx", brenlo::text::Format("%08x", h.TrnNo));
  r.Int("srvno", h.SrvNo);
  r.Int("tblno", h.TblNo);
  if (h.TblNo != 0 && h.ncovers != 0) r.Int("covers", h.ncovers);
  if (h.SplitSeat != 0) r.Int("seatno", h.SplitSeat);
  if (h.Split != 0) r.Int("split", h.Split);
  if (h.ModeFlags & trnflags::kReverse) r.Flag("reverse", true);
}

void CJournalXmlTran::SetFlag(const char* name, bool value) {
  Begin();
  record_->Flag(name, value);
}

void CJournalXmlTran::SetText(const char* name, const std::string& text) {
  Begin();
  record_->Text(name, text);
}

// `a` is an index in the new state, `b` in the old one. Returns 1 when an element was written, or
// for op 3 when the line changed; 0 when nothing changed or the arguments fit no line.
int CJournalXmlTran::DoItem(int op, int a, int b) {
  const item5_def* n = ItemAt(&new_, a);
  const item5_def* o = ItemAt(old_, b);
  const item5_def* d = op == -1 ? o : n;
  if (op < -1 || op > 3 || !d || ((op == 0 || op == 3) && (!n || !o))) {
    LogPrintf("CJournalXmlTran::DoItem error 1 %d %d %d", op, a, b);
    return 0;
  }
  if (op == 0 || op == 3) {
    const bool differ = ItemsDiffer(*n, *o);
    // An unchanged line in both states ends here without an element, and op 3 ends here in either
    // case.
    if (op == 3 || !differ) return differ ? 1 : 0;
  }
  const Classified c = Classify(*d);
  // The first part tells the kind, so promotion 5 and product code 5 have separate entries. The
  // texts for failed lookups are kept as well.
  const std::pair<int, uint64_t> key = c.promo && !c.mm ? std::make_pair(1, uint64_t(c.promo))
                                       : c.mm          ? std::make_pair(2, uint64_t(c.mm))
                                       : c.code        ? std::make_pair(3, c.code)
                                                       : std::make_pair(4, uint64_t(c.package));
  auto known = descriptions_.find(key);
  if (known == descriptions_.end()) known = descriptions_.emplace(key, Description(c)).first;
  const std::string& desc = known->second;
  Begin();
  pugi::xml_node e = record_->Root().append_child(c.paidOut ? "paidio" : "item");
  if (VoidWastage(n) && !VoidWastage(o)) CJournalRecord::Flag(e, "voidwastage", true);
  else if (!VoidWastage(n) && VoidWastage(o)) CJournalRecord::Flag(e, "voidwastage", false);
  if (op == 0) {
    if (n->Quantity != o->Quantity) CJournalRecord::Flag(e, "qtychange", true);
    if (n->Amount != o->Amount) CJournalRecord::Flag(e, "costchange", true);
    if (n->PluID != o->PluID) CJournalRecord::Flag(e, "pluchange", true);
    if (Refund(*n) != Refund(*o)) CJournalRecord::Flag(e, "refundchange", true);
  }
  CJournalRecord::Int(e, "op", op);
  if (n && IsVoid(*n) && (!o || !IsVoid(*o))) CJournalRecord::Flag(e, "void", true);
  if (n && !IsVoid(*n) && o && IsVoid(*o)) CJournalRecord::Flag(e, "unvoid", true);
  if (op != 0 && IsVoid(*d)) CJournalRecord::Flag(e, "void", true);
  // The position is in the old list for a line gone, in the new one otherwise.
  CJournalRecord::Int(e, "ix", op == -1 ? b : a);
  CJournalRecord::U32(e, "id", d->LineSeq);
  bool pluShown = false;
  // With a non-zero version the code is left out where a number read from it is written instead. A
  // line with its own Promotion still shows its code, since that number did not come from it.
  if (CJournal::FormatVersion() != 0)
    pluShown = c.code != 0 && !c.paidio && !c.mm && !c.package && !c.level && (!c.promo || d->Promotion != 0);
  else
    pluShown = c.code != 0 && c.paidio != 0;
  if (pluShown) {
    CJournalRecord::U64(e, "plu", c.code);
    CJournalRecord::Int(e, "pband", d->PriceBandIx + 1);
  }
  if (c.mm) CJournalRecord::Int(e, "mmno", c.mm);
  if (c.promo) CJournalRecord::Int(e, "promno", c.promo);
  if (c.package) CJournalRecord::Int(e, "packageno", c.package);
  if (c.level) CJournalRecord::Int(e, "levelno", c.level);
  if (c.paidio) {
    CJournalRecord::Int(e, "inout", c.inout);
    CJournalRecord::Int(e, "paidiono", c.paidio);
  }
  CJournalRecord::Text(e, "desc", desc);
  CJournalRecord::Money(e, "cost", d->Amount);
  CJournalRecord::Real(e, "qty", d->Quantity);
  // Written only for an added line whose server is not the transaction's own.
  if (op == 1 && d->ServerID != 0 && d->ServerID != new_.head.SrvNo) CJournalRecord::Int(e, "srvno", d->ServerID);
  if (d->Seat != 0) CJournalRecord::Int(e, "seatno", d->Seat);
  const int ix = op == -1 ? b : a;
  int code = 0;
  std::string text;
  if (Refund(*d)) {
    CJournalRecord::Flag(e, "refund", true);
    // The reason is asked for added lines only, where `ix` counts in the new state. Without the
    // setting or a reason the flag stands alone.
    if (op == 1 && CfgTillInt("ReasonRefund") && new_.GetReason(3, ix, &code, &text)) {
      CJournalRecord::Int(e, "refundReasonCode", code);
      CJournalRecord::Text(e, "refundReasonText", text);
    }
  }
  if (d->LineFlags & kVip) {
    CJournalRecord::Flag(e, "vip", true);
    if (op == 1 && CfgTillInt("ReasonVIP") && new_.GetReason(2, ix, &code, &text)) {
      CJournalRecord::Int(e, "vipReasonCode", code);
      CJournalRecord::Text(e, "vipReasonText", text);
    }
  }
  return 1;
}

// Indices as in DoItem. A payment in both states is accepted but writes nothing, and op 3 is
// refused.
int CJournalXmlTran::DoPayment(int op, int a, int b) {
  const payment3_def* p = PaymentAt(&new_, a);
  const payment3_def* q = PaymentAt(old_, b);
  const payment3_def* d = op == -1 ? q : p;
  if (op < -1 || op > 2 || !d || (op == 0 && (!p || !q))) {
    LogPrintf("CJournalXmlTran::DoPayment error 1 %d %d %d", op, a, b);
    return 0;
  }
  if (op == 0) return 1;
  Begin();
  pugi::xml_node e = record_->Root().append_child("payment");
  CJournalRecord::Int(e, "op", op);
  CJournalRecord::Int(e, "ix", op == -1 ? b : a);
  // PayMeth counts from 0, while the record and the payment method table count from 1.
  CJournalRecord::Int(e, "paymeth", d->PayMeth + 1);
  std::string methName;
  CJournalRecord::Text(e, "paymethname", PayMethName(d->PayMeth + 1, methName) ? methName : "unknown payment method");
  CJournalRecord::Int(e, "paymethtype", d->pymtype);
  CJournalRecord::Money(e, "amount", d->Amount);
  CJournalRecord::Money(e, "tender", d->Tender);
  // Amounts from here on are left out when zero; amount and tender above are always written.
  if (d->Gratuity) CJournalRecord::Money(e, "gratuity", d->Gratuity);
  if (d->Surplus) CJournalRecord::Money(e, "surplus", d->Surplus);
  if (d->Change) CJournalRecord::Money(e, "change", d->Change);
  if (d->ForexUsed & 1) {
    CJournalRecord::Flag(e, "forexused", true);
    CJournalRecord::Real(e, "forexdue", d->ForexDue);
    CJournalRecord::Real(e, "forextender", d->ForexTndr);
    CJournalRecord::Int(e, "forexno", d->ForexNo);
  }
  if (d->ForexChangeUsed & 1) {
    // The change currency's number is the 16-bit field after the flag.
    int16_t changeNo = 0;
    // Copied as bytes, so the field's alignment does not matter; the value is read in the
    // machine's own byte order.
    std::memcpy(&changeNo, d->Rsv103.data(), sizeof changeNo);
    CJournalRecord::Flag(e, "forexchangeused", true);
    CJournalRecord::Int(e, "forexchangeno", changeNo);
    CJournalRecord::Real(e, "forexchange", d->ForexChange);
  }
  if (d->Cashback) CJournalRecord::Money(e, "cashback", d->Cashback);
  return 1;
}

// `t` must be the transaction this object was made with as the new state: the counts come from
// `t`, but DoItem and DoPayment read their lines from `new_`.
void CJournalXmlTran::DoAll(const CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i) DoItem(2, i, i);
  // The totals are those of the state being recorded; recalculating them changes nothing else.
  CTransaction& totals = const_cast<CTransaction&>(t);
  // Has to come before the total and the balance are read; `totals` and `t` are the same object,
  // so `t.head` shows the result.
  totals.RecalcTotals();
  SetText("Total", FormatMoney(t.head.TotValue));
  for (int i = 0; i < t.PaymentCount(); ++i) DoPayment(2, i, i);
  if (t.PaymentCount() > 0) SetText("AmountDue", FormatMoney(totals.GetBalanceDue()));
}

// Returns 0 when the journal is off or nothing differs, else 1, even if no record came of it.
int CJournal::DoTransaction(const CTransaction& now, const CTransaction& old) {
  if (!IsEnabled() || !CJournalXmlTran::Differs(now, old)) return 0;
  CJournalXmlTran x(now, &old);
  if (!old.Started()) {
    x.SetFlag("created", true);
  } else {
    if (now.head.SrvNo != old.head.SrvNo) x.SetFlag("srvnoChange", true);
    if (now.head.TblNo != old.head.TblNo) x.SetFlag("tblnoChange", true);
    if (now.head.Split != old.head.Split) x.SetFlag("splitChange", true);
  }
  if (now.head.StateFlags & trnflags::kVoid) x.SetFlag("void", true);
  if (Closed(now)) {
    x.SetFlag("closed", true);
    if (CashedOff(now)) x.SetFlag("cashedoff", true);
    // A voided transaction is closed with its flags alone, without lines or totals.
    if (!(now.head.StateFlags & trnflags::kVoid)) x.DoAll(now);
    Add(x.Record());
    return 1;
  }
  const uint32_t limit = old.ext.NextLineSeq;
  for (int i = 0, j = 0;;) {
    const item5_def* n = ItemAt(&now, i);
    const item5_def* o = ItemAt(&old, j);
    if (!n && !o) break;
    if (!n) {
      x.DoItem(-1, i, j++);
    } else if (!o) {
      x.DoItem(1, i++, j);
    } else if (n->LineSeq == o->LineSeq || SameMixMatchLine(*n, *o)) {
      x.DoItem(0, i++, j++);
    } else if (n->LineSeq < limit) {
      x.DoItem(-1, i, j++);
    } else {
      x.DoItem(1, i++, j);
    }
  }
  // Payments are paired by position, not by content, so only the longer list's tail is written:
  // one old and three new give op 1 for indices 1 and 2.
  for (int i = 0, j = 0;;) {
    const bool hasNew = i < now.PaymentCount(), hasOld = j < old.PaymentCount();
    if (!hasNew && !hasOld) break;
    if (!hasNew) {
      x.DoPayment(-1, i, j++);
    } else if (hasOld) {
      ++i;
      ++j;
    } else {
      x.DoPayment(1, i++, j);
    }
  }
  // A difference may leave nothing to write, such as a changed number of covers alone; then no
  // record exists to add.
  if (x.HasRecord()) Add(x.Record());
  return 1;
}

// Records the whole state with op 2 lines and no old state to compare with. Returns 0 when the
// journal is off or the transaction is not started or not live.
int CJournal::DoReopen(const CTransaction& t) {
  if (!IsEnabled() || !t.Started() || !t.IsLive()) return 0;
  CJournalXmlTran x(t, nullptr);
  x.SetFlag("reopen", true);
  x.DoAll(t);
  Add(x.Record());
  return 1;
}
