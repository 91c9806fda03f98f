#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenRun.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/tests/CanteenTestSupport.h"
#include "till/payments/PaymentHooks.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/SCControl.h"
#include "till/registry/RegistryEntry.h"
#include "till/screen/ScreenHooks.h"
#include "till/transaction/Transaction.h"

namespace {

class CanteenTradingTest : public canteentest::CanteenTest {
 protected:
  void SetUp() override {
    CanteenTest::SetUp();
    CanteenRun() = CanteenRunState{};
    ScreenHooksGet().journalMsgBox = [](int, const char* title, const char*, const char*, const char*,
                                        const std::string& message) {
      Boxes().push_back(std::string(title ? title : "") + "|" + message);
    };
    Boxes().clear();
  }
  void TearDown() override {
    ScreenHooksGet().journalMsgBox = nullptr;
    CDevSCControl::SimPresentUID({});
    g_TillMode = 0;
    CanteenModes() = CanteenModeFlags{};
    CanteenRun() = CanteenRunState{};
    CanteenTest::TearDown();
  }
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
};

// The member record of the sale: the user's numbers, spend and name lines, and the bits of an off-line
// user (0x40) and the off-line default user (0x80); without a user only the present bit goes.
TEST_F(CanteenTradingTest, TheUserGoesIntoTheSaleMemberRecord) {
  struct Case {
    const char* name;
    bool offline, dummy;
    uint16_t flags;
  } cases[] = {{"a user of the outside system", false, false, 1},
               {"an off-line user", true, false, 0x41},
               {"the off-line default user", true, true, 0xC1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCanteenUserRec user;
    user.Valid = 1;
    user.Id = 42;
    user.CardId = 777;
    user.AvailSpend = 1250;
    user.Name1 = "Smith";
    user.Name2 = "Ann";
    user.Info[0] = "Class 4";
    user.Info[1] = std::string(100, 'x');
    user.OfflineUser = c.offline;
    user.OfflineDummy = c.dummy;
    memberblk_def member;
    member.PromoType = 9;   // whatever was there goes
    CanteenMemberRecord(user, member);
    EXPECT_EQ(member.Flags, c.flags);
    EXPECT_EQ(FixedGet(member.Card), "000042");
    EXPECT_EQ(member.Points, 777);
    EXPECT_EQ(member.PointsBefore, 1250);
    EXPECT_EQ(member.PromoType, 0);
    EXPECT_EQ(FixedGet(member.Lines[0]), "Smith");
    EXPECT_EQ(FixedGet(member.Lines[1]), "Ann");
    EXPECT_EQ(FixedGet(member.Lines[2]), "Class 4");
    EXPECT_EQ(FixedGet(member.Lines[3]), std::string(80, 'x')) << "cut to its line";
  }
  memberblk_def member;
  member.Flags = 0xC1;
  member.Points = 777;
  CanteenMemberRecord(CCanteenUserRec(), member);
  EXPECT_EQ(member.Flags, 0xC0);
  EXPECT_EQ(member.Points, 777) << "only the present bit";
}

// "Extended" 103 toggles the second receipt (twice leaves it as it was), 100 forgets the user, other
// codes are not the canteen's.
TEST_F(CanteenTradingTest, ExtendedSubFunctions) {
  EXPECT_EQ(CCanteenTradingNew::ExtendedFunction(103), 1);
  EXPECT_TRUE(CCanteenTradingNew::SecondReceipt());
  EXPECT_EQ(CCanteenTradingNew::ExtendedFunction(103), 1);
  EXPECT_FALSE(CCanteenTradingNew::SecondReceipt());
  CCanteenControl::CurrentUser().Valid = 1;
  CCanteenControl::CurrentUser().Id = 5;
  EXPECT_EQ(CCanteenTradingNew::ExtendedFunction(100), 1);
  EXPECT_EQ(CCanteenControl::CurrentUser().Valid, 0);
  EXPECT_EQ(CCanteenTradingNew::ExtendedFunction(99), 0);
  EXPECT_EQ(CCanteenTradingNew::ExtendedFunction(107), 0);
}

// A scan or card while a user is identified (in trading and on the payment screen alike): taken with
// ALLOWUSERCHANGE, else refused with a box, or silently with IGNOREIFACCOUNTOPEN; without a user, taken.
TEST_F(CanteenTradingTest, ASecondIdentificationWhileAUserIsIdentified) {
  struct Case {
    const char* name;
    bool identified, allowChange, ignore, taken;
    size_t boxes;
  } cases[] = {{"no user", false, false, false, true, 0},
               {"a user", true, false, false, false, 1},
               {"a user, IGNOREIFACCOUNTOPEN", true, false, true, false, 0},
               {"a user, ALLOWUSERCHANGE", true, true, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes().clear();
    CCanteenControl::CurrentUser().Valid = c.identified;
    CanteenRun().options.allowUserChange = c.allowChange;
    CanteenRun().options.ignoreIfAccountOpen = c.ignore;
    EXPECT_EQ(CanteenMayIdentify(), c.taken);
    ASSERT_EQ(Boxes().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(Boxes()[0], "Pexon POS|Customer has already been entered");
    }
  }
}

// The card on the reader by the options of the pass; no card, or a UID too short for a number, gives 0.
TEST_F(CanteenTradingTest, TheCardOnTheReader) {
  EXPECT_EQ(CCanteenTradingNew::ReadCardNumber(), 0u);
  CDevSCControl::SimPresentUID({0x01, 0x02, 0x03, 0x04, 0x05});
  EXPECT_EQ(CCanteenTradingNew::ReadCardNumber(), 67305985u);
  Settings("[CANTEEN]\r\nSC_UIDMODE=1\r\nSC_IR=1\r\nNET2ACCESS=1\r\n");
  EXPECT_EQ(CCanteenTradingNew::ReadCardNumber(), 131844u);
  CDevSCControl::SimPresentUID({0x01, 0x02, 0x03});
  EXPECT_EQ(CCanteenTradingNew::ReadCardNumber(), 0u);
  EXPECT_NE(LogText().find("a UID of 3 bytes has no card number"), std::string::npos);
}

// An unpaid canteen sale holds the exit, unless its header marks it booked to an account (ModeFlags
// bit 0 with an AccountTran); a paid or empty one does not.
TEST_F(CanteenTradingTest, OpenOrdersAreUnpaidSalesNotBookedToAnAccount) {
  struct Case {
    const char* name;
    int32_t price;
    uint16_t modeFlags, accountTran;
    bool open;
  } cases[] = {{"a balance due", 350, 0, 0, true},
               {"booked to an account", 350, 1, 12, false},
               {"the flag alone", 350, 1, 0, true},
               {"the account alone", 350, 0, 12, true},
               {"nothing due", 0, 0, 0, false}};
  ASSERT_TRUE(brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8")));
  uint32_t trn = 0x05000100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTransaction sale(0);
    sale.SetTrnNo(++trn);
    sale.head.TblNo = 1;
    sale.head.SrvNo = 1;
    ASSERT_TRUE(sale.Begin(0)) << sale.LastError;
    sale.head.ModeFlags = c.modeFlags;
    sale.head.AccountTran = c.accountTran;
    item5_def it;
    it.Quantity = 1;
    it.Amount = it.Price = c.price;
    if (c.price) {
      ASSERT_TRUE(sale.AppendItem(it));
    }
    ASSERT_TRUE(sale.Save(0));
    brenlo::registry::yqtrx_def entry;
    entry.TblNo = 1;
    entry.TrnNo = trn;
    EXPECT_EQ(CanteenOpenOrder(entry), c.open);
  }
}

// A type-6 payment is the canteen account on a canteen till of either generation; a till that is not a
// canteen hands it to the loyalty points payment (when one is installed); another canteen kind refuses
// it as a type the till does not take.
TEST_F(CanteenTradingTest, PaymentTypeSixIsTheCanteenAccountElseTheLoyaltyPoints) {
  static int pointsCalls = 0;
  PaymentHooks& hooks = PaymentHooksGet();
  const auto saved = hooks.loyaltyPointsTender;
  struct Case {
    int kind;
    bool points;   // the loyalty points payment installed
    int result, calls;
    bool refused;
  } cases[] = {
      {0, true, 7, 1, false}, {0, false, 0, 0, true}, {1, true, 1, 0, false}, {2, true, 1, 0, false},
      {3, true, 0, 0, true},
  };
  CTransaction sale(0);
  payment3_def payment;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " points " << c.points);
    Boxes().clear();
    pointsCalls = 0;
    hooks.loyaltyPointsTender = c.points ? +[](CTransaction&, payment3_def&, int type) {
      ++pointsCalls;
      return type + 1;
    }
                                         : nullptr;
    CanteenModes().kind = c.kind;
    EXPECT_EQ(CanteenAccountTender(sale, payment, 6), c.result);
    EXPECT_EQ(pointsCalls, c.calls);
    EXPECT_EQ(Boxes(), c.refused ? std::vector<std::string>{"${N} Payments|Payment type 6 not available"}
                                 : std::vector<std::string>{});
  }
  hooks.loyaltyPointsTender = saved;
}

// The flat file is exported by the timer only after a fingerprint change, once the period has passed
// since the last export; then the change is forgotten. An export the library refuses is logged.
TEST_F(CanteenTradingTest, TheTimerExportsTheFlatFileAfterAChange) {
  static std::vector<std::string> files;
  static const CDevBioFP::Entries library = [] {
    CDevBioFP::Entries l;
    l.RegisterToFlatFile = [](const char* file) {
      files.push_back(file);
      return 1;
    };
    return l;
  }();
  files.clear();
  CDevBioFP::BindEntries(&library);
  Settings("[CANTEEN]\r\nBIOFLATFILEEXPORTPERIOD=1\r\n");
  CCanteenTradingNew::StartupSetup();
  CCanteenTradingNew::TimerTick(70000);
  EXPECT_TRUE(files.empty()) << "no change, no export";
  CCanteenTradingNew::StartupSetup();
  CCanteenTradingNew::FingerprintsChanged();
  CCanteenTradingNew::TimerTick(30000);
  EXPECT_TRUE(files.empty()) << "the period has not passed";
  CCanteenTradingNew::TimerTick(31000);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], brenlo::paths::Map("Data\\Biometrics\\KWBio.BIF"));
  CCanteenTradingNew::TimerTick(70000);
  EXPECT_EQ(files.size(), 1u) << "the change was exported";
  CDevBioFP::BindEntries(nullptr);
  EXPECT_FALSE(CCanteenControl::ExportFlatFile());
  EXPECT_NE(LogText().find("the fingerprint store was not exported to"), std::string::npos);
}

// The update answer after a payment: its one valid record is the user after the payment; the
// operator's Cancel ends a wait that has no time-out. Each wait's duration is logged.
TEST_F(CanteenTradingTest, TheUpdateAnswerWait) {
  const std::string answer = "ID=5,TY=1,P1=1500,P3=25\r\n";
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(folder_ + "/LOY005.RSP", answer.data(), answer.size()));
  EXPECT_TRUE(CCanteenTradingNew::WaitUpdateAnswer());
  EXPECT_EQ(CCanteenControl::UserAfter().Valid, 1);
  EXPECT_EQ(CCanteenControl::UserAfter().Purse12Balance + CCanteenControl::UserAfter().Purse3Balance, 1525);
  EXPECT_NE(LogText().find("update answer received after"), std::string::npos);

  fake().Answer("Cancel");
  EXPECT_FALSE(CCanteenTradingNew::WaitUpdateAnswer());
  EXPECT_EQ(CCanteenControl::UserAfter().Valid, 0) << "cleared before the wait";
  EXPECT_NE(LogText().find("update answer not received after"), std::string::npos);
  EXPECT_EQ(fake().Pending(), 0u) << "the Cancel was taken";
}

}  // namespace
