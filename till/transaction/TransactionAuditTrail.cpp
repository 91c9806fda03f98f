/*
 * Builds journal and log lines from a transaction and sends them to the till that owns it. The two
 * public functions first ask which switches apply, then fill an AuditRun, whose destructor hands
 * over the collected lines. Marks kept in the transaction head and on its items carry the progress
 * from one call to the next, so the item pass changes the transaction while the selection line
 * leaves it untouched. A closed transaction also gets a closing entry and payment lines. The
 * optional save and dispatch come last, after the run has been written.
 */
#include "till/transaction/TransactionAuditTrail.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace brenlo::transaction {

namespace {

// Which of the four switches of the transaction's till apply to this transaction.
struct AuditSwitches {
  bool journalTrn = false, logTrn = false, journalItm = false, logItm = false;
  bool Any() const { return journalTrn || logTrn || journalItm || logItm; }
};

// The four switches are packed in one flags word, two bits each. The cached flags belong to this
// till, so a transaction of another till needs that till's row; if the row is not found, the
// cached flags stay in force.
AuditSwitches SwitchesOf(const CTransaction& tran) {
  const int till = static_cast<int>(tran.GetOwnerTill());
  uint16_t flags = CachedCfgTill.AuditFlags;
  if (till != g_TillNo) {
    CCfgTill row;
    if (row.Equ(till)) flags = row.m_Rec.AuditFlags;
  }
  const bool onTable = tran.head.TblNo != 0;
  auto active = [&](int shift) {
    // With flags 9 and a shift of 2 the level is (9 >> 2) & 3 = 2, which is active only if the
    // transaction is on a table. Level 3 counts as off.
    const int level = (flags >> shift) & 3;
    return level == 1 || (level == 2 && onTable);
  };
  AuditSwitches s;
  s.journalTrn = active(TILLAUDIT_TRN_SHIFT);
  s.logTrn = active(TILLLOGIT_TRN_SHIFT);
  s.journalItm = active(TILLAUDIT_ITM_SHIFT);
  s.logItm = active(TILLLOGIT_ITM_SHIFT);
  return s;
}

bool Empty(const CTransaction& tran) { return !tran.Started() || tran.head.TrnNo == 0; }

// ".%d" with the split, or two blanks without one.
std::string SplitSuffix(const CTransaction& tran) {
  return tran.head.Split != 0 ? Format(".%d", static_cast<int>(tran.head.Split)) : std::string("  ");
}

// The lines of one audit run: the journal lines go out as one print job at the end, as do the log lines.
class AuditRun {
 public:
  // This till's own number is turned into 0 before it reaches AuditWriteLines; another till keeps
  // its number.
  explicit AuditRun(int till) : till_(till == g_TillNo ? 0 : till) {}
  // Nothing is written until the run goes out of scope, so the scope of the object decides when
  // the lines leave.
  ~AuditRun() { AuditWriteLines(journal_, log_, till_); }
  // The variable arguments must match the text of the entry type and be plain values: callers pass
  // c_str() and cast to int, since a std::string cannot travel through "...".
  void Entry(bool journal, bool log, int type, ...) {
    if (!journal && !log) return;
    va_list args;
    va_start(args, type);
    // The argument list is expanded once and the resulting lines serve both targets; a va_list
    // cannot simply be read a second time.
    const std::vector<std::string> lines = AuditEntryLinesV(type, args);
    va_end(args);
    Put(journal, log, lines);
  }
  void Line(bool journal, bool log, const std::string& line) { Put(journal, log, {line}); }

 private:
  void Put(bool journal, bool log, const std::vector<std::string>& lines) {
    if (journal) journal_.insert(journal_.end(), lines.begin(), lines.end());
    if (log) log_.insert(log_.end(), lines.begin(), lines.end());
  }
  int till_;
  std::vector<std::string> journal_, log_;
};

// A product no longer found still gets its line, with question marks for the name.
std::string ItemName(const item5_def& it) {
  CProduct prod;
  return prod.Equ(it.PluID) ? std::string(prod.GetDescription()) : std::string("????????");
}

// " VIP *", " VOID *" and " REFUND *" as the line's flags say.
std::string ItemMarks(const item5_def& it) {
  std::string marks;
  if (it.LineFlags & itemflags::kVip) marks += " VIP *";
  if (IsVoid(it)) marks += " VOID *";
  if (it.LineFlags & itemflags::kRefund) marks += " REFUND *";
  return marks;
}

int32_t LiveTotal(const CTransaction& tran) {
  int32_t total = 0;
  for (int i = 0; i < tran.ItemCount(); ++i)
    if (!IsVoid(*tran.GetItem(i))) total += tran.GetItem(i)->Amount;
  return total;
}

// Points of a loyalty member: the total over the points rate of the till's loyalty scheme.
int LoyaltyPoints(int32_t total) {
  int rate = 0;
  CLoyalty scheme;   // the site's loyalty settings are the row of till 0
  if (scheme.Equ(0)) rate = scheme.m_Rec.Points;
  // Both divisions drop the remainder: a total of 2599 at rate 10 gives 25, then 2 points. A
  // missing row or a rate of 0 gives 0 points and avoids dividing by zero.
  return rate > 0 ? static_cast<int>(total / 100 / rate) : 0;
}

// The promotion a discount or surcharge line applies: from the PLU of a subtotal promotion line, else the
// number the line carries; 0 for any other line.
int PromoOfLine(const item5_def& it) {
  if (SubtotalKind(it) != 0 || DifferKind(it) == itemflags::kDifferItemPromo) {
    const uint64_t n = it.PluID - syspl::kSubtotalPromo;
    // The PLU must lie 1 to 99 above the base: base + 7 is promotion 7. The comparison with the
    // base guards against the unsigned difference wrapping round. Outside the range the result is
    // -1, which callers must tell apart from 0, "no promotion".
    return it.PluID > syspl::kSubtotalPromo && n <= 99 ? static_cast<int>(n) : -1;
  }
  return it.Promotion;
}

void PaymentLines(AuditRun& run, bool journal, bool log, CTransaction& tran) {
  // Discounts, then surcharges: the live promotion lines by the sign of their value.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < tran.ItemCount(); ++i) {
      const item5_def& it = *tran.GetItem(i);
      const int promo = PromoOfLine(it);
      // The last test keeps negative amounts in pass 0 and positive ones in pass 1, so -250 is
      // listed before +100 whatever their order in the item list.
      if (promo == 0 || IsVoid(it) || it.Amount == 0 || (pass == 0) != (it.Amount < 0)) continue;
      const PromoEntry* entry = PromoTableEntry(promo);
      const char* desc = entry ? entry->rec.Description : nullptr;
      // The description is a fixed-size field that may be filled to its last byte, hence the
      // bounded length.
      const std::string name = desc ? std::string(desc, strnlen(desc, sizeof entry->rec.Description)) : Format("PROMO%d", promo);
      std::string line = Format("%-15.15s *%6.2f", name.c_str(), it.Amount / 100.0);
      const int promoType = (it.LineFlags & itemflags::kPromoTypeMask) >> itemflags::kPromoTypeShift;
      // The rate is held in hundredths of a percent, so 1250 shows as 12.50%. Promotion type 2 is
      // listed without one.
      if (promoType != 2) line += Format(" (%5.2f%%)", it.DiscRate / 100.0);
      run.Line(journal, log, line);
    }
  }
  // Change, gratuity and surplus are summed over the payments and shown once below them; a sum of
  // 0 gives no line.
  int32_t change = 0, gratuity = 0, surplus = 0;
  for (int i = 0; i < tran.PaymentCount(); ++i) {
    const payment3_def& p = *tran.GetPayment(i);
    // PayMeth counts from 0 and the payment method records from 1, so a stored 2 looks up method
    // 3, or shows "PAY3" if there is no such record.
    const int method = p.PayMeth + 1;
    CPayMeth meth;
    const std::string name = meth.Equ(method) ? std::string(meth.GetName(0)) : Format("PAY%d", method);
    if (p.ForexUsed & 1) {
      const std::string symbol = FixedGet(p.ForexSymbol);
      run.Line(journal, log, Format(" Rate : %f %s/*", p.ForexToPound, symbol.c_str()));
      const std::string format = Format(" %-5.5s (Currency) %%7.%df %s", name.c_str(), static_cast<int>(p.ForexDecimal),
                                        symbol.c_str());
      run.Line(journal, log, Format(format.c_str(), p.ForexTndr));
    } else {
      // A negative payment shows the lower of tender and amount: tender -700 with amount -500
      // prints -7.00. Otherwise the amount is shown, not the tender.
      const int32_t shown = p.Amount < 0 ? std::min(p.Tender, p.Amount) : p.Amount;
      run.Line(journal, log, Format("%-15.15s *%6.2f", name.c_str(), shown / 100.0));
    }
    if (p.ForexChangeUsed & 1) {
      const std::string format = Format("  CHANGE  %%.%df %s", static_cast<int>(p.ForexChangeDecimal),
                                        FixedGet(p.ForexChangeSymbol).c_str());
      run.Line(journal, log, Format(format.c_str(), p.ForexChange));
    }
    change += p.Change;
    gratuity += p.Gratuity;
    surplus += p.Surplus;
  }
  if (change != 0) run.Line(journal, log, Format("  CHANGE        *%6.2f", change / 100.0));
  if (gratuity != 0) run.Line(journal, log, Format("  GRATUITY      *%6.2f", gratuity / 100.0));
  if (surplus != 0) run.Line(journal, log, Format("  SURPLUS       *%6.2f", surplus / 100.0));
}

bool DispatchAfterAudit() {
  // The setting is read on the first call and kept while the program runs; a later change in the
  // ini file has no effect until a restart.
  static const int value = [] {
    int v = 1;
    IniGetInt(nullptr, "DISPATCHAFTERAUDIT", &v);
    return v;
  }();
  return value != 0;
}

}  // namespace

// No mark is left behind, so selecting the same transaction again writes the line again.
void AuditTranSelected(const CTransaction& tran) {
  if (Empty(tran) || (tran.head.AuditFlags & trnflags::kNotAudited)) return;
  const AuditSwitches s = SwitchesOf(tran);
  if (!s.logTrn) return;
  AuditRun run(static_cast<int>(tran.GetOwnerTill()));
  run.Entry(false, true, 228, CTransaction::FormatTrnNo(tran.head.TrnNo).c_str(), static_cast<int>(tran.head.nitems),
            static_cast<int>(tran.head.TblNo), SplitSuffix(tran).c_str(), static_cast<int>(tran.head.SrvNo));
}

void AuditTranItems(CTransaction& tran, bool dispatch) {
  if (Empty(tran) || (tran.head.AuditFlags & trnflags::kNotAudited)) return;
  const AuditSwitches s = SwitchesOf(tran);
  // With all switches off the function ends before any mark is set and before the save and
  // dispatch below.
  if (!s.Any()) return;
  const std::string number = CTransaction::FormatTrnNo(tran.head.TrnNo);
  const int table = static_cast<int>(tran.head.TblNo), server = static_cast<int>(tran.head.SrvNo);
  const std::string split = SplitSuffix(tran);
  {
    AuditRun run(static_cast<int>(tran.GetOwnerTill()));
    bool headerWritten = false;
    if (!(tran.head.AuditFlags & trnflags::kAuditOpened)) {
      // Either switch of a target is enough for the header, as item lines and closing lines both
      // need it above them.
      run.Entry(s.journalTrn || s.journalItm, s.logTrn || s.logItm, 200, number.c_str(), table, split.c_str(), server);
      tran.head.AuditFlags |= trnflags::kAuditOpened;
      headerWritten = true;
    }
    const int32_t total = LiveTotal(tran);
    for (int i = 0; i < tran.ItemCount(); ++i) {
      item5_def& it = *tran.GetItem(i);
      if (it.AuditMarks & itemflags::kAudited) continue;
      // The mark is set before the item switches are looked at, so an item passed over while they
      // are off is not written later when they are turned on.
      it.AuditMarks |= itemflags::kAudited;
      if (!s.journalItm && !s.logItm) continue;
      if (!headerWritten) {   // items that follow later: the journal repeats the header, the log continues
        run.Entry(s.journalItm, false, 200, number.c_str(), table, split.c_str(), server);
        run.Entry(false, s.logItm, 201, number.c_str(), table, split.c_str(), server);
        headerWritten = true;
      }
      const std::string marks = ItemMarks(it);
      // The marks go on a line of their own above the item they belong to.
      if (!marks.empty()) run.Entry(s.journalItm, s.logItm, 210, marks.c_str());
      run.Entry(s.journalItm, s.logItm, 202, i + 1, static_cast<double>(it.Quantity), ItemName(it).c_str(),
                it.Amount / 100.0);
    }
    // The closed mark keeps the closing block to a single appearance, even if the function runs
    // again on the completed transaction.
    if (tran.IsComplete() && !(tran.head.AuditFlags & trnflags::kAuditClosed)) {
      tran.head.AuditFlags |= trnflags::kAuditClosed;
      const bool isVoid = (tran.head.StateFlags & trnflags::kVoid) != 0;
      // The entry type carries the sign, so the amount is split without it: -1234 becomes entry
      // 204 with 12 and 34, where a signed split would give -12 and -34.
      const int32_t whole = total < 0 ? -total : total;
      run.Entry(s.journalTrn, s.logTrn, total < 0 ? 204 : 203, number.c_str(), isVoid ? "VOIDED" : "closed", table,
                split.c_str(), server, static_cast<int>(whole / 100), static_cast<int>(whole % 100));
      PaymentLines(run, s.journalTrn, s.logTrn, tran);
      const std::string account = FixedGet(tran.member.Card);
      if ((tran.member.Flags & 1) && !account.empty())
        run.Entry(s.journalTrn, s.logTrn, 225, account.c_str(), LoyaltyPoints(total));
    }
  }
  // The run's block has ended here, so its lines are already handed over before the transaction is
  // saved and dispatched.
  if (dispatch && DispatchAfterAudit()) {
    tran.Save(0);
    auto& hooks = TranHooks();
    if (hooks.tranDispatch)
      hooks.tranDispatch(tran);
    else
      TranServiceMissing("CYQRegistryTrx::TranDispatch");
  }
}

}  // namespace brenlo::transaction
