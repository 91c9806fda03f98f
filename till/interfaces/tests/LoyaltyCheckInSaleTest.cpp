// What the membership check-in leaves in a sale: the entry groups of the settings file, the marks and
// points of the entries, the functions refused while a sale holds check-in data, the member data taken
// off, and the receipt's entrance and exit times.
#include <cstdlib>
#include <tuple>
#include <ctime>

#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/interfaces/LoyaltyCheckInSale.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using namespace saletest;

// Builds sales from short lists of lines and checks how the check-in functions read them under
// given settings. The fixture sets loyalty type 4 and two entry groups, and tests change either to
// see the functions refuse or stand aside. The dispatch hook is replaced by a counter, kept here
// as a global because the hook's lambda captures nothing. SetUp zeroes it, so a count covers one
// test.
int g_CheckInDispatched = 0;

class CheckInSale : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, 'ABCDEF') END");
    LoyType(4);
    // Only 1001 has a price. The 450 comes back as paidPrice of the first group, which shows that
    // the first PLU of a settings line is the paid entry.
    for (int plu = 1001; plu <= 1004; ++plu) Product(static_cast<uint64_t>(plu), "Entry", {plu == 1001 ? 450 : 0});
    // Each line gives the age bound, the two entry PLUs and the points. Group 1 is therefore bound
    // 16, products 1001 and 1002, and 5 points.
    WriteSettings("SL_GROUP1=16,1001,1002,5\r\nSL_GROUP2=60,1003,1004,10\r\n");
    MsgBoxAnswerUnattended("CheckInSaleTest");
    g_CheckInDispatched = 0;
    brenlo::transaction::TranHooks().tranDispatch = [](CTransaction&) {
      ++g_CheckInDispatched;
      return true;
    };
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a "yes" left by one test would answer the
    // boxes of the next.
    unsetenv("BRENLO_ANSWER");
    MsgBoxAnswerUnattended(nullptr);
    SaleTest::TearDown();
  }
  void LoyType(int type) {
    Sql(brenlo::text::Format("UPDATE CfgSys SET LoyType=%d", type));
    // The configuration is cached, so without this the functions would go on using the loyalty
    // type read before the update.
    ConfigCacheForget();
  }
  // A sale of the lines (PLU, points, check-in mark, voided).
  std::unique_ptr<CTransaction> Sale(std::initializer_list<std::tuple<uint64_t, int32_t, bool, bool>> lines) {
    auto t = Begun();
    for (const auto& [plu, points, mark, voided] : lines) {
      item5_def it;
      it.PluID = plu;
      // Every line costs 100 whatever its product, so these tests depend on PLU, points and marks
      // and not on the amounts.
      it.Price = it.Amount = 100;
      it.Quantity = 1;
      it.CheckInPoints = points;
      if (mark) it.ExtAdded |= itemflags::kExtCheckIn;
      if (voided) it.LineFlags |= itemflags::kVoid;
      EXPECT_TRUE(t->AppendItem(it));
    }
    return t;
  }
};

TEST_F(CheckInSale, EntryGroups) {
  std::vector<SL_EntryGroup> groups;
  std::string error;
  ASSERT_TRUE(LoadEntryGroups(groups, error)) << error;
  ASSERT_EQ(2u, groups.size());
  EXPECT_EQ(16, groups[0].ageBound);
  EXPECT_EQ(450, groups[0].paidPrice);
  EXPECT_EQ(5, groups[0].points);
  EXPECT_EQ(0, groups[1].ageBound) << "the highest bound loses its bound";
  EXPECT_TRUE(IsEntryPlu(groups, 1004));
  EXPECT_FALSE(IsEntryPlu(groups, 1005));
  // A group without a bound from the start is the highest: the others keep theirs.
  WriteSettings("SL_GROUP1=0,1003,1004,10\r\nSL_GROUP2=16,1001,1002,5\r\n");
  // The same vector is loaded again, and the new groups must replace the earlier ones and not
  // follow them.
  ASSERT_TRUE(LoadEntryGroups(groups, error)) << error;
  EXPECT_EQ(0, groups[0].ageBound);
  EXPECT_EQ(16, groups[1].ageBound);
  const struct {
    const char* settings;
    int loyType;
    const char* error;
  } refusals[] = {{"SL_GROUP1=16,1001,1002\r\n", 4, "Invalid definition\n16,1001,1002"},
                  {"SL_GROUP1=16,1001,1009,5\r\n", 4, "PLU 1009 not configured!"},
                  {"SL_GROUP2=16,1001,1002,5\r\n", 4, "No entry groups could be found!"},
                  {"SL_GROUP1=16,1001,1002,5\r\n", 2, "Loyalty type configured incorrectly"}};
  for (const auto& r : refusals) {
    WriteSettings(r.settings);
    LoyType(r.loyType);
    EXPECT_FALSE(LoadEntryGroups(groups, error)) << r.settings;
    EXPECT_EQ(r.error, error) << r.settings;
  }
}

TEST_F(CheckInSale, MarksPointsAndCheckInData) {
  auto voided = Sale({{1002, 5, true, true}});
  EXPECT_EQ(0, TranHasCheckIn(*voided, true)) << "only a voided entry";
  EXPECT_EQ(0, TranHasCheckIn(*voided, false));
  voided->member.Flags |= loycardflags::kAccepted;
  // With false as the second argument the accepted member data counts too, so the same sale that
  // gave 0 above now gives 1.
  EXPECT_EQ(1, TranHasCheckIn(*voided, false)) << "the member data";
  auto entries = Sale({{1001, 0, true, false}, {1002, 5, true, false}, {1004, 10, true, true}});
  EXPECT_EQ(1, TranHasCheckIn(*entries, true));
  // 0 + 5 from the two live entries; the voided entry would have made it 15.
  EXPECT_EQ(5, TranCheckInPoints(*entries)) << "the voided entry's points do not count";
  // An entry product sold by its key gets the mark.
  auto byKey = Sale({{1003, 0, false, false}, {2000, 0, false, false}});
  EXPECT_EQ(1, TranMarkEntryItems(*byKey));
  EXPECT_TRUE(byKey->GetItem(0)->ExtAdded & itemflags::kExtCheckIn);
  EXPECT_FALSE(byKey->GetItem(1)->ExtAdded & itemflags::kExtCheckIn);
  // The loyalty log's points: what the entries spent.
  brenlo::transaction::TranHooks().checkInPoints = &TranCheckInPoints;
  // A value that must not reach the log: the last field has to be -5, the negated entry points,
  // and not anything made from 99.
  entries->member.Spent = 99;
  std::string record;
  ASSERT_TRUE(entries->WriteLoyaltyLog(record));
  // Only the first line of the record is examined, and its last field is what follows the last
  // comma.
  const std::string tran = record.substr(0, record.find('\n'));
  EXPECT_EQ(",-5", tran.substr(tran.rfind(','))) << tran;
  // The lines keep their marks and points, but under another loyalty type they no longer count.
  LoyType(1);
  EXPECT_EQ(0, TranHasCheckIn(*entries, true)) << "another loyalty type";
  EXPECT_EQ(0, TranCheckInPoints(*entries));
}

TEST_F(CheckInSale, FunctionsRefusedWhileTheSaleHoldsCheckInData) {
  auto t = Sale({{1001, 0, true, false}});
  const struct {
    uint16_t code;
    // The first six codes are those of the lay-away rule written in hex, for example 0x0101 = 257
    // and 0x060A = 1546. The last two show that other keys stay allowed.
    int allowed;
  } keys[] = {{0x0101, 0}, {0x0111, 0}, {0x0171, 0}, {0x017D, 0}, {0x060A, 0}, {0x3C01, 0}, {0x0102, 1}, {'5', 1}};
  for (const auto& k : keys) EXPECT_EQ(k.allowed, CheckInKeyAllowed(t.get(), k.code)) << k.code;
  auto plain = Sale({{2000, 0, false, false}});
  EXPECT_EQ(1, CheckInKeyAllowed(plain.get(), 0x0101)) << "no check-in data";
  LoyType(3);
  EXPECT_EQ(1, CheckInKeyAllowed(t.get(), 0x0101)) << "another loyalty type";
}

TEST_F(CheckInSale, TheMemberDataTakenOff) {
  auto entries = Sale({{1001, 0, true, false}});
  entries->member.Flags |= loycardflags::kAccepted;
  // Answering yes makes sure that the refusal comes from the entry line and not from the question.
  setenv("BRENLO_ANSWER", "yes", 1);
  EXPECT_EQ(0, RemoveLoyaltyData(*entries)) << "the entries go first";
  auto member = Sale({{2000, 0, false, false}});
  member->member.Flags |= loycardflags::kAccepted;
  // With no answer set, the unattended box counts as No, and the member data must stay.
  unsetenv("BRENLO_ANSWER");
  EXPECT_EQ(0, RemoveLoyaltyData(*member)) << "No";
  EXPECT_TRUE(member->member.Flags & loycardflags::kAccepted);
  setenv("BRENLO_ANSWER", "yes", 1);
  EXPECT_EQ(1, RemoveLoyaltyData(*member));
  EXPECT_FALSE(member->member.Flags & loycardflags::kAccepted);
  // The count covers all three calls, so the two refused ones must not have dispatched anything.
  EXPECT_EQ(1, g_CheckInDispatched) << "handed to the registry once";
}

TEST_F(CheckInSale, EntranceAndExitTimes) {
  std::tm at{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &at);
  at.tm_hour = 18;
  at.tm_min = 40;
  at.tm_sec = 0;
  // Lets mktime work out whether daylight saving applies at 18:40; the flag copied from the
  // current time could be wrong for that hour and shift the result.
  at.tm_isdst = -1;
  const std::time_t paid = std::mktime(&at);
  auto t = Sale({{1001, 0, true, false}});
  // Runs PrintEntryTimes on a text job and returns its result with the text. The text is taken
  // before the job is cancelled.
  const auto print = [&t] {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    const int r = PrintEntryTimes(job, *t);
    std::string text = brenlo::spooler::SpoolJobText(job);
    brenlo::spooler::spoolw_cancel(job);
    return std::make_pair(r, text);
  };
  EXPECT_EQ(0, print().first) << "entries without a payment";
  payment3_def p{};
  p.Amount = 450;
  p.DateTime = static_cast<uint32_t>(paid);
  ASSERT_TRUE(t->AppendPayment(p));
  // Set again on the stored payment, so the expected times rest on 18:40 whatever time
  // AppendPayment may have put there.
  t->GetPayment(0)->DateTime = static_cast<uint32_t>(paid);   // paid at 18:40
  const struct {
    const char* settings;
    const char* entrance;
    const char* exit;
  } cases[] = {{"", "     ENTRANCE 18:41\n", "     EXIT     20:41\n"},
               {"SL_TIME_LATEST=2000\r\n", "     ENTRANCE 18:41\n", "     EXIT     20:00\n"},
               {"SL_TIME_PERIOD=0\r\nSL_TIME_DELAY=5\r\n", "     ENTRANCE 18:45\n", "     EXIT     18:45\n"}};
  for (const auto& c : cases) {
    WriteSettings(std::string("SL_GROUP1=16,1001,1002,5\r\n") + c.settings);
    const auto [r, text] = print();
    EXPECT_EQ(1, r) << c.settings;
    EXPECT_NE(std::string::npos, text.find(c.entrance)) << c.settings << text;
    EXPECT_NE(std::string::npos, text.find(c.exit)) << c.settings << text;
  }
  auto none = Sale({{2000, 0, false, false}});
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  // No entries is a success with nothing to print, unlike entries without a payment, which give 0
  // above.
  EXPECT_EQ(1, PrintEntryTimes(job, *none));
  EXPECT_EQ(std::string::npos, brenlo::spooler::SpoolJobText(job).find("ENTRANCE")) << "no entries, no lines";
  brenlo::spooler::spoolw_cancel(job);
}

}  // namespace
