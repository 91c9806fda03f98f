// A room's combined bill: built from the current stay's events (charged sales merged, amounts received
// and unreadable charges as the account products' lines), refused with the first reason that applies,
// made the current sale as a room bill, and printed through a receipt renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/RoomBill.h"
#include "till/accounts/tests/AccountsLoopback.h"
#include "till/base/Globals.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

constexpr uint64_t kRoomReceivedPlu = 100000000010010ull, kChargedPlu = 100000000010020ull;
// The till number sits in the top byte and the till's own sale number in the low 24 bits. Till 3's
// sale 17 is therefore 0x03000011, which the logs and the receipt show as 003000017.
constexpr uint32_t kSaleA = (3u << 24) | 17, kSaleB = (3u << 24) | 18;

// The closed sales the history holds, by number: their lines as (PLU, amount) and the kind and method
// number of their first payment (kind 0: no payment).
struct StoredSale {
  std::vector<std::pair<uint64_t, int32_t>> lines;
  int kind = 0, method = 0;
};
// Kept in a function static because LoadStored is a free function and has no fixture to reach. The
// map outlives each test, so SetUp clears it and fills it again.
std::map<uint32_t, StoredSale>& History() {
  static std::map<uint32_t, StoredSale> sales;
  return sales;
}
int& Opened() {
  static int n = 0;
  return n;
}
int& OpenedServer() {
  static int s = -1;
  return s;
}

// Stands in for the sale loader through the loadSale hook. It returns 0 or an error code: 2010 for
// a number the history lacks, the code that the log lines below are checked for, or LastError if
// the sale does not begin.
int LoadStored(uint32_t trnno, CTransaction& sale) {
  auto it = History().find(trnno);
  if (it == History().end()) return 2010;
  sale.SetTrnNo(trnno);
  sale.head.SrvNo = 7;
  if (!sale.Begin(0)) return sale.LastError;
  for (const auto& [plu, amount] : it->second.lines) {
    item5_def line{};
    line.PluID = plu;
    line.Quantity = line.QuantityOriginal = 1;
    line.Price = line.Amount = amount;
    line.VATBand = 1;
    sale.AddItem(line);
  }
  if (it->second.kind) {
    payment3_def p{};
    // The payment holds its method counted from 0, while the history and RoomAggregate's result
    // count from 1. Method 6 is stored here as 5 and comes back as 6.
    p.PayMeth = static_cast<uint16_t>(it->second.method - 1);
    p.pymtype = static_cast<int16_t>(it->second.kind);
    // The 1.00 is not the sale's total. No expected figure depends on it, since the bill's amounts
    // come from the sale lines and the stay's events.
    p.Amount = p.Tender = 100;
    sale.AppendPayment(p);
  }
  return 0;
}

// A renderer that writes a mark for each of its parts, as the receipt renderer would write them.
class MarkRenderer : public RoomBillRenderer {
 public:
  // Keeps a reference only, so the bill must outlive the renderer.
  explicit MarkRenderer(CTransaction& bill) : bill_(bill) {}
  CTransaction& Bill() override { return bill_; }
  void Head(brenlo::spooler::SpoolJob* job) override { brenlo::spooler::SpoolWrite(job, "[head]\n"); }
  // Writes each line's amount into its mark, so that a test can tell which sale was loaded and
  // that its lines kept their order.
  void SaleLines(brenlo::spooler::SpoolJob* job, CTransaction& sale) override {
    for (int i = 0; i < sale.ItemCount(); ++i) brenlo::spooler::SpoolPrintf(job, "[line %d]\n", sale.GetItem(i)->Amount);
  }
  // A fixed figure that no stay here adds up to. Finding 43.21 on the receipt shows that the
  // printed total is taken from the renderer and not worked out from the events.
  int32_t Totals() override { return 4321; }
  void Tail(brenlo::spooler::SpoolJob* job) override { brenlo::spooler::SpoolWrite(job, "[tail]\n"); }

 private:
  CTransaction& bill_;
};

class RoomBillTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    AccountEventsReset();
    Fake().Install();
    Fake().AddTradingScreen();
    KWTouch().Reset();
    MsgBoxesPanelsReloaded();
    History().clear();
    // The two lines add up to 2000, the amount that the stay charges for sale A. Sale B is left
    // out on purpose, so that its charge takes the path of a sale that cannot be read.
    History()[kSaleA] = {{{5001, 1250}, {5002, 750}}, 4, 6};
    Opened() = 0;
    OpenedServer() = -1;
    CurrentServerSet({5, "Ann", 1, false});
    brenlo::accounts::AccountsHooksGet().loadSale = &LoadStored;
    // Replaces the registry's opening of a sale. It counts the calls, keeps the server it was
    // given and numbers the sale through SetTrnNo. A hook that returns true without doing so makes
    // RoomAggregate fail with 2701, as a refusal case below shows.
    brenlo::transaction::TranHooks().tranOpen = [](CTransaction& t, int table, int split, int server) {
      ++Opened();
      OpenedServer() = server;
      EXPECT_EQ(0, table);
      EXPECT_EQ(0, split);
      t.SetTrnNo(0);
      t.head.SrvNo = static_cast<uint16_t>(server);
      return true;
    };
  }
  void TearDown() override {
    // The hooks are shared by the whole process, so they are emptied here. Otherwise loadSale and
    // currentSale would still be set when the next test starts.
    brenlo::accounts::AccountsHooksGet() = {};
    CurrentServerSet({});
    AccountEventsReset();
    Fake().Clear();
    SaleTest::TearDown();
  }
  // Room 21's stay for customer 8: sale A charged (2000), sale B charged (900, not in the history),
  // 500 received. The stay's opening event ID.
  static int32_t StayOfTwentyOne() {
    int32_t opened = 0;
    EXPECT_TRUE(RoomOpen(21, 8, &opened));
    EXPECT_TRUE(RoomAddCharge(21, 2000, kSaleA));
    EXPECT_TRUE(RoomAddCharge(21, 900, kSaleB));
    EXPECT_TRUE(RoomPostReceived(21, 500, 0));
    return opened;
  }
  // OK answers for the message boxes of the next call.
  static void Answers() {
    // Four touches are more than a call here needs. The ones left over are removed by Boxes, so
    // Answers comes before the call and Boxes after it.
    for (int i = 0; i < 4; ++i) Fake().Touch("MSGBOX.BUTS", 0);
  }
  std::vector<std::string> Boxes() {
    Fake().DropEvents();
    return Fake().TakeBoxTexts();
  }
  static std::vector<std::pair<uint64_t, int32_t>> Lines(const CTransaction& t) {
    std::vector<std::pair<uint64_t, int32_t>> out;
    for (int i = 0; i < t.ItemCount(); ++i) out.emplace_back(t.GetItem(i)->PluID, t.GetItem(i)->Amount);
    return out;
  }
};

TEST_F(RoomBillTest, TheStaysSalesAndPaymentsBecomeOneBegunSale) {
  // An earlier stay, settled and closed: none of it is on the bill.
  ASSERT_TRUE(RoomOpen(21, 4));
  ASSERT_TRUE(RoomAddCharge(21, 300, kSaleA));
  // Receiving the full 300 brings the balance to 0, which closes this stay and lets the same room
  // be opened again on the next line.
  ASSERT_TRUE(RoomPostReceived(21, 300, 0));
  const int32_t opened = StayOfTwentyOne();

  CTransaction bill(1);
  // Both flags and the error text are set beforehand, so that the checks below prove RoomAggregate
  // clears them and does not merely leave them alone.
  bill.head.ModeFlags = trnflags::kRoomAccountMark | trnflags::kRoomAccountCharged;
  std::string error = "stale";
  int method = 0;
  ASSERT_TRUE(CAccounts::RoomAggregate(bill, 21, error, &method)) << error;
  EXPECT_EQ("", error);
  EXPECT_EQ(1, Opened());
  EXPECT_EQ(5, OpenedServer());
  EXPECT_TRUE(bill.Started());
  EXPECT_EQ(21, bill.head.RoomID);
  EXPECT_EQ(8u, bill.head.CustomerID);
  EXPECT_EQ(opened, RoomBillStayEvent(bill));
  EXPECT_EQ(0, bill.head.ModeFlags & (trnflags::kRoomAccountMark | trnflags::kRoomAccountCharged));
  // The method comes from sale A's first payment. Sale B could not be loaded and has none to
  // offer.
  EXPECT_EQ(6, method);
  // Lines follow the order of the events. Sale A's charge is replaced by its own two lines, sale
  // B's stays a single line of 900 under the charged product, and the money received is a negative
  // line.
  const std::vector<std::pair<uint64_t, int32_t>> want = {
      {5001, 1250}, {5002, 750}, {kChargedPlu, 900}, {kRoomReceivedPlu, -500}};
  EXPECT_EQ(want, Lines(bill));
  for (int i = 2; i < 4; ++i) {
    const item5_def& it = *bill.GetItem(i);
    EXPECT_TRUE(it.ItemFlags & itemflags::kChanged) << i;
    EXPECT_EQ(255, it.VATBand) << i;
    EXPECT_EQ(0, it.PluFlags & (1u << 14)) << i << ": the consolidation would post it again";
  }
  // 1250 + 750 + 900 - 500 = 2400, the same as the room's balance.
  EXPECT_EQ(2400, bill.head.TotValue);
  // A sale that cannot be loaded does not stop the bill. It is logged once and its charge still
  // counts in the total.
  EXPECT_EQ(1, LogCount(Format("CAccounts::RoomAggregate Load error 2010 trnno=003000018")));
}

TEST_F(RoomBillTest, ARoomBillIsRefusedWithTheFirstReasonThatApplies) {
  struct Case {
    const char* name;
    int32_t room;
    // A plain function pointer, so the setups capture nothing and get the room as an argument. An
    // ASSERT that fails inside one leaves only that setup, not the loop.
    void (*setup)(int32_t room);
    const char* error;
  };
  const Case cases[] = {
      {"never used", 21, [](int32_t) {}, "No data found for room 21"},
      {"closed by its payment", 22,
       [](int32_t room) {
         // Charging 1200 and receiving 1200 closes the stay. The room then has events but no open
         // account, and so gets a different message from a room that was never used.
         ASSERT_TRUE(RoomOpen(room, 0));
         ASSERT_TRUE(RoomAddCharge(room, 1200, kSaleA));
         ASSERT_TRUE(RoomPostReceived(room, 1200, 0));
       },
       "Room 22 account is not open"},
      {"registry refuses", 23,
       [](int32_t room) {
         ASSERT_TRUE(RoomOpen(room, 0));
         brenlo::transaction::TranHooks().tranOpen = [](CTransaction&, int, int, int) { return false; };
       },
       "Could not open combined transaction"},
      {"no number for the sale", 24,
       [](int32_t room) {
         ASSERT_TRUE(RoomOpen(room, 0));
         brenlo::transaction::TranHooks().tranOpen = [](CTransaction&, int, int, int) { return true; };
       },
       "Could not create combined transaction (2701)"},
  };
  for (const Case& c : cases) {
    // Copied before the setup runs, because two of the setups replace the hook. Putting it back at
    // the end of the pass keeps one case's failure out of the next.
    auto keep = brenlo::transaction::TranHooks().tranOpen;
    c.setup(c.room);
    CTransaction bill(1);
    std::string error;
    EXPECT_FALSE(CAccounts::RoomAggregate(bill, c.room, error, nullptr)) << c.name;
    EXPECT_EQ(c.error, error) << c.name;
    brenlo::transaction::TranHooks().tranOpen = keep;
  }
}

TEST_F(RoomBillTest, OpeningMarksTheCurrentSaleAsARoomBillAndHandsItToTheRegistry) {
  StayOfTwentyOne();
  CTransaction current(1);
  brenlo::accounts::AccountsHooksGet().currentSale = nullptr;
  EXPECT_FALSE(RoomBillOpen(21)) << "no current sale on this till";
  // Static so that the lambda below can read it without a capture. It points to a local sale, so
  // the hook is of use only while this test runs.
  static CTransaction* shown = nullptr;
  shown = &current;
  brenlo::accounts::AccountsHooksGet().currentSale = [] { return shown; };
  ASSERT_TRUE(RoomBillOpen(21));
  EXPECT_TRUE(current.head.ModeFlags & trnflags::kRoomAccountMark);
  EXPECT_TRUE(current.head.ExtraFlags & trnflags::kRoomAccountSettle);
  EXPECT_EQ(1, std::count(saletest::Calls().begin(), saletest::Calls().end(), std::string("TranDispatch")));
  // The saved file is named by the sale number as eight hex digits.
  EXPECT_TRUE(std::filesystem::exists(root_->Path(Format("DATA/TRN8/%08X.TRN", current.head.TrnNo)))) << "saved";
  EXPECT_TRUE(Boxes().empty());

  // A sale begun: refused before anything is built; a failure shows its reason.
  Answers();
  // The bill opened above has already begun this sale, so the second attempt is refused.
  EXPECT_FALSE(RoomBillOpen(current, 21));
  EXPECT_EQ(std::vector<std::string>{"A transaction is currently open\nLogon again"}, Boxes());
  CTransaction fresh(1);
  Answers();
  EXPECT_FALSE(RoomBillOpen(fresh, 22));
  EXPECT_EQ(std::vector<std::string>{"No data found for room 22"}, Boxes());
  // Still the one call from the successful opening. Neither the begun sale nor the unknown room
  // got as far as the registry.
  EXPECT_EQ(1, Opened());
}

TEST_F(RoomBillTest, TheReceiptListsTheStayUpToItsCloseThenTheTotal) {
  int32_t opened = 0;
  ASSERT_TRUE(RoomOpen(21, 8, &opened));
  ASSERT_TRUE(RoomAddCharge(21, 2000, kSaleA));
  ASSERT_TRUE(RoomPostReceived(21, 500, 0));
  // 500 + 1500 meets the 2000 charged, so this payment closes the stay. The receipt leaves it out
  // and lists only the payment of 5.00.
  ASSERT_TRUE(RoomPostReceived(21, 1500, 0));   // settles and closes the stay
  ASSERT_TRUE(RoomOpen(21, 9));                 // the next stay is not on this bill
  CTransaction bill(1);
  bill.head.RoomID = 21;
  // The opening event's ID tells the receipt which stay to list. The room number alone would not
  // do, since room 21 now has two.
  RoomBillStayEventSet(bill, opened);
  MarkRenderer renderer(bill);
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  ASSERT_TRUE(CAccounts::UIRoomAggregate(job, renderer));
  const std::string text = brenlo::spooler::SpoolJobText(job);
  brenlo::spooler::spoolw_cancel(job);
  EXPECT_NE(text.find("[head]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("003000017  "), std::string::npos) << text;
  EXPECT_NE(text.find("[line 1250]\n[line 750]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("RECEIVED ON A/C"), std::string::npos) << text;
  EXPECT_NE(text.find("-5.00"), std::string::npos) << "the first payment" << text;
  EXPECT_EQ(text.find("-15.00"), std::string::npos) << "the closing payment ends the stay" << text;
  EXPECT_NE(text.find("TOTAL DUE"), std::string::npos) << text;
  EXPECT_NE(text.find("43.21"), std::string::npos) << text;
  EXPECT_LT(text.find("TOTAL DUE"), text.find("[tail]")) << text;

  // A charge whose sale cannot be read fails the receipt, logged.
  History().clear();
  job = brenlo::spooler::SpoolTextJob();
  // Stricter than building the bill: RoomAggregate turns an unreadable sale into a single line,
  // while the receipt gives up and returns false.
  EXPECT_FALSE(CAccounts::UIRoomAggregate(job, renderer));
  brenlo::spooler::spoolw_cancel(job);
  EXPECT_EQ(1, LogCount("CAccounts::UIRoomAggregate Load error 2010 trnno=003000017"));
  // A stay with no events at all.
  RoomBillStayEventSet(bill, 999);
  Answers();
  job = brenlo::spooler::SpoolTextJob();
  EXPECT_FALSE(CAccounts::UIRoomAggregate(job, renderer));
  brenlo::spooler::spoolw_cancel(job);
  EXPECT_EQ(std::vector<std::string>{"No matching data found"}, Boxes());
}

TEST_F(RoomBillTest, ThePrintedBillFeedsAsRctPreCutFeedSaysAndMarksTheSaleReceipted) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  const int32_t opened = StayOfTwentyOne();
  // Sale B is added here because one unreadable sale would fail the print. Kind 0 means that it is
  // loaded without a payment.
  History()[kSaleB] = {{{5003, 900}}, 0, 0};
  struct Case {
    const char* setting;
    int blanks;
  };
  int n = 0;
  // No setting gives 6 blank lines and so does 250, while 0 and 2 are taken as they stand.
  for (const Case& c : {Case{"", 6}, Case{"RCTPRECUTFEED=250\r\n", 6}, Case{"RCTPRECUTFEED=0\r\n", 0}, Case{"RCTPRECUTFEED=2\r\n", 2}}) {
    WriteSettings(c.setting);
    CTransaction bill(1);
    bill.head.RoomID = 21;
    RoomBillStayEventSet(bill, opened);
    MarkRenderer renderer(bill);
    ASSERT_TRUE(RoomBillPrint("00RECEIPT", renderer)) << c.setting;
    EXPECT_TRUE(bill.head.StateFlags2 & trnflags::kReceipted);
    // Each successful print makes the next numbered spool file, so n follows the jobs: 030001.SP1
    // for the first pass and 030004.SP1 for the last.
    const std::string job = root_->Read(Format("SPOOL/003/RECEIPT/03%04d.SP1", ++n));
    const size_t tail = job.find("[tail]");
    ASSERT_NE(tail, std::string::npos) << job;
    // Each search starts where the one before it ended, which fixes the order as tail, logo, feed
    // and cut.
    const size_t logo = job.find("logo2", tail);
    const size_t cut = job.find("cut", logo);
    ASSERT_NE(logo, std::string::npos) << job;
    ASSERT_NE(cut, std::string::npos) << job;
    const std::string between = job.substr(logo, cut - logo);
    // The text between includes the line end of the logo's own line, hence the extra one. A feed
    // of 2 gives 3 line ends.
    EXPECT_EQ(c.blanks + 1, std::count(between.begin(), between.end(), '\n')) << c.setting << "\n" << job;
  }
  // A sale that cannot be read: no job is left.
  History().clear();
  CTransaction bill(1);
  bill.head.RoomID = 21;
  RoomBillStayEventSet(bill, opened);
  MarkRenderer renderer(bill);
  EXPECT_FALSE(RoomBillPrint("00RECEIPT", renderer));
  EXPECT_FALSE(bill.head.StateFlags2 & trnflags::kReceipted);
  // After four prints n is 4, so the failed print must not have left 030005.SP1 behind.
  EXPECT_FALSE(std::filesystem::exists(root_->Path(Format("SPOOL/003/RECEIPT/03%04d.SP1", n + 1))));
}

TEST_F(RoomBillTest, ThePaidBillPostsEachPaymentLessItsDeductionsAndClosesTheRoom) {
  StayOfTwentyOne();   // 24.00 owed
  CTransaction current(1);
  ASSERT_TRUE(RoomBillOpen(current, 21));
  // The payments are posted from this hook, which runs when the bill is paid. That is why the
  // first 1000 leaves the room's balance at 2400, and the 1400 that completes it brings the
  // balance to 0.
  brenlo::transaction::TranHooks().roomBillPaid = [](CTransaction& bill) { RoomBillPaymentsPost(bill); };
  PayMeth(1, true, true);
  ASSERT_TRUE(current.AddPayment(1, 1000, 0, 0));
  EXPECT_EQ(2400, RoomBalance(21)) << "nothing is posted before the bill is paid";
  ASSERT_TRUE(current.AddPayment(1, 1400, 0, 0));
  ASSERT_TRUE(current.head.StateFlags & trnflags::kClosed);
  CRoomEvents last;
  ASSERT_TRUE(last.FetchLast(21));
  EXPECT_EQ(kEventReceived, last.EventType);
  EXPECT_EQ(0, last.Status);
  EXPECT_EQ(static_cast<int32_t>(current.head.TrnNo), last.Trnno);
  EXPECT_EQ(0, RoomBalance(21));

  // A payment's cashback, surplus and gratuity are not money received on the room.
  ASSERT_TRUE(RoomOpen(22, 0));
  ASSERT_TRUE(RoomAddCharge(22, 5000, 0));
  CTransaction bill(1);
  bill.head.RoomID = 22;
  payment3_def p{};
  // Only 2600 - 300 - 200 - 100 = 2000 counts as received, which takes the room from 5000 down to
  // 3000.
  p.Amount = 2600;
  p.Cashback = 300;
  p.Surplus = 200;
  p.Gratuity = 100;
  ASSERT_TRUE(bill.AppendPayment(p));
  // A payment of nothing can be appended to the sale but is not posted, so the count returned
  // below is 1 and not 2.
  payment3_def nothing{};
  ASSERT_TRUE(bill.AppendPayment(nothing));
  EXPECT_EQ(1, RoomBillPaymentsPost(bill));
  EXPECT_EQ(3000, RoomBalance(22));
  bill.head.RoomID = 23;   // never opened: refused and logged
  EXPECT_EQ(0, RoomBillPaymentsPost(bill));
  EXPECT_EQ(1, LogCount("RoomBillPaymentsPost: 2000 for room 23 not posted"));
}

// Till 2 builds the combined bill of a stay of 30 events kept by the accounts master, till 1, on loopback.
class RoomBillNetTest : public RoomBillTest {
 protected:
  void SetUp() override {
    RoomBillTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function. Without this check the
    // loopback would be started on a half-built fixture.
    if (HasFatalFailure()) return;
    loop_.Start([] { SysSetting("DataMasterTill", 1); });
  }
  void TearDown() override {
    // The loopback is stopped first, so that nothing is served over it while the base clears the
    // events and hooks.
    loop_.Stop();
    RoomBillTest::TearDown();
  }
  accountstest::AccountsLoopback loop_;
};

TEST_F(RoomBillNetTest, AnotherTillBuildsTheBillOfALongStayFromTheMaster) {
  ASSERT_FALSE(AccountsIsMaster());
  int32_t opened = 0;
  ASSERT_TRUE(RoomOpen(30, 8, &opened));
  // With the opening and sale A's charge these make 30 events. Each charge has sale number 0 and
  // comes out as one charged line, so the bill has 28 + 2 = 30 lines and a total of 2800 + 2000 =
  // 4800.
  for (int i = 1; i <= 28; ++i) ASSERT_TRUE(RoomAddCharge(30, 100, 0)) << i;
  ASSERT_TRUE(RoomAddCharge(30, 2000, kSaleA));
  CTransaction bill(1);
  std::string error;
  ASSERT_TRUE(CAccounts::RoomAggregate(bill, 30, error, nullptr)) << error;
  ASSERT_EQ(30, bill.ItemCount());
  EXPECT_EQ(std::make_pair(kChargedPlu, 100), Lines(bill)[27]);
  // The last line is sale A's second, which shows that the end of the long stay arrived and in the
  // right order.
  EXPECT_EQ(std::make_pair(uint64_t{5002}, 750), Lines(bill)[29]);
  EXPECT_EQ(4800, bill.head.TotValue);
  EXPECT_EQ(opened, RoomBillStayEvent(bill));
  EXPECT_EQ(8u, bill.head.CustomerID);
  error.clear();
  CTransaction other(1);
  EXPECT_FALSE(CAccounts::RoomAggregate(other, 31, error, nullptr));
  // The reason for a refusal reads the same here as on the master till itself.
  EXPECT_EQ("No data found for room 31", error);
}

}  // namespace
