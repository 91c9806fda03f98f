// The system settings' sixteen value lists: twelve of fixed rows, four read from the database (two
// after a first row of their own). Each shows the text of the row carrying the column's value, an
// empty box when none does (the value is kept until a pick), and stores the code of the row picked.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "manager/shell/core/Services.h"
#include "manager/sysconfig/clsCfgSys.h"

namespace brenlo::manager {

namespace {

using Rows = std::vector<std::pair<int32_t, std::string>>;

// "None", then the seven day names of the regional settings from their first day of the week.
Rows WeekdayRows() {
  Rows rows = {{0, "None"}};
  const std::vector<std::string> names = WeekdayNames();
  for (size_t i = 0; i < names.size() && i < 7; ++i) rows.emplace_back(static_cast<int32_t>(rows.size()), names[i]);
  return rows;
}

}  // namespace

void frmCfgSysForm::BuildValueLists() {
  struct Fixed {
    const char* control;
    const char* bound;
    const char* text;
    long width;
    Rows rows;
  };
  const Fixed fixed[] = {
      {"dcEOWDay", "EOWDay", "EOWDayName", 10, WeekdayRows()},
      {"dcEftMode", "EftMode", "EftModeName", 10, {{0, "System"}, {1, "Manual"}}},
      {"dcMMDate", "MMDateMode", "MMDateModeText", 20, {{0, "Use real date"}, {1, "Use trading date"}}},
      {"dcMMTimePlanMode", "MMTimePlanMode", "MMTimePlanModeText", 30, {{0, "Use current time"}, {1, "Use transaction start time"}}},
      {"dcPromoTimeplanMode", "PromoTimeplanMode", "PromoTimeplanModeText", 30,
       {{0, "Use current time"}, {1, "Use transaction start time"}}},
      {"dcAutoBackupMode", "AutoBackupMode", "AutoBackupModeName", 30,
       {{0, "None"}, {1, "Partial (no tran history)"}, {2, "Full (with tran history)"}}},
      {"dcSalesTrackingMode", "SalesTrackingMode", "SalesTrackingModeName", 30,
       {{0, "Disabled"}, {1, "Take Server of first item"}, {2, "Take Server of each item"}, {3, "Take Server at Payment"}}},
      {"dc86", "Mode86", "Text86", 20, {{0, "Disabled"}, {1, "Indicative only"}, {3, "No oversell"}, {5, "Authorized oversell"}}},
      {"dcAccountsEnable", "AccountsEnable", "AccountsEnableName", 30, {{0, " Off"}, {1, " Enabled"}}},
      {"dcCustomersMode", "CustomersMode", "CustomersModeText", 25, {{0, "Auto customer numbers"}, {1, "User customer numbers"}}},
  };
  for (const Fixed& f : fixed) C(f.control).list = ValueList::Fixed(f.bound, f.text, f.width, f.rows);
  C("dcReceivedOnAccountAnalysis").list = ValueList::Query(
      std::string("SELECT FieldIndex-1 AS ProdCat, sValue FROM SysValues ") + " WHERE FieldName='Category'" +
          " AND [sValue]<>''" + " AND [FieldIndex]>0 AND [FieldIndex]<=" + std::to_string(99) + " ORDER BY ProdCat",
      "ProdCat", "sValue");
  C("dcAnalysisDefault").list = ValueList::FirstRowThenQuery(
      std::string("SELECT FieldIndex AS Cat, sValue FROM SysValues ") + " WHERE FieldName='Category'" + " AND [sValue]<>''" +
          " AND [iValue]=3" + " AND [FieldIndex]>0 AND [FieldIndex]<=" + std::to_string(100) + " ORDER BY Cat",
      "Cat", "sValue", 0, "(legacy)");
  C("dcReceivedOnAccountDept").list = ValueList::FirstRowThenQuery(
      std::string("SELECT DptNo, (CAST (DptNo AS CHAR(2)) + ' ' + [Name]) AS Dept") + " FROM Depts WHERE DptNo>0 ORDER BY DptNo",
      "DptNo", "Dept", 0, "None");
  // The euro sign as the windows' text has it (Windows-1252).
  C("dcAltCurrencyMode").list = ValueList::Fixed(
      "AltCurrencyMode", "ModeName", 40,
      {{0, " Disabled "}, {1, " (1) Show \x80 value "}, {2, " (2) Trade \x80, \xA3"}, {3, " (3) Trade \x80 only "}});
  C("dcAltForexNo").list = ValueList::Query(
      std::string("SELECT ForexNo, STR(ForexNo,2) + ' ' + Description AS ListField") + " FROM Forex ORDER BY ForexNo",
      "ForexNo", "ListField");
  C("dcAggBillType").list = ValueList::Fixed("AggBillType", "AggBillTypeText", 40,
                                             {{2, "Summary totals only"},
                                              {3, "Itemized and grouped with summary"},
                                              {4, "Itemized and not grouped with summary"},
                                              {5, "Itemized and grouped no summary"},
                                              {6, "Itemized and not grouped no summary"}});
}

void frmCfgSysForm::AltCurrencyChosen() {
  const BoundControl& mode = C("dcAltCurrencyMode");
  bool on = false;
  try {
    on = mode.ListIndex() >= 0 && mode.code.AsI4() != 0;
  } catch (const std::exception&) {
  }
  C("dcAltForexNo").visible = on;
  ShowAll();
}

}  // namespace brenlo::manager
