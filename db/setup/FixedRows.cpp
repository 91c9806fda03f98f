// The rows of the configuration database that every installation carries with fixed values: product,
// price and band names, list 0, function 106 and forced function names, table group areas, status
// levels of scheme 0, text schemes and the configurable texts. Every INSERT is tried on every run and
// fails when its key exists; the UPDATEs force the few values named here.
#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/setup/SeedRows.h"
#include "db/setup/SetupDB.h"
#include "platform/registry/Registry.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::setup {
namespace {

using brenlo::sql::QuoteLiteral;
using brenlo::text::Format;

struct IndexedText {
  int index;
  const char* text;
};

const IndexedText kPluTypes[] = {
    {0, "General"}, {1, "Extras"},     {20, "Condiment"}, {30, "Deposit"},   {31, "Information"},
    {32, "Ext.Process Top-up"},        {33, "Loyalty Top-Up"}, {40, "Dummy"}, {41, "Qualifier"},
    {42, "Other"},  {43, "External"},  {90, "System"},
};

struct FlexText {
  const char* name;
  const char* description;
  const char* text;
};

const FlexText kFlexTexts[] = {
    {"BARinTradingScreen", "Text for BAR (i.e. when no table is assigned)\nat top of main trading screen", "BAR"},
    {"BARinGeneral", "Text for BAR in messages etc", "BAR"},
    {"BILL_Header1", "Text on 1st line of bill", "CUSTOMER BILL"},
    {"BILL_Header2", "Text on 1st line of collected bill", "CUSTOMER BILL"},
    {"BILL_Number1", "Word for Transaction number on bill", "NUMBER"},
    {"BILL_Terminal", "Word for POS on bill", "TERM"},
    {"BILL_Server", "Word for Server on bill", "SERVER"},
    {"LoyaltyOnReceipt", "Word for Loyalty pounts on receipt", "Loyalty"},
    {"LoyaltyCardNo", "Words for Loyalty Card (number)", "Loyalty card"},
    {"LoyaltyCardPrompt", "Prompt for loyalty card", "Use Loyalty card?"},
    {"LoyShowTitleCardNumber", "Words for Loyalty Display title (card)", "Card number"},
    {"LoyShowTitlePoints", "Words for Loyalty Display title (points)", "Points"},
    {"LoyShowTitleValue", "Words for Loyalty Display title (value)", "Value"},
    {"LoyInsufficientPoints", "Insufficient loyalty points/funds", "Insufficient points!"},
    {"DaySeqNoKP", "Text for Day sequence no. on KP", ""},
    {"DaySeqNoBill", "Text for Day sequence no. on Bill", ""},
    {"DaySeqNoReceipt", "Text for Day sequence no. on Receipt", ""},
    {"CashLimitWarning", "Text for warning when cash in drawer limit exceeded", "Cash limit warning!"},
    {"ItemCountText", "Text for optional item count on bills/receipts", "Items: "},
    {"AgeVerifyPrompt", "Prompt for Age query", "Is the customer %d or more?"},
    {"UtilitiesButton", "Text for Utilities button", "Utilities..."},
    {"UtilitiesTitle", "Manager Menu Utilities Title", "UTILITY MENU"},
    {"EmptyDrawer", "Text for Empty Drawer button", "Empty Drawer"},
    {"ReceivedOnAccount", "Text for Received on Account item", "Received on A/C"},
    {"VatAText", "Text for VAT A on receipt", "A"},
    {"VatBText", "Text for VAT B on receipt", "B"},
    {"VatCText", "Text for VAT C on receipt", "C"},
    {"VatDText", "Text for VAT D on receipt", "D"},
    {"VatEText", "Text for VAT E on receipt", "E"},
    {"VatFText", "Text for VAT F on receipt", "F"},
    {"Vat_Deposit", "Text for VAT Credit from Deposit on receipt", "VAT Credit from Deposit"},
    {"VatShift", "Text for \"VAT Shift\" in messages", "VAT Shift"},
    {"VATNotaVATReceipt", "Text for \"not a VAT receipt\"", "*** This is NOT a VAT receipt ***"},
    {"DifferDiscountsRB", "\"Differ discounts\" on bills and receipts", "Differ discounts"},
    {"ReportCashInChange", "Used in cash reports", "Cash given in change"},
    {"LoyaltyRedemptionValue", "Redemption/balance amount on receipt", "Redemption value"},
    {"HotelVoucherHeading", "Heading on Hotel Voucher", "ACCOUNT VOUCHER"},
    {"HotelVoucherAcc", "Text label for account no. on Hotel Voucher", " ACC  :"},
    {"HotelVoucherBookingRef", "Text label for booking ref. on Hotel Voucher", "BOOKING # :"},
    {"GratuityText", "Text for Gratuity on Bills and Receipts", "GRATUITY"},
    {"CR_VoidsBefore", "Cash report \"Voids before\" text (${D} is drawer)", "Voids before${D}"},
    {"CR_VoidsAfter", "Cash report \"Voids after\" text (${D} is drawer)", "Voids after${D}"},
    {"DEFPR_Added", "Warning when a deferred promo has already been used",
     "This deferred promo has already been added"},
    {"PostCodeLoyalty", "Text for Loyalty PostCode", "Postcode"},
};

// Names forced on existing Functions rows.
const IndexedText kFunctionNames[] = {
    {41, "HOTEL ROOM MANUAL ENTRY"}, {42, "List paging"},      {44, "Loyalty Manual Entry"},
    {45, "Open Acc Table"},          {46, "Time&Att Manager"}, {47, "EFT Manager"},
};

std::string Setting(const char* name, const char* fallback) {
  std::string value;
  return brenlo::registry::ReadString(kSetupSettingsKey, name, value) ? value : fallback;
}

void AddText(const char* field, int index, const std::string& text, SeedSink& sink) {
  sink(Format("INSERT [SysValues] VALUES ('%s', %d, 0, 0, %s)", field, index, QuoteLiteral(text).c_str()));
}

// The read-only login of outside readers of the configuration. Its password never reaches the log:
// a failure is reported by its code only.
void AddReadOnlyLogin() {
  CDBConn* conn = KWDBApp().GetConnection(1);
  if (!conn) return;
  const std::string login = QuoteLiteral(ReadLoginName());
  const std::string statements[] = {
      "EXEC sp_addlogin " + login + ", " + QuoteLiteral(ReadLoginPassword()) + ", 'BrenloDB81'",
      "EXEC sp_grantdbaccess " + login,
      "EXEC sp_addrolemember 'db_datareader', " + login,
  };
  for (const std::string& sql : statements) {
    try {
      conn->Connection().Execute(sql);
    } catch (const brenlo::sql::SqlError& e) {
      conn->Connection().ClearErrors();
      DBLogPrintf("Read-only login not set up: error %08x", static_cast<uint32_t>(e.Code()));
    }
  }
}

}  // namespace

std::string ReadLoginName() { return Setting("ReadLoginName", "PexonRead"); }
std::string ReadLoginPassword() { return Setting("ReadLoginPassword", "quimbral"); }
std::string AdminPassword() { return Setting("AdminPassword", ""); }

void FixedStatements(SeedSink& sink) {
  for (const IndexedText& type : kPluTypes) {
    AddText("PluType", type.index, type.text, sink);
    if (type.index == 32)
      sink("UPDATE [SysValues] SET [sValue]='Ext.Process Top-up' WHERE [FieldName]='PluType' AND FieldIndex=32");
    if (type.index == 90)
      sink("UPDATE SysValues SET sValue='Condiment' WHERE FieldName='PluType' AND FieldIndex=20");
  }
  AddText("PriceType", 0, "Non-priced", sink);
  AddText("PriceType", 1, "Price check", sink);
  AddText("PriceType", 2, "Preset price", sink);
  for (int band = 1; band <= 10; ++band) AddText("PriceBand", band, Format("Price band %d", band), sink);
  // List 0 "-- No List --"; the columns not named take their defaults.
  sink("INSERT ListHdrs ([ListNo], [Description], [Rows], [Cols], [NPages], [Staydown], [Link], [SelMin], "
       "[SelMax], [ScrNo], [Location], [V$Dirty]) VALUES (0, '-- No List --', 0, 0, 0, 0, 0, 0, 0, 0, 'L', 0)");
  sink("UPDATE CfgTills SET PrcDflt=1 WHERE PrcDflt=0");
}

void FixedStatementsAfterLogin(SeedSink& sink) {
  sink("INSERT Functions VALUES (106, 'Table Grouping', 0, 0, 0, 0, 1)");
  for (int area = 1; area <= 6; ++area)
    sink(Format("INSERT TableGroupAreas VALUES (%d, 'Area %d', 0, 0, 0)", area, area));
  for (const IndexedText& f : kFunctionNames)
    sink(Format("UPDATE Functions SET Name=%s WHERE FuncNo=%d", QuoteLiteral(f.text).c_str(), f.index));
  for (int level = 0; level <= 30; ++level) {
    const std::string text = level == 0   ? "Unused"
                             : level == 1 ? "Ordered"
                             : level == 5 ? "Bill printed"
                             : level == 7 ? "Paid"
                                          : Format("Status %d", level);
    sink(Format("INSERT TableStatusLevels (SchemeNo, LevelNo, Text) VALUES (0, %d, %s)", level,
                QuoteLiteral(text).c_str()));
  }
  for (int scheme = 0; scheme <= 5; ++scheme)
    sink(Format("INSERT SysValues VALUES ('TextScheme', %d, 0, 0.0, %s)", scheme,
                QuoteLiteral(scheme == 0 ? "Default" : Format("Scheme %d", scheme)).c_str()));
  sink("DELETE FROM FlexTextHdrs WHERE [TextName] LIKE 'TestText%'");
  sink("DELETE FROM FlexTextLines WHERE [TextName] LIKE 'TestText%'");
  sink("DELETE FROM FlexTextHdrs WHERE [TextName]='DrawerExport'");
  sink("DELETE FROM FlexTextLines WHERE [TextName]='DrawerExport'");
  for (const FlexText& t : kFlexTexts) {
    sink(Format("INSERT FlexTextHdrs VALUES (%s, %s, %s, 0)", QuoteLiteral(t.name).c_str(),
                QuoteLiteral(t.description).c_str(), QuoteLiteral(t.text).c_str()));
    if (std::string(t.name) != "DaySeqNoReceipt") continue;
    for (const FlexText& bill : kFlexTexts) {
      const std::string name = bill.name;
      if (name == "BILL_Number1" || name == "BILL_Terminal" || name == "BILL_Server")
        sink(Format("UPDATE FlexTextHdrs SET [Description]=%s WHERE [TextName]=%s",
                    QuoteLiteral(bill.description).c_str(), QuoteLiteral(bill.name).c_str()));
    }
  }
}

}  // namespace brenlo::setup

extern "C" KWDB8_API void DBSetFixedData() {
  brenlo::setup::SeedSink sink = brenlo::setup::LibrarySeedSink();
  brenlo::setup::FixedStatements(sink);
  brenlo::setup::AddReadOnlyLogin();
  brenlo::setup::FixedStatementsAfterLogin(sink);
}
