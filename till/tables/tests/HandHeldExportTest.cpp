// The hand-held devices' files and the history scripts, written from the demo site's tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/tables/handheld/ExtProducts.h"
#include "till/tables/tests/HandHeldSite.h"

namespace {

using namespace handheldtest;

// Adds to the site fixture the reading back of exported files. Tests export first and then look at
// the files below CYQExtExport::Folder().
class HandHeldExport : public HandHeldSite {
 protected:
  // The result of ReadLines is not looked at, so a caller that takes front() or back() checks the
  // size first.
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    brenlo::text::ReadLines(CYQExtExport::Folder() + "/" + name, lines);
    return lines;
  }
  // rfind from position 0 can match only at the start of the line. End a number with its comma:
  // "PLU=1001" alone would also accept a line of product 10010.
  static bool Has(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
};

// The cases show two renumbered ranges between numbers that pass unchanged. 100000000000000 to
// ...010 become 100000000 plus the last digits; ...1000 to ...1999 become 99999100 plus the excess
// over 1000, so ...1500 gives 99999100 + 500 = 99999600. The numbers ending in 011, 999 and 2000
// stand just outside the ranges.
TEST(HandHeldExportPlu, TheDeviceNumbers) {
  struct Case {
    uint64_t plu, device;
  } cases[] = {{1001, 1001},
               {99998999, 99998999},
               {100000000000000ull, 100000000},
               {100000000000005ull, 100000005},
               {100000000000010ull, 100000010},
               {100000000000011ull, 100000000000011ull},
               {100000000000999ull, 100000000000999ull},
               {100000000001000ull, 99999100},
               {100000000001500ull, 99999600},
               {100000000001999ull, 100000099},
               {100000000002000ull, 100000000002000ull}};
  for (const Case& c : cases) EXPECT_EQ(c.device, CYQExtExport::DevicePlu(c.plu)) << c.plu;
}

// The order of the exports matters: the refused kind goes first, while the folder does not exist
// yet, and kind 1 goes before kind 0, because after kind 0 the macros file would be there anyway.
TEST_F(HandHeldExport, EveryFileOfKindZeroAndOneKindAlone) {
  ASSERT_EQ(1, DBExec("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                      "[PriceType]) VALUES (100000000000009, 'Status 9', 0, 1, 0, 0, 1, 2)"));
  // The device gets this one as 99999100 + 999 = 100000099.
  ASSERT_EQ(1, DBExec("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                      "[PriceType]) VALUES (100000000001999, 'Offer 999', 0, 1, 0, 0, 1, 2)"));
  // This number lies among those the devices use for offers: it is what 100000000001400 turns into
  // (99999100 + 400). The export has to leave the product out.
  ASSERT_EQ(1, DBExec("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                      "[PriceType]) VALUES (99999500, 'Not for devices', 0, 1, 0, 0, 1, 2)"));
  // 16711680 is 255 * 65536, so only the third byte is set. The colours file lists the lowest byte
  // first, which gives the line "0,0,255" looked for below.
  ASSERT_EQ(1, DBExec("INSERT INTO [SysValues] ([FieldName],[FieldIndex],[iValue],[fValue],[sValue]) "
                      "VALUES ('Colour', 90, 16711680, 0, '')"));
  ASSERT_EQ(1, DBExec("UPDATE [PayMeths] SET [ForHH]=0 WHERE [PymNo]=3"));
  EXPECT_EQ(0, CYQExtExport::ExportData(7));
  EXPECT_FALSE(std::filesystem::exists(CYQExtExport::Folder())) << "a refused kind writes nothing";
  EXPECT_EQ(1, CYQExtExport::ExportData(1));
  EXPECT_FALSE(std::filesystem::exists(CYQExtExport::Folder() + "/MACROS.YDT")) << "macros only with kind 0";
  EXPECT_EQ(1, CYQExtExport::ExportData(0));
  for (const char* name : {"PRODUCT.YDT", "PAYMETH.YDT", "COLOURS.YDT", "PROMOS.YDT", "MACROS.YDT",
                           "TableStatusLevels.YDT"}) {
    const std::vector<std::string> lines = Lines(name);
    // Fatal on purpose: front() and back() below need a line to exist, and two lines are the least
    // a file has, its head and its end.
    ASSERT_GE(lines.size(), 2u) << name;
    EXPECT_EQ("# ", lines.front().substr(0, 2)) << name;
    EXPECT_EQ(22u, lines.front().size()) << name << ": " << lines.front();
    // The end line is written last, so finding it also shows that the file was not cut short.
    EXPECT_EQ("# " + std::string(43, '-'), lines.back()) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(CYQExtExport::Folder() + "/Product.TMP"));
  const std::vector<std::string> products = Lines("PRODUCT.YDT");
  EXPECT_TRUE(Has(products, "PLU=1001,TEXT='Pint of Lager',TYPE=0,LINK1=0,LINK2=0,LINK3=0,PRCTYPE=2,PRICE1=520,"));
  EXPECT_TRUE(Has(products, "PLU=100000009,TEXT='Status 9',"));
  EXPECT_TRUE(Has(products, "PLU=100000099,TEXT='Offer 999',"));
  EXPECT_FALSE(Has(products, "PLU=99999500,"));
  const std::vector<std::string> paymeths = Lines("PAYMETH.YDT");
  EXPECT_TRUE(Has(paymeths, "PYMNO=2,TEXT='Card',TENDER=1,OVERTENDER=0,GRATUITY=0,LIMIT=0,PAYMENTTYPE=9"));
  EXPECT_FALSE(Has(paymeths, "PYMNO=3,")) << "not available on hand-held devices";
  EXPECT_TRUE(Has(Lines("COLOURS.YDT"), "0,0,255"));
  EXPECT_TRUE(Has(Lines("TableStatusLevels.YDT"), "LEVELNO=5,FORE=0,BACK=7,CAT=1,TEXT='Paid',KP=000000000"));
  int lists = 0;
  for (const auto& e : std::filesystem::directory_iterator(CYQExtExport::Folder() + "/LISTV"))
    lists += e.path().extension() == ".LST";
  EXPECT_GT(lists, 0);
  // A file left in the key lists' folder goes with the next export.
  root_->Write("Data/ExtPickup/LISTV/OLD.LST", "x");
  // The old file was written through root_ as Data/ExtPickup/LISTV. That must stay the folder the
  // export uses, or the check below would pass without the export having removed anything.
  EXPECT_EQ(1, CYQExtExport::ExportData(2));
  EXPECT_FALSE(std::filesystem::exists(CYQExtExport::Folder() + "/LISTV/OLD.LST"));
}

TEST_F(HandHeldExport, TheHistoryScripts) {
  EXPECT_EQ(1, CYQExtExport::HistoryScripts());
  for (const char* name : {"Products.SQL", "Servers.SQL", "SysValues.SQL", "Depts.SQL", "Groups.SQL", "Paymeths.SQL"}) {
    const std::string script = root_->Read(std::string("TranHist/SQL/") + name);
    EXPECT_NE(std::string::npos, script.find("INSERT")) << name;
  }
  // A product's text proves that the script carries the site's rows and not just a statement's
  // frame.
  EXPECT_NE(std::string::npos, root_->Read("TranHist/SQL/Products.SQL").find("Pint of Lager"));
}

// Products of every kind of field the products file carries, and the line each gets.
struct ProductCase {
  // Pasted as it stands into the VALUES list of HandHeldProducts::SetUp, so the order must match
  // the column list there. Quotes are doubled for SQL and come out single in the line: ''n'' is
  // read back as 'n'.
  const char* values;   // PLU, Description, Price1 to Price10, VAT, ProdType, ProdCat, ListMenu, ListQual, ListExtra,
                        // PriceType, FreeText
  const char* line;
};
// Keep the cases in ascending PLU order, since they are compared with the file in its own order,
// and keep 700006 at index 5, which a test below uses. Narrow fields wrap: TYPE is a signed byte
// (200 - 256 = -56), CAT an unsigned one (300 - 256 = 44, -2 gives 254), the links have 16 bits
// (70000 - 65536 = 4464). VAT is the letter's code less that of "A": "Z" gives 25, "b" gives 98 -
// 65 = 33, and no letter gives 0 - 65, which is 65471 in 16 bits.
const ProductCase kProductCases[] = {
    {"700001, 'Fish, Chips ''n'' Peas', 1.25, 0, 0, 0, 0, 0, 0, 0, 0, 99.99, 'B', 0, 1, 12, 7, 3, 2, 0",
     "PLU=700001,TEXT='Fish, Chips 'n' Peas',TYPE=0,LINK1=12,LINK2=7,LINK3=3,PRCTYPE=2,PRICE1=125,PRICE2=0,PRICE3=0,"
     "PRICE4=0,PRICE5=0,PRICE6=0,PRICE7=0,PRICE8=0,PRICE9=0,PRICE10=9999,FREE=0,VAT=1,CAT=1"},
    // Amounts to the hundredth, half away from zero; the greatest a hundredths field holds.
    {"700002, 'Rounded', 0.005, -0.005, -12.345, 0.0049, 21474836.47, -21474836.48, 3, 4.5, 0.1, 1000000, 'A', 0, 1, 0, "
     "0, 0, 1, 0",
     "PLU=700002,TEXT='Rounded',TYPE=0,LINK1=0,LINK2=0,LINK3=0,PRCTYPE=1,PRICE1=1,PRICE2=-1,PRICE3=-1235,PRICE4=0,"
     "PRICE5=2147483647,PRICE6=-2147483648,PRICE7=300,PRICE8=450,PRICE9=10,PRICE10=100000000,FREE=0,VAT=0,CAT=1"},
    // Groups and lists beyond their fields' widths keep their low bits, as the product record holds them.
    {"700003, 'Wide numbers', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'C', 200, 300, 65535, 70000, -1, 65537, -1",
     "PLU=700003,TEXT='Wide numbers',TYPE=-56,LINK1=65535,LINK2=4464,LINK3=65535,PRCTYPE=1,PRICE1=0,PRICE2=0,PRICE3=0,"
     "PRICE4=0,PRICE5=0,PRICE6=0,PRICE7=0,PRICE8=0,PRICE9=0,PRICE10=0,FREE=1,VAT=2,CAT=44"},
    {"700004, 'Modifier', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', -1, -2, 0, 0, 0, 2, 1",
     "PLU=700004,TEXT='Modifier',TYPE=-1,LINK1=0,LINK2=0,LINK3=0,PRCTYPE=2,PRICE1=0,PRICE2=0,PRICE3=0,PRICE4=0,"
     "PRICE5=0,PRICE6=0,PRICE7=0,PRICE8=0,PRICE9=0,PRICE10=0,FREE=1,VAT=0,CAT=254"},
    // Empty fields: no text, no rate letter (read as none: the number below "A").
    {"700005, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0, 0, 0, 0, 0",
     "PLU=700005,TEXT='',TYPE=0,LINK1=0,LINK2=0,LINK3=0,PRCTYPE=0,PRICE1=0,PRICE2=0,PRICE3=0,PRICE4=0,PRICE5=0,"
     "PRICE6=0,PRICE7=0,PRICE8=0,PRICE9=0,PRICE10=0,FREE=0,VAT=65471,CAT=0"},
    {"700006, ' Forty characters long, to the last one!', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 'Z', 1, 9, 1, 2, 3, 4, 0",
     "PLU=700006,TEXT=' Forty characters long, to the last one!',TYPE=1,LINK1=1,LINK2=2,LINK3=3,PRCTYPE=4,PRICE1=100,"
     "PRICE2=200,PRICE3=300,PRICE4=400,PRICE5=500,PRICE6=600,PRICE7=700,PRICE8=800,PRICE9=900,PRICE10=1000,FREE=0,"
     "VAT=25,CAT=9"},
    // Letters beyond ASCII as the till's code page holds them, one byte each; blanks at the end kept.
    {"700008, 'Cr\xE8me br\xFBl\xE9" "e \xE0 5\x80  ', 3.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'b', 0, 2, 0, 0, 0, 2, 0",
     "PLU=700008,TEXT='Cr\xE8me br\xFBl\xE9" "e \xE0 5\x80  ',TYPE=0,LINK1=0,LINK2=0,LINK3=0,PRCTYPE=2,PRICE1=310,"
     "PRICE2=0,PRICE3=0,PRICE4=0,PRICE5=0,PRICE6=0,PRICE7=0,PRICE8=0,PRICE9=0,PRICE10=0,FREE=0,VAT=33,CAT=2"},
    // The devices' numbers of the status and offer products.
    {"100000000000003, 'Status 3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 1, 0, 0, 0, 2, 0",
     "PLU=100000003,TEXT='Status 3',TYPE=0,LINK1=0,LINK2=0,LINK3=0,PRCTYPE=2,PRICE1=0,PRICE2=0,PRICE3=0,PRICE4=0,"
     "PRICE5=0,PRICE6=0,PRICE7=0,PRICE8=0,PRICE9=0,PRICE10=0,FREE=0,VAT=0,CAT=1"},
    {"100000000001500, 'Offer 500', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 1, 0, 0, 0, 2, 0",
     "PLU=99999600,TEXT='Offer 500',TYPE=0,LINK1=0,LINK2=0,LINK3=0,PRCTYPE=2,PRICE1=0,PRICE2=0,PRICE3=0,PRICE4=0,"
     "PRICE5=0,PRICE6=0,PRICE7=0,PRICE8=0,PRICE9=0,PRICE10=0,FREE=0,VAT=0,CAT=1"},
};

// Puts the cases above into the site's products before each test, beside the demo site's own, and
// offers their lines as found (CaseLines) and as wanted (Expected).
class HandHeldProducts : public HandHeldExport {
 protected:
  void SetUp() override {
    HandHeldExport::SetUp();
    // A failed ASSERT in the base's SetUp returns from that function only. Without this check the
    // inserts would go on with no site open.
    if (HasFatalFailure()) return;
    for (const ProductCase& c : kProductCases)
      ASSERT_EQ(1, DBExec((std::string("INSERT INTO [Products] ([PLU],[Description],[Price1],[Price2],[Price3],[Price4],"
                                       "[Price5],[Price6],[Price7],[Price8],[Price9],[Price10],[VAT],[ProdType],[ProdCat],"
                                       "[ListMenu],[ListQual],[ListExtra],[PriceType],[FreeText]) VALUES (") +
                           c.values + ")").c_str()))
          << c.values;
  }
  // The file's lines of the cases (in the order of their PLUs, the cases' own).
  std::vector<std::string> CaseLines() {
    // Cases are known by the start of the line: the 7000xx numbers, and the status and offer
    // products by their device numbers, not their PLUs. A new case outside these prefixes has to
    // be added here, or the comparison with Expected comes out one line short.
    std::vector<std::string> out;
    for (const std::string& l : Lines("PRODUCT.YDT"))
      if (l.rfind("PLU=7000", 0) == 0 || l.rfind("PLU=100000003,", 0) == 0 || l.rfind("PLU=99999600,", 0) == 0)
        out.push_back(l);
    return out;
  }
  static std::vector<std::string> Expected() {
    std::vector<std::string> out;
    for (const ProductCase& c : kProductCases) out.push_back(c.line);
    return out;
  }
};

TEST_F(HandHeldProducts, EachFieldAsTheProductRecordHoldsIt) {
  ASSERT_EQ(1, CYQExtExport::Products());
  EXPECT_EQ(Expected(), CaseLines());
  // The whole file: the head line, the lines read in one statement, the end line, each ended by CR LF.
  std::string fast, byRecord;
  // True means that the one-statement read handled the whole table. The slower reading through the
  // product record then serves as the reference for it.
  ASSERT_TRUE(brenlo::handheld::AppendProductLines(fast));
  brenlo::handheld::AppendProductLinesByRecord(byRecord);
  EXPECT_EQ(byRecord, fast) << "the lines read in one statement are those of the product record, byte for byte";
  // Opened as binary so that the line ends are compared as they are on disk.
  std::ifstream in(CYQExtExport::Folder() + "/PRODUCT.YDT", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 26u);
  // The head line has 22 characters, so its CR LF stands at 22 and 23 and the products begin at
  // 24. The head is not compared here; the rest must match to the last byte.
  EXPECT_EQ("\r\n", file.substr(22, 2));
  EXPECT_EQ(fast + "# " + std::string(43, '-') + "\r\n", file.substr(24));
  EXPECT_NE(std::string::npos, fast.find("PLU=1001,TEXT='Pint of Lager',")) << "the demo site's own products";
}

// Lines of many products, more than one piece of the lines' room and lines of every length up to the
// longest text, are the product record's byte for byte, in the order of their PLUs.
TEST_F(HandHeldProducts, ManyLinesAreTheProductRecordsByteForByte) {
  ASSERT_EQ(1, DBBeginTrans());
  // Product 123 as an example: PLU 800123, text 'tttt' (1 + 123 % 40 = 4 letters, 'a' + 123 % 26 =
  // 't'), Price1 123.23, Price7 -123.5, category 123, ListMenu 123 * 37 = 4551. The text lengths
  // run from 1 to 40, and the categories stay below 200 and so fit their byte.
  for (int i = 0; i < 1200; ++i)
    ASSERT_EQ(1, DBExec(brenlo::text::Format("INSERT INTO [Products] ([PLU],[Description],[Price1],[Price7],[Dept],[VAT],"
                                             "[ProdType],[ProdCat],[PriceType],[ListMenu]) VALUES (%d, '%s', %d.%02d, "
                                             "-%d.5, 1, 'B', 0, %d, 2, %d)",
                                             800000 + i, std::string(1 + i % 40, static_cast<char>('a' + i % 26)).c_str(),
                                             i, i % 100, i, i % 200, i * 37 % 65536)
                            .c_str()));
  ASSERT_EQ(1, DBCommitTrans());
  std::string fast, byRecord;
  ASSERT_TRUE(brenlo::handheld::AppendProductLines(fast));
  brenlo::handheld::AppendProductLinesByRecord(byRecord);
  // The limit is 196608 bytes. With far fewer products the text could fit into one piece, and the
  // joins between pieces would go untested.
  ASSERT_GT(fast.size(), 3u * 65536) << "the lines fill several pieces";
  EXPECT_EQ(byRecord, fast);
  // Each product's line whole and in its place, as its values give it (not only as the record gives it).
  size_t at = fast.find("\r\nPLU=800000,");
  for (int i = 0; i < 1200 && at != std::string::npos; ++i) {
    // Built from the loop's number alone, so an error shared by both readers would still show. For
    // product 123 PRICE1 is 12300 + 23 = 12323 and PRICE7 is -(12300 + 50) = -12350.
    const std::string line = brenlo::text::Format(
        "\r\nPLU=%d,TEXT='%s',TYPE=0,LINK1=%d,LINK2=0,LINK3=0,PRCTYPE=2,PRICE1=%d,PRICE2=0,PRICE3=0,PRICE4=0,"
        "PRICE5=0,PRICE6=0,PRICE7=-%d,PRICE8=0,PRICE9=0,PRICE10=0,FREE=0,VAT=1,CAT=%d\r\n",
        800000 + i, std::string(1 + i % 40, static_cast<char>('a' + i % 26)).c_str(), i * 37 % 65536, i * 100 + i % 100,
        i * 100 + 50, i % 200);
    EXPECT_EQ(line, fast.substr(at, line.size())) << "product " << i;
    // The compared text has a CR LF at both ends. Stepping two bytes less makes the closing one
    // the opening one of the next line, so nothing may stand between two products and none may be
    // out of order.
    at += line.size() - 2;
  }
  ASSERT_EQ(1, CYQExtExport::Products());
  std::ifstream in(CYQExtExport::Folder() + "/PRODUCT.YDT", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 24u);
  EXPECT_EQ(fast + "# " + std::string(43, '-') + "\r\n", file.substr(24));
}

// A value of another kind late in the table (a price column made nullable, one of the last products'
// prices empty): the read in one statement gives up after lines went to the file, and the file is the
// product record's, written anew, with no line twice.
TEST_F(HandHeldProducts, AReadGivenUpAfterItsFirstLinesLeavesTheRecordsFile) {
  ASSERT_EQ(1, DBBeginTrans());
  for (int i = 0; i < 1200; ++i)
    ASSERT_EQ(1, DBExec(brenlo::text::Format("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                             "[ProdCat],[PriceType]) VALUES (%d, 'Product number %d', 1.5, 1, 'A', 0, 1, 2)",
                                             800000 + i, i)
                            .c_str()));
  ASSERT_EQ(1, DBCommitTrans());
  // The result is not checked here; the UPDATE to NULL below succeeds only if the column now
  // allows it.
  DBExec("ALTER TABLE [Products] ALTER COLUMN [Price3] MONEY NULL");
  ASSERT_EQ(1, DBExec("UPDATE [Products] SET [Price3] = NULL WHERE [PLU] = 801150"));
  size_t handedOn = 0;
  // Lines reach the callback piece by piece before the outcome is known. After a false the caller
  // has to throw away what it was given and start again from the record.
  EXPECT_FALSE(brenlo::handheld::ReadProductLines([&](std::string_view lines) { handedOn += lines.size(); }));
  EXPECT_GT(handedOn, 65536u) << "lines were handed on before the read gave up";
  std::string byRecord;
  brenlo::handheld::AppendProductLinesByRecord(byRecord);
  // The record reads the empty price as 0, and 1.5 becomes 150 hundredths.
  EXPECT_NE(std::string::npos, byRecord.find("\r\nPLU=801150,TEXT='Product number 1150',TYPE=0,LINK1=0,LINK2=0,LINK3=0,"
                                             "PRCTYPE=2,PRICE1=150,PRICE2=0,PRICE3=0,"));
  ASSERT_EQ(1, CYQExtExport::Products());
  std::ifstream in(CYQExtExport::Folder() + "/PRODUCT.YDT", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 24u);
  EXPECT_EQ("# ", file.substr(0, 2));
  // An exact comparison: any line left from the abandoned read would make the file longer than the
  // record's text.
  EXPECT_EQ(byRecord + "# " + std::string(43, '-') + "\r\n", file.substr(24));
  EXPECT_FALSE(std::filesystem::exists(CYQExtExport::Folder() + "/Product.TMP"));
}

// The changes add up, as the table is not restored between the shapes: the second runs with
// ListMenu already holding text. A new shape has to allow for those before it.
TEST_F(HandHeldProducts, ATableOfAnotherShapeIsReadThroughTheRecord) {
  struct Shape {
    const char* change;
    const char* line;   // of 700006 then
    // False once Price10 is gone: 700001 and 700002 have amounts there (9999 and 100000000 in
    // their lines) that then become 0, so Expected no longer fits.
    bool othersAsBefore;
  } shapes[] = {
      // A number column holding text: its values converted as the record converts them.
      {"ALTER TABLE [Products] ALTER COLUMN [ListMenu] VARCHAR(10) NOT NULL", kProductCases[5].line, true},
      // A column missing: the field stays 0.
      {"ALTER TABLE [Products] DROP COLUMN [Price10]",
       "PLU=700006,TEXT=' Forty characters long, to the last one!',TYPE=1,LINK1=1,LINK2=2,LINK3=3,PRCTYPE=4,"
       "PRICE1=100,PRICE2=200,PRICE3=300,PRICE4=400,PRICE5=500,PRICE6=600,PRICE7=700,PRICE8=800,PRICE9=900,PRICE10=0,"
       "FREE=0,VAT=25,CAT=9", false},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.change);
    DBExec(s.change);
    // Unlike ReadProductLines, which may already have handed lines on, AppendProductLines must
    // leave the caller's text untouched when it fails. The word put in beforehand shows that.
    std::string fast = "kept";
    EXPECT_FALSE(brenlo::handheld::AppendProductLines(fast));
    EXPECT_EQ("kept", fast) << "nothing added";
    ASSERT_EQ(1, CYQExtExport::Products());
    const std::vector<std::string> lines = CaseLines();
    // Fatal, because lines[5] is read next.
    ASSERT_EQ(std::size(kProductCases), lines.size());
    EXPECT_EQ(s.line, lines[5]);
    if (s.othersAsBefore) {
      EXPECT_EQ(Expected(), lines);
    }
  }
}

// The export has to see the caller's uncommitted row and neither commit nor roll back by itself.
// The rollback's 1 and the row's absence from the second file show together that the transaction
// was left alone.
TEST_F(HandHeldProducts, ACallersTransactionStaysAsItWas) {
  ASSERT_EQ(1, DBBeginTrans());
  ASSERT_EQ(1, DBExec("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                      "[PriceType]) VALUES (700007, 'Not yet committed', 1, 1, 'A', 0, 1, 2)"));
  ASSERT_EQ(1, CYQExtExport::Products());
  EXPECT_TRUE(Has(Lines("PRODUCT.YDT"), "PLU=700007,TEXT='Not yet committed',"));
  ASSERT_EQ(1, DBRollbackTrans());
  ASSERT_EQ(1, CYQExtExport::Products());
  EXPECT_FALSE(Has(Lines("PRODUCT.YDT"), "PLU=700007,")) << "the caller's transaction was still open to roll back";
  // 700007 falls under the "PLU=7000" prefix, so a row that outlived the rollback would appear
  // here as an extra line too.
  EXPECT_EQ(Expected(), CaseLines());
}

}  // namespace
