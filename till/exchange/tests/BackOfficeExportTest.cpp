// The back-office export files: the binary records field by field, the text files' first and last
// lines and edge cases, the fixed-data lists and their export, the end-of-day export's files and name
// rules, and the clearing of old export backups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/DataMon.h"
#include "till/network/MasterState.h"
#include "till/opdb/DayState.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillData.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using brenlo::text::Format;

// Splits at CRLF. A last line without CRLF is returned too, and a closing CRLF adds no empty
// entry: "a\r\nb" and "a\r\nb\r\n" both give two lines. Where the file's ending matters, a test
// has to look at the raw text as well.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    // With no CRLF left the line runs to the end of the text; at then becomes size + 2, which ends
    // the loop.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

class BackOfficeExportTest : public saletest::SaleTest {
 protected:
  // The base goes first because the steps after it write to its database. Trading day 2 is the day
  // that the sales rows below are booked on, and the start-of-day stamp 20260105060000 is where
  // the expected date 05/01/2026 comes from.
  void SetUp() override {
    saletest::SaleTest::SetUp();
    // Later statements pick the settings row with WHERE Numb=1; if the row had another number they
    // would change nothing and raise no error here.
    SysSetting("Numb", 1);
    ExportSetServerPause(0);
    ExportSettingsLoad();
    TradingDayOfWeek(2);
    CTillData data;
    tillstate_def day;
    std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", "20260105060000");
    ASSERT_EQ(data.SaveTillState(0, day), 0);
  }
  void TearDown() override {
    // The pause is set by a free function and so outlives the fixture; 100 is put back for the
    // tests that run afterwards in the same process.
    ExportSetServerPause(100);
    saletest::SaleTest::TearDown();
  }
  std::string Out(const std::string& name) { return root_->Path("OUT/" + name); }
  std::string Read(const std::string& name) { return root_->Read("OUT/" + name); }
  bool Exists(const std::string& relative) { return std::filesystem::exists(root_->Path(relative)); }
  // The amount in cents comes before the quantity here, while the export files write the quantity
  // first: House("sales", 0, 1234, 3) is read back as "A,3,1234".
  static void House(const char* name, int index, int cents, double quantity) {
    CTillData().TotSet(1, 0, 0, name, index, cents, quantity);
  }
  // Rows go to till 3 unless told otherwise; a row for till 4 with the same day, product and band
  // is how a test checks that tills are summed.
  static void ProdSale(int day, uint64_t plu, int band, int cents, double quantity, int till = 3) {
    CProdSales().TotAdd(till, 1, day, plu, band, cents, quantity);
  }
  // Reads four bytes, lowest first, starting from the highest: f4 01 00 00 gives 0x1F4, which is
  // 500. Without the cast to uint8_t a byte from 0x80 up could be sign-extended and overwrite the
  // higher bits. The caller must leave four bytes from at; 16-bit fields are masked with 0xFFFF.
  static uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  }
  // Every byte outside the given places is zero.
  static void ZeroBut(const std::string& bytes, std::vector<std::pair<size_t, size_t>> places) {
    // Each place is an offset and a size, the end excluded, so {40, 8} covers bytes 40 to 47. The
    // assertion leaves just this helper at the first stray byte, and the calling test goes on.
    for (size_t i = 0; i < bytes.size(); ++i) {
      bool inside = false;
      for (auto [at, size] : places) inside |= i >= at && i < at + size;
      if (!inside) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
      }
    }
  }
  // Called by the tests that write to OUT before their first export, since the totals export gives
  // 0 for a folder that is not there and does not make it.
  void SetUpOutFolder() { brenlo::paths::MakeDirs(root_->Path("OUT")); }
};

// Each round stores a single total in an emptied table, so a value at the right offset with zeros
// everywhere else proves both its place and that it is written once.
TEST_F(BackOfficeExportTest, TheHouseTotalsRecordHoldsEachTotalAtItsOffset) {
  SetUpOutFolder();
  struct Case {
    const char* name;
    int index;
    // Pairs take 8 bytes, a float quantity and a 32-bit amount, and the high indexes fix where a
    // series ends: itm_prom 99 at 6541 is followed directly by sub_prom 1 at 6549. The 2-byte
    // count at 5207 is why the pairs after it lie on odd offsets.
    size_t at;      // offset of the quantity (or of the 16-bit count / 32-bit value)
    int kind;       // 0 a pair, 1 a 16-bit count, 2 a 32-bit value, 3 two floats
  } cases[] = {
      {"MM", 0, 763, 0},          {"nosls", 0, 5207, 1},      {"sales", 0, 5209, 0},     {"refunds", 0, 5241, 0},
      {"payms", 16, 5377, 0},     {"Cashback", 3, 5409, 0},   {"tsales", 0, 5569, 0},    {"paidin", 1, 5577, 0},
      {"paidout", 8, 5697, 0},    {"flot", 0, 5705, 2},       {"vats", 5, 5749, 0},      {"itm_prom", 99, 6541, 0},
      {"sub_prom", 1, 6549, 0},   {"curr", 10, 7413, 3},      {"VarianceTot", 16, 9699, 2},
      {"ForexVarTot", 8, 9735, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%s %d", c.name, c.index));
    // The row of the round before must go, or its bytes would fail the zero check of this one.
    CTillData().Exec("DELETE FROM TillTotals");
    House(c.name, c.index, 1234, 3);
    ASSERT_EQ(ExportTotalsCon(Out("CFGT999.CON").c_str()), 1);
    const std::string bytes = Read("CFGT999.CON");
    // The last total, ForexVarTot 8 at 9735, takes 4 bytes and ends exactly at this size.
    ASSERT_EQ(bytes.size(), 9739u);
    switch (c.kind) {
      case 0:
        EXPECT_EQ(U32(bytes, c.at), 0x40400000u);   // 3.0f
        EXPECT_EQ(U32(bytes, c.at + 4), 1234u);
        ZeroBut(bytes, {{c.at, 8}});
        break;
      case 1:
        // A count keeps the quantity and drops the amount; the zero check shows that 1234 is
        // stored nowhere.
        EXPECT_EQ(U32(bytes, c.at) & 0xFFFF, 3u);
        ZeroBut(bytes, {{c.at, 2}});
        break;
      case 2:
        // Here it is the other way round: the amount is kept and the quantity of 3 is dropped.
        EXPECT_EQ(U32(bytes, c.at), 1234u);
        ZeroBut(bytes, {{c.at, 4}});
        break;
      default:
        EXPECT_EQ(U32(bytes, c.at), 0x40400000u);
        // A currency total holds its amount as 12.34 in float form, not as 1234 cents like the
        // other pairs.
        EXPECT_EQ(U32(bytes, c.at + 4), ExportTotalToFloat(12.34));
        ZeroBut(bytes, {{c.at, 8}});
    }
  }
  // No file at a folder that does not exist, and nothing left there.
  EXPECT_EQ(ExportTotalsCon(root_->Path("GONE/CFGT999.CON").c_str()), 0);
  EXPECT_FALSE(Exists("GONE"));
}

TEST_F(BackOfficeExportTest, ProductSalesRecordsFoldTheRowsOfAProduct) {
  SetUpOutFolder();
  ProdSale(2, 123, 1, 500, 2);
  ASSERT_EQ(ExportProductSalesCon(Out("PRDSALES.CON").c_str()), 1);
  std::string bytes = Read("PRDSALES.CON");
  // The record is an 8-byte product number and eight blocks of 32 bytes: 8 + 8 * 32 = 264. Day d
  // starts at 8 + 32 * (d - 1), and band b lies 8 * (b - 1) into its day, so day 2, band 1 is at
  // 40.
  ASSERT_EQ(bytes.size(), 264u);
  // The length is given because the literal holds zero bytes, at which a plain C string would end.
  // 0x7b is product 123, lowest byte first.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x7b\0\0\0\0\0\0\0", 8));
  // The first four bytes are 2.0f (0x40000000), the next four 0x1F4, which is 500 cents.
  EXPECT_EQ(bytes.substr(40, 8), std::string("\0\0\0\x40\xf4\x01\0\0", 8));
  ZeroBut(bytes, {{0, 1}, {40, 8}});

  // A band-0 row gives way to the band-1 row of its day, a band-5 row replaces it; days keep their
  // places; a day outside 1 to 7 is skipped; rows of the other tills are summed.
  CProdSales().Exec("DELETE FROM ProdSales");
  // On day 2 the band-0 row of 100 is dropped, and the band-1 rows of tills 3 and 4 add up to 200
  // + 300 = 500 with quantity 2.
  ProdSale(2, 123, 0, 100, 1);
  ProdSale(2, 123, 1, 200, 1);
  ProdSale(2, 123, 1, 300, 1, 4);
  ProdSale(5, 123, 1, 700, 1);
  // Band 5 has no place of its own in the record. It takes band 1's, so day 5 shows 900 for 4
  // instead of 700 for 1, and the band-3 row beside it is unaffected.
  ProdSale(5, 123, 5, 900, 4);
  ProdSale(5, 123, 3, 50, 1);
  ProdSale(8, 123, 1, 999, 9);
  ASSERT_EQ(ExportProductSalesCon(Out("PRDSALES.CON").c_str()), 1);
  bytes = Read("PRDSALES.CON");
  // Still one record: the days and tills of a product share it, and the row of day 8 adds none.
  ASSERT_EQ(bytes.size(), 264u);
  const size_t day2 = 8 + 32 * 1, day5 = 8 + 32 * 4;
  EXPECT_EQ(U32(bytes, day2), 0x40000000u);   // 2.0f: both tills' band-1 rows
  EXPECT_EQ(U32(bytes, day2 + 4), 500u);
  EXPECT_EQ(U32(bytes, day5), 0x40800000u);   // 4.0f: band 5 in band 1's place
  EXPECT_EQ(U32(bytes, day5 + 4), 900u);
  EXPECT_EQ(U32(bytes, day5 + 16 + 4), 50u);  // band 3
  // The sum of the checks: neither the band-0 row nor the replaced 700 nor the 999 of day 8 has
  // left a byte in another place.
  ZeroBut(bytes, {{0, 1}, {day2, 8}, {day5, 8}, {day5 + 16, 8}});
}

TEST_F(BackOfficeExportTest, TheHouseTotalsTextFileAndItsHistoryLine) {
  SetUpOutFolder();
  House("sales", 0, 1234, 3);
  ASSERT_EQ(ExportTotalsCsv(Out("CFGT999.CSV").c_str()), 1);
  std::string text = Read("CFGT999.CSV");
  std::vector<std::string> lines = LinesOf(text);
  ASSERT_EQ(lines.size(), 11u);
  // The heading is a dollar sign, the file's name without its extension and the program version.
  EXPECT_EQ(lines[0], "$CFGT999 " + g_VersionText);
  EXPECT_EQ(lines[1].substr(0, 10), "A,3,1234,0");
  EXPECT_EQ(lines[6].substr(0, 2), "G,");   // no promotions: G follows E
  EXPECT_EQ(lines[10].substr(0, 3), "M2,");
  // LinesOf gives the same result with or without a closing CRLF, so the end of the file is
  // checked on the raw text.
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");   // the last M2 pair ends the file

  House("itm_prom", 7, 250, 1);
  House("sub_prom", 9, -100, 2);
  WriteSettings("EXPOPAIDIO2018=0\r\n");
  // The new EXPOPAIDIO2018 has to be loaded before the next export, which would otherwise run with
  // the values taken in by SetUp.
  ExportSettingsLoad();
  ASSERT_EQ(ExportTotalsCsv(Out("CFGT999.CSV").c_str()), 1);
  text = Read("CFGT999.CSV");
  lines = LinesOf(text);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[6], "F1,7,1,250");
  EXPECT_EQ(lines[7], "F2,9,2,-100");
  EXPECT_EQ(lines[10].substr(0, 2), "I,");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  // The history grows by one line a call, dated by the trading day; its L pairs take subtotal
  // promotions of types 0 to 2 only.
  Promo(9, 2, 100);
  // Promotion 10 is of type 3, so its -300 must stay out of the history line although it is a
  // subtotal promotion like number 9.
  Promo(10, 3, 100);
  House("sub_prom", 10, -300, 1);
  for (int n = 1; n <= 2; ++n) {
    ASSERT_EQ(ExportTotalsHistory(Out("CFGT1000.CSV").c_str()), 1);
    lines = LinesOf(Read("CFGT1000.CSV"));
    // The first call gives one line and the second two, so a call appends and does not replace the
    // file.
    ASSERT_EQ(lines.size(), static_cast<size_t>(n));
  }
  EXPECT_EQ(lines[1].substr(0, 13), "05/01/2026,A,");
  const size_t l = lines[1].find(",L,");
  ASSERT_NE(l, std::string::npos);
  // Three pairs of quantity and amount, one for each of types 0, 1 and 2. Types 0 and 1 are empty,
  // and promotion 9 of type 2 gives 2,-100.
  EXPECT_EQ(lines[1].substr(l), ",L,0,0,0,0,2,-100");
}

TEST_F(BackOfficeExportTest, TradingDaySalesFiles) {
  SetUpOutFolder();
  Product(123, "Tea", {250});
  // Band 7 does not fit the four pairs of the short file, where Tea is still listed with zeros;
  // the full file written further down shows the sale.
  ProdSale(2, 123, 7, 700, 1);
  ProdSale(2, 456, 1, 100, 1);     // no longer a product
  ProdSale(3, 789, 1, 100, 1);     // another day
  ASSERT_EQ(ExportProductSalesCsv(Out("PRODEXT.CSV").c_str(), 0), 1);
  EXPECT_EQ(LinesOf(Read("PRODEXT.CSV")),
            (std::vector<std::string>{"$PROD " + g_VersionText, "00000123,Tea,0,0,0,0,0,0,0,0",
                                      "00000456,????,1,100,0,0,0,0,0,0"}));
  WriteSettings("PRODEXTQUOTES=1\r\n");
  ASSERT_EQ(ExportProductSalesCsv(Out("PRODEXT13.CSV").c_str(), 1), 1);
  // Argument 1 gives ten pairs, one for each price band. Bands 1 to 6 take twelve zeros, and then
  // comes band 7 with 1,700. PRODEXTQUOTES puts the single quotes around the name.
  EXPECT_EQ(LinesOf(Read("PRODEXT13.CSV"))[1], "00000123,'Tea',0,0,0,0,0,0,0,0,0,0,0,0,1,700,0,0,0,0,0,0");

  Sql("INSERT INTO Depts (DptNo, Name, GrpNo) VALUES (4, 'Drinks', 2)");
  CDeptSales().TotAdd(3, 1, 2, 4, 1500, 3);
  CDeptSales().TotAdd(3, 1, 2, 5, 100, 1);   // a department that no longer exists
  ASSERT_EQ(ExportDeptSalesCsv(Out("DPTSALES.CSV").c_str()), 1);
  // The fields are department, its group, quantity and amount. Department 5 has no row in Depts
  // and is dropped, unlike an unknown product.
  EXPECT_EQ(LinesOf(Read("DPTSALES.CSV")), (std::vector<std::string>{"$DPTSALES " + g_VersionText, "4,2,3,1500"}));
  CGrpSales().TotAdd(3, 1, 2, 2, 1500, 3);
  CGrpSales().TotAdd(4, 1, 2, 7, 100, 1);
  ASSERT_EQ(ExportGroupSalesCsv(Out("GRPSALES.CSV").c_str()), 1);
  // Group 7 is in no Groups row at this point and is written all the same, since the line needs
  // nothing but the number.
  EXPECT_EQ(LinesOf(Read("GRPSALES.CSV")), (std::vector<std::string>{"$GRPSALES " + g_VersionText, "2,3,1500", "7,1,100"}));
  ASSERT_EQ(ExportGroupSalesHistory(Out("GRPS1000.CSV").c_str()), 1);
  // The history form puts the whole day on one line: the date, then number, quantity and amount
  // for each group.
  EXPECT_EQ(LinesOf(Read("GRPS1000.CSV")), (std::vector<std::string>{"05/01/2026,2,3,1500,7,1,100"}));

  CMoreTotals more;
  more.TotAdd(3, 1, 2, "covers", 13, 4550, 3);
  // This row is booked on day 0 instead of 2, which sends it to the period file COVERS0.CSV and
  // not to the day's file.
  more.TotAdd(3, 2, 0, "covers", 0, 100, 1);
  ASSERT_EQ(ExportCovers(root_->Path("OUT").c_str()), 1);
  std::vector<std::string> covers = LinesOf(Read("COVERS2.CSV"));
  // A heading and one line for each hour from 0 to 23, also for hours without covers, so hour h is
  // at index h + 1. The amount stands before the count here and has two decimals.
  ASSERT_EQ(covers.size(), 25u);
  EXPECT_EQ(covers[0], "$COVERS DAY " + g_VersionText);
  EXPECT_EQ(covers[14], "2,13,45.50,3");
  EXPECT_EQ(covers[24], "2,23,0.00,0");
  covers = LinesOf(Read("COVERS0.CSV"));
  EXPECT_EQ(covers[0], "$COVERS PERIOD " + g_VersionText);
  EXPECT_EQ(covers[1], "0,0,1.00,1");

  PayMeth(1, true, true);
  Sql("INSERT INTO Groups (GrpNo, Name) VALUES (2, 'Bar')");
  // The payment method's number is part of the total's name, PaySubP1, and the index 2 is the
  // group. Both names in the line come from their own tables.
  more.TotAdd(3, 1, 2, "PaySubP1", 2, 1250, 2);
  ASSERT_EQ(ExportPaymentsByGroup(Out("PAYMSGROUP.CSV").c_str()), 1);
  EXPECT_EQ(LinesOf(Read("PAYMSGROUP.CSV")),
            (std::vector<std::string>{"$PAYMSGROUP " + g_VersionText + " 05/01/2026", "1,'Pay1',2,'Bar',2,12.50"}));
}

TEST_F(BackOfficeExportTest, ServerRecordsAndTheirTextLines) {
  SetUpOutFolder();
  // Eleven servers show that the order is by number: sorted as text, 10 and 11 would come before
  // 2, and the second record would not be Srv2.
  for (int n = 1; n <= 11; ++n) Sql(Format("INSERT INTO Servers (SrvNo, Name, Auth, Drawer) VALUES (%d, 'Srv%d', 3, 1)", n, n));
  CSrvrSales sales;
  sales.TotAdd(3, 1, 2, "sales", 0, 1000, 4);
  sales.TotAdd(4, 1, 2, "sales", 0, 500, 1);
  sales.TotAdd(3, 1, 2, "payms", 16, 1500, 5);
  sales.TotAdd(3, 1, 2, "nosls", 0, 0, 2);
  sales.TotAdd(3, 1, 2, "voids", 0, 300, 3);
  // Voids after KP are also part of the "voids" total. The A line shows all 3 for 300, while the C
  // line splits them into 2 for 200 and 1 for 100.
  sales.TotAdd(3, 1, 2, "voidsAfterKP", 0, 100, 1);
  // The promotion's type picks its pair in the C line; without this row nothing would tie total 9
  // to type 0.
  Promo(9, 0, 1000);
  sales.TotAdd(3, 1, 2, "sub_prom", 9, -50, 1);
  ASSERT_EQ(ExportServersCon(Out("SERVER.CON").c_str()), 1);
  const std::string bytes = Read("SERVER.CON");
  // One record of 758 bytes for each server, also for those without sales, so server n starts at
  // 758 * (n - 1).
  ASSERT_EQ(bytes.size(), 11u * 758);
  const std::string second = bytes.substr(758, 758);
  EXPECT_EQ(U32(second, 2) & 0xFFFF, 2u);
  EXPECT_EQ(second.substr(4, 4), "Srv2");
  EXPECT_EQ(U32(second, 26) & 0xFFFF, 3u);
  EXPECT_EQ(U32(second, 34) & 0xFFFF, 2u);
  EXPECT_EQ(U32(second, 36), 0x40A00000u);   // 5.0f over both tills
  EXPECT_EQ(U32(second, 40), 1500u);
  // Payment pairs start at 76 and take 8 bytes each; the 4 steps over the quantity to the amount
  // of method 16.
  EXPECT_EQ(U32(second, 76 + 8 * 16 + 4), 1500u);
  EXPECT_EQ(bytes.substr(758 * 10 + 4, 5), "Srv11");

  ASSERT_EQ(ExportServersCsv(Out("SERVER.CSV").c_str()), 1);
  const std::vector<std::string> lines = LinesOf(Read("SERVER.CSV"));
  ASSERT_EQ(lines.size(), 1u + 3 * 11);
  EXPECT_EQ(lines[0], "$SERVER " + g_VersionText);
  EXPECT_EQ(lines[4], "2,A,5,1500,3,300,0,0,0,0,0,0");
  EXPECT_EQ(lines[6], "2,C,0,0,0,0,0,0,0,0,0,0,2,2,200,1,100,1,-50,0,0,0,0");
  EXPECT_EQ(lines[3], "1,C,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_FALSE(Exists("DATA/SRVR.TMP"));
  EXPECT_EQ(ExportServersCsv(root_->Path("GONE/SERVER.CSV").c_str()), 0);
  // The work file must be gone after a failed export as well as after a good one.
  EXPECT_FALSE(Exists("DATA/SRVR.TMP"));
}

TEST_F(BackOfficeExportTest, FixedDataListsAndTheirQuotes) {
  SetUpOutFolder();
  Product(1001, "Tea", {120, 130, 140, 150, 160}, 2, 4, 43, 0);
  Product(1002, "Cake", {300}, 2, 4, 2, 2);
  Sql("UPDATE Products SET FreeText=1, MMBucket='C' WHERE PLU=1002");
  Sql("INSERT INTO Depts (DptNo, Name, GrpNo) VALUES (4, 'Drinks', 2)");
  Sql("INSERT INTO Groups (GrpNo, Name) VALUES (2, 'Bar')");
  Sql("INSERT INTO Barcodes (Barcode, PLU) VALUES ('5000111', 1001)");
  struct Case {
    const char* column;   // "ExpoFixQuote": null leaves the default
    // ' # ' gives #Drinks#, so the blanks around the configured quote are not written. The column
    // texts bring their own SQL quotes because they are pasted into the UPDATE unchanged.
    const char* dept;
  } cases[] = {{nullptr, "4,\"Drinks\",2"}, {"''", "4,Drinks,2"}, {"' # '", "4,#Drinks#,2"}};
  for (const Case& c : cases) {
    if (c.column) Sql(Format("UPDATE CfgSys SET ExpoFixQuote=%s WHERE Numb=1", c.column));
    ASSERT_EQ(ExportDeptCSV(Out("DEPT.CSV").c_str()), 1);
    EXPECT_EQ(LinesOf(Read("DEPT.CSV")), (std::vector<std::string>{c.dept})) << c.dept;
  }
  Sql("UPDATE CfgSys SET ExpoFixQuote='\"' WHERE Numb=1");
  ASSERT_EQ(ExportGroupCSV(Out("GROUP.CSV").c_str()), 1);
  EXPECT_EQ(LinesOf(Read("GROUP.CSV")), (std::vector<std::string>{"2,\"Bar\",0"}));
  ASSERT_EQ(ExportBarcodeCSV(Out("BARC.CSV").c_str()), 1);
  // No quotes around the barcode although the quote character is set again: it goes around names,
  // not around this field.
  EXPECT_EQ(LinesOf(Read("BARC.CSV")), (std::vector<std::string>{"5000111,1001"}));
  SysSetting("ExpoFixFreeText", 1);
  ASSERT_EQ(ExportProductCSV(Out("PROD.CSV").c_str(), 0, 0), 1);
  std::vector<std::string> lines = LinesOf(Read("PROD.CSV"));
  ASSERT_EQ(lines.size(), 2u);
  // The short form stops after four prices, so 160 is missing here. The last field is the
  // free-text mark, written because ExpoFixFreeText is 1.
  EXPECT_EQ(lines[0], "1001,\"Tea\",120,130,140,150,4,A,11,1,0,0,0,0,0,0,0,0,0,0,0,0,1,0,2,0,A,0");
  EXPECT_EQ(lines[1], "1002,\"Cake\",300,0,0,0,4,A,12,3,0,0,0,0,0,0,0,0,0,0,0,0,1,0,2,0,C,1");
  SysSetting("ExpoFixFreeText", 0);
  // With 1001 the file holds that product alone. The last argument widens the prices to ten, which
  // brings back 160 and fills the rest with zeros, and without ExpoFixFreeText the line ends at
  // the bucket letter.
  ASSERT_EQ(ExportProductCSV(Out("PROD13.CSV").c_str(), 1001, 1), 1);
  EXPECT_EQ(LinesOf(Read("PROD13.CSV")),
            (std::vector<std::string>{"1001,\"Tea\",120,130,140,150,160,0,0,0,0,0,4,A,11,1,0,0,0,0,0,0,0,0,0,0,0,0,1,0,2,0,A"}));
}

TEST_F(BackOfficeExportTest, TheFixedDataExportTakesTheChoiceOrTheSettings) {
  Sql("INSERT INTO Depts (DptNo, Name, GrpNo) VALUES (4, 'Drinks', 2)");
  EXPECT_EQ(ExportFixedData(6, 1), 0);   // no "ExpoFixPath"
  Sql("UPDATE CfgSys SET ExpoFixPath='C:\\Tpro\\FIX', ExpoFixProd=1, ExpoFixGroup=1 WHERE Numb=1");
  // The first argument is a sum of bits: 2 for barcodes and 4 for departments make 6. A choice
  // other than 0 overrides the settings, so PROD and GROUP are not written although both are
  // switched on.
  EXPECT_EQ(ExportFixedData(6, 1), 1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root_->Path("FIX"))) names.push_back(e.path().filename());
  // The directory is read in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BARC.CSV", "DEPT.CSV"}));
  EXPECT_EQ(LinesOf(root_->Read("FIX/DEPT.CSV")), (std::vector<std::string>{"4,\"Drinks\",2"}));
  // 0 means no choice: now the ExpoFixProd and ExpoFixGroup settings decide.
  EXPECT_EQ(ExportFixedData(0, 1), 1);
  EXPECT_TRUE(Exists("FIX/PROD.CSV"));
  EXPECT_TRUE(Exists("FIX/GROUP.CSV"));
  EXPECT_EQ(ExportFixedData(16, 1), 1);
  EXPECT_NE(root_->Read("FIX/Customers.SQL").find("Customers"), std::string::npos);
}

TEST_F(BackOfficeExportTest, AnAttendedFailureAsksToAbortOrProceed) {
  // The product file cannot be written where a folder takes its name.
  Sql("UPDATE CfgSys SET ExpoFixPath='C:\\Tpro\\FIX' WHERE Numb=1");
  // The export writes to PROD.CSV.TMP first; a folder of that name makes opening the file fail on
  // any system, whatever the user's rights.
  brenlo::paths::MakeDirs(root_->Path("FIX/PROD.CSV.TMP"));
  struct Case {
    const char* answer;   // BRENLO_ANSWER: "yes" the first button ("Abort"), else the last ("Proceed")
    int result;
    bool barcodes;
  } cases[] = {{"yes", 0, false}, {"no", 1, true}};
  MsgBoxAnswerUnattended("test");
  for (const Case& c : cases) {
    // The barcode file of the round before would otherwise look like one written in this round.
    std::filesystem::remove(root_->Path("FIX/BARC.CSV"));
    setenv("BRENLO_ANSWER", c.answer, 1);
    // 3 is products and barcodes. Abort stops before the barcodes and gives 0; Proceed writes them
    // and gives 1 despite the failed product file.
    EXPECT_EQ(ExportFixedData(3, 0), c.result) << c.answer;
    EXPECT_EQ(Exists("FIX/BARC.CSV"), c.barcodes) << c.answer;
  }
  EXPECT_EQ(LogCount("Export PROD.CSV failed"), 2);
  // Unattended it asks nothing and goes on, answering the last writer's result.
  EXPECT_EQ(ExportFixedData(3, 1), 1);
  // The count stays at the two attended rounds: without a question there is no such line in the
  // log.
  EXPECT_EQ(LogCount("Export PROD.CSV failed"), 2);
  unsetenv("BRENLO_ANSWER");
  MsgBoxAnswerUnattended(nullptr);
}

// Adds a data monitor whose folders are set by hand, so ExportDo writes below EXP in the test
// folder. The monitor comes from DataMonMake and goes with DataMonRelease; mon_ owns nothing and
// must not be used after TearDown.
class EndOfDayExportTest : public BackOfficeExportTest {
 protected:
  void SetUp() override {
    BackOfficeExportTest::SetUp();
    mon_ = brenlo::exchange::DataMonMake();
    mon_->exportFolder = root_->Path("EXP");
    mon_->exportDayFolder = root_->Path("EXP/20260105");
  }
  void TearDown() override {
    brenlo::exchange::DataMonRelease();
    BackOfficeExportTest::TearDown();
  }
  // The sorted names in the day folder. The iterator throws if the folder is missing, so an export
  // must have run first.
  std::vector<std::string> DayFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(mon_->exportDayFolder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  CDataMon* mon_ = nullptr;
};

TEST_F(EndOfDayExportTest, EachSettingWritesItsFile) {
  root_->Write("DATA/REASONS.CON", "reasons");
  root_->Write("DATA/REASONS.CSV", "1,Reason\r\n");
  root_->Write("DATA/LOYALTY.CON", "loyalty");
  // The loyalty file's name comes from this hook, and it has to match the file put into DATA
  // above.
  brenlo::transaction::TranHooks().loyaltyConFileName = [] { return std::string("LOYALTY.CON"); };
  struct Case {
    const char* column;   // a CfgSys column set to 1, or "SysFlags" with the bit
    int bit;
    std::vector<std::string> files;
  } cases[] = {
      {"SysFlags", 0x08, {"LOYALTY.CON"}},
      {"SysFlags", 0x800, {"CFGT999.CSV"}},
      {"SysExportX1", 0, {"CFGT1000.CSV"}},
      {"SysFlags", 0x02, {"CFGT999.CON"}},
      {"SysFlags", 0x4000, {"SERVER.CSV"}},
      {"SysFlags", 0x40, {"SERVER.CON"}},
      {"SysFlags", 0x80, {"PRODEXT.CSV"}},
      {"SysFlags", 0x10, {"PRDSALES.CON"}},
      {"SysFlags", 0x1000, {"DPTSALES.CSV"}},
      {"SysFlags", 0x20000, {"REASONS.CON"}},
      {"SysFlags", 0x2000, {"GRPSALES.CSV"}},
      {"SysExportX2", 0, {"GRPS1000.CSV"}},
      {"SysFlags", 0x10000, {"COVERS0.CSV", "COVERS2.CSV"}},
      {"SysExportPaymentsByGroup", 0, {"PAYMSGROUP.CSV"}},
      {"SysExportReasonsCSV", 0, {"REASONS.CSV"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%s %x", c.column, c.bit));
    // Removing the folder makes the list below the work of this round alone; the export creates it
    // again.
    std::filesystem::remove_all(mon_->exportDayFolder);
    // All switches go to 0 first, so a file in the folder can be traced to the one setting under
    // test.
    Sql("UPDATE CfgSys SET SysFlags=0, SysExportX1=0, SysExportX2=0, SysExportPaymentsByGroup=0, SysExportReasonsCSV=0 "
        "WHERE Numb=1");
    SysSetting(c.column, c.bit ? c.bit : 1);
    EXPECT_EQ(mon_->ExportDo(), 1);
    EXPECT_EQ(DayFiles(), c.files);
  }
  // The history files go into the export folder too.
  EXPECT_TRUE(Exists("EXP/GRPS1000.CSV"));
  EXPECT_TRUE(Exists("EXP/CFGT1000.CSV"));
  // The last round left the reasons export on, and its file would show up in the list below. The
  // wide price bands then replace PRODEXT.CSV by PRODEXT13.CSV and do not add to it.
  SysSetting("SysExportReasonsCSV", 0);
  std::filesystem::remove_all(mon_->exportDayFolder);
  SysSetting("SysFlags", 0x80);
  SysSetting("ExportPriceBandFull", 1);
  EXPECT_EQ(mon_->ExportDo(), 1);
  EXPECT_EQ(DayFiles(), (std::vector<std::string>{"PRODEXT13.CSV"}));
  // A file that cannot be written is the export's failure; the others are written all the same.
  SysSetting("SysFlags", 0x02 | 0x1000);
  // As with the fixed data, a folder in the place of the temporary file makes this one write fail;
  // the department file that comes later must still appear.
  brenlo::paths::MakeDirs(mon_->exportDayFolder + "/CFGT999.CON.TMP");
  EXPECT_EQ(mon_->ExportDo(), 0);
  EXPECT_TRUE(Exists("EXP/20260105/DPTSALES.CSV"));
  EXPECT_EQ(LogCount("CFGT999.CON not written"), 1);
  // Without a settings row there is nothing to tell which files are wanted, and the export reports
  // failure.
  Sql("DELETE FROM CfgSys");
  EXPECT_EQ(mon_->ExportDo(), 0);
}

TEST_F(EndOfDayExportTest, NameRulesOfRunsOnOneDay) {
  SysSetting("SysFlags", 0x1000 | 0x02);
  for (int run = 0; run < 3; ++run) EXPECT_EQ(mon_->ExportDo(), 1);
  // On later runs the CSV name has its last letter replaced by a digit, CS1 and then CS2, so
  // earlier runs are kept. CFGT999.CON is overwritten each time while multicon is 0.
  EXPECT_EQ(DayFiles(), (std::vector<std::string>{"CFGT999.CON", "DPTSALES.CS1", "DPTSALES.CS2", "DPTSALES.CSV"}));
  mon_->multicon = 1;
  mon_->exportSet = 1;
  EXPECT_EQ(mon_->ExportDo(), 1);
  EXPECT_TRUE(Exists("EXP/20260105/CFGT999.CO1"));
  // After the "9" name the first name is written again.
  std::string path = root_->Path("EXP/20260105/DPTSALES.CSV");
  // CS1 and CS2 exist from the runs above; with 3 to 9 filled in no digit is free.
  for (char c = '3'; c <= '9'; ++c) root_->Write(Format("EXP/20260105/DPTSALES.CS%c", c), "");
  UniqueExportName(path);
  EXPECT_EQ(path, root_->Path("EXP/20260105/DPTSALES.CSV"));
  std::string set = "CFGT999.CON";
  // The name is changed in place, and just when both the switch and the set number are other than
  // 0: with 1 and 2, CON becomes CO2.
  MulticonExportName(set, 0, 2);
  EXPECT_EQ(set, "CFGT999.CON");
  MulticonExportName(set, 1, 0);
  EXPECT_EQ(set, "CFGT999.CON");
  MulticonExportName(set, 1, 2);
  EXPECT_EQ(set, "CFGT999.CO2");
}

TEST_F(EndOfDayExportTest, OldBackupsGoAndOnlyDayFolders) {
  // A fixed today makes the cut-off predictable: ten days before 20260131 is 20260121, and a
  // folder of that very day is kept.
  brenlo::exchange::DataMonSetToday(20260131);
  mon_->backupFolder = root_->Path("BAK");
  // The last three are no eight-digit names, so they must stay whatever the setting.
  for (const char* name : {"20260101", "20260120", "20260121", "2026012", "notadate", "2026-01-1"})
    root_->Write(Format("BAK/%s/X.CSV", name), "x");
  struct Case {
    const char* settings;
    std::vector<const char*> gone;
  } cases[] = {
      {"EXPORTCLEARDAYS=9\r\n", {}},
      {"EXPORTCLEARDAYS=10\r\n", {"20260101", "20260120"}},   // the cut-off is 20260121
  };
  // The order matters: the setting of 9 clears nothing, not even the folder of 20260101, and so
  // leaves all six for the round with 10.
  for (const Case& c : cases) {
    WriteSettings(c.settings);
    EXPECT_EQ(mon_->ClearOldExports(), 1);
    for (const char* name : {"20260101", "20260120", "20260121", "2026012", "notadate", "2026-01-1"}) {
      bool gone = false;
      for (const char* g : c.gone) gone |= std::strcmp(g, name) == 0;
      EXPECT_EQ(Exists(Format("BAK/%s/X.CSV", name)), !gone) << c.settings << name;
    }
  }
  // A tree deeper than the depth rule allows stays whole, said in the log.
  std::string deep = "BAK/20251201";
  // 20251201 is well before the cut-off, so the depth of 22 nested folders is the one thing that
  // keeps this tree.
  for (int i = 0; i < 22; ++i) deep += "/d";
  root_->Write(deep + "/X.CSV", "x");
  EXPECT_EQ(mon_->ClearOldExports(), 1);
  EXPECT_TRUE(Exists(deep + "/X.CSV"));
  EXPECT_EQ(LogCount("depth fail 21"), 1);
  mon_->backupFolder.clear();
  EXPECT_EQ(mon_->ClearOldExports(), 0);
  brenlo::exchange::DataMonSetToday(0);
}

}  // namespace
