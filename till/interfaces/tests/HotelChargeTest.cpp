// The room charge of the standard hotel interface at the payment screen, driven on the in-memory touch
// engine: the room typed or swiped, the account chosen and shown, the credit check, the vouchers and
// the posting; and the vouchers alone while the interface is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "till/interfaces/tests/HotelTestSupport.h"
#include "till/interfaces/tools/HotelPanels.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::screen::testing::Fake;

namespace {

// Drives ChargeRoom from queued screen events and checks everything it leaves behind. A test first
// enables the interface or writes its settings, then begins a sale and queues the keys, touches
// and answers, and only then calls Charge, which runs the dialog to its end and collects the box
// texts. The voucher and authorisation hooks are replaced by recorders; being lambdas without
// captures, they share function-local statics with the tests, which SetUp resets. Results are read
// from the return code, payment_, the recorded vouchers and the posting file under RSP.
std::vector<std::string>& Vouchers() {
  static std::vector<std::string> v;
  return v;
}
int& Authorisations() {
  static int n = 0;
  return n;
}
// The answer the authorisation hook gives. A case that sets it to false has to set it back,
// because the cases of one table share a single SetUp.
bool& Grant() {
  static bool g = true;
  return g;
}

class HotelChargeTest : public hoteltest::HotelTest {
 protected:
  void SetUp() override {
    HotelTest::SetUp();
    Fake().Install();
    Fake().AddTradingScreen();
    AddHotelPanels();
    KWTouch().Reset();
    MsgBoxesPanelsReloaded();
    Vouchers().clear();
    Authorisations() = 0;
    Grant() = true;
    auto& h = brenlo::interfaces::Hooks();
    // A text job keeps the voucher in memory, so the feed-and-cut hook can read it back.
    h.voucherJob = [] { return brenlo::spooler::SpoolTextJob(); };
    // One short line takes the place of the bill, enough to show which amount was passed on.
    h.printBillTo = [](brenlo::spooler::SpoolJob* job, CTransaction&, const payment3_def& p) {
      brenlo::spooler::SpoolPrintf(job, "BILL %d\n", p.Tender);
    };
    // Feed and cut ends a voucher, so each call records one. The text is taken before the cancel,
    // which gives up the job.
    h.printFeedAndCut = [](brenlo::spooler::SpoolJob* job) {
      Vouchers().push_back(brenlo::spooler::SpoolJobText(job));
      brenlo::spooler::spoolw_cancel(job);
    };
    h.checkAuthorisation = [](int code) {
      EXPECT_EQ(297, code);
      ++Authorisations();
      return Grant() ? 1 : 0;
    };
    Product(3001, "Steak", {1250});
    // A balance of 9000 against a limit of 10000 leaves exactly 1000: a charge of 1000 passes and
    // one of 1001 is refused.
    RoomFile("ROOM0105.DAT", "1,501,SMITH J,12,9000,10000,B77,RM,Room charge,0");
    // A swipe left over from an earlier test would otherwise be waiting at the room prompt.
    g_CardPending = false;
    McrDisarm();
  }
  void TearDown() override {
    Fake().Clear();
    HotelTest::TearDown();
  }
  // A begun sale with one line of 12.50, the amount the posting shows whatever sum is charged.
  std::unique_ptr<CTransaction> Sale() {
    auto t = Begun();
    item5_def it;
    it.PluID = 3001;
    it.Price = 1250;
    it.Amount = 1250;
    it.Quantity = 1;
    it.VATBand = 0;
    EXPECT_TRUE(t->AppendItem(it));
    return t;
  }
  // The charge of `amount` with the events queued before; its result.
  int Charge(int32_t amount, CTransaction& t) {
    payment_ = payment3_def{};
    payment_.Tender = amount;
    payment_.Amount = amount;
    payment_.pymtype = payflags::kTypeRoom;
    // A marker that no test expects back: a successful charge puts the room number here and a
    // refused one puts 0.
    payment_.AccountID = 77;
    // These OKs stand behind the test's own events and close any message box. Without them a box
    // the test does not answer would find no event.
    for (int i = 0; i < 10; ++i) Fake().Touch("MSGBOX.BUTS", 0);
    const int rc = Hotel().ChargeRoom(payment_, t);
    Fake().DropEvents();   // the OKs no box took
    // Taking the texts empties the engine's list, so Boxed works on this copy, which holds the
    // boxes of the latest charge alone.
    boxes_ = Fake().TakeBoxTexts();
    return rc;
  }

 public:
  // Fills the card reader's globals as a read card would. The track must fit g_CardBuffer, since
  // its whole length is copied. The method is public because the case lambdas reach it through a
  // HotelChargeTest reference, which does not give a derived test class access to protected
  // members.
  void Swipe(const std::string& track) {
    std::memset(g_CardBuffer, 0, sizeof g_CardBuffer);
    std::memcpy(g_CardBuffer, track.data(), track.size());
    g_CardLength = static_cast<int>(track.size());
    g_CardPending = true;
  }
  // The file is named after the booking reference. The account from the .DAT file posts to
  // B77.POS, one from ROOM0105.3 to B77.3.
  bool Posted(const char* name = "B77.POS") const { return brenlo::paths::FileExists(root_->Path(std::string("RSP/") + name)); }
  bool Boxed(const std::string& text) const { return std::find(boxes_.begin(), boxes_.end(), text) != boxes_.end(); }

  payment3_def payment_;
  std::vector<std::string> boxes_;
};

// Boxed compares whole texts, so the blanks on both sides count.
const char* const kSignature = "  Confirm signature?  ";

TEST_F(HotelChargeTest, TypedRoomChargedAfterTheDetailsAndTheSignature) {
  Enable(5);
  auto t = Sale();
  Fake().Keys("105\r");
  Fake().Touch("HOTELSHOW.DONE", 0);
  Fake().Answer("YES");
  EXPECT_EQ(0, Charge(1000, *t));
  // The payment keeps the room number, not the account number 501 from the room file.
  EXPECT_EQ(105u, payment_.AccountID);
  EXPECT_TRUE(Hotel().TypedEntry());
  EXPECT_EQ(1, Authorisations());
  EXPECT_TRUE(Boxed(kSignature));
  EXPECT_EQ("Account Details", Fake().Text("HOTELSHOW.TITLE", 0));
  EXPECT_EQ("SMITH J #12", Fake().Text("HOTELSHOW.COL2", 2));
  EXPECT_EQ("(RM) Room charge", Fake().Text("HOTELSHOW.COL2", 3));
  EXPECT_EQ("Booking Ref:", Fake().Text("HOTELSHOW.COL1", 4));
  // The signature voucher comes first and the "charged" voucher second; the order is checked by
  // index below.
  ASSERT_EQ(2u, Vouchers().size());
  EXPECT_EQ("BILL 1000\n     Please charge the above amount\n           to my account\n"
            " ACC  : 501      BOOKING # : B77.0\n"   // "%7.7s %d%17.17s %s.%d"
            "                SMITH J\n\n\n" +         // centred in 40 columns
                std::string(40, '-') + "\n         CUSTOMER SIGNATURE\n\n",
            Vouchers()[0]);
  EXPECT_EQ("BILL 1000\n\n          CHARGED TO ROOM *105*\n" + std::string(40, '-') + "\n", Vouchers()[1]);
  const std::string posted = Posting("B77.POS");
  // The head carries 1250, the value of the sale's item, although only 1000 was charged to the
  // room.
  EXPECT_EQ(0u, posted.find("$TRAN,003000001,0,1,0,1,1250,")) << posted;
  EXPECT_NE(std::string::npos, posted.find("\r\n$ITEM,00003001,0,1,0,1250,A,,1250\r\n")) << posted;
}

TEST_F(HotelChargeTest, RefusalsAndTheirResults) {
  struct Case {
    const char* name;
    int tillVouchers;           // HOTELVOUCHERS; -1 the default
    // Runs after the sale is begun and before the charge. It gets the fixture and the sale so that
    // a case can swipe a card or add a payment as well as queue events.
    std::function<void(HotelChargeTest&, CTransaction&)> queue;
    int32_t amount;
    // Leaving the room prompt with its cancel key gives 1; the refusals in this table give -1.
    int result;
    const char* box;            // a box that must have been shown, or null
  };
  const Case cases[] = {
      {"cancel key", -1, [](HotelChargeTest&, CTransaction&) { Fake().Touch("PROMPTBOX.BUTS", 1); }, 1000, 1, nullptr},
      {"part payment", -1,
       [](HotelChargeTest&, CTransaction& t) {
         payment3_def cash;
         cash.Tender = cash.Amount = 100;
         t.AppendPayment(cash);
       },
       1000, -1, "Part payments not allowed for post to account payments"},
      {"authorisation refused", -1,
       [](HotelChargeTest&, CTransaction&) {
         Grant() = false;
         Fake().Keys("105\r");
       },
       1000, -1, nullptr},
      {"not checked in", -1, [](HotelChargeTest&, CTransaction&) { Fake().Keys("106\r"); }, 1000, -1,
       "Room 106 not checked in"},
      {"details cancelled", -1,
       [](HotelChargeTest&, CTransaction&) {
         Fake().Keys("105\r");
         Fake().Touch("HOTELSHOW.CANCEL", 0);
       },
       1000, -1, nullptr},
      {"a key on the details", -1,
       [](HotelChargeTest&, CTransaction&) {
         // The 7 follows the Enter that ends the room number, so it reaches the details panel,
         // where a key counts as a refusal.
         Fake().Keys("105\r7");
       },
       1000, -1, nullptr},
      {"credit limit", -1,
       [](HotelChargeTest&, CTransaction&) {
         // 9000 + 1001 = 10001, one over the limit of 10000. The details are confirmed first, so
         // the check comes after them.
         Fake().Keys("105\r");
         Fake().Touch("HOTELSHOW.DONE", 0);
       },
       1001, -1, "CREDIT LIMIT EXCEEDED"},
      {"signature refused", -1,
       [](HotelChargeTest&, CTransaction&) {
         Fake().Keys("105\r");
         Fake().Touch("HOTELSHOW.DONE", 0);
         Fake().Answer("NO");
       },
       1000, -1, kSignature},
      {"bad card", -1, [](HotelChargeTest& f, CTransaction&) { f.Swipe("ABCDEFG2XX0105"); }, 1000, -1,
       "Invalid card 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enable(5);
    auto t = Sale();
    Vouchers().clear();
    c.queue(*this, *t);
    EXPECT_EQ(c.result, Charge(c.amount, *t));
    EXPECT_EQ(0u, payment_.AccountID);
    if (c.box) {
      EXPECT_TRUE(Boxed(c.box)) << testing::PrintToString(boxes_);
    }
    EXPECT_FALSE(Posted());
    EXPECT_FALSE(Fake().Visible("HOTELSHOW"));
    // The engine is rebuilt in the same order as in SetUp, so that events, panels and texts of
    // this case cannot reach the next one.
    Fake().Clear();
    Fake().Install();
    Fake().AddTradingScreen();
    AddHotelPanels();
    KWTouch().Reset();
    MsgBoxesPanelsReloaded();
    Grant() = true;
  }
}

TEST_F(HotelChargeTest, PostingFileNotWritableRefusesWith6000) {
  Enable(5, "", "RSP\\MISSING");
  auto t = Sale();
  Fake().Keys("105\r");
  Fake().Touch("HOTELSHOW.DONE", 0);
  Fake().Answer("YES");
  EXPECT_EQ(kHotelPostingFailed, Charge(1000, *t));
  EXPECT_TRUE(Boxed("Unable to post payment"));
  EXPECT_EQ(0u, payment_.AccountID);
  // The signature is taken before the posting is tried and the "charged" voucher is printed only
  // after it succeeds, so one voucher exists here.
  EXPECT_EQ(1u, Vouchers().size()) << "the signature voucher only";
}

TEST_F(HotelChargeTest, SeveralAccountsArePickedByName) {
  Enable(5);
  // Both accounts have the booking reference B77, so only the file extension keeps their postings
  // apart.
  RoomFile("ROOM0105.3", "1,503,BROWN C,14,0,5000,B77,BAR,Bar tab,0");
  auto t = Sale();
  Fake().Keys("105\r");
  Fake().Touch("GENPICK.COL1", 1);
  Fake().Touch("HOTELSHOW.DONE", 0);
  Fake().Answer("YES");
  EXPECT_EQ(0, Charge(1000, *t));
  EXPECT_EQ("Select account name", Fake().Text("GENPICK.TITLE", 0));
  EXPECT_EQ("SMITH J", Fake().Text("GENPICK.COL1", 0));
  EXPECT_EQ("BROWN C", Fake().Text("GENPICK.COL1", 1));
  EXPECT_EQ("", Fake().Text("GENPICK.COL1", 2));
  EXPECT_EQ("Cancel", Fake().Text("GENPICK.BUTS", 1));
  // The second row of the list stands for file index 3: the position in the list is not the index
  // of the file.
  EXPECT_EQ(3, Hotel().Selected().FileIndex);
  EXPECT_TRUE(Hotel().Selected().Chosen);
  EXPECT_TRUE(Posted("B77.3"));
  EXPECT_FALSE(Posted("B77.POS"));

  auto again = Sale();
  Fake().Keys("105\r");
  Fake().Touch("GENPICK.BUTS", 1);
  // Cancelling the account list gives -1, unlike the cancel key at the room prompt, which gives 1.
  EXPECT_EQ(-1, Charge(1000, *again));
}

TEST_F(HotelChargeTest, SwipedTypeOneCardChoosesTheAccountOfItsReference) {
  SysSetting("HtlCardType", 1);
  Enable(5);
  RoomFile("ROOM0105.DAT", "1,501,SMITH J,12,0,10000,1234,RM,Room charge,0");
  RoomFile("ROOM0105.2", "1,502,JONES A,13,0,10000,5678,RM,Room charge,0");
  auto t = Sale();
  // The track splits into 199, room 0105, the digit 2 and the reference 00005678. The room file's
  // 5678 is padded to eight digits before the comparison, so the account of ROOM0105.2 matches
  // without a list being shown.
  Swipe("1990105200005678");
  Fake().Touch("HOTELSHOW.DONE", 0);
  Fake().Answer("YES");
  EXPECT_EQ(0, Charge(1000, *t));
  EXPECT_EQ(0, Authorisations()) << "a card needs no authorisation";
  EXPECT_FALSE(Hotel().TypedEntry());
  EXPECT_EQ(2, Hotel().Selected().FileIndex);
  EXPECT_TRUE(Posted("5678.2"));
}

TEST_F(HotelChargeTest, VoucherOnlyWhileTheInterfaceIsOff) {
  // The signature voucher is printed in each case. The setting governs the "charged" vouchers
  // after it: one by default, none for 0, and two when 5 is asked for.
  const struct {
    const char* settings;
    size_t charged;
  } cases[] = {{"", 1}, {"HOTELVOUCHERS=0\r\n", 0}, {"HOTELVOUCHERS=5\r\n", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(c.settings);
    // Makes the interface read the new settings; it stays off because Enable is not called here.
    Hotel().Reset();
    Vouchers().clear();
    auto t = Sale();
    // No details touch is queued, as the signature question follows the room number directly when
    // no account is looked up.
    Fake().Keys("105\r");
    Fake().Answer("YES");
    EXPECT_EQ(0, Charge(1000, *t));
    EXPECT_EQ(105u, payment_.AccountID);
    ASSERT_EQ(1 + c.charged, Vouchers().size());
    EXPECT_NE(std::string::npos, Vouchers()[0].find("              ROOM *105*\n")) << Vouchers()[0];
    for (size_t i = 1; i < Vouchers().size(); ++i)
      EXPECT_NE(std::string::npos, Vouchers()[i].find("CHARGED TO ROOM *105*"));
    EXPECT_FALSE(Posted());
  }
  auto t = Sale();
  Fake().Keys("105\r");
  Fake().Answer("NO");
  EXPECT_EQ(-1, Charge(1000, *t));
  EXPECT_EQ(0u, payment_.AccountID);
}

TEST_F(HotelChargeTest, HandHeldVouchersAndTheirCodes) {
  Enable(5);
  auto t = Sale();
  const struct {
    const char* account;
    int charged;
    int result;
    int error;
    const char* line;   // a line of the voucher printed, or null when none is
  } cases[] = {
      {"x", 0, 1, kHotelCreditLimit, nullptr},
      {"4", 0, 1, kHotelVoucherNoAccount, nullptr},
      {"0", 0, 0, 0, " ACC  : 501      BOOKING # : B77.0\n"},
      {"0", 1, 0, 0, "          CHARGED TO ROOM *105*\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    Vouchers().clear();
    HotelRequest q;
    q.Room = 105;
    std::strcpy(q.Account, c.account);
    // 1500 is more than the 1000 left on the account, yet the voucher is printed: the credit limit
    // is not checked here.
    q.Amount = 1500;
    q.Charged = c.charged;
    // Starts at a value that no case expects, so a 0 afterwards proves that the call set it.
    int error = -1;
    EXPECT_EQ(c.result, Hotel().PrintVoucher(q, 0, t.get(), error));
    EXPECT_EQ(c.error, error);
    if (c.line) {
      ASSERT_EQ(1u, Vouchers().size());
      EXPECT_NE(std::string::npos, Vouchers()[0].find(c.line)) << Vouchers()[0];
      EXPECT_EQ(0u, Vouchers()[0].find("BILL 1500\n")) << "the bill for the request's amount";
    } else {
      EXPECT_TRUE(Vouchers().empty());
    }
  }
}

}  // namespace
