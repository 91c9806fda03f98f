// The loyalty lists of the back office: the hot list as till variables, and the staff credits of the
// day in the usage table, taken once after each reset.
#include "till/interfaces/LoyaltyLists.h"

#include <string>

#include "till/interfaces/Loyalty.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TotTable.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class LoyaltyLists : public SaleTest {
 protected:
  // The credit row of a card: its initial credit in hundredths, -1 when there is none.
  static int32_t Credit(const std::string& id) {
    struct Row : CKWTotTable {
      Row() {
        m_TableName = "LoyUsage";
        m_Till = 0;
      }
      int GetFields() override { return 1; }
      int PutFields() override { return 1; }
      int BuildKey() override { return 1; }
      void SetDefaultTill() override { m_Till = 0; }
    } row;
    int32_t cents = -1;
    if (row.OpenGet(("SELECT * FROM LoyUsage WHERE UsageType=10 AND ID='" + id + "'").c_str()))
      row.GetFieldCents("CreditInitial", cents);
    return cents;
  }
};

TEST_F(LoyaltyLists, TheHotListPutsOnAndTakesOffCards) {
  CTillVars().SetValue("LOYHOT.555", 0, 1);
  root_->Write("DATA/LOYHOT.TXT",
               "# deactivated cards\r\n"
               "  000123  \r\n"
               "*comment\r\n"
               "\r\n"
               "+555\r\n"
               "+\r\n"
               "0000\r\n"
               "77\r\n"
               "+0077\r\n");
  ASSERT_EQ(LoyaltyHotListImport(root_->Path("DATA/LOYHOT.TXT").c_str()), 1);
  struct Case {
    const char* number;
    bool listed;
  } cases[] = {{"123", true}, {"0123", true}, {" 123 ", true}, {"555", false}, {"77", false}, {"0", false}, {"124", false}};
  for (const Case& c : cases) EXPECT_EQ(LoyaltyHotListed(c.number), c.listed) << c.number;
  EXPECT_EQ(CTillVars().Value("LOYHOT.123", 0), 1);
  EXPECT_EQ(LoyaltyHotListLoad(root_->Path("DATA/NONE.TXT").c_str()), 0);
}

TEST_F(LoyaltyLists, StaffCreditsAreTakenOnceAfterEachReset) {
  root_->Write("DATA/LOYSTAFFSTART.CSV",
               "#card,credit\r\n"
               "0001234,12.5\r\n"
               "\"5678\",0.29\r\n"
               "*999,1\r\n"
               "4321,lots\r\n");
  const std::string file = root_->Path("DATA/LOYSTAFFSTART.CSV");
  EXPECT_FALSE(CreditImported());
  ASSERT_EQ(CreditImport(file.c_str()), 1);
  EXPECT_EQ(Credit("1234"), 1250);   // leading zeros dropped
  EXPECT_EQ(Credit("5678"), 29);
  EXPECT_EQ(Credit("999"), -1);
  EXPECT_EQ(Credit("4321"), -1);
  EXPECT_EQ(LogCount("CreditImport imported 1 errors"), 1);
  EXPECT_TRUE(CreditImported());
  EXPECT_TRUE(CYQLoyaltyUsage().FindCredit("001234"));

  // A second file the same day changes nothing.
  root_->Write("DATA/LOYSTAFFSTART.CSV", "1234,99\r\n");
  EXPECT_EQ(CreditImport(file.c_str()), 1);
  EXPECT_EQ(Credit("1234"), 1250);
  EXPECT_EQ(LogCount("attempted but already done"), 1);

  // After the reset the rows are gone and the next file is taken.
  EXPECT_EQ(LoyaltyCreditReset(), 1);
  EXPECT_FALSE(CreditImported());
  EXPECT_EQ(Credit("1234"), -1);
  EXPECT_EQ(CreditImport(file.c_str()), 1);
  EXPECT_EQ(Credit("1234"), 9900);
  EXPECT_EQ(Credit("5678"), -1);
  EXPECT_EQ(LoyaltyCreditReset(), 1);
  EXPECT_EQ(CreditImport(root_->Path("DATA/NONE.CSV").c_str()), 0);
}

TEST_F(LoyaltyLists, TheStaffCreditEndFileListsEachCreditInCardOrder) {
  EXPECT_EQ(CreditExport("C:\\Tpro\\Commsout\\20240105"), 0);   // no credits: no file
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("Commsout/20240105/LOYSTAFFEND.CSV")));
  root_->Write("DATA/LOYSTAFFSTART.CSV", "5678,0.29\r\n001234,12.50\r\n");
  ASSERT_EQ(CreditImport(root_->Path("DATA/LOYSTAFFSTART.CSV").c_str()), 1);
  EXPECT_EQ(LoyaltyStaffEndExport("C:\\Tpro\\Commsout\\20240105"), 1);
  EXPECT_EQ(root_->Read("Commsout/20240105/LOYSTAFFEND.CSV"), "1234,12.50,0.00\r\n5678,0.29,0.00\r\n");
  EXPECT_EQ(LogCount("CreditExport 2 records"), 1);
  LoyaltyCreditReset();
}

}  // namespace
