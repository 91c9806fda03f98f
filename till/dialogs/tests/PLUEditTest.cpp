/*
 * Runs the PLU learn and edit screen on a simulated screen and a test database, from a product's
 * first save to its export as CSV. Touches and keys are queued first and taken in that order once
 * CPLUEdit::Run or PLUEditModeToggle runs, so a queue must also hold the answer to each box that
 * opens. Till 3's row in CfgTills selects learning or editing, and tests change it by SQL before
 * the call. Results are read back from the product, the screen's cells, the shared PLUEdit() state
 * and the files under the test's root folder.
 */
#include <gtest/gtest.h>

#include "till/base/Config.h"
#include "till/base/NetMap.h"
#include "till/dialogs/PLUEdit.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/dialogs/tests/SiteFixture.h"

namespace {

using brenlo::screen::testing::Fake;

class PLUEditTest : public dialogstest::SiteTest {
 protected:
  void SetUp() override {
    dialogstest::SiteTest::SetUp();
    // PROMPTX1 starts at left 10, the same left edge ToggleOfTheEditMode expects of PLULEARN while
    // the edit mode is on; once it is off, 0 is expected.
    Fake().AddPanel("PROMPTX1", {10, 40, 400, 100}, {{"", 1}});
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Sql("UPDATE CfgTills SET PLULearningMode=1, PLUEditMode=0 WHERE TillNo=3");
    Sql("INSERT INTO Depts (DptNo, Name) VALUES (2, 'Drinks')");
    Sql("INSERT INTO Depts (DptNo, Name) VALUES (5, 'Food')");
    root_->Write("NetMap.TXT", "3 127.0.0.3\r\n");
    IPLoad();
    CachedCfgSys.Master = 3;
    // This state outlives a single test, so it is reset here; otherwise a saved, suppressNotFound
    // or editModeOn left by one test could satisfy or spoil the checks of the next.
    PLUEdit() = PLUEditState{};
  }
  void TearDown() override {
    CachedCfgSys.Master = 0;
    dialogstest::SiteTest::TearDown();
  }
  std::vector<std::string> UpdateFiles() {
    std::vector<std::string> out;
    const std::string dir = root_->Path("UPDSQL/NOW");
    // directory_iterator throws on a folder that doesn't exist, so a till that has written no
    // script yet gives an empty list instead.
    if (!std::filesystem::exists(dir)) return out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().string());
    return out;
  }
};

TEST_F(PLUEditTest, LearnAProductAndItsScriptForTheDataMaster) {
  // Learning mode 2: the description is typed (mode 1 takes the department's name).
  Sql("UPDATE CfgTills SET PLULearningMode=2 WHERE TillNo=3");
  Fake().Touch("PLULEARN.DPTTOG", 1);    // the department after Drinks: Food
  Fake().Touch("PLULEARN.PLUDESC", 0);
  Fake().Keys("Cola");
  Fake().Touch("PLULEARN.VATTOG", 0);    // A back to F
  Fake().Touch("PLULEARN.PRICE", 0);
  Fake().Keys("250");
  Fake().Touch("PLULEARN.BUTS", 2);      // Save: now an edit of the new product
  Fake().Touch("PLULEARN.BUTS", 0);      // Close: nothing changed since
  CProduct product;
  // PLU 55 has no row in Products, which is what makes this run a learn and not an edit.
  product.m_Rec.PLU = 55;
  EXPECT_EQ(CPLUEdit::Run(product), 1);
  EXPECT_EQ(product.GetDescription(), "Cola");
  EXPECT_EQ(product.m_Rec.Dept, 5);
  // VAT rates count from A = 0, so F is 5.
  EXPECT_EQ(product.m_Rec.VAT, 5);
  EXPECT_EQ(product.m_Rec.PriceType, 2);
  EXPECT_EQ(product.getPrice(0), 250);
  // The single price typed is found in the tenth band as well as the first.
  EXPECT_EQ(product.getPrice(9), 250);
  EXPECT_EQ(Fake().Text("PLULEARN.TITLE", 0), "Pexon POS PLU Learn Mode");
  EXPECT_FALSE(Fake().Visible("PLULEARN"));
  EXPECT_EQ(PLUEdit().saved, 1);
  const std::vector<std::string> files = UpdateFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("PLULEARN_003_"), std::string::npos);
  // Read takes a path relative to the root, so the root's length is cut off the full path; rfind
  // with position 0 tests only how the script begins.
  EXPECT_EQ(root_->Read(files[0].substr(root_->Path("").size())).rfind("-->NOT003\r\n", 0), 0u);
}

TEST_F(PLUEditTest, RefusalsAndACancelledLearn) {
  CProduct product;
  // This is 10^14, one above the highest number allowed, which has 14 digits.
  product.m_Rec.PLU = 100000000000000ull;
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(CPLUEdit::Run(product), 0);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "Invalid PLU number!\nmaximum is 99999999999999");
  // A learn cancelled with "No" leaves no product and no not-found message.
  product.m_Rec.PLU = kPLUMax;
  Fake().Touch("PLULEARN.BUTS", 0);
  Fake().Touch("MSGBOX.BUTS", 2);        // Save Changes? No
  EXPECT_EQ(CPLUEdit::Run(product), 0);
  EXPECT_EQ(PLUEdit().suppressNotFound, 1);
  EXPECT_TRUE(UpdateFiles().empty());
  // Learning off: no screen at all.
  Sql("UPDATE CfgTills SET PLULearningMode=0 WHERE TillNo=3");
  product.m_Rec.PLU = 77;
  EXPECT_EQ(CPLUEdit::Run(product), 0);
  EXPECT_FALSE(Fake().Visible("PLULEARN"));
}

TEST_F(PLUEditTest, EditChangesAPriceBandAndAsksBeforeClosing) {
  Sql("INSERT INTO Products (PLU, Description, Dept, Price1, Price2, PriceType) VALUES (12, 'Tea', 2, 1.20, 1.50, 2)");
  Sql("UPDATE CfgTills SET PLUEditMode=1 WHERE TillNo=3");
  DialogHooksGet().serverFunctionLevelOk = [](int, int) { return true; };
  // The typing follows without a touch on PRICE, so after a change of band the keys must go to the
  // price.
  Fake().Touch("PLULEARN.PBTOG", 1);    // band 1 -> 2: the price of band 2
  Fake().Keys("175");
  Fake().Touch("PLULEARN.BUTS", 0);     // changed: Save Changes? Yes
  Fake().Touch("MSGBOX.BUTS", 0);
  CProduct product;
  product.m_Rec.PLU = 12;
  EXPECT_EQ(CPLUEdit::Run(product), 1);
  EXPECT_EQ(Fake().Text("PLULEARN.LABPRCBAND", 0), "Price band 2");
  EXPECT_EQ(product.getPrice(0), 120);
  // Bands are numbered from 1 on the screen but from 0 in getPrice: band 2 is index 1, now 175,
  // while index 0 keeps the 1.20 of the row as 120.
  EXPECT_EQ(product.getPrice(1), 175);
  EXPECT_EQ(Fake().Text("PLULEARN.TITLE", 0), "Pexon POS PLU Edit Mode");
}

TEST_F(PLUEditTest, ToggleOfTheEditMode) {
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(PLUEditModeToggle(), 0);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "PLU Edit Mode is disabled");
  Sql("UPDATE CfgTills SET PLUEditMode=1 WHERE TillNo=3");
  DialogHooksGet().tranIsOpen = [] { return true; };
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(PLUEditModeToggle(), 0);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "Select PLU Edit before any items");
  // With no hook set the toggle goes ahead, just as if no sale were open.
  DialogHooksGet().tranIsOpen = nullptr;
  EXPECT_EQ(PLUEditModeToggle(), 1);
  EXPECT_EQ(PLUEdit().editModeOn, 1);
  EXPECT_TRUE(Fake().Visible("PLULEARN"));
  EXPECT_EQ(Fake().Panel("PLULEARN")->placed.left, 10);
  Fake().Touch("MSGBOX.BUTS", 0);       // Exit PLU Edit mode? Yes
  // The toggle returns 1 for switching off as well as on; editModeOn tells which it was.
  EXPECT_EQ(PLUEditModeToggle(), 1);
  EXPECT_EQ(PLUEdit().editModeOn, 0);
  EXPECT_FALSE(Fake().Visible("PLULEARN"));
  EXPECT_EQ(Fake().Panel("PLULEARN")->placed.left, 0);
}

}  // namespace

namespace {

// Each step removes one obstacle to the export, so the order matters: path, folder, then delivery.
TEST_F(PLUEditTest, TheRealTimeExportReachesTheMastersFolder) {
  Sql("INSERT INTO Products (PLU, Description, Dept, Price1, PriceType) VALUES (12, 'Tea', 2, 1.20, 2)");
  Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  g_IsMaster = 1;
  EXPECT_EQ(CPLUEdit::ExpoCSV(12), 0);   // no "ExpoFixPath"
  Sql("UPDATE CfgSys SET ExpoFixPath='C:\\Tpro\\FIX' WHERE Numb=1");
  EXPECT_EQ(CPLUEdit::ExpoCSV(12), 0);   // the master's folder is not there
  EXPECT_NE(root_->Read("DATA/LOG/CURRENT.TXT").find("CPLUEdit::ExpoCSV fail 2"), std::string::npos);
  Sql("UPDATE CfgSys SET PLUEditExport=1 WHERE Numb=1");
  // The folder appears only when the settings are loaded again, so this has to follow the UPDATE.
  ExportSettingsLoad();   // the master makes "INTRADING"
  EXPECT_EQ(CPLUEdit::ExpoCSV(12), 1);
  // The configured C:\Tpro\FIX is found as FIX under the test's root, and the price 1.20 is
  // written as 120.
  EXPECT_EQ(root_->Read("FIX/INTRADING/PROD12.CSV").rfind("12,\"Tea\",120,", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(root_->Path("FIX/INTRADING/PROD12.TMP")));
  EXPECT_FALSE(std::filesystem::exists(root_->Path("Temp/EXPO12CSV.TMP")));
  // By FTP the file waits in "WORK\ExpoFix"; with no transfer library nothing was delivered.
  Sql("UPDATE CfgSys SET ExportFixedUseFtp=1 WHERE Numb=1");
  EXPECT_EQ(CPLUEdit::ExpoCSV(12), 0);
  EXPECT_TRUE(std::filesystem::exists(root_->Path("WORK/ExpoFix/PROD12.CSV")));
}

}  // namespace
