// The file-exchange driver with channels: its lines, the result parse and the channel file shared by
// the tills of a site (claims, releases, a file another till holds, a file that is missing).
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/eft/EftCw.h"
#include "till/eft/tests/EftTestSupport.h"

namespace {

using namespace efttest;

TEST(EftCwLines, ChannelsPerTill) {
  const std::pair<int, int> cases[] = {{5, 10}, {10, 10}, {37, 30}, {100, 100}, {250, 100}, {-3, 10}};
  for (const auto& [setting, channels] : cases) EXPECT_EQ(channels, eftcw::ChannelsPerTill(setting)) << setting;
}

TEST(EftCwLines, RequestAndConfirmation) {
  eftcw::Request swiped;
  swiped.accountCode = "7";
  swiped.type = 5;
  swiped.track = "4111111111111111=2709101";
  swiped.amount = 1234;
  swiped.cashback = 500;
  swiped.trnno = (3u << 24) | 17;
  swiped.server = 7;
  swiped.serverName = "ALICE";
  eftcw::Request keyed = swiped;
  keyed.swiped = false;
  keyed.type = 2;
  keyed.modifier = (0x90 + 0x08) | 0x04;
  keyed.number = "4111111111111111";
  keyed.expiryYymm = "2709";
  keyed.issue = "02";
  keyed.startDate = "0124";
  keyed.cashback = 0;
  keyed.accountCode = "ABCDE";
  EXPECT_EQ("T,  7,05,0000,,;4111111111111111=2709101?0,,,,,12.34,5.00,,,,,,,,,,,003000017 S  7 ALICE\n",
            eftcw::RequestLine(swiped));
  EXPECT_EQ("T,ABC,02,009c,,4111111111111111,,2709,02,0124,12.34,,,,,,,,,,,,003000017 M  7 ALICE\n",
            eftcw::RequestLine(keyed));
  EftRecord r;
  FixedSet(r.authCode, "AUTH1");
  r.sequence = 77;
  EXPECT_EQ("1,AUTH1,0077,\n", eftcw::ConfirmLine(true, r));
  r.terminalTip = 150;
  EXPECT_EQ("2,AUTH1,0077,1.50\n", eftcw::ConfirmLine(false, r));
}

TEST(EftCwLines, ResultFields) {
  EftRecord r;
  eftcw::Result res = eftcw::ParseResult("2,1,x,x,x,0927,02,0124,x,M123,TID12345678,VISA DEBIT,x,77,AUTH1,CALL 0800,"
                                         "APPROVED, THANK YOU\r\n",
                                         r);
  EXPECT_EQ(2, res.code);
  EXPECT_TRUE(res.final);
  EXPECT_EQ(17, res.fields);
  EXPECT_EQ(2, r.responseCode);
  EXPECT_EQ("2709", FixedGet(r.expiry)) << "MMYY becomes YYMM";
  EXPECT_EQ("02", FixedGet(r.issueNumber));
  EXPECT_EQ("0124", FixedGet(r.startDate));
  EXPECT_EQ("M123", FixedGet(r.merchantId));
  EXPECT_EQ("TID123456", FixedGet(r.terminalId)) << "nine characters kept";
  EXPECT_EQ("VISA DEBIT", FixedGet(r.cardType));
  EXPECT_EQ(77, r.sequence);
  EXPECT_EQ("AUTH1", FixedGet(r.authCode));
  EXPECT_EQ("CALL 0800", FixedGet(r.referralText));
  EXPECT_EQ("APPROVED, THANK YOU", FixedGet(r.responseText)) << "the last field runs to the line's end";

  EftRecord interim;
  res = eftcw::ParseResult("0,0,,,,,,,,,,,,,,,Insert card", interim);
  EXPECT_FALSE(res.final);
  EXPECT_EQ("Insert card", FixedGet(interim.responseText));

  EftRecord shortLine;
  res = eftcw::ParseResult("-7,1", shortLine);
  EXPECT_EQ(-7, res.code);
  EXPECT_EQ(2, res.fields);
  EXPECT_EQ("", FixedGet(shortLine.responseText));
  EftRecord longText;
  eftcw::ParseResult("0,1,,,,,,,,,,,,,,," + std::string(200, 'x'), longText);
  EXPECT_EQ(std::string(32, 'x'), FixedGet(longText.responseText)) << "cut to its field";
}

class EftCwTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    Sql("UPDATE CfgTills SET EftType=4, EftReq='EXCH' WHERE TillNo=3");
    YQEft::EftSetType();
    driver_ = dynamic_cast<CYQEftCW*>(Eft().driver);
    ASSERT_NE(nullptr, driver_);
  }
  std::string Channels(int till) const { return root_->Read(brenlo::text::Format("EXCH/POS/G%04d.OCC", till)); }
  CYQEftCW* driver_ = nullptr;
};

TEST_F(EftCwTest, ChannelsAreClaimedAndReleasedInTheTillsFile) {
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("EXCH/POS/G0003.OCC")));
  // Till 3 with 10 channels a till: its channels are 20 to 29; a missing file is made on the first claim.
  for (int expected : {20, 21, 22}) {
    ASSERT_EQ(0, driver_->BeginRequest());
    EXPECT_EQ(expected, driver_->channel);
    EXPECT_EQ(expected, YQEft::Record().channelNo);
  }
  EXPECT_EQ("1110000000\n", Channels(3));
  YQEft::Record().channelNo = 21;
  driver_->ReleaseChannel();
  EXPECT_EQ(-1, YQEft::Record().channelNo);
  EXPECT_EQ("1010000000\n", Channels(3));
  ASSERT_EQ(0, driver_->BeginRequest());
  EXPECT_EQ(21, driver_->channel) << "the first free channel again";
  // A request ending on another till frees the channel in its owner's file.
  root_->Write("EXCH/POS/G0001.OCC", "1100000000\n");
  YQEft::Record().channelNo = 1;
  driver_->ReleaseChannel();
  EXPECT_EQ("1000000000\n", root_->Read("EXCH/POS/G0001.OCC"));
  // Every channel in use: no free channel; a session reset frees them all.
  root_->Write("EXCH/POS/G0003.OCC", "1111111111\n");
  EXPECT_EQ(-90, driver_->BeginRequest());
  EXPECT_EQ(-1, driver_->channel);
  driver_->SessionReset();
  EXPECT_EQ("0000000000\n", Channels(3));
}

TEST_F(EftCwTest, AChannelFileAnotherTillHoldsIsTriedTwentyTimes) {
  driver_->SessionReset();
  brenlo::file::ExclusiveFile other;
  ASSERT_TRUE(other.Open(root_->Path("EXCH/POS/G0003.OCC"), false));
  EXPECT_EQ(-104, driver_->BeginRequest());
  other.Close();
  EXPECT_EQ(0, driver_->BeginRequest());
  // A sale that finds no channel is refused with the driver's -90 and its log line.
  root_->Write("EXCH/POS/G0003.OCC", "1111111111\n");
  EXPECT_EQ(-90, driver_->Send(eftsend::kSale));
  EXPECT_NE(std::string::npos, LogText().find("EFT couldn't find free channel"));
}

}  // namespace

namespace {

using namespace efttest;

// The payment program's results on the channel of the request: an interim one shows its text and the
// wait goes on, the final one ends it; a confirmation result of 0 or 7 settles the confirmation.
TEST_F(EftCwTest, InterimAndFinalResults) {
  YQEft::Record().channelNo = 22;
  struct Case {
    int phase;
    const char* out;   // the result file, or null for none
    int result;
    const char* message;
    char confirm;
  } cases[] = {
      {1, "0,0,,,,,,,,,,,,,,,Insert card\n", 3, "Insert card", 0},
      {1, "0,1,,,,0927,,,,M1,T1,VISA,,77,AUTH1,,APPROVED\n", 1, "APPROVED", 0},
      {2, "0,1,,,,,,,,,,,,77,AUTH1,,CONFIRMED\n", 1, "CONFIRMED", 'A'},
      {2, "7,1,,,,,,,,,,,,77,AUTH1,,REFUSED\n", 1, "REFUSED", 'Z'},
      {2, "1,0,,,,,,,,,,,,77,AUTH1,,PLEASE WAIT\n", 3, "PLEASE WAIT", 0},
  };
  for (const Case& c : cases) {
    YQEft::Record().confirmResult = 0;
    root_->Write("EXCH/T0000022.out", c.out);
    EXPECT_EQ(c.result, driver_->Wait(c.phase)) << c.out;
    EXPECT_EQ(c.message, driver_->message) << c.out;
    EXPECT_EQ(c.confirm, YQEft::Record().confirmResult) << c.out;
  }
  // A result asking for an authorisation code, and one approved with code 100.
  root_->Write("EXCH/T0000022.out", "2,1,,,,,,,,,,,,,,,REFERRAL\n");
  ASSERT_EQ(1, driver_->Wait(0));
  EXPECT_EQ(1, driver_->referral);
  EXPECT_EQ(1, driver_->approved);
  root_->Write("EXCH/T0000022.out", "100,1,,,,,,,,,,,,,,,OK\n");
  ASSERT_EQ(1, driver_->Wait(0));
  EXPECT_NE(0, YQEft::Record().flags & eftflags::kResult100);
  root_->Write("EXCH/T0000022.out", "5,1,,,,,,,,,,,,,,,DECLINED\n");
  ASSERT_EQ(1, driver_->Wait(0));
  EXPECT_EQ(0, driver_->approved);
}

}  // namespace
