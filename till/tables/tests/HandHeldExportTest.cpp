// The hand-held devices' files and the history scripts, written from the demo site's tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/tables/tests/HandHeldSite.h"

namespace {

using namespace handheldtest;

class HandHeldExport : public HandHeldSite {
 protected:
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    brenlo::text::ReadLines(CYQExtExport::Folder() + "/" + name, lines);
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
};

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

TEST_F(HandHeldExport, EveryFileOfKindZeroAndOneKindAlone) {
  ASSERT_EQ(1, DBExec("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                      "[PriceType]) VALUES (100000000000009, 'Status 9', 0, 1, 0, 0, 1, 2)"));
  ASSERT_EQ(1, DBExec("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                      "[PriceType]) VALUES (100000000001999, 'Offer 999', 0, 1, 0, 0, 1, 2)"));
  ASSERT_EQ(1, DBExec("INSERT INTO [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                      "[PriceType]) VALUES (99999500, 'Not for devices', 0, 1, 0, 0, 1, 2)"));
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
    ASSERT_GE(lines.size(), 2u) << name;
    EXPECT_EQ("# ", lines.front().substr(0, 2)) << name;
    EXPECT_EQ(22u, lines.front().size()) << name << ": " << lines.front();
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
  EXPECT_EQ(1, CYQExtExport::ExportData(2));
  EXPECT_FALSE(std::filesystem::exists(CYQExtExport::Folder() + "/LISTV/OLD.LST"));
}

TEST_F(HandHeldExport, TheHistoryScripts) {
  EXPECT_EQ(1, CYQExtExport::HistoryScripts());
  for (const char* name : {"Products.SQL", "Servers.SQL", "SysValues.SQL", "Depts.SQL", "Groups.SQL", "Paymeths.SQL"}) {
    const std::string script = root_->Read(std::string("TranHist/SQL/") + name);
    EXPECT_NE(std::string::npos, script.find("INSERT")) << name;
  }
  EXPECT_NE(std::string::npos, root_->Read("TranHist/SQL/Products.SQL").find("Pint of Lager"));
}

}  // namespace
