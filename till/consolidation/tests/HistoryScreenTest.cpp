// The history screen scripted on the in-memory touch engine: a day's rows page by page with their flags,
// the day before, and a past sale shown in the viewer and opened again as a reverse transaction.
#include <algorithm>
#include <ctime>

#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/consolidation/Consol.h"
#include "till/consolidation/tests/ConsolTestSupport.h"
#include "till/exchange/Viewer.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

// The one clock of the tests, in milliseconds. Now reads it and Sleep moves it, so waits in the
// screen code pass at once and in a fixed order. It is static and outlives a test, which is why
// SetUp puts it back to 0.
int64_t& Clock() {
  static int64_t clock = 0;
  return clock;
}
int64_t Now() { return Clock(); }
// Waiting with nothing left to touch ends the screen: the script ran out.
void Sleep(int ms) {
  Clock() += ms;
  // More than 600000 ms of pretended waiting is ten minutes of it. A script that lacks its last
  // touch therefore ends instead of looping for good.
  if (Clock() > 600000) KWTouch().closing = true;
}

// Uses the real system date and not the test clock, because the screen opens on the current day.
// daysBack goes back in steps of 86400 seconds, so 1 gives the day before.
std::string Today(const char* format, int daysBack = 0) {
  const std::time_t t = std::time(nullptr) - static_cast<std::time_t>(daysBack) * 86400;
  std::tm parts{};
  localtime_r(&t, &parts);
  // The longest format in use, a date with a four-digit year, needs ten characters and the
  // terminator.
  char out[32];
  std::strftime(out, sizeof out, format, &parts);
  return out;
}

class HistoryScreen : public consoltest::ConsolFixture {
 protected:
  void SetUp() override {
    ConsolFixture::SetUp();
    Clock() = 0;
    // Input waits and the background tick get the same clock, so both see time move when the
    // screen sleeps.
    InputClockSet(&Now, &Sleep);
    TickSetClock(&Now);
    // The in-memory engine has to be in place before panels are added to it.
    Fake().Install();
    Fake().AddTradingScreen();
    // Three rows a page (cell 0 of each column is its heading).
    std::vector<std::pair<std::string, int>> groups = {{"TITLE", 1}, {"PAGE", 2}, {"CMD", 3}};
    // Four cells make one heading and three rows, so a day with four sales needs a second page.
    // The paging test depends on this number.
    for (const char* column : {"PAYNO", "DATTIM", "TRNNO", "AMOUNT", "TBLNO", "SRVNO", "PYMNO", "VIP", "RFND", "FLAGS"})
      groups.push_back({column, 4});
    Fake().AddPanel("TRANHIST", KWTRect{0, 0, 800, 600}, groups);
    Fake().AddPanel("PRINTVIEW", KWTRect{0, 0, 800, 600},
                    {{"TITLE", 1}, {"PAGENO", 1}, {"LINE", 25}, {"EXTRA", 1}, {"PRINT", 1}, {"CANCEL", 1}, {"LINEUP", 1},
                     {"LINEDN", 1}, {"PAGEUP", 1}, {"PAGEDN", 1}});
    KWTouch().Reset();
    CurrentServerSet({7, "Ann", 9});
    // Till 3 is the master here, matching the top byte 03 of the transaction numbers used below.
    brenlo::network::SetMasterTillOverride(3);
  }
  void TearDown() override {
    // The hooks of the second test lead to a transaction that lives on the stack of that test.
    // They must be emptied before another screen could call them.
    brenlo::consolidation::HistoryHooksGet() = {};
    brenlo::network::SetMasterTillOverride(0);
    InputClockSet(nullptr, nullptr);
    TickSetClock(nullptr);
    TouchApiReset();
    // The base goes down last, the reverse of SetUp, after everything laid over it has been
    // removed.
    ConsolFixture::TearDown();
  }
  // Puts a sale straight into the history table, without a fold. The letters in flags set the
  // columns: V for Vip, R for Refund, X for VoidTran and W for Wastage; an empty string sets none.
  // The row is dated today, so it shows on the page the screen opens with.
  static void Row(const std::string& time, uint32_t trnNo, int32_t value, int table, int split, const char* flags) {
    const std::string f = flags;
    // The value comes in cents and is written as a decimal: 1250 becomes 12.50 and -300 becomes
    // -3.00.
    ASSERT_EQ(0, TillDBExec(Format("INSERT INTO TranHistory (DateTime, TradingDate, TrnIndex, TrnNo, TblNo, Split, SrvNo, "
                                   "PymNo, Vip, Refund, TotValue, VoidTran, Wastage) VALUES ('%s %s', '%s', 0, %d, %d, "
                                   "%d, 7, 1, %d, %d, %d.%02d, %d, %d)",
                                   Today("%Y%m%d").c_str(), time.c_str(), Today("%Y%m%d").c_str(),
                                   static_cast<int32_t>(trnNo), table, split, f.find('V') != std::string::npos,
                                   f.find('R') != std::string::npos, value / 100, value % 100,
                                   f.find('X') != std::string::npos, f.find('W') != std::string::npos)
                                .c_str()));
  }
  static std::string Text(const char* group, int cell) { return Fake().Text(std::string("TRANHIST.") + group, cell); }
  static bool Visible(const char* group, int cell) {
    // A cell that does not exist yields null and counts as not visible.
    const auto* c = Fake().Cell(std::string("TRANHIST.") + group, cell);
    return c && c->visible;
  }
};

TEST_F(HistoryScreen, PagesOfADayWithTheirFlagsAndTheDayBefore) {
  // The number holds the till in its top byte and the sequence below it, so 0x03000001 is shown as
  // 003 followed by 000001. Table 5 with split 2 is shown as 5.2.
  Row("080000", 0x03000001, 1250, 5, 2, "");
  Row("090000", 0x03000002, 400, 0, 0, "X");
  Row("100000", 0x03000003, -300, 0, 0, "R");
  // The fourth row of the day, and so the only one on the second page.
  Row("110000", 0x03000004, 700, 0, 0, "VW");
  CTranHistory history;

  // The first page, then the second; "CMD" 0 ends the screen.
  Fake().Touch("TRANHIST.PAGE", 1);
  Fake().Touch("TRANHIST.CMD", 0);
  // Browse runs until the screen ends, so the touches have to be queued before the call.
  ASSERT_EQ(1, history.Browse());
  // The writes keep what the first page showed, although the second page has since overwritten
  // those cells. Text reads the final state alone.
  const std::vector<std::string> writes = Fake().TakeWrites();
  auto written = [&](const std::string& w) { return std::find(writes.begin(), writes.end(), w) != writes.end(); };
  EXPECT_TRUE(written("TRANHIST.TITLE[0] Transaction History " + Today("%d.%m.%Y")));
  EXPECT_TRUE(written("TRANHIST.DATTIM[1] " + Today("%d.%m.%y") + " 08:00:00"));
  EXPECT_TRUE(written("TRANHIST.TRNNO[1] 003000001"));
  EXPECT_TRUE(written("TRANHIST.TBLNO[1] 5.2"));
  // A void sale is marked with a double X, while the refund in row 3 shows its R in two columns,
  // RFND and FLAGS.
  EXPECT_TRUE(written("TRANHIST.FLAGS[2] XX"));
  EXPECT_TRUE(written("TRANHIST.RFND[3] R"));
  EXPECT_TRUE(written("TRANHIST.FLAGS[3] R"));
  // The second page as it was left: its one row, the rest cleared, back but no forward.
  EXPECT_EQ(Today("%d.%m.%y") + " 11:00:00", Text("DATTIM", 1));
  EXPECT_EQ("VW", Text("FLAGS", 1));
  EXPECT_EQ("V", Text("VIP", 1));
  EXPECT_EQ("", Text("DATTIM", 2));
  EXPECT_EQ("", Text("FLAGS", 2));
  EXPECT_TRUE(Visible("PAGE", 0));
  EXPECT_FALSE(Visible("PAGE", 1));
  EXPECT_FALSE(Fake().Visible("TRANHIST"));

  // The day before has no rows: empty rows, no page buttons; "CMD" 0 ends the screen.
  Fake().Touch("TRANHIST.CMD", 1);
  Fake().Touch("TRANHIST.CMD", 0);
  // The same object opens on today again and not where the last call stopped: one touch of CMD 1
  // leads to yesterday's title.
  ASSERT_EQ(1, history.Browse());
  EXPECT_EQ("Transaction History " + Today("%d.%m.%Y", 1), Text("TITLE", 0));
  for (int r = 1; r <= 3; ++r) EXPECT_EQ("", Text("DATTIM", r)) << r;
  EXPECT_FALSE(Visible("PAGE", 0));
  EXPECT_FALSE(Visible("PAGE", 1));
}

TEST_F(HistoryScreen, APastSaleIsShownAndOpenedAsAReverseTransaction) {
  // The registry is shared by the whole process. The reset and the override of -1 at the end of
  // the test undo this set-up.
  brenlo::registry::Registry().Bind(nullptr, 3);
  brenlo::registry::Registry().SetLocalOverride(1);
  brenlo::registry::Registry().Reset();
  brenlo::registry::Registry().Init();
  WriteSettings("TRANHISTORY_REVERSE=5\r\n");
  Sql("INSERT INTO CfgTills (TillNo) VALUES (3)");   // the receipt is rendered for its till
  // The payment below uses method 1, which has to exist first.
  PayMeth(1, true, true);
  // A sale folded on the master: archived with its row.
  auto sale = SaleTest::Begun(4);
  item5_def it;
  it.PluID = 2002;
  it.Amount = it.Price = 650;
  it.Quantity = it.QuantityOriginal = 1;
  ASSERT_TRUE(sale->AddItem(it));
  // The payment equals the price of 650, so the sale is complete and queued; the pass below then
  // finds exactly one file.
  ASSERT_TRUE(sale->AddPayment(1, 650, 0, 0)) << sale->LastError;
  const uint32_t trnNo = sale->head.TrnNo;
  ASSERT_EQ(1, consol_->ConsolDo1());

  // Static so that the hook can return it without capturing anything. It points to liveTran, which
  // stands for the transaction open at the till.
  static CTransaction* live = nullptr;
  CTransaction liveTran(1);
  live = &liveTran;
  brenlo::consolidation::HistoryHooksGet() = {[] { return live; }, [] { return 0; }};
  CTranHistory history;
  history.m_ReverseOption = 1;
  // The touches follow the order in which the screens ask. The script has no CMD 0 at its end,
  // since the screen is expected to close by itself once the reverse transaction is open.
  Fake().Touch("TRANHIST.DATTIM", 1);   // the sale
  Fake().Touch("MSGBOX.BUTS", 0);       // "SCREEN"
  Fake().Touch("PRINTVIEW.EXTRA", 0);   // "Reverse"
  Fake().Touch("MSGBOX.BUTS", 0);       // "YES"
  ASSERT_EQ(1, history.Browse());
  const std::vector<std::string> writes = Fake().TakeWrites();
  auto written = [&](const std::string& w) { return std::find(writes.begin(), writes.end(), w) != writes.end(); };
  // The low 24 bits are the sequence, padded to six digits after the three digits of the till.
  EXPECT_TRUE(written(Format("TRANHIST.TRNNO[1] %03d%06ld", 3, static_cast<long>(trnNo & 0xFFFFFF))));
  EXPECT_TRUE(written("PRINTVIEW.EXTRA[0] Reverse"));
  // The receipt was shown from its first line.
  EXPECT_TRUE(std::any_of(writes.begin(), writes.end(),
                          [](const std::string& w) { return w.rfind("PRINTVIEW.PAGENO[0] 1\n/\n", 0) == 0; }));
  // The size check demands text after the cell's name, as an empty first line would pass the
  // prefix test alone.
  EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const std::string& w) {
    return w.rfind("PRINTVIEW.LINE[0] ", 0) == 0 && w.size() > std::string("PRINTVIEW.LINE[0] ").size();
  }));
  // Has to hold before the item is read: without a started transaction there would be no first
  // item to look at.
  ASSERT_TRUE(liveTran.Started()) << liveTran.LastError;
  EXPECT_NE(0, liveTran.head.ModeFlags & trnflags::kReverse);
  ASSERT_EQ(1, liveTran.ItemCount());
  EXPECT_EQ(2002u, liveTran.GetItem(0)->PluID);
  // The reverse is a transaction of its own with a new number; the archived sale keeps its old
  // one.
  EXPECT_NE(trnNo, liveTran.head.TrnNo);
  EXPECT_EQ(1, LogCount(Format("Transaction History: %08x opened as reverse", trnNo)));
  // The viewer's text file is gone again.
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("Temp/Rct.txt")));
  brenlo::registry::Registry().Reset();
  brenlo::registry::Registry().SetLocalOverride(-1);
}

}  // namespace
