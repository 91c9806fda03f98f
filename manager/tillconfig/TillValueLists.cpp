// The till settings window's value lists.
#include "manager/tillconfig/TillValueLists.h"

namespace brenlo::manager {

namespace {
using W = TillListWrite;
using Rows = std::vector<std::pair<int32_t, std::string>>;

// Rows numbered by a counter from `first`, in the order of their texts.
Rows CountedRows(int32_t first, const std::vector<std::string>& texts) {
  Rows rows;
  for (const std::string& t : texts) rows.push_back({first++, t});
  return rows;
}

std::shared_ptr<ValueList> TillFixed(const std::string& column, const Rows& rows, long size = 30) {
  return ValueList::Fixed(column, column + "Desc", size, rows);
}

const std::vector<std::string> kTillLayoutTexts = {"Total only", "Summary totals only", "Itemized and grouped with summary",
                                               "Itemized and not grouped with summary", "Itemized and grouped no summary",
                                               "Itemized and not grouped no summary"};
}  // namespace

const std::vector<TillListDef>& TillListDefs() {
  static const std::vector<TillListDef> defs = [] {
    std::vector<TillListDef> d = {
        {"dcMode", -1, "Mode", "Mode:", "General", "", W::Guarded},
        {"dcLogSize", -1, "LogSize", "Log File size:", "General", "", W::Guarded},
        {"dcScrnNo", -1, "KbNo", "Initial Screen:", "General", "", W::Guarded},
        {"dcTimePlan", -1, "TimePlan", "Time plan:", "General", "", W::Guarded},
        {"dcXChange", -1, "XChange", "Change in currency:", "Options", "", W::Guarded},
        {"dcAltText", -1, "AltText", "Alternate KP texts:", "Options", "", W::Guarded},
        {"dcRctUnitPrice", -1, "RctUnitPrice", "Receipt with unit prices:", "Bills && Receipts", "Receipts", W::Guarded},
        {"dcReceiptDiscountSummary", -1, "ReceiptDiscountSummaryType", "Receipt discount summary:", "Bills && Receipts",
         "Receipts", W::Guarded},
        {"dcBillDiscountSummary", -1, "BillDiscountSummaryType", "Bill discount summary:", "Bills && Receipts", "Bills",
         W::Guarded},
        {"dcPluEANOnReceipt", -1, "PluEanOnReceipt", "Print PLU/EAN:", "Bills && Receipts", "Receipts", W::Guarded},
        {"dcRctFooterAlign", -1, "RctFooterAlign", "Receipt footer alignment:", "Bills && Receipts", "Receipts", W::Guarded},
        {"dcReceiptType", -1, "ReceiptType", "", "Bills && Receipts", "Layouts", W::Layout},
        {"dcBillType", -1, "BillType", "", "Bills && Receipts", "Layouts", W::Layout},
        {"dcPrinter", -1, "AttendancePrinter", "Printer for in/out receipts:", "T&&A", "", W::Binding},
        {"dcTextSchemeNo", -1, "TextSchemeNo", "Text scheme:", "General", "", W::Guarded},
        {"dcKPProfile", -1, "KPProfile", "Style:", "Order printers", "", W::Binding},
    };
    static const std::string kLayoutColumns[] = {"KPLayout1", "KPLayout2", "KPLayout3", "KPLayout4", "KPLayout5",
                                                 "KPLayout6", "KPLayout7", "KPLayout8", "KPLayout9"};
    for (int i = 1; i <= 9; ++i)
      d.push_back({"dcKPLayout", i, kLayoutColumns[i - 1].c_str(), "Layout", "Order printers", "", W::Binding});
    const std::vector<TillListDef> rest = {
        {"dcCustOnKP", -1, "CustOnKP", "Customer on KP:", "Order printers", "", W::Binding},
        {"dcPLULearningMode", -1, "PLULearningMode", "PLU/EAN Learning Mode:", "Options(2)", "", W::Guarded},
        {"dcPLUEditMode", -1, "PLUEditMode", "PLU Edit Mode:", "Options(2)", "", W::Guarded},
        {"dcKPSuspendMode", -1, "KPSuspendMode", "Hold Mode:", "Order printers", "", W::Binding},
        {"dcVatRct", -1, "VatRct", "VAT Receipt:", "Bills && Receipts", "Receipts", W::Binding},
        {"dcCustomerMode", -1, "CustomerMode", "Tables:", "Options(2)", "", W::Guarded},
        {"dcRoomsPromptCustomer", -1, "RoomsPromptCustomer", "Rooms:", "Options(2)", "", W::Guarded},
        {"dcTable0Macro", -1, "Table0Macro", "Table 0 Macro:", "Options(2)", "", W::Guarded},
        {"dcTableNewMacro", -1, "TableNewMacro", "New Table Macro:", "Options(2)", "", W::Guarded},
        {"dcOpenTableDisplayMode", -1, "OpenTableDisplayMode", "Open Table Display: show", "Options(2)", "", W::Guarded},
        {"dcBillCustInfoPos", -1, "BillCustInfoPos", "Position:", "Bills && Receipts", "Bills", W::Binding},
        {"dcReceiptCustInfoPos", -1, "ReceiptCustInfoPos", "Position:", "Bills && Receipts", "Receipts", W::Binding},
        {"dcLoggedOffWindow", -1, "LoggedOffWindow", "Logged Off Display:", "Options(2)", "", W::Always},
    };
    d.insert(d.end(), rest.begin(), rest.end());
    return d;
  }();
  return defs;
}

std::map<std::string, std::shared_ptr<ValueList>> BuildTillValueLists() {
  std::map<std::string, std::shared_ptr<ValueList>> l;
  l["dcMode"] = TillFixed("Mode", CountedRows(1, {"BAR TILL", "BAR&TABLE TILL", "TABLE TILL", "CHECKOUT TILL"}));
  Rows sizes;
  for (int kb : {0, 16, 64, 256, 1024}) sizes.push_back({kb, kb == 0 ? std::string("No limit") : std::to_string(kb) + "K"});
  l["dcLogSize"] = TillFixed("LogSize", sizes);
  l["dcScrnNo"] = ValueList::Query(
      "SELECT ScrnNo, STR(ScrnNo,2) + ' ' + Description AS ListField FROM ScreenModes ORDER BY ScrnNo", "ScrnNo",
      "ListField");
  l["dcTimePlan"] = ValueList::FirstRowThenQuery(
      "SELECT PlanNo, STR(PlanNo,2) + ' ' + Name AS ListField FROM TimePlans ORDER BY PlanNo", "PlanNo", "ListField", 0,
      "None");
  l["dcXChange"] = TillFixed("XChange", CountedRows(0, {"Always offer", "Not on domestic tender", "Never, domestic change only"}));
  l["dcAltText"] = TillFixed("AltText", CountedRows(0, {"None", "Simple (texts)", "Secondary (graphical)"}));
  l["dcRctUnitPrice"] = TillFixed("RctUnitPrice", CountedRows(0, {"No", "Open price items", "All items"}));
  l["dcReceiptDiscountSummary"] = l["dcBillDiscountSummary"] =
      TillFixed("DiscountSummaryType", CountedRows(0, {"None", "Item discounts only", "Total discounts"}));
  l["dcPluEANOnReceipt"] = TillFixed("PluEanOnReceipt", {{0, "No"}, {5, "PLU as barcode"}, {1, "PLU as text"},
                                                     {7, "EAN as barcode"}, {3, "EAN as text"}});
  l["dcRctFooterAlign"] = TillFixed("RctFooterAlign", CountedRows(0, {"Left", "Centre"}));
  l["dcReceiptType"] = TillFixed("ReceiptType", CountedRows(1, kTillLayoutTexts));
  l["dcBillType"] = TillFixed("BillType", CountedRows(2, std::vector<std::string>(kTillLayoutTexts.begin() + 1, kTillLayoutTexts.end())));
  l["dcPrinter"] = TillFixed("AttendancePrinter", CountedRows(1, {"Report", "Receipt", "Bill", "Voucher"}));
  l["dcTextSchemeNo"] = ValueList::Query(
      "SELECT [FieldName], [FieldIndex],  (CASE WHEN FieldIndex=0 THEN '' ELSE STR(FieldIndex,2) END) + ' ' + sValue AS "
      "ListField FROM SysValues WHERE FieldName='TextScheme' ORDER BY FieldName, FieldIndex",
      "FieldIndex", "ListField");
  l["dcKPProfile"] = TillFixed("KPProfile", {{0, "Legacy"}, {1, "Standard"}, {2, "Long description"},
                                         {3, "Long, tall description"}, {4, "short; long description"},
                                         {5, "short; short description"}, {-1, "External definition"}});
  l["dcKPLayout"] = TillFixed("KPLayout", CountedRows(0, {"Normal", "Consolidated", "By Seat", "By Course/Seat"}));
  l["dcCustOnKP"] = TillFixed("CustOnKP", CountedRows(0, {"None", "Name only (top)", "Address only (top)", "Name & Address (top)",
                                                  "Name only (bottom)", "Address only (bottom)", "Name & Address (bottom)"}));
  l["dcPLULearningMode"] = TillFixed("PLULearningMode", CountedRows(0, {" Off", " Description from Dept.", " Description entry"}));
  l["dcPLUEditMode"] = TillFixed("PLUEditMode", CountedRows(0, {" Off", " Enabled"}));
  l["dcKPSuspendMode"] = TillFixed("KPSuspendMode", CountedRows(0, {" Immediate print", " Start as held", " Print after payment"}));
  l["dcVatRct"] = TillFixed("VatRct", {{0, " No"}, {1, " Standard"}, {3, " Include 0% VAT"}});
  l["dcCustomerMode"] = TillFixed("CustomerMode", {{0, " Request only"}, {2, " Always ask"}});
  l["dcRoomsPromptCustomer"] = TillFixed("RoomsPromptCustomer", {{0, " Request only"}, {2, " Always ask"}});
  l["dcTable0Macro"] = l["dcTableNewMacro"] = ValueList::FirstRowThenQuery(
      "SELECT MacNo, (CAST (MacNo as CHAR(3)) + ' ' + [Description]) As Macro FROM Macros ORDER BY MacNo", "MacNo", "Macro",
      0, "- None -");
  l["dcOpenTableDisplayMode"] =
      TillFixed("OpenTableDisplayMode", CountedRows(0, {" Current Server", " First Server", " Last Server", " Customer"}));
  l["dcBillCustInfoPos"] = ValueList::Fixed("BillCustInfoPos", "BillCustInfoPosName", 15, CountedRows(0, {"Top", "Bottom"}));
  l["dcReceiptCustInfoPos"] =
      ValueList::Fixed("ReceiptCustInfoPos", "ReceiptCustInfoPosName", 15, CountedRows(0, {"Top", "Bottom"}));
  l["dcLoggedOffWindow"] = TillFixed("LoggedOffWindow", CountedRows(0, {" None", " Last paid order", " Last open table"}));
  return l;
}

std::shared_ptr<ValueList> EftTypeList() {
  return ValueList::Fixed("EftType", "EftTypeName", 25,
                          {{-1, "System default"}, {0, "None"}, {6, "Commidea Ocius"}, {9, "Commidea Ocius II"},
                           {10, "Commidea Ocius Sentinel"}});
}

std::shared_ptr<ValueList> EftEodList() { return ValueList::Texts("EftEOD", 10, {"EOD"}); }

std::shared_ptr<ValueList> EftBillRefList() {
  return ValueList::Fixed("EftBillRefType", "EftBillRefTypeText", 20,
                          {{0, "Table / Server"}, {2, "Table / Server (T/S)"}, {1, "Till / Tran no."}});
}

}  // namespace brenlo::manager
