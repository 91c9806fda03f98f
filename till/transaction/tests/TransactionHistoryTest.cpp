// History posting: the script's statements and their columns, the receipt copy, the switch-off, and
// the Wi-Fi code a finalised sale takes.
#include "platform/file/File.h"
#include "till/opdb/WiFiMan.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class TransactionHistory : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Product(2002, "Ale", {350}, 2);
  }
  // A closed sale of one product line and one cash payment.
  std::unique_ptr<CTransaction> ClosedSale(uint32_t trnNo) {
    auto t = std::make_unique<CTransaction>();
    t->SetTrnNo(trnNo);
    t->head.SrvNo = 7;
    EXPECT_TRUE(t->Begin(0));
    EXPECT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
    EXPECT_TRUE(t->AddPayment(1, 350, 0, 0));
    EXPECT_TRUE(t->IsComplete());
    return t;
  }
  std::vector<std::string> Script(uint32_t trnNo) const {
    std::vector<std::string> lines;
    brenlo::text::ReadLines(root_->Path(brenlo::text::Format("TRANHIST/SQL/%08x.SQL", trnNo)), lines);
    return lines;
  }
};

TEST_F(TransactionHistory, OneItemAndOneCashPaymentGiveThreeStatements) {
  auto t = ClosedSale((3u << 24) | 42u);
  ASSERT_TRUE(t->TranHistoryPut());
  const std::vector<std::string> lines = Script(t->head.TrnNo);
  ASSERT_EQ(9u, lines.size());
  EXPECT_EQ("INSERT TranHeaders", lines[0]);
  EXPECT_EQ("INSERT TranItems", lines[3]);
  EXPECT_EQ("INSERT TranPayments", lines[6]);
  EXPECT_EQ(0u, lines[1].find("([DateTimeStart], [DateTimeEnd], [TradingDate], [TrnNo], [TotValue], [SrvNo], "));
  EXPECT_NE(std::string::npos, lines[2].find(", 50331690, 3.50, 7, "));
  EXPECT_EQ(std::string::npos, lines[1].find("[TblNo]"));   // 0: left out
  EXPECT_NE(std::string::npos, lines[1].find("[CashedOff]"));
  EXPECT_EQ(std::string::npos, lines[4].find("[splitbyd]"));
  EXPECT_NE(std::string::npos, lines[4].find("[Description], [ProdType], [ProdCat])"));
  EXPECT_NE(std::string::npos, lines[5].find("'Ale', 0, 1)"));
  EXPECT_EQ("([TrnNo], [PymIx], [PymNo], [amnt], [tndr], [SrvNo])", lines[7]);
  EXPECT_EQ("VALUES (50331690, 0, 1, 3.50, 3.50, 7)", lines[8]);
  // The script's file is complete: no temporary file is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(root_->Path("TRANHIST/SQL"))) (void)e, ++files;
  EXPECT_EQ(1, files);
  ASSERT_EQ(1u, Receipts().size());
  EXPECT_NE(std::string::npos, Receipts()[0].find("0300002a.RCT"));
}

// The script goes into the history's script folder as the disk has it: made when it is missing, taken
// in its own letters when they are not the ones the till writes.
TEST_F(TransactionHistory, TheScriptGoesIntoTheScriptFolderTheDiskHasOrOneMadeForIt) {
  std::filesystem::remove_all(root_->Path("TRANHIST/SQL"));
  std::vector<std::string> unsynced;
  ASSERT_TRUE(ClosedSale((3u << 24) | 51u)->TranHistoryPut(nullptr, &unsynced));
  EXPECT_EQ(9u, Script((3u << 24) | 51u).size());
  std::filesystem::rename(root_->Path("TRANHIST/SQL"), root_->Path("TRANHIST/Sql"));
  ASSERT_TRUE(ClosedSale((3u << 24) | 52u)->TranHistoryPut(nullptr, &unsynced));
  EXPECT_TRUE(std::filesystem::exists(root_->Path("TRANHIST/Sql/03000034.SQL")));
  EXPECT_FALSE(std::filesystem::exists(root_->Path("TRANHIST/SQL")));
  EXPECT_EQ(unsynced,
            (std::vector<std::string>{root_->Path("TRANHIST/SQL/03000033.SQL"), root_->Path("TRANHIST/Sql/03000034.SQL")}));
}

// The script's bytes: each statement's three lines, every line ended by CR LF, nothing before or after.
TEST_F(TransactionHistory, EveryLineOfTheScriptEndsWithCarriageReturnAndLineFeed) {
  auto t = ClosedSale((3u << 24) | 43u);
  ASSERT_TRUE(t->TranHistoryPut());
  const std::vector<std::string> lines = Script(t->head.TrnNo);
  ASSERT_EQ(9u, lines.size());
  std::string expected;
  for (const std::string& line : lines) {
    EXPECT_EQ(std::string::npos, line.find_first_of("\r\n"));
    expected += line + "\r\n";
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(root_->Path(brenlo::text::Format("TRANHIST/SQL/%08x.SQL", t->head.TrnNo)), bytes));
  EXPECT_EQ(expected, std::string(bytes.begin(), bytes.end()));
}

TEST_F(TransactionHistory, SplitColumnsNegativeNumbersAndQuotes) {
  auto t = ClosedSale((200u << 24) | 5u);
  t->GetItem(0)->SplitByD = 3;
  t->GetItem(0)->SplitByN = 2;
  t->SetItemText("Bob's table", 0);
  FixedSet(t->head.CustName, "O'Neill");
  ASSERT_TRUE(t->TranHistoryPut());
  const std::vector<std::string> lines = Script(t->head.TrnNo);
  ASSERT_EQ(9u, lines.size());
  EXPECT_NE(std::string::npos, lines[2].find(", -939524091, "));   // a till above 127: negative
  EXPECT_NE(std::string::npos, lines[1].find("[CustName]"));
  EXPECT_NE(std::string::npos, lines[2].find("'O''Neill'"));
  EXPECT_NE(std::string::npos, lines[4].find("[qtyr], [splitbyd], [splitbyn], [cost]"));
  EXPECT_NE(std::string::npos, lines[5].find(", 3, 2, "));
  EXPECT_NE(std::string::npos, lines[5].find("'Bob''s table'"));
  EXPECT_EQ(0u, lines[5].find("VALUES (-939524091, 0, 2002, 1.00, 1.00, 3, 2, 3.50, 3.50, 0, 0, "));
}

// Amounts and rates are written as "%.2f" writes them: two places, the sign of a negative, halves of
// the binary value rounded as it lies, large numbers whole.
TEST_F(TransactionHistory, AmountsAndRatesHaveTwoPlaces) {
  auto t = ClosedSale((3u << 24) | 43u);
  payment3_def* p = t->GetPayment(0);
  ASSERT_NE(nullptr, p);
  p->Amount = -5;
  p->Tender = 123456789;
  p->Gratuity = -100;
  p->ForexUsed = 1;
  p->ForexDue = 2.675;          // 2.67499999... as a double
  p->ForexTndr = 0.125;         // an exact half: to the even digit
  p->ForexToPound = -1e16;
  p->fbasetndr = 1.005;
  ASSERT_TRUE(t->TranHistoryPut());
  const std::vector<std::string> lines = Script(t->head.TrnNo);
  ASSERT_EQ(9u, lines.size());
  EXPECT_NE(std::string::npos, lines[8].find(", -0.05, 1234567.89, -1.00, "));
  EXPECT_NE(std::string::npos, lines[8].find(", 1.00, 1, 2.67, 0.12, "));
  EXPECT_NE(std::string::npos, lines[8].find(", -10000000000000000.00)"));
}

// Whole quantities (the lines keep them as float) as "%.2f" writes them too: the sign of a negative
// and of a negative zero, fifteen digits, and beyond them (to_chars's way, as any other number).
TEST_F(TransactionHistory, WholeQuantitiesKeepTheirSignsAndDigits) {
  struct Case {
    float original, quantity;
    const char* written;
  };
  const Case cases[] = {{-0.0f, -2, "-0.00, -2.00, "},
                        {0, 7, "0.00, 7.00, "},
                        {16777216.0f, -16777216.0f, "16777216.00, -16777216.00, "},
                        {1e15f, -1e15f, "999999986991104.00, -999999986991104.00, "},
                        {2e15f, -2.5f, "1999999973982208.00, -2.50, "}};
  uint32_t trn = (3u << 24) | 50u;
  for (const Case& c : cases) {
    auto t = ClosedSale(++trn);
    t->GetItem(0)->QuantityOriginal = c.original;
    t->GetItem(0)->Quantity = c.quantity;
    ASSERT_TRUE(t->TranHistoryPut());
    const std::vector<std::string> lines = Script(t->head.TrnNo);
    ASSERT_EQ(9u, lines.size());
    EXPECT_NE(std::string::npos, lines[5].find(brenlo::text::Format(", 2002, %s3.50, 3.50, ", c.written))) << lines[5];
  }
}

TEST_F(TransactionHistory, OnlyClosedSalesAndNothingWhenTurnedOff) {
  auto open = Begun();
  EXPECT_FALSE(open->TranHistoryPut());
  auto t = ClosedSale((3u << 24) | 43u);
  WriteSettings("THOFFTEST=1\r\n");
  EXPECT_TRUE(t->TranHistoryPut());
  EXPECT_TRUE(t->TranHistoryPut());
  EXPECT_TRUE(Script(t->head.TrnNo).empty());
  EXPECT_EQ(1, LogCount("TranHistoryPut turned off THOFFTEST=1"));
}

TEST_F(TransactionHistory, RepostTakesTheFilesThatLoad) {
  auto t = ClosedSale((3u << 24) | 44u);
  brenlo::paths::MakeDirs(root_->Path("TranHist"));
  std::filesystem::copy_file(root_->Path("DATA/TRN8/0300002c.TRN"), root_->Path("TranHist/0300002c.TRN"));
  root_->Write("TranHist/0300002d.TRN", "damaged");
  EXPECT_EQ(1, CTransaction::RepostHistory());
  EXPECT_EQ(9u, Script(t->head.TrnNo).size());
  EXPECT_EQ(1, LogCount("RepostHistory 0300002d.TRN not loaded (2002)"));
}

TEST_F(TransactionHistory, FinalisedSaleTakesAWifiCodeOrTheStars) {
  WriteSettings("WIFICODE_MGR_ENABLE=1\r\n");
  root_->Write("DATA/WIFI.TXT", "GUEST-1\n");
  CWiFiMan import;
  ASSERT_TRUE(import.LoadFromFile(root_->Path("DATA/WIFI.TXT")));
  auto first = ClosedSale((3u << 24) | 50u);
  EXPECT_EQ("GUEST-1", first->WifiCode());
  auto second = ClosedSale((3u << 24) | 51u);
  EXPECT_EQ("***********", second->WifiCode());
  EXPECT_EQ(1, LogCount("CTransaction::Finalize trnno=03000033 could not obtain wificode"));
}

}  // namespace
