// The cash report: what a till took in a session, or the site in a day or period, by payment method,
// with the float, banking, paid in and out, the declaration and its variance.
#include <climits>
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

// Every row of a totals type and till, summed over the drawers, by field and index: one read.
class ReportTotals {
 public:
  ReportTotals(int totType, int till) {
    CTillData data;
    const std::string sql = Format("SELECT * FROM TillTotals WHERE TotType=%d AND TillNo=%d", totType, till);
    for (int ok = data.MoveFirst(sql.c_str()); ok; ok = data.MoveNext(1)) {
      std::string field;
      int32_t index = 0;
      totrec_def rec;
      data.GetField("FieldName", field);
      data.GetField("FieldIndex", index);
      data.GetTotals(rec);
      TotRecAdd(rows_[{brenlo::text::TrimRight(field), index}], rec);
    }
  }
  totrec_def At(const char* field, int index) const {
    auto it = rows_.find({field, index});
    return it == rows_.end() ? totrec_def{} : it->second;
  }
  int32_t Sum(const char* field) const {
    int32_t sum = 0;
    for (auto it = rows_.lower_bound({field, INT32_MIN}); it != rows_.end() && it->first.first == field; ++it)
      sum += it->second.amount;
    return sum;
  }

 private:
  std::map<std::pair<std::string, int32_t>, totrec_def> rows_;
};

// The names of the payment methods, read once per report.
std::map<int, std::string> MethodNames() {
  std::map<int, std::string> names;
  CPayMeth meth;
  for (int ok = meth.MoveFirst("SELECT * FROM PayMeths"); ok && !meth.EndOfFile(); ok = meth.MoveNext())
    names[meth.m_Rec.PymNo] = meth.GetName(0);
  return names;
}

// A line of the cash section when its CR column is on, and not left out for a zero value.
void OptionalLine(ReportText& out, const char* column, const char* skipColumn, const char* label, int32_t cents) {
  if (!CfgSysInt(column)) return;
  if (skipColumn && CfgSysInt(skipColumn) && cents == 0) return;
  out.Add(ReportAmountLine(label, cents));
}

void PaymentLines(ReportText& out, const ReportTotals& totals) {
  out.Add("** Payments **");
  const std::map<int, std::string> names = MethodNames();
  int32_t count = 0, value = 0;
  for (int m = 1; m <= kMethods; ++m) {
    const totrec_def rec = totals.At("payms", m - 1);
    if (rec.count == 0 && rec.amount == 0) continue;
    auto name = names.find(m);
    const std::string label = name == names.end() ? Format("%d: ????", m) : Format("%d: %s", m, name->second.c_str());
    out.Add(ReportCountedLine(label, rec.count, rec.amount));
    count += rec.count;
    value += rec.amount;
  }
  const int32_t change = totals.At("changePays", 0).amount;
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
  const ReportTotals totals(totType, till);
  out.Add(ReportAmountLine("Gross sales", totals.Sum("sales_gross1")));
  PaymentLines(out, totals);
  OptionalLine(out, "CRFloat", "CRFloat0Skip", "Float", totals.Sum("flot"));
  OptionalLine(out, "CRBanked", "CRBanked0Skip", "Banked", totals.Sum("banked"));
  OptionalLine(out, "CRPaidInOut", "CRPaidInOut0Skip", "Paid in", totals.Sum("paidin"));
  OptionalLine(out, "CRPaidInOut", "CRPaidInOut0Skip", "Paid out", totals.Sum("paidout"));
  OptionalLine(out, "CRVariance", nullptr, "Declared", totals.Sum("CashDeclaration"));
  OptionalLine(out, "CRVariance", nullptr, "Variance", totals.Sum("VarianceTot"));
  out.Add(kReportRule);
  for (int i = 0; i < 5; ++i) out.Add("");
  const int rc = ReportOutput(out);
  if (final) ReportSerialNext(kind, till);
  return rc;
}

int TillCashReport(int till, bool final) { return CashReport(0, till, "TILL CASH REPORT", "TC", final); }

int DayReport() { return CashReport(1, 0, "END OF DAY REPORT", "ED", true); }
