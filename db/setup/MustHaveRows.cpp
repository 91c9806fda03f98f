// The rows without which the till and the manager do not work: every till function, the paid-in and
// paid-out slots, colours, categories, automatic table status, age limits, analysis groups, promotion
// package 1, payment method 1 (cash), department and group 0 and allergy 1. Every INSERT is tried on
// every run and fails when its key exists, so rows that users changed keep their values.
#include "db/KWDB5App.h"
#include "db/setup/SeedRows.h"
#include "db/setup/SetupDB.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::setup {
namespace {

// Builds the SQL that fills a database with its fixed rows and hands it, one statement at a time,
// to a sink. DBSetMustHaveData gets the sink and passes it to MustHaveStatements, which sends the
// till functions first and then the SysValues, payment, promotion, department, group and allergy
// rows. No result is looked at, so an INSERT that fails on an existing key does not stop the ones
// after it. Where an existing row must change as well, an UPDATE or DELETE stands beside the
// INSERT, and its place in the order matters.
struct FunctionRow {
  int no;
  const char* name;
};

// Must stay in ascending order of number, because the first pass of FunctionStatements stops at
// the first row above 133. Numbers 37, 135 and 407 are left out on purpose: FunctionStatements
// deletes those rows, 135 only under its old name.
const FunctionRow kFunctionRows[] = {
    {1, "SRVNO"}, {2, "TBLNO"}, {3, "PLU"}, {4, "QUANTITY"}, {5, "SUBTOTAL"}, {6, "RECEIPT"},
    {7, "BILL"}, {8, "Table Release"}, {9, "CLEAR"}, {10, "REDISP"}, {11, "VOID ITM"},
    {12, "VOID TRN"}, {13, "CORRECT"}, {14, "NO SALES"}, {15, "SCREEN"}, {16, "SPARE"},
    {17, "Preset server"}, {18, "PAYM1"}, {19, "PAYM2"}, {20, "PAYM3"}, {21, "PAYM4"}, {22, "PAYM5"},
    {23, "PAYM6"}, {24, "PAYM7"}, {25, "PAYM8"}, {26, "PAYM9"}, {27, "PAYM10"}, {28, "PAYM11"},
    {29, "PAYM12"}, {30, "PAYM13"}, {31, "PAYM14"}, {32, "PAYM15"}, {33, "PAYM16"}, {34, "AUTO_RCT"},
    {35, "LIST"}, {36, "VIP"}, {38, "SPLIT"}, {39, "REFUND"}, {40, "MANAGER"},
    {41, "HOTEL ROOM MANUAL ENTRY"}, {42, "List paging"}, {43, "SYSTEM"}, {44, "Loyalty Manual Entry"},
    {45, "Open Acc Table"}, {46, "Time&Att Manager"}, {47, "EFT Manager"}, {48, "SYSTEM"},
    {49, "OPENTABL"}, {50, "OPENACC"}, {51, "CURRENCY"}, {52, "EAN"}, {53, "PR_ENQ"}, {54, "PR_OVER"},
    {55, "ITM_PROM"}, {56, "PROM_OVR"}, {57, "SUB_PROM"}, {58, "SET_COVR"}, {59, "LOYALTY"},
    {60, "MOD1"}, {61, "MOD2"}, {62, "MOD3"}, {63, "MOD4"}, {64, "MOD5"}, {65, "MOD6"}, {66, "MOD7"},
    {67, "MOD8"}, {68, "MOD9"}, {70, "KPhold"}, {71, "KPgo"}, {72, "Bank"}, {73, "DiffST"},
    {74, "DiffDisc"}, {75, "SoldOut"}, {76, "PluShift"}, {77, "TReports"}, {78, "LoyCheck"},
    {79, "Force"}, {80, "EFT"}, {81, "Reverse"}, {82, "ActiveTa"}, {83, "StkDispl"}, {84, "Extended"},
    {85, "Authoris"}, {86, "Shift"}, {87, "SellAgain"}, {88, "Flip"}, {89, "Floor View"},
    {90, "Force Server off"}, {91, "Price band override"}, {92, "Price band override 1-shot"},
    {93, "View Messages"}, {94, "Compose Messages"}, {95, "External device export"},
    {96, "Transaction History"}, {97, "Void after"}, {98, "Wastage"}, {99, "86 Set Stock"},
    {100, "86 Authorized Oversell"}, {101, "Product Information"}, {102, "Tables Finalize"},
    {103, "Table Transfer"}, {104, "Sell one more"}, {105, "Sell one less"}, {106, "Table Grouping"},
    {107, "Receipt mode override"}, {108, "Time & Attendance"}, {109, "Noticeboard"},
    {110, "Deposit Info"}, {111, "Table Limit Show"}, {112, "Table Limit Change"},
    {113, "Server switch"}, {114, "Table switch"}, {115, "Table Status"}, {116, "Prepay with Deposit"},
    {117, "Execute user program"}, {118, "MM Control Global"}, {119, "MM Control Single"},
    {120, "Biometric Enrolment"}, {121, "Biometric Flat file export"}, {122, "Booking Manager"},
    {123, "Analysis Shift"}, {124, "Quantity down"}, {125, "New Balance (NBAL)"},
    {126, "Order by Seat"}, {127, "Item time"}, {128, "Table merge"}, {129, "Age Verify"},
    {130, "Set Price Band"}, {131, "Customers"}, {132, "Received on Account"}, {133, "Account View"},
    {134, "Room"}, {136, "View/Pay Room Account"}, {137, "PLU Edit"}, {138, "Paid in/out"},
    {139, "VAT Shift"}, {140, "Operate Gate"}, {141, "Set Global Price Band"},
    {142, "Apply promo package"}, {143, "Void surcharge"}, {144, "Set Authorization"},
    {145, "Wastage item void"}, {146, "Preselect printer till"}, {147, "Allergy override"},
    {148, "Expand items"}, {149, "External booking access"}, {150, "Move item"},
    {151, "Transfer Room"}, {200, "Start of Day"}, {201, "End of Day"}, {202, "Open Session"},
    {203, "Close Session"}, {204, "Trading"}, {205, "Paid In"}, {206, "Paid Out"}, {207, "Reports"},
    {208, "Training Off"}, {209, "Training On"}, {210, "Set DateTime"}, {211, "Set Preset Server"},
    {212, "Utilities"}, {213, "System Shutdown"}, {214, "Secure"}, {215, "Time & Attendance"},
    {300, "CCD Report"}, {301, "Operator Report"}, {302, "Daily Sales Report"},
    {303, "Period Sales Report"}, {304, "Account Tables Report"}, {305, "Open Tables Report"},
    {306, "Promotion Usage Report"}, {307, "Promotions Period Report"}, {308, "Covers Report"},
    {309, "Period Covers Report"}, {310, "Current Sales Report"}, {311, "Period Cash Report"},
    {312, "Reasons Report"}, {313, "House Cash Report"}, {400, "Delete Spool Files"},
    {401, "Set EFT System"}, {402, "Set EFT Manual"}, {403, "Set Price Band"},
    {404, "Redirect Dispense Printers"}, {405, "Update Database from Master"},
    {406, "Transaction History"}, {408, "Export fixed data"}, {409, "Clear Sales Data"},
    {411, "Transaction Restore"}, {412, "Manage Clerk Keys"}, {413, "Brenlo Net Test"},
    {414, "Clear NoticeBoard"}, {415, "Assign Drawers"}, {416, "Customers"}, {417, "Customers - New"},
    {418, "Customers - Edit"}, {419, "Customers - View"}, {420, "Customers - Set Credit"},
    {421, "Customers - Delete"}, {424, "Bookings - New"}, {425, "Bookings - Edit"},
    {426, "Bookings - View"}, {427, "Empty Drawer"}, {430, "Perform End of Period 2"},
    {431, "Open Drawers"}, {432, "Exit to OS"}, {433, "Cancel Booking"}, {440, "PLU Edit Dept."},
    {441, "Diagnostics"}, {442, "Grand Totals Reset"}, {9000, "User Function 1"},
    {9001, "User Function 2"},
};

// Colour references 0x00BBGGRR of ColourInitial and Colour 1 to 32.
const int kColours[32] = {
    0,        11010048, 65280,    255,      5570559,  11053056, 16777044, 168,
    14548991, 7410441,  0,        0,        0,        3815994,  15461355, 16777215,
    14540253, 7410441,  10066329, 7829367,  9004895,  13217163, 13289984, 13421772,
    16777088, 14540253, 14548991, 12303291, 8947848,  9004895,  15658734, 13421772,
};
// Colour 33 to 48: the standard text-mode palette.
const int kPaletteColours[16] = {
    0x000000, 0xA80000, 0x00A800, 0xA8A800, 0x0000A8, 0xA800A8, 0x0054A8, 0xA8A8A8,
    0x545454, 0xFF5454, 0x54FF54, 0xFFFF54, 0x5454FF, 0xFF54FF, 0x54FFFF, 0xFFFFFF,
};

// The INSERT names no columns, so its seven values must match the Functions table in number and
// order. Function 102 gives 102, its quoted name, 5 from FunctionAuth, then 0, 0, 0, 1.
void AddFunction(const FunctionRow& row, SeedSink& sink) {
  sink(brenlo::text::Format("INSERT Functions VALUES (%d, %s, %d, 0, 0, 0, 1)", row.no,
                            brenlo::sql::QuoteLiteral(row.name).c_str(), FunctionAuth(row.no)));
}

// Fills the SysValues columns by position, with fValue fixed at 0. The name is placed between
// quotes as it is, so it must be a constant without an apostrophe; sValue goes through
// QuoteLiteral and may contain one.
void AddSysValue(const char* name, int index, int iValue, const char* sValue, SeedSink& sink) {
  sink(brenlo::text::Format("INSERT SysValues VALUES ('%s', %d, %d, 0, %s)", name, index, iValue,
                            brenlo::sql::QuoteLiteral(sValue).c_str()));
}

// Sends the function rows in three passes, up to 133, 134 to 406, and from 408, with the
// corrections for existing databases in between. The table has no 407, so the passes together send
// each row once.
void FunctionStatements(SeedSink& sink) {
  for (const FunctionRow& row : kFunctionRows) {
    // Ends the pass at row 134, which has to wait for the statements on 135 and 134 below.
    if (row.no > 133) break;
    AddFunction(row, sink);
    // In a database that already has function 8 the INSERT just sent fails and leaves the old
    // name, so the name is set separately. The same holds for function 17.
    if (row.no == 8) sink("UPDATE Functions SET [Name]='Table Release' WHERE [FuncNo]=8");
    if (row.no == 17) sink("UPDATE Functions SET [Name]='Preset Server' WHERE [FuncNo]=17");
    if (row.no == 36) sink("DELETE FROM Functions WHERE [FuncNo]=37");
  }
  // The conditional batches run in the connection's own database (never a fixed one).
  sink("IF (SELECT [Name] FROM Functions WHERE FuncNo=135) = 'Set Room' BEGIN"
       " DELETE FROM Functions WHERE [FuncNo]=135 END");
  // Comes before the INSERT of 134 in the next pass. An existing row is renamed here and that
  // INSERT fails; in a new database this matches nothing and the INSERT brings the name. Both end
  // with 'Room'.
  sink("UPDATE Functions SET [Name]='Room' WHERE [FuncNo]=134");
  for (const FunctionRow& row : kFunctionRows)
    if (row.no >= 134 && row.no <= 406) AddFunction(row, sink);
  sink("DELETE FROM Functions WHERE FuncNo=407");
  // Only a row 47 from before this run can be called 'SYSTEM', since the first pass inserts it as
  // 'EFT Manager'. Such a row takes the Auth that function 40 has in this database, which may
  // differ from the 1 that FunctionAuth gives. Without a row 47 the comparison is with NULL and
  // nothing runs.
  sink("IF (SELECT [Name] FROM Functions WHERE FuncNo=47) = 'SYSTEM' BEGIN"
       " UPDATE Functions SET [Auth]=(SELECT [Auth] FROM Functions WHERE FuncNo=40) WHERE FuncNo=47 END");
  for (const FunctionRow& row : kFunctionRows)
    if (row.no >= 408) AddFunction(row, sink);
}

}  // namespace

// Gives the Auth value for a new Functions row; rows that exist are not touched by it. Numbers
// outside the listed ones get 0, so 8 and 9, which lie between the two ranges, give 0 while 7 and
// 10 give 1.
int FunctionAuth(int funcNo) {
  if ((funcNo >= 1 && funcNo <= 7) || (funcNo >= 10 && funcNo <= 36) || funcNo == 40 || funcNo == 41 ||
      funcNo == 408 || funcNo == 409 || funcNo == 411 || funcNo == 412)
    return 1;
  if (funcNo == 102) return 5;
  if (funcNo == 113 || funcNo == 114) return 9;
  if (funcNo == 431) return 8;
  return 0;
}

void MustHaveStatements(SeedSink& sink) {
  FunctionStatements(sink);
  for (int n = 1; n <= 20; ++n) {
    AddSysValue("PAIDIO.IN", n, 0, "", sink);
    AddSysValue("PAIDIO.OUT", n, 0, "", sink);
  }
  // The index in the table starts at 1, so kColours[0] becomes index 1 and kColours[31] index 32.
  // Both names get the same 32 values.
  for (const char* name : {"ColourInitial", "Colour"})
    for (int i = 0; i < 32; ++i) AddSysValue(name, i + 1, kColours[i], "", sink);
  // Continues Colour after the 32 above; ColourInitial has no such rows. The values are written in
  // decimal: i = 1 stores Colour 34 as 11010048, which is 0xA80000.
  for (int i = 0; i < 16; ++i) AddSysValue("Colour", 33 + i, kPaletteColours[i], "", sink);

  AddSysValue("Category", 0, 3, "Follow on", sink);
  for (int n = 1; n <= 99; ++n) AddSysValue("Category", n, 3, "", sink);
  AddSysValue("Category", 100, 3, "System default", sink);
  // Sets the text of category 100 where the row was there before and the INSERT failed. Its iValue
  // is left as it is.
  sink("UPDATE SysValues SET [sValue]='System default' WHERE [FieldName]='Category' AND [FieldIndex]=100");

  // Payment method 1 is cash; the columns not named take their defaults.
  sink("INSERT PayMeths ([PymNo], [Name], [Floor], [Tender], [OverTender], [Change], [Gratuity], "
       "[Drawer], [Eft], [Cashback], [NonBank], [AltCur], [PayText], [RctPrint], [CustNP], [FuncNo], "
       "[PaymentType], [ForexNo], [InDrawer], [ForHH], [WithCashLimitDrawer]) "
       "VALUES (1, 'Cash', 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 'Check cash', 1, 0, 18, 0, 0, 1, 1, 1)");

  // The position in the array is the FieldIndex, so i = 3 stores 5 under index 3.
  const int statusAuto[5] = {0, -1, 1, 5, 7};
  for (int i = 0; i < 5; ++i) AddSysValue("TableStatusAuto", i, statusAuto[i], "", sink);
  for (int n = 1; n <= 99; ++n) AddSysValue("TableStatusAutoAnalysis", n, -1, "", sink);
  AddSysValue("TableStatusAutoAnalysisAllowDown", 0, -1, "", sink);

  const int ages[4] = {16, 18, 21, 25};
  // Indexes 1 to 3 are set back to 16, 18 and 21 on every run, whatever they held. The loop stops
  // before the fourth age, so 25 is only inserted and a changed value at index 4 stays. In a new
  // database these updates match nothing and the INSERTs below add all four.
  for (int i = 0; i < 3; ++i)
    sink(brenlo::text::Format(
        "UPDATE SysValues SET [iValue]=%d WHERE [FieldName]='AgeVerify' AND [FieldIndex]=%d", ages[i], i + 1));
  for (int i = 0; i < 4; ++i) AddSysValue("AgeVerify", i + 1, ages[i], "", sink);

  const char* groups[3] = {"FOOD", "DRINK", "OTHER"};
  for (int i = 0; i < 3; ++i) AddSysValue("AnalysisGroup", i + 1, 0, groups[i], sink);
  sink("INSERT PromoPackages (PackageNo, Description) VALUES (1, 'Package #1')");

  // Department 0 "Unassigned" in group 0; the column not named takes its default.
  sink("INSERT [Depts] ([DptNo], [GrpNo], [Name], [Tickets], [QtyDP], [ValNeg], [NonTurnover], "
       "[SpecimenLearnPLU], [TicketsMode]) VALUES (0, 0, 'Unassigned', 0, 0, 0, 0, 0, 0)");
  // An existing department 0 gets its name and group back on every run; its other columns keep
  // their values. Group 0 below is treated the same way, while allergy 1 is only inserted and
  // keeps a changed name.
  sink("UPDATE [Depts] SET [Name]='Unassigned', [Grpno]=0 WHERE [Dptno]=0");
  sink("INSERT [Groups] VALUES (0, 'Unassigned')");
  sink("UPDATE [Groups] SET [Name]='Unassigned' WHERE [Grpno]=0");
  sink("INSERT [Allergies] VALUES (1, 'Default 1')");
}

}  // namespace brenlo::setup

// Entry point with C linkage, so callers find it under its plain name. The tables must exist
// beforehand, because only INSERT, UPDATE and DELETE statements are sent. Nothing is returned, so
// a caller cannot tell which rows were added.
extern "C" KWDB8_API void DBSetMustHaveData() {
  brenlo::setup::SeedSink sink = brenlo::setup::LibrarySeedSink();
  brenlo::setup::MustHaveStatements(sink);
}
