// The system settings' editor.
#include "manager/sysconfig/clsCfgSys.h"

#include <stdexcept>

#include "manager/catalogue/clsDepts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/clsDBTable.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Builds and runs the system settings window from a table of field records. The constructor turns
// the records into controls, registers them by name and index and wires the handlers. Showing a
// row binds the plain columns first, then sets flag boxes and dependent states; some export
// columns wait until their page is chosen. Flag bits, name lines and the generation option are
// written into the row by handlers of their own. The enabled state of txtShortName serves
// throughout as the sign that the row may be edited. CmdUpdate validates, writes the row, then
// saves the value lists.
enum Kind : char {
  kText = 't',       // bound when the row is shown
  kCheck = 'c',      // bound when the row is shown
  kList = 'l',       // bound when the row is shown (its entries come with the value lists)
  kTabText = 'T',    // bound when its tab is opened
  kTabCheck = 'C',   // bound when its tab is opened
  kOwnText = 'u',    // a box of the editor's own (no column)
  kOwnCheck = 'k',   // a check box of the editor's own
  kFlag = 'f',       // a bit of a whole-number column
  kLabel = 'b',
  kButton = 'B',
  kOption = 'o',
  kCheckList = 'L',  // a list with a check box on every row
};

// One control of the window. The page is an index into kPages, and index is -1 for a control that
// stands alone or its number within a group sharing one name. An empty column means that no column
// is bound through this record.
struct Field {
  int page;
  const char* control;
  int index;
  const char* caption;
  const char* column;
  Kind kind;
  int maxLength = 0;
  bool digits = false;
};

const char* const kPages[] = {"General", "VAT", "File Export/Import", "Fixed File Export", "Backup", "Notice Board",
                              "86 Feature", "Other", " More", "Colours", "Accounts", "Reports", "Texts"};
// Positions in kPages, counted from 0. They have to move with the page names, as must the page
// numbers written out in the field records and in the placing code.
constexpr int kFileExportPage = 2, kFixedExportPage = 3, kColoursPage = 9;

// The window's fields in their layout order. The cash report's section boxes come first on their
// page, in the order their rules run when a row is shown.
const std::vector<Field>& Fields() {
  // Built once on first use and kept for the life of the program, so references to the records
  // stay good.
  static const std::vector<Field> fields = [] {
    std::vector<Field> f = {
        {0, "txtNumb", -1, "Site/Store number:", "Numb", kText, 4, true},
        {0, "txtShortName", -1, "Short Name:", "ShortName", kText, 20},
        {0, "txtSysName", -1, "Full name:", "", kOwnText},
        {0, "txtSrvMax", -1, "Max servers:", "SrvMax", kText, 4, true},
        {0, "txtTills", -1, "No. of tills:", "Tills", kText, 3, true},
        {0, "txtTillLow", -1, "Lowest till:", "TillLow", kText, 3, true},
        {0, "txtTillHigh", -1, "Highest till:", "", kOwnText, 3},
        {0, "txtMaster", -1, "Master till:", "Master", kText, 3, true},
        {0, "chkIAmMaster", -1, "All Masters:", "", kOwnCheck},
        {0, "txtMasterBU", -1, "Master Backup till:", "MasterBackupTill", kText, 3, true},
        {0, "txtTblMax", -1, "Max tables:", "TblMax", kText, 3, true},
        {0, "dcEOWDay", -1, "End of Week day:", "EOWDay", kList},
        {0, "chkAutomaticTillSessions", -1, "Automatic till sessions:", "AutomaticTillSessions", kCheck},
        {1, "txtVatr", -1, "Vat Registration No.", "Vatr", kText},
        {1, "txtVatText", -1, "VAT Text:", "VatText", kText, 3},
        {2, "chkSysExportX1", -1, "Till file CFGT1000.CSV:", "SysExportX1", kCheck},
        {2, "chkSysExportX2", -1, "Group file GRPS1000.CSV:", "SysExportX2", kCheck},
        {2, "chkSysExportPaymentsByGroup", -1, "Payments file PAYMSGROUP.CSV:", "SysExportPaymentsByGroup", kCheck},
        {2, "chkSysExportReasonsCSV", -1, "Reasons file Reasons.CSV:", "SysExportReasonsCSV", kCheck},
        {2, "txtExpoPath", 0, "Export (main)", "ExpoPath", kTabText},
        {2, "cmdExpoPathFolder", 0, "...", "", kButton},
        {2, "labExpoBak", -1, "", "", kLabel},
        {2, "txtExpoPath", 1, "", "ExpoPathBak", kTabText},
        {2, "cmdExpoPathFolder", 1, "...", "", kButton},
        {2, "chkExportUseFtp", -1, "use FTP:", "ExportUseFtp", kCheck},
        {2, "optExpoMulticon", 0, "Single", "", kOption},
        {2, "optExpoMulticon", 1, "Multiple generation", "", kOption},
        {2, "chkImportUseFtp", -1, "use FTP:", "ImportUseFtp", kCheck},
        {2, "txtImportFtpDirectory", -1, "", "ImportFtpDirectory", kText},
        {2, "chkImportExEnable", -1, "Enable additional import", "ImportExEnable", kCheck},
        {2, "labImportExHint", -1, "?", "", kLabel},
        {3, "chkExpoFixFreeText", -1, "Include freetext flag:", "ExpoFixFreeText", kTabCheck},
        {3, "txtExpoFixQuote", -1, "Quote string:", "ExpoFixQuote", kTabText, 2},
        {3, "txtExpoFixPath", -1, "Destination path:", "ExpoFixPath", kTabText},
        {3, "cmdExpoFixFolder", -1, "...", "", kButton},
        {3, "chkExportFixedUseFtp", -1, "use FTP:", "ExportFixedUseFtp", kCheck},
        {3, "chkPLUEditExport", -1, "Realtime export PLU Edit:", "PLUEditExport", kTabCheck},
        {3, "labPLUEditExport", -1, "", "", kLabel},
        {3, "chkRTCustomerExport", -1, "Realtime Customer Export:", "RTCustomerExport", kTabCheck},
        {3, "labRTCustomersExport", -1, "", "", kLabel},
        {4, "dcAutoBackupMode", -1, "Backup  type:", "AutoBackupMode", kList},
        {4, "labAutoBackup", -1, "", "", kLabel},
        {4, "txtAutoBackupPath", -1, "", "AutoBackupPath", kText, 300},
        {4, "chkRTBUCustomerDeposits", -1, "Customer deposits:", "RTBUCustomerDeposits", kCheck},
        {4, "chkRTBUAccountEvents", -1, "Account events:", "RTBUAccountEvents", kCheck},
        {4, "labRTBackup", -1, "", "", kLabel},
        {4, "txtRTBackupPath", -1, "", "RTBackupPath", kText, 300},
        {5, "chkNoticeBoardEnable", -1, "Enable Notice Board:", "NoticeBoardEnable", kCheck},
        {5, "chkNoticeBoardMsgsClearSOD", -1, "Clear text messages at SOD:", "NoticeBoardMsgsClearSOD", kCheck},
        {5, "chkNoticeBoardAutoShow", -1, "Auto show at Logon:", "NoticeBoardAutoShow", kCheck},
        {5, "txtNoticeBoardURL", -1, "Path or URL for Notice Board", "NoticeBoardURL", kText, 100},
        {6, "dc86", -1, "Mode:", "Mode86", kList},
        {6, "chkF86UseModifiers", -1, "Use PLU modifiers:", "F86UseModifiers", kCheck},
        {6, "chkF86DoOnRefund", -1, "Refunds", "F86DoOnRefund", kCheck},
        {6, "chkF86DoOnReverse", -1, "Reverse transactions", "F86DoOnReverse", kCheck},
        {7, "dcEftMode", -1, "EFT Mode:", "Eft", kList},
        {7, "chkLoyalty", -1, "Use loyalty:", "Loyalty", kCheck},
        {7, "chkCustomersEnable", -1, "Use customer database:", "CustomersEnable", kCheck},
        {7, "dcCustomersMode", -1, "Mode:", "CustomersMode", kList},
        {7, "labCustomersHint", -1, "?", "", kLabel},
        {7, "dcMMDate", -1, "Mix-Match date:", "MMDateMode", kList},
        {7, "dcMMTimePlanMode", -1, "Mix-Match timeplan mode:", "MMTimePlanMode", kList},
        {7, "chkTableGroupingEnable", -1, "Allow table grouping:", "TableGroupingEnable", kCheck},
        {7, "txtPromoMax", -1, "Maximum promotions:", "PromoMax", kText, 2, true},
        {7, "txtDiffDiscMax", -1, "Maximum differ discounts:", "DiffDiscMax", kText, 2, true},
        {7, "dcPromoTimeplanMode", -1, "Promo timeplan mode:", "PromoTimeplanMode", kList},
        {7, "chkPriceBandAtTranStart", -1, "Set Price at transaction start:", "PriceBandAtTranStart", kCheck},
        {7, "dcAnalysisDefault", -1, "Default Analysis (Other):", "AnalysisDefault", kList},
        {7, "chkMultiLineDesc", -1, "Multiline descriptions:", "MultiLineDesc", kCheck},
        {7, "txtTranHistExpiry", -1, "Transaction History expiry (days):", "TranHistExpiry", kText, 3, true},
        {7, "dcAltCurrencyMode", -1, "Dual Currency Mode:", "AltCurrencyMode", kList},
        {7, "dcAltForexNo", -1, "Alternate Currency:", "AltForexNo", kList},
        {7, "chkExportPriceBandFull", -1, "Export all price bands:", "ExportPriceBandFull", kCheck},
        {7, "labPriceBandsHint", -1, "?", "", kLabel},
        {8, "chkDataMasterEnable", -1, "Enable Data Master Till:", "", kOwnCheck},
        {8, "txtDataMasterTill", -1, "Data Master Till No:", "DataMasterTill", kText, 3, true},
        {8, "dcSalesTrackingMode", -1, "", "SalesTrackingMode", kList},
        {8, "chkLegacyPromos", -1, "Legacy mode:", "LegacyPromos", kCheck},
        {8, "labLegacyPromos", -1, "", "", kLabel},
        {8, "txtBookingDepositPLU", -1, "Default Deposit PLU", "BookingDepositPLU", kText, 10, true},
        {8, "labBookingDepositPLU", -1, "", "", kLabel},
        {8, "txtBookingDurationDefault", -1, "Default booking duration (mins):", "BookingDurationDefault", kText, 3, true},
        {8, "chkBillLock", -1, "Order lock after bill:", "BillLock", kCheck},
        {8, "chkPeriod2Enable", -1, "Enable Period 2:", "Period2Enable", kCheck},
        {8, "chkAutoLogoff", -1, "Auto logoff:", "AutoLogoff", kCheck},
        {10, "dcAccountsEnable", -1, "Accounts:", "AccountsEnable", kList},
        {10, "dcReceivedOnAccountAnalysis", -1, "Received on Account PLU Analysis code:", "ReceivedOnAccountAnalysis", kList},
        {10, "dcReceivedOnAccountDept", -1, "Dept:", "ReceivedOnAccountDept", kList},
        {10, "txtcustomerCreditLimitDefault", -1, "Default customer credit limit:", "CustomerCreditLimitDefault", kText, 5, true},
        {10, "txtRoomCreditLimitDefault", -1, "Default room credit limit:", "RoomCreditLimitDefault", kText, 5, true},
        {10, "chkRoomChargeVoucher", -1, "Use voucher on room charge:", "RoomChargeVoucher", kCheck},
        {10, "chkCustomerChargeVoucher", -1, "Use voucher on customer charge:", "CustomerChargeVoucher", kCheck},
        {10, "dcAggBillType", -1, "", "AggBillType", kList},
        {10, "chkAggBillSign", -1, "Signature line:", "AggBillSign", kCheck},
        {11, "chkReportEODSelectedDepts", -1, "Product by dept sales:", "ReportEODSelectedDepts", kCheck},
        {11, "chkRepPaymentsByGroup", -1, "Payments by Group:", "RepPaymentsByGroup", kCheck},
        {11, "chkReportReasons", -1, "Reasons report:", "ReportReasons", kCheck},
        {11, "chkReportCustomerBalances", -1, "Customer balances:", "ReportCustomerBalances", kCheck},
        {11, "chkReportRoomBalances", -1, "Room balances:", "ReportRoomBalances", kCheck},
        {11, "chkSrvrxReport", -1, "Extended server reports:", "SrvrxReport", kCheck},
        {11, "chkReportPeriodSelectedDepts", -1, "Product by dept sales:", "ReportPeriodSelectedDepts", kCheck},
        {11, "chkReportPeriodServerSales", -1, "Server sales:", "ReportPeriodServerSales", kCheck},
        {11, "chkCRbanked", -1, "Banked", "CRbanked", kCheck},
        {11, "chkCRDrawer", -1, "Drawer breakdown", "CRDrawer", kCheck},
        {11, "chkCRFloat", -1, "Float", "CRFloat", kCheck},
        {11, "chkCRgrat", -1, "Gratuity", "CRgrat", kCheck},
        {11, "chkCRPaidInOut", -1, "Paid in/out", "CRPaidInOut", kCheck},
        {11, "chkCRsurp", -1, "Surplus", "CRsurp", kCheck},
        {11, "chkCRTopNameOnly", -1, "Name 1st line only", "CRTopNameOnly", kCheck},
        {11, "chkCRTender", -1, "Tender (payments)", "CRTender", kCheck},
        {11, "chkCRFloat0Skip", -1, "0-skip", "CRFloat0Skip", kCheck},
        {11, "chkCRGrat0skip", -1, "0-skip", "CRGrat0skip", kCheck},
        {11, "chkCRgratSplit", -1, "Gratuity payment split", "CRgratSplit", kCheck},
        {11, "chkCRsurp0skip", -1, "0-skip", "CRsurp0skip", kCheck},
        {11, "chkCRbanked0Skip", -1, "0-skip", "CRbanked0Skip", kCheck},
        {11, "chkCRPaidInOut0Skip", -1, "0-skip", "CRPaidInOut0Skip", kCheck},
        {11, "chkCRVAT", -1, "VAT analysis", "CRVAT", kCheck},
        {11, "chkCRVariance", -1, "Variance", "CRVariance", kCheck},
        {11, "chkCRAdjustments", -1, "Adjustments", "CRAdjustments", kCheck},
        {11, "chkCROP", -1, "OP", "CROP", kCheck},
        {11, "chkCRSignature", -1, "Signature footer", "CRSignature", kCheck},
        {11, "chkCRActivity", -1, "Activity", "CRActivity", kCheck},
        {11, "chkCRGrandTotals", -1, "Grand Totals", "CRGrandTotals", kCheck},
        {11, "chkCRTillGrandTotals", -1, "Till Grand Totals", "CRTillGrandTotals", kCheck},
        {11, "labEODDepts", -1, "Choose departments for EOD Product by Dept Sales report", "", kLabel},
        {11, "lvEODDepts", -1, "", "", kCheckList},
        {9, "labFactCol", -1, "", "", kLabel},
        {9, "cmdFactory1", -1, "&Selected", "", kButton},
        {9, "cmdFactoryAll32", -1, "&All 1-32", "", kButton},
        {12, "txtBannerText", -1, "Default Banner Message", "BannerText", kText, 150},
    };
    static const char* const kVat[] = {"A:", "B:", "C:", "D:", "E:", "F:"};
    // A record keeps only the character pointer, so these strings are static; with local ones the
    // pointers would outlive their text. The group counts from 0 while the columns count from 1:
    // txtVatv 0 is captioned "A:" and belongs to Vatv1.
    static const std::string kVatColumns[] = {"Vatv1", "Vatv2", "Vatv3", "Vatv4", "Vatv5", "Vatv6"};
    for (int i = 0; i < 6; ++i) f.push_back({1, "txtVatv", i, kVat[i], kVatColumns[i].c_str(), kText, 6});
    static const char* const kFolders[] = {"Location 1:", "Location 2:", "Location 3:"};
    static const std::string kFolderColumns[] = {"ImportExFolder1", "ImportExFolder2", "ImportExFolder3"};
    for (int i = 0; i < 3; ++i) f.push_back({2, "txtImportExFolder", i, kFolders[i], kFolderColumns[i].c_str(), kText});
    static const char* const kFixed[][2] = {{"Products:", "ExpoFixProd"}, {"Barcodes:", "ExpoFixBarc"},
                                            {"Departments:", "ExpoFixDept"}, {"Groups:", "ExpoFixGroup"},
                                            {"Customers:", "ExpoFixCustomers"}};
    for (int i = 0; i < 5; ++i) f.push_back({3, "chkFixFileExport", i, kFixed[i][0], kFixed[i][1], kTabCheck});
    static const std::string kBands[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // This group and the analysis groups below count from 1, unlike the VAT rates and folders.
    // Price band 1 takes its caption from kBands[0], and a lookup of txtPriceBand with index 0
    // finds nothing.
    for (int i = 1; i <= 10; ++i) f.push_back({12, "txtPriceBand", i, kBands[i - 1].c_str(), "", kOwnText, 15});
    static const char* const kGroups[] = {"Group 1:", "Group 2:", "Group 3:"};
    for (int i = 1; i <= 3; ++i) f.push_back({12, "txtAnalysisGroup", i, kGroups[i - 1], "", kOwnText, 7});
    return f;
  }();
  return fields;
}


// Maps a section's box to the boxes that can be used only while it is ticked. A dependent may rule
// others in turn, as chkCRgrat does under chkCRDrawer. chkCRgratSplit stands under both of these,
// so whichever rule runs last decides its state; this is why the order of the records matters.
const std::map<std::string, std::vector<std::string>>& CashSections() {
  static const std::map<std::string, std::vector<std::string>> sections = {
      {"chkCRDrawer", {"chkCRFloat", "chkCRgrat", "chkCRgratSplit", "chkCRsurp", "chkCRbanked", "chkCRPaidInOut"}},
      {"chkCRFloat", {"chkCRFloat0Skip"}},
      {"chkCRgrat", {"chkCRGrat0skip", "chkCRgratSplit"}},
      {"chkCRsurp", {"chkCRsurp0skip"}},
      {"chkCRbanked", {"chkCRbanked0Skip"}},
      {"chkCRPaidInOut", {"chkCRPaidInOut0Skip"}},
  };
  return sections;
}

}  // namespace

// Boxes that each stand for one bit of a shared whole-number column. Within a column no two boxes
// may have the same bit, and the end of day and period reports share RepFlags: group sales are 16
// for the one and 1024 for the other. The click handlers keep references to these entries, so the
// vector must not change once a form exists.
const std::vector<FlagBox> kCfgSysFlagBoxes = {
    {"chkFileExport", 0, "Consolidated loyalty LOYALTY.CON:", "SysFlags", 8},
    {"chkFileExport", 1, "Till file CFGT999.CSV:", "SysFlags", 2048},
    {"chkFileExport", 2, "Till file CFGT999.CON:", "SysFlags", 2},
    {"chkFileExport", 3, "Server file SERVER.CSV:", "SysFlags", 16384},
    {"chkFileExport", 4, "Server file SERVER.CON:", "SysFlags", 64},
    {"chkFileExport", 5, "Account tables file ACCTEXT.DAT:", "SysFlags", 256},
    {"chkFileExport", 6, "Product file PRODEXT.CSV:", "SysFlags", 128},
    {"chkFileExport", 7, "Product file PRDSALES.CON:", "SysFlags", 16},
    {"chkFileExport", 8, "Dept file DPTSALES.CSV:", "SysFlags", 4096},
    {"chkFileExport", 9, "Group file GRPSALES.CSV:", "SysFlags", 8192},
    {"chkFileExport", 10, "Reasons file REASONS.CON:", "SysFlags", 131072},
    {"chkFileExport", 11, "Daily covers file COVERSn.CSV:", "SysFlags", 65536},
    {"chkEODReport", 0, "EOD Log:", "RepFlags", 1},
    {"chkEODReport", 1, "Covers:", "RepFlags", 64},
    {"chkEODReport", 2, "Product sales:", "RepFlags", 2},
    {"chkEODReport", 3, "Consolidated Server:", "RepFlags", 8},
    {"chkEODReport", 4, "Group sales:", "RepFlags", 16},
    {"chkEODReport", 5, "Department sales:", "RepFlags", 4},
    {"chkEODReport", 6, "Open Tables:", "RepFlags", 32},
    {"chkEODReport", 7, "Prom usage:", "RepFlags", 128},
    {"chkPerReport", 0, "Covers:", "RepFlags", 2048},
    {"chkPerReport", 1, "Product sales:", "RepFlags", 256},
    {"chkPerReport", 2, "Group sales:", "RepFlags", 1024},
    {"chkPerReport", 3, "Department sales:", "RepFlags", 512},
    {"chkPerReport", 4, "Prom usage:", "RepFlags", 32768},
    {"chkAggBillConsolidation", 0, "Food:", "AggBillConsolidation", 1},
    {"chkAggBillConsolidation", 1, "Drink:", "AggBillConsolidation", 2},
    {"chkAggBillConsolidation", 2, "Other:", "AggBillConsolidation", 4},
};

// Sorts the controls of two pages onto inner tabs by their names. It walks the controls already
// made, so it has to run after the constructor's loops, and a new control whose name fits no rule
// lands in the last branch of its page.
void frmCfgSysForm::PlaceOnInnerTabs() {
  // "File Export/Import": what is exported, where to and under which names, where imports come from.
  innerTabs[kPages[2]] = {"sstabExport", {"Export Selection", "Export Paths && Options", "Import Paths && Options"}};
  // "Reports", its tabs in the order "4" to "1": departments, cash report sections, period, end of day.
  innerTabs[kPages[11]] = {"sstabReports", {"4", "3", "2", "1"}};
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  auto starts = [](const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; };
  for (const auto& owned : Controls()) {
    BoundControl& c = *owned;
    const std::string& n = c.name;
    if (c.page == kPages[2]) {
      // Flag boxes are recognised by the group name alone, so all twelve chkFileExport boxes go to
      // the selection tab. chkExportUseFtp fits neither this test nor the import one and falls
      // through to the paths tab.
      if (starts(n, "chkSysExport") || n == "chkFileExport") c.innerPage = "Export Selection";
      else if (starts(n, "chkImport") || starts(n, "txtImport") || n == "labImportExHint") c.innerPage = "Import Paths && Options";
      else c.innerPage = "Export Paths && Options";
    } else if (c.page == kPages[11]) {
      // The prefix chkReportPeriod is tested before the fallback: chkReportPeriodServerSales goes
      // to tab "2", while chkReportReasons ends on tab "1" with the end of day boxes.
      if (n == "lvEODDepts" || n == "labEODDepts") c.innerPage = "4";
      else if (starts(n, "chkCR")) c.innerPage = "3";
      else if (n == "chkPerReport" || starts(n, "chkReportPeriod")) c.innerPage = "2";
      else c.innerPage = "1";
    }
  }
}

// Gives controls their frame by name. Like the inner tabs, it depends on the controls existing
// already; a control named in no list and fitting no prefix keeps the frame it had.
void frmCfgSysForm::PlaceInFrames() {
  // Each box stands in the frame that says what it belongs to.
  const std::pair<const char*, std::vector<std::string>> frames[] = {
      {"Export Paths", {"txtExpoPath", "cmdExpoPathFolder", "labExpoBak", "chkExportUseFtp"}},
      {"Export Filenames", {"optExpoMulticon"}},
      {" Import ftp ", {"chkImportUseFtp", "txtImportFtpDirectory"}},
      {" End of Day Backup ", {"dcAutoBackupMode", "labAutoBackup", "txtAutoBackupPath"}},
      {" Sales Tracking Mode ", {"dcSalesTrackingMode"}},
      {" Aggregated bill format ", {"dcAggBillType", "chkAggBillSign"}},
      {" Aggregated bill format \n consolidate ", {"chkAggBillConsolidation"}},
      {"framAltForex", {"dcAltForexNo"}},
      {" End of Day Reports ", {"chkReportEODSelectedDepts", "chkRepPaymentsByGroup", "chkReportReasons",
                                "chkReportCustomerBalances", "chkReportRoomBalances"}},
      {" Period Reports ", {"chkReportPeriodSelectedDepts", "chkReportPeriodServerSales"}},
      {" Other ", {"chkSrvrxReport"}},
      {"Restore factory settings", {"labFactCol", "cmdFactory1", "cmdFactoryAll32"}},
  };
  for (const auto& owned : Controls()) {
    BoundControl& c = *owned;
    if (c.page == kPages[11] && c.name.rfind("chkCR", 0) == 0) c.frame = "Cash Report sections ";
    // Names are compared without the index, so one entry covers a whole group:
    // "chkAggBillConsolidation" places its three boxes together. If a name stood in two lists, the
    // later frame would win.
    for (const auto& [frame, names] : frames)
      for (const std::string& n : names)
        if (c.name == n) c.frame = frame;
  }
}

const char* const frmCfgSysForm::kPriceBandsHint =
    "Tick for fixed and sales CSV PLU export to include all 10 price bands.\n"
    "New filenames: PROD13.CSV and PRODEXT13.CSV.\n"
    "Otherwise only 4 (pre 2013) exported with old filenames.";
// The rule this text announces is kept by RefreshDependentStates, which locks the mode list once
// the stored mode is above 0.
const char* const frmCfgSysForm::kCustomerNumbersHint =
    "Once set to User-defined Customer Numbers Mode this can not be changed by Quil";
const char* const frmCfgSysForm::kImportLocationsHint =
    "${COMP} will be replaced by the Computer Name \n ${POS} will be replaced by the till/POS number";

// Makes the controls first and looks them up afterwards. C throws for an unknown name, so a
// control renamed in the records but not below stops the form from being constructed.
frmCfgSysForm::frmCfgSysForm() : DetailForm("frmCfgSys", "System Configuration") {
  width = 9600;
  height = 7800;
  pages.assign(std::begin(kPages), std::end(kPages));
  // Puts a control on its page and enters it in byName_ under name and index, for instance
  // "txtNumb#-1" or "txtVatv#0". The map only points at the controls. Two controls with the same
  // name and index would share a key, and the later would hide the earlier.
  auto keep = [this](BoundControl& c, int page) {
    c.page = kPages[page];
    byName_[c.name + "#" + std::to_string(c.index)] = &c;
    return &c;
  };
  for (const Field& f : Fields()) {
    BoundControl* c = nullptr;
    switch (f.kind) {
      case kText: case kTabText: case kOwnText:
        c = keep(Add(ControlKind::Text, f.control, f.caption, f.index), f.page);
        c->maxLength = f.maxLength;
        c->digitsOnly = f.digits;
        break;
      case kCheck: case kTabCheck: case kOwnCheck: c = keep(Add(ControlKind::Check, f.control, f.caption, f.index), f.page); break;
      case kList: c = keep(Add(ControlKind::Combo, f.control, f.caption, f.index), f.page); break;
      // A label's caption field holds its visible text, so it goes into text and the control's own
      // caption stays empty.
      case kLabel: c = keep(Add(ControlKind::Label, f.control, "", f.index), f.page); c->text = f.caption; break;
      case kButton: c = keep(Add(ControlKind::Button, f.control, f.caption, f.index), f.page); break;
      case kOption: c = keep(Add(ControlKind::Option, f.control, f.caption, f.index), f.page); break;
      case kCheckList: c = keep(Add(ControlKind::CheckList, f.control, f.caption, f.index), f.page); break;
      // Flag boxes are not made from these records but from kCfgSysFlagBoxes below; c stays null
      // here, which the next test allows for.
      case kFlag: break;
    }
    // Only boxes that head a section get this handler. It hangs on the change and not on the
    // click, so that it also runs when a shown row sets the box.
    if (f.page == 11 && c && f.index < 0 && CashSections().count(f.control)) {
      const std::string section = f.control;
      c->onChange = [this, section] { CashSectionClicked(section); };
    }
  }
  const int flagPage[] = {2, 11, 11, 10};
  for (const FlagBox& f : kCfgSysFlagBoxes) {
    const std::string column = f.column;
    // The column decides the page: SysFlags goes to page 2, RepFlags to page 11, and what is left,
    // AggBillConsolidation, to page 10.
    const int page = column == "SysFlags" ? flagPage[0] : column == "RepFlags" ? flagPage[1] : flagPage[3];
    BoundControl* c = keep(Add(ControlKind::Check, f.control, f.caption, f.index), page);
    // Holding f by reference is sound because it refers to an element of the lasting vector, not
    // to a copy made for this loop.
    c->onClick = [this, &f] { FlagClicked(f); };
  }
  AddCommandBar();
  PlaceOnInnerTabs();
  PlaceInFrames();
  C("lvEODDepts").headers = {{"No.", 0.25}, {"Name", 0.75}};
  C("txtSysName").multiLine = true;
  C("txtSrvMax").visible = false;
  // Hidden and disabled, yet its record is still an ordinary check box, so its column is bound
  // with the rest of the row.
  C("chkCRTender").visible = false;
  C("chkCRTender").enabled = false;
  // The master till steps from 1 because a stored 0 has a meaning of its own: the form shows it as
  // chkIAmMaster ticked. The backup and data master tills may step down to 0.
  C("txtMaster").stepMin = 1;
  C("txtMaster").stepMax = 255;
  C("txtMasterBU").stepMin = 0;
  C("txtMasterBU").stepMax = 255;
  C("txtDataMasterTill").stepMin = 0;
  C("txtDataMasterTill").stepMax = 255;
  C("txtDataMasterTill").writeThrough = true;
  C("labBookingDepositPLU").text = "";
  C("labLegacyPromos").text = "Legacy promotions: the promotion engine of earlier versions";
  C("labPriceBandsHint").tip = kPriceBandsHint;
  C("labCustomersHint").tip = kCustomerNumbersHint;
  C("labImportExHint").tip = kImportLocationsHint;
  C("labExpoBak").text = "Export (backup)";
  // The highest till is worked out from both boxes, so a change of either has to recompute it.
  C("txtTills").onChange = [this] { TillHighChanged(); };
  C("txtTillLow").onChange = [this] { TillHighChanged(); };
  C("chkIAmMaster").onClick = [this] { MasterClicked(); };
  C("txtDataMasterTill").onChange = [this] { DataMasterChanged(); };
  C("chkDataMasterEnable").onClick = [this] { DataMasterClicked(); };
  C("txtSysName").onChange = [this] { NameChanged(); };
  C("txtBookingDepositPLU").onLeave = [this] { CheckDepositPlu(); };
  C("dcAggBillType").onClick = [this] { AggBillTypeChosen(); };
  C("dcAltCurrencyMode").onClick = [this] { AltCurrencyChosen(); };
  C("cmdFactory1").onClick = [this] { RestoreFactorySelected(); };
  C("cmdFactoryAll32").onClick = [this] { RestoreFactoryAll32(); };
  C("chkCustomersEnable").onClick = [this] { RefreshDependentStates(); };
  C("chkExportUseFtp").onClick = [this] { ExportFtpState(); };
  C("chkImportUseFtp").onClick = [this] { ExportFtpState(); };
  C("chkImportExEnable").onClick = [this] { ImportExState(); };
  for (const char* box : {"chkPLUEditExport", "chkRTCustomerExport", "chkExportFixedUseFtp"})
    C(box).onClick = [this] { FixedExportHints(); };
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value, since the handler runs long after the loop variable is gone.
    C("optExpoMulticon", i).onClick = [this, i] { ExpoMulticonClicked(i); };
    C("cmdExpoPathFolder", i).onClick = [this, i] { ChooseFolder(C("txtExpoPath", i)); };
  }
  C("cmdExpoFixFolder").onClick = [this] { ChooseFolder(C("txtExpoFixPath")); };
  onPage = [this](int page) { PageChosen(page); };
}

// Finds a control by name and index; a single control is stored under -1. A missing one raises
// out_of_range instead of returning null, so callers use the reference without a test.
BoundControl& frmCfgSysForm::C(const std::string& name, int index) const {
  auto it = byName_.find(name + "#" + std::to_string(index));
  if (it == byName_.end()) throw std::out_of_range("frmCfgSys has no control " + name);
  return *it->second;
}

// Reads a column value as a whole number and never throws: NULL, an empty value and one that
// cannot be converted all count as 0. The state methods rely on this to treat an unset option as
// switched off.
int32_t frmCfgSysForm::Number(const Variant& v) {
  try {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}

// Reduces a flag word to the 0 or 1 of a check box. With flags 2050, which is 2048 + 2, bit 2048
// gives 1 and bit 8 gives 0.
int frmCfgSysForm::FlagBoxValue(int32_t flags, int32_t bit) { return (flags & bit) != 0 ? 1 : 0; }

std::string frmCfgSysForm::RowSource(ado::Recordset& rs) {
  return "SELECT * FROM CfgSys WHERE Numb=" + std::to_string(rs.Get("Numb").AsI4());
}

// Runs for the row being shown. The value lists are built before the columns are bound, so that a
// list has its entries by the time its column's value has to be found among them.
void frmCfgSysForm::BindControls() {
  PriceBandCount = 10;
  // The highest till is a computed figure and not an entry, so its box is closed again for each
  // row.
  C("txtTillHigh").enabled = false;
  C("chkCRTender").enabled = false;
  DisableNewAndDelete();
  ShowNameLines();
  BuildValueLists();
  // Fields of the tab kinds are left out here and bound in PageChosen; those with no column are
  // filled by methods of their own.
  for (const Field& f : Fields())
    if (f.kind == kText || f.kind == kCheck || f.kind == kList) binder.Bind(C(f.control, f.index), f.column);
  // The two analysis lists write what they show back once, as their change does.
  for (const char* list : {"dcReceivedOnAccountAnalysis", "dcAnalysisDefault"})
    if (C(list).ListIndex() >= 0) binder.WriteThrough(C(list));
  AggBillTypeChosen();
}

// Completes what binding cannot do. The state methods read the row and the enabled state of
// txtShortName, so both must be settled before this runs.
void frmCfgSysForm::AfterShow() {
  ShowFlagBoxes();
  RefreshDependentStates();
  ExportFtpState();
  ImportExState();
  LoadValueLists();
  Activated();
}

void frmCfgSysForm::Activated() {
  DisableNewAndDelete();
  C("labAutoBackup").text = "Enter full path of zip file for backup (including .zip extension)";
  C("labRTBackup").text = "Enter folder where realtime backup files are deposited";
  ShowAll();
}

// Unpacks the flag columns into their boxes and writes nothing back. Each box has its own try, so
// a column that cannot be read costs only its own boxes and the rest are still shown.
void frmCfgSysForm::ShowFlagBoxes() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  for (const FlagBox& f : kCfgSysFlagBoxes) {
    try {
      C(f.control, f.index).value = FlagBoxValue(Number(rs->Get(f.column)), f.bit);
    } catch (const std::exception& e) {
      LogPrintf("frmCfgSys %s: %s", f.control, e.what());
    }
  }
  ShowAll();
}

// Writes one box's bit into the current row; the change reaches the table only with the row's
// update.
void frmCfgSysForm::FlagClicked(const FlagBox& f) {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  try {
    // The column is read afresh because other boxes share it and may have changed it since. From
    // 10 (8 + 2), ticking the box of 2048 gives 2058; clearing the box of 8 then gives 2050, with
    // the other bits kept.
    const int32_t now = Number(rs->Get(f.column));
    const int32_t next = C(f.control, f.index).value ? (now | f.bit) : (now & ~f.bit);
    // An unchanged word is not put, so the row is not marked as edited for nothing.
    if (next != now) rs->Put(f.column, Variant::FromI4(next));
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys %s: %s", f.control, e.what());
  }
}

void frmCfgSysForm::TillHighChanged() {
  // Each box counts by its leading digits; an empty one as 0.
  const int high = LeadingNumber(C("txtTillLow").text) + LeadingNumber(C("txtTills").text) - 1;
  C("txtTillHigh").SetText(std::to_string(high));
}

// Brings txtMaster in line with the "All Masters" tick. It is called both from the click and from
// RefreshDependentStates, so it has to give the same result however often it runs.
void frmCfgSysForm::MasterClicked() {
  BoundControl& master = C("txtMaster");
  const bool all = C("chkIAmMaster").value != 0;
  if (all) {
    master.SetText("All");
  } else if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) {
    try {
      const Variant stored = rs->Get("Master");
      std::string text = stored.IsNull() || stored.IsEmpty() ? std::string() : brenlo::text::TrimRight(stored.AsText());
      // A stored 0 means all masters and is no till number. When the tick is taken off such a row,
      // the lowest till is offered instead.
      if (LeadingNumber(text) == 0) text = brenlo::text::TrimRight(rs->Get("TillLow").AsText());
      master.SetText(text);
    } catch (const std::exception& e) {
      LogPrintf("frmCfgSys master: %s", e.what());
    }
  }
  // "All" is no number: the box does not write it into the row.
  master.readOnly = all;
  // Clearing the tick alone does not open the box; a row that may not be edited keeps it closed.
  master.enabled = !all && C("txtShortName").enabled;
  ShowAll();
}

// Derives the tick from the till number, since the tick has no column: 0 or an empty box means
// off, and any other number means on. It runs on every change of the box, the one made by
// DataMasterClicked included.
void frmCfgSysForm::DataMasterChanged() {
  BoundControl& box = C("txtDataMasterTill");
  const bool some = LeadingNumber(box.text) != 0;
  C("chkDataMasterEnable").value = some ? 1 : 0;
  box.enabled = some && C("txtShortName").enabled;
  C("chkDataMasterEnable").Show();
}

void frmCfgSysForm::DataMasterClicked() {
  BoundControl& box = C("txtDataMasterTill");
  if (C("chkDataMasterEnable").value == 0) {
    // The 0 is entered as user input with the box open for that moment, and the box is closed
    // afterwards. That 0 is the value DataMasterChanged reads as switched off.
    box.enabled = true;
    box.UserText("0");
    box.enabled = false;
  } else {
    // Ticking only opens the box; the number already there stays until the user types another.
    box.enabled = true;
  }
  ShowAll();
}

// Joins Name1 to Name5 into one text of five lines. A missing row, a NULL or a column that cannot
// be read gives an empty line, so there are always four line breaks and each line keeps its
// position.
void frmCfgSysForm::ShowNameLines() {
  ado::Recordset* rs = Row();
  std::string text;
  for (int i = 0; i < 5; ++i) {
    std::string line;
    try {
      if (rs && !rs->IsEOF()) {
        const Variant v = rs->Get("Name" + std::to_string(i + 1));
        line = v.IsNull() || v.IsEmpty() ? std::string() : brenlo::text::TrimRight(v.AsText());
      }
    } catch (const std::exception&) {
    }
    nameLines_[static_cast<size_t>(i)] = line;
    text += (i ? "\r\n" : "") + line;
  }
  // The stored name is taken as it stands, even one the line rule would refuse: nothing stored is
  // replaced by showing it.
  lastName_ = text;
  // Setting the text can raise the box's change handler. The guard makes NameChanged return at
  // once, so merely showing a name does not store it back.
  nameBusy_ = true;
  C("txtSysName").SetText(text);
  nameBusy_ = false;
}

void frmCfgSysForm::StoreNameLines() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  for (int i = 0; i < 5; ++i) {
    const std::string column = "Name" + std::to_string(i + 1);
    try {
      const Variant now = rs->Get(column);
      const std::string& line = nameLines_[static_cast<size_t>(i)];
      // Trailing blanks are ignored in the comparison, so padding in the column is not taken for a
      // change. A NULL column is never equal here and receives the line even when that line is
      // empty.
      if (!now.IsNull() && !now.IsEmpty() && brenlo::text::TrimRight(now.AsText()) == line) continue;
      rs->Put(column, Variant::FromText(line));
    } catch (const std::exception& e) {
      LogPrintf("frmCfgSys %s: %s", column.c_str(), e.what());
    }
  }
}

// Accepts or refuses an edit of the name as a whole, then passes the resulting lines to the row.
// lastName_ holds the last accepted text, which a refused edit falls back to.
void frmCfgSysForm::NameChanged() {
  if (nameBusy_) return;
  BoundControl& box = C("txtSysName");
  // Taken before the text is replaced, so that a refused key press can leave the caret near where
  // it was.
  const int caret = box.caret;
  std::vector<std::string> lines;
  // Splits at each line break and keeps empty pieces: "A\r\n" gives "A" and an empty line, and an
  // empty text gives one empty line. Five lines with a break after the last therefore count as
  // six.
  for (size_t b = 0;;) {
    const size_t e = box.text.find("\r\n", b);
    lines.push_back(box.text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + 2;
  }
  // Five lines fit the five columns, and each may have up to 40 characters. One line too long
  // refuses the whole edit.
  bool accepted = lines.size() <= 5;
  for (const std::string& l : lines) accepted = accepted && l.size() <= 40;
  nameBusy_ = true;
  if (accepted) {
    lastName_ = box.text;
  } else {
    box.SetText(lastName_);
    // The restored text may be shorter than the refused one, so a caret outside it is moved to the
    // end.
    box.caret = caret < 0 || caret > static_cast<int>(lastName_.size()) ? static_cast<int>(lastName_.size()) : caret;
    box.Show();
    lines.clear();
    for (size_t b = 0;;) {
      const size_t e = lastName_.find("\r\n", b);
      lines.push_back(lastName_.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
      b = e + 2;
    }
  }
  nameBusy_ = false;
  // Positions beyond the last line are emptied, so deleting a line at the bottom also clears its
  // column.
  for (size_t i = 0; i < 5; ++i) nameLines_[i] = i < lines.size() ? lines[i] : std::string();
  StoreNameLines();
}

void frmCfgSysForm::CheckDepositPlu() {
  BoundControl& label = C("labBookingDepositPLU");
  const std::string text(brenlo::text::TrimBlanks(C("txtBookingDepositPLU").text));
  if (text.empty()) {
    label.SetText("");
    return;
  }
  int64_t plu = 0;
  // Text that is no whole number finds nothing: nothing typed goes into the query.
  if (!ParseWholeNumber(text, plu)) {
    label.SetText("???");
    return;
  }
  try {
    const Variant description =
        SharedSql().QueryValue("SELECT [Description] FROM Products WHERE [Plu]=?", {Variant::FromI8(plu)});
    if (description.IsEmpty()) {
      label.SetText("???");
      return;
    }
    label.SetText(description.IsNull() ? std::string() : brenlo::text::TrimRight(description.AsText()));
    const Variant type = SharedSql().QueryValue("SELECT [ProdType] FROM Products WHERE [Plu]=?", {Variant::FromI8(plu)});
    // This only warns; the number stays in the box and nothing here prevents it from being saved.
    if (Number(type) != 30) Prompt().Box("Product is not a DEPOSIT type", MB_OK | MB_ICONEXCLAMATION);
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys deposit product: %s", e.what());
  }
}

// Opens the three consolidation boxes for bill types above 2 and closes them for 0 to 2. The type
// is taken from the row and not from the list's text; with no row or an unreadable column it
// counts as 0.
void frmCfgSysForm::AggBillTypeChosen() {
  ado::Recordset* rs = Row();
  int32_t type = 0;
  try {
    if (rs && !rs->IsEOF()) type = Number(rs->Get("AggBillType"));
  } catch (const std::exception&) {
  }
  const bool editable = C("txtShortName").enabled;
  for (int i = 0; i < 3; ++i) C("chkAggBillConsolidation", i).enabled = type > 2 && editable;
  ShowAll();
}

// Enables or disables the direct dependents of one section. Only their enabled state changes:
// ticks and stored columns stay, so ticking the section again brings back the earlier choices.
void frmCfgSysForm::CashSectionClicked(const std::string& section) {
  auto it = CashSections().find(section);
  if (it == CashSections().end()) return;
  const bool on = C(section).value != 0 && C("txtShortName").enabled;
  for (const std::string& dependent : it->second) C(dependent).enabled = on;
  ShowAll();
}

// Sets the states that follow from stored values rather than from what a control shows. It runs
// after showing and after an update, when the row holds the values in force.
void frmCfgSysForm::RefreshDependentStates() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  const bool editable = C("txtShortName").enabled;
  try {
    C("dcAltForexNo").visible = Number(rs->Get("AltCurrencyMode")) != 0;
    const bool customers = Number(rs->Get("CustomersEnable")) != 0;
    // The mode can be chosen only while the stored one is 0 or below. Because the row is asked and
    // not the list, a mode once stored above 0 stays locked.
    C("dcCustomersMode").enabled = editable && customers && Number(rs->Get("CustomersMode")) <= 0;
    C("chkIAmMaster").value = Number(rs->Get("Master")) == 0 ? 1 : 0;
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys dependent fields: %s", e.what());
  }
  // The tick was set directly above, so the matching text and state of txtMaster are brought up by
  // this call.
  MasterClicked();
}

// Adjusts the export and import path controls to the two FTP options as stored in the row. The
// first folder button closes under export FTP, while the second stays as it is, because its path
// then serves as the local copy.
void frmCfgSysForm::ExportFtpState() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  const bool editable = C("txtShortName").enabled;
  const bool exportFtp = Number(rs->Get("ExportUseFtp")) != 0;
  C("cmdExpoPathFolder", 0).enabled = editable && !exportFtp;
  C("labExpoBak").text = exportFtp ? "Local copy to" : "Export (backup)";
  // FTP export shows single generation. Only the two option buttons are set; the ExpoMulticon
  // column keeps its value, and BindExportPathsTab reads it again when the page is next opened.
  if (exportFtp) {
    C("optExpoMulticon", 0).value = 1;
    C("optExpoMulticon", 1).value = 0;
  }
  for (int i = 0; i < 2; ++i) C("optExpoMulticon", i).enabled = editable && !exportFtp;
  C("txtImportFtpDirectory").enabled = editable && Number(rs->Get("ImportUseFtp")) != 0;
  ShowAll();
}

// The three import locations can be typed only while the additional import is switched on in the
// row; their texts are kept when it is off.
void frmCfgSysForm::ImportExState() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  const bool on = C("txtShortName").enabled && Number(rs->Get("ImportExEnable")) != 0;
  for (int i = 0; i < 3; ++i) C("txtImportExFolder", i).enabled = on;
  ShowAll();
}

// The two hints name files below the destination path, so they are shown only when their export is
// ticked and FTP is not. The boxes are read here, not the row, so the hints follow a click at
// once.
void frmCfgSysForm::FixedExportHints() {
  const bool ftp = C("chkExportFixedUseFtp").value != 0;
  C("labPLUEditExport").visible = C("chkPLUEditExport").value != 0 && !ftp;
  C("labRTCustomersExport").visible = C("chkRTCustomerExport").value != 0 && !ftp;
  ShowAll();
}

// Binds only the tab kinds. chkExportFixedUseFtp stands on the same page but is an ordinary check
// box, already bound with the row. The hints come last because they read the values that binding
// has just put into the boxes.
void frmCfgSysForm::BindFixedExportTab() {
  for (const Field& f : Fields())
    if (f.page == kFixedExportPage && (f.kind == kTabText || f.kind == kTabCheck)) binder.Bind(C(f.control, f.index), f.column);
  C("labPLUEditExport").text = "Destination path\\INTRADING\\PRODxxxx.CSV";
  C("labRTCustomersExport").text = "Destination path\\INTRADING\\Customerxxxx.SQL";
  FixedExportHints();
}

void frmCfgSysForm::BindExportPathsTab() {
  binder.Bind(C("txtExpoPath", 0), "ExpoPath");
  binder.Bind(C("txtExpoPath", 1), "ExpoPathBak");
  ado::Recordset* rs = Row();
  // Any stored value other than 0 selects the second option; NULL or no row selects the first.
  const bool multiple = rs && !rs->IsEOF() && Number(rs->Get("ExpoMulticon")) != 0;
  C("optExpoMulticon", 0).value = multiple ? 0 : 1;
  C("optExpoMulticon", 1).value = multiple ? 1 : 0;
  // Called last because export FTP overrides the option just shown.
  ExportFtpState();
}

// Keeps the two option buttons exclusive and stores the choice: index 0 writes 0 and index 1
// writes 1. The busy flag stops a second run if setting the buttons raises their own click.
void frmCfgSysForm::ExpoMulticonClicked(int index) {
  if (multiconBusy_) return;
  multiconBusy_ = true;
  C("optExpoMulticon", index).value = 1;
  C("optExpoMulticon", 1 - index).value = 0;
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) rs->Put("ExpoMulticon", Variant::FromI2(index == 1 ? 1 : 0));
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys ExpoMulticon: %s", e.what());
  }
  multiconBusy_ = false;
  ShowAll();
}

void frmCfgSysForm::ChooseFolder(BoundControl& field) {
  std::string chosen;
  // A cancelled dialogue and an empty answer both leave the path as it was.
  if (!Chooser().ChooseFolder("Select destination folder", field.text, chosen) || chosen.empty()) return;
  field.UserText(chosen);
  // Flushed straight away, because the path did not come from typing and the box may never be left
  // in the usual manner.
  binder.FlushControl(field);
}

// Does the work a page needs only once it is opened, each time it is opened. The number is a
// position in kPages, and without a row there is nothing to bind or paint.
void frmCfgSysForm::PageChosen(int page) {
  if (!Row()) return;
  if (page == kColoursPage) {
    BuildPalette();
    PaintPalette();
    ShowFactoryColour(0);
  } else if (page == kFixedExportPage) {
    BindFixedExportTab();
  } else if (page == kFileExportPage) {
    BindExportPathsTab();
  }
}

// Blanks alone count as empty. The focus callback is optional, so it is tested before the user is
// led to the box by name.
bool frmCfgSysForm::RequireText(BoundControl& box) {
  if (!brenlo::text::TrimBlanks(box.text).empty()) return true;
  Prompt().Box("Field may not be empty", MB_OK | MB_ICONEXCLAMATION);
  if (focus) focus(box.name);
  return false;
}

// Stops at the first failure, so the user sees one message at a time. A master box showing "All"
// passes as filled.
bool frmCfgSysForm::ValidateSettings() {
  for (const char* name : {"txtShortName", "txtNumb", "txtTblMax", "txtTillLow", "txtTills", "txtMaster", "txtMasterBU",
                           "txtSrvMax", "txtPromoMax", "txtBookingDepositPLU", "txtDiffDiscMax", "txtTranHistExpiry"})
    if (!RequireText(C(name))) return false;
  // Compared by the leading number: 99 passes and 100 is refused, although the box has room for
  // three digits.
  if (LeadingNumber(C("txtTranHistExpiry").text) >= 100) {
    Prompt().Box("Transaction History expiry must be less than 100 days", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Tests the computed figure, which covers lowest till and count together: 250 with 6 tills ends
  // at 255 and passes, 250 with 7 ends at 256 and is refused.
  if (LeadingNumber(C("txtTillHigh").text) > 255) {
    Prompt().Box("Highest allowed till number is 255", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

// Saves in a fixed order: validation first, so that a refused entry changes nothing, then the row,
// then the value lists, and at last the form is shown again from what was stored.
void frmCfgSysForm::CmdUpdate() {
  if (!ValidateSettings()) return;
  // The row's block and the lists' blocks: one warning when their script cannot be written.
  OneScriptWarning once;
  ado::Recordset& rs = OpenRow();
  // The box shows "All" and writes nothing itself, so the 0 that stands for all masters is put
  // into the row here, before Update sends it.
  if (C("chkIAmMaster").value != 0) rs.Put("Master", Variant::FromI4(0));
  rs.Update();
  MasterClicked();
  SaveValueLists();
  RowReShow();
  // Values just saved can change what may be edited; a customer mode now above 0, for example,
  // locks its list.
  RefreshDependentStates();
}

// The base class undoes the edit first, and only then is the row read again. The name lines and
// flag boxes are not bound through the binder, so ShowRow does not reach them and they are shown
// separately.
void frmCfgSysForm::CmdCancel() {
  DetailForm::CmdCancel();
  binder.ShowRow();
  ShowNameLines();
  ShowFlagBoxes();
}

// Follows the same order as CmdCancel and then reloads the palette, which the row's own display
// does not cover.
void frmCfgSysForm::CmdRestore() {
  DetailForm::CmdRestore();
  binder.ShowRow();
  ShowNameLines();
  ShowFlagBoxes();
  // The palette as stored, read again.
  try {
    LoadColours();
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys colours: %s", e.what());
  }
  // Painted even when loading failed, so the page shows the colours the form still holds.
  PaintPalette();
}

}  // namespace brenlo::manager
