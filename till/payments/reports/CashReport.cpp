// The cash report: what a till took in a session, or the site in a day or period, by payment method,
// with the float, banking, paid in and out, the declaration and its variance.
#include <map>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/YQUtil.h"
#include "till/opdb/TillData.h"
#include "till/payments/reports/Reports.h"

using brenlo::text::Format;

namespace {

constexpr int kMethods = 50;

// The rows of one field of a totals type and till, summed over the drawers, by index.
class FieldTotals {
 public:
  FieldTotals(int totType, int till, const char* field) {
    CTillData data;
    for (int drawer = 0; drawer <= 2; ++drawer) {
      int32_t index = 0;
      totrec_def rec;
      for (bool more = data.FirstTot(totType, till, drawer, field, index, rec); more; more = data.NextTot(index, rec))
        TotRecAdd(byIndex_[index], rec);
    }
  }
  totrec_def At(int index) const {
    auto it = byIndex_.find(index);
    return it == byIndex_.end() ? totrec_def{} : it->second;
  }
  totrec_def Sum() const {
    totrec_def sum;
    for (const auto& [index, rec] : byIndex_) TotRecAdd(sum, rec);
    return sum;
  }

 private:
  std::map<int32_t, totrec_def> byIndex_;
};

std::string MethodName(int number) {
  CPayMeth meth;
  if (!meth.Equ(number)) return Format("%d: ????", number);
  return Format("%d: %s", number, meth.GetName(0));
}

// A line of the cash section when its CR column is on, and not left out for a zero value.
void OptionalLine(ReportText& out, const char* column, const char* skipColumn, const char* label, int32_t cents) {
  if (!CfgSysInt(column)) return;
  if (skipColumn && CfgSysInt(skipColumn) && cents == 0) return;
  out.Add(ReportAmountLine(label, cents));
}

void PaymentLines(ReportText& out, int totType, int till) {
  out.Add("** Payments **");
  const FieldTotals payms(totType, till, "payms");
  int32_t count = 0, value = 0;
  for (int m = 1; m <= kMethods; ++m) {
    const totrec_def rec = payms.At(m - 1);
    if (rec.count == 0 && rec.amount == 0) continue;
    out.Add(ReportCountedLine(MethodName(m), rec.count, rec.amount));
    count += rec.count;
    value += rec.amount;
  }
  const int32_t change = FieldTotals(totType, till, "changePays").At(0).amount;
  const std::string amount = FormatAmount(change);
  out.Add(Format("%-28s %11s", "  Change given:", change >= 1 ? Format("(%s)", amount.c_str()).c_str() : amount.c_str()));
  out.Add(ReportCountedLine(" >>TOTAL", count, value - change));
}

}  // namespace

int CashReport(int totType, int till, const char* title, const char* kind, bool final) {
  ReportText out;
  out.Add(title);
  ReportBegin(kind, till, out);
  ReportSerialLines(out);
  out.Add(kReportRule);
  out.Add(ReportAmountLine("Gross sales", FieldTotals(totType, till, "sales_gross1").Sum().amount));
  PaymentLines(out, totType, till);
  OptionalLine(out, "CRFloat", "CRFloat0Skip", "Float", FieldTotals(totType, till, "flot").Sum().amount);
  OptionalLine(out, "CRBanked", "CRBanked0Skip", "Banked", FieldTotals(totType, till, "banked").Sum().amount);
  OptionalLine(out, "CRPaidInOut", "CRPaidInOut0Skip", "Paid in", FieldTotals(totType, till, "paidin").Sum().amount);
  OptionalLine(out, "CRPaidInOut", "CRPaidInOut0Skip", "Paid out", FieldTotals(totType, till, "paidout").Sum().amount);
  OptionalLine(out, "CRVariance", nullptr, "Declared", FieldTotals(totType, till, "CashDeclaration").Sum().amount);
  OptionalLine(out, "CRVariance", nullptr, "Variance", FieldTotals(totType, till, "VarianceTot").Sum().amount);
  out.Add(kReportRule);
  for (int i = 0; i < 5; ++i) out.Add("");
  const int rc = ReportOutput(out);
  if (final) ReportSerialNext(kind, till);
  return rc;
}

int TillCashReport(int till, bool final) { return CashReport(0, till, "TILL CASH REPORT", "TC", final); }

int DayReport() { return CashReport(1, 0, "END OF DAY REPORT", "ED", true); }
