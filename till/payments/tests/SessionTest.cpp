// Sessions and the trading day: opening with floats, closing with the cash declaration, the start and
// end of day with their clears, the end of week, banking, the report header and the day's batch files.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "till/base/testing/StepCut.h"
#include "till/consolidation/Consol.h"
#include "till/interfaces/journal/Journal.h"
#include "till/opdb/DayTotals.h"
#include "till/opdb/NetSalesTotals.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TranHistory.h"
#include "till/payments/reports/Reports.h"
#include "till/payments/session/Session.h"
#include "till/payments/tests/PaymentTestSupport.h"
#include "till/transaction/GlobalStatus.h"

using namespace paytest;
using brenlo::base::testing::RunCutAt;
using brenlo::screen::testing::Fake;

namespace {

// Hands out a reference to one static value, so the fixture, the tests and the session event
// callback all share the same time. It stands still until a test moves it, which is why a test
// that needs two distinct moments adds to it by hand.
long long& Clock() {
  static long long now = 1704465000;   // Friday 5 January 2024 14:30:00 UTC
  return now;
}

// Gives each test a fixed time, a known time zone and fresh global status, and takes the clock
// callback out again afterwards. The helpers read the till's stored state back directly, so the
// tests check what was written as well as what a call returned.
class SessionTest : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    // The expected stamps are local times written out in full, such as 05/01/24 14:30:00, so the
    // zone has to be fixed before anything formats the clock. tzset makes the C library take up
    // the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    // The static outlives a test and many tests advance it. Without this reset the next test in
    // the same process would start late and miss its expected stamps.
    Clock() = 1704465000;
    brenlo::opdb::SessionEventClockSet([] { return Clock(); });
    SysSetting("TillLow", 1);
    SysSetting("Tills", 4);
    // The cache is loaded after the settings above are written. Tests that write EowDay or
    // RepFlags later load it again for the same reason.
    CfgSysCacheLoad();
    CGlobalStatus::Reset();
  }
  void TearDown() override {
    brenlo::opdb::SessionEventClockSet(nullptr);
    CGlobalStatus::Reset();
    PaymentTest::TearDown();
  }
  // The queued event files' texts, oldest first; the queue is emptied.
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> names, texts;
    const std::string queue = root_->Path("DATA/QLocal");
    // A directory_iterator throws on a missing folder, so a queue that was not created yet counts
    // as empty.
    if (!std::filesystem::exists(queue)) return texts;
    // The names are gathered before any file is removed, because deleting entries during the walk
    // leaves it open what the iterator still reports.
    for (const auto& e : std::filesystem::directory_iterator(queue)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the oldest-first order rests on the names alone. Tests
    // that compare several events therefore move the clock by a second between them.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      texts.push_back(root_->Read("DATA/QLocal/" + n));
      std::filesystem::remove(queue + "/" + n);
    }
    return texts;
  }
  static int32_t Total(int type, int till, int drawer, const char* field, int index) {
    totrec_def rec;
    CTillData().TotGet(type, till, drawer, field, index, rec);
    return rec.amount;
  }
  static void Keys(const std::string& keys) { Fake().Keys(keys); }
  // What a kill leaves of an operation cut short: its open database transaction rolled back.
  static void Restart() {
    try {
      // A cut can fall where no transaction is open. Whatever the rollback throws is swallowed, so
      // the test can go on to run the operation again.
      TillDBRollbackTrans();
    } catch (...) {
    }
  }
  // Reads the row of till 0, which stands for the trading day itself, while till 3's row holds
  // that till's own session. Its SessionID rises by one with each day started.
  static tillstate_def DayRow() {
    tillstate_def day;
    CTillData().GetTillState(0, day);
    return day;
  }
};

// Success is coded differently by neighbouring calls: OpenSession and CloseSession return 1 when
// they did their work and 0 when refused, while StartOfDay and GetTillState return 0 for success.
TEST_F(SessionTest, SessionOpensOnlyInAStartedDayAndOnlyOnce) {
  // The button press is queued before the call that shows the message box, since the call does not
  // return to the test until the box is answered. Presses are used up in the order they are
  // queued.
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(0, CVirtualTill(3).OpenSession());
  EXPECT_EQ("Trading Day has not been started", Fake().Text("MSGBOX.MSG", 0));
  ASSERT_EQ(0, StartOfDay());
  ASSERT_EQ(1, CVirtualTill(3).OpenSession());
  EXPECT_EQ(0, CVirtualTill(3).OpenSession());   // open already
  tillstate_def mine;
  ASSERT_EQ(0, CTillData().GetTillState(3, mine));
  EXPECT_EQ(1, mine.State);
  EXPECT_EQ(1, mine.SessionID);
  EXPECT_STREQ("05/01/24 14:30:00", mine.DTOpen);
  EXPECT_STREQ("20240105143000", mine.DTSOD2);
  EXPECT_EQ(1, CTillVars().Value("DrawerSeqNoPend", 1));
  Clock() += 1;   // event files of one second are told apart by a digit that wraps
  ASSERT_EQ(1, CVirtualTill(3).CloseSession());
  EXPECT_EQ(0, CVirtualTill(3).CloseSession());   // none open
  Clock() += 1;
  ASSERT_EQ(1, CVirtualTill(3).OpenSession());
  ASSERT_EQ(0, CTillData().GetTillState(3, mine));
  EXPECT_EQ(2, mine.SessionID);
  const std::vector<std::string> events = TakeEvents();
  // Six session calls were made and three were refused: an open before the day, a second open and
  // a second close. Only the three that succeeded queued an event.
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ("OPEN 05/01/24 14:30:00\r\nSESSIONID 1\r\n", events[0]);
  EXPECT_EQ("CLOSE 05/01/24 14:30:01\r\n", events[1]);   // nothing declared
  EXPECT_EQ("OPEN 05/01/24 14:30:02\r\nSESSIONID 2\r\n", events[2]);
}

TEST_F(SessionTest, FloatsAreTypedOrLeftPendingForTrading) {
  Sql("UPDATE CfgTills SET UseFloat=1 WHERE TillNo=3");
  ASSERT_EQ(0, StartOfDay());
  // Typed keys are pence ended by a return, so 2500 is a float of 25.00. They must be waiting
  // before OpenSession asks for them.
  Keys("2500\r");
  ASSERT_EQ(1, CVirtualTill(3).OpenSession());
  EXPECT_EQ(2500, Total(0, 3, 1, "flot", 0));
  EXPECT_EQ(0, CTillVars().Value("FloatPend", 3));
  EXPECT_EQ("OPEN 05/01/24 14:30:00\r\nFLOAT1 2500\r\nSESSIONID 1\r\n", TakeEvents().at(0));
  ASSERT_EQ(1, CVirtualTill(3).CloseSession());
  // The clock does not move in this test, so the queue is emptied after each step. That leaves the
  // next event checked as the only one, at index 0.
  TakeEvents();
  ASSERT_EQ(1, CVirtualTill(3).OpenSession(1));   // a remote command: nobody to type the float
  EXPECT_EQ(1, CTillVars().Value("FloatPend", 3));
  TakeEvents();
  Keys("4000\r");
  ASSERT_EQ(1, CVirtualTill(3).FloatPendingEntry());
  EXPECT_EQ(0, CTillVars().Value("FloatPend", 3));
  // The typed float replaces what was there: the total is 4000 and not 2500 + 4000. The event says
  // the same to its reader by putting FLOATCLR ahead of the new amount.
  EXPECT_EQ(4000, Total(0, 3, 1, "flot", 0));
  EXPECT_EQ("FLOATCLR\r\nFLOAT1 4000\r\n", TakeEvents().at(0));
  EXPECT_EQ(0, CVirtualTill(3).FloatPendingEntry());   // nothing pending
}

TEST_F(SessionTest, CloseDeclaresEachMethodAgainstWhatTheDrawerShouldHold) {
  Sql("UPDATE CfgTills SET CashDecl=1 WHERE TillNo=3");
  Sql("UPDATE PayMeths SET CashDeclaration=0 WHERE PymNo=2");   // the card is not counted
  ASSERT_EQ(0, StartOfDay());
  ASSERT_EQ(1, CVirtualTill(3).OpenSession());
  // Drops the OPEN event, so that index 0 below is the CLOSE event with its declarations.
  TakeEvents();
  CTillData data;
  // What the drawer should hold is built by hand. For cash it is the float plus the takings, 1000
  // + 2000 = 3000; for the cheque it is its own total of 500, with no float.
  data.TotSet(0, 3, 1, "flot", 0, int32_t{1000}, 0.0);
  data.TotSet(0, 3, 1, "cash", 0, int32_t{2000}, 1.0);
  data.TotSet(0, 3, 1, "payms", 2, int32_t{500}, 1.0);
  Clock() = 1704492000;   // 22:00
  // There are two entries for three methods. The card is not asked for, so the second entry goes
  // to the cheque, PymNo 3.
  Keys("3500\r400\r");    // cash 35.00, cheque 4.00
  ASSERT_EQ(1, CVirtualTill(3).CloseSession());
  // Declarations are indexed by PymNo, but variances and the payms totals by PymNo less one, so
  // method 3 is at 3 in one and at 2 in the others. The variance is declared less expected: 3500 -
  // 3000 = 500 for cash and 400 - 500 = -100 for the cheque.
  EXPECT_EQ(3500, Total(0, 3, 1, "CashDeclaration", 1));
  EXPECT_EQ(500, Total(0, 3, 1, "VarianceTot", 0));
  EXPECT_EQ(400, Total(0, 3, 1, "CashDeclaration", 3));
  EXPECT_EQ(-100, Total(0, 3, 1, "VarianceTot", 2));
  EXPECT_EQ("CLOSE 05/01/24 22:00:00\r\nDECL 1 3500 1\r\nVARIANCE 1 500 1\r\nDECL 3 400 1\r\nVARIANCE 3 -100 1\r\n",
            TakeEvents().at(0));
  EXPECT_EQ(1, CallCount("OpenDrawer(0)"));
  const std::string report = root_->Read("Temp/TC3.YRP");
  EXPECT_NE(report.find("TILL CASH REPORT\r\n"), std::string::npos);
  // The report adds the declared methods together: 35.00 + 4.00 = 39.00.
  EXPECT_NE(report.find("Declared                           39.00\r\n"), std::string::npos) << report;
  EXPECT_EQ(1, CTillVars().Value("RepSerial.3.TC", 0));
}

TEST_F(SessionTest, StartOfDayClearsThisWeekdaysRowsAndTheEndedPeriods) {
  // The third argument is the weekday row. The clock stands on a Friday, so row 5 still holds last
  // week's sales and has to be emptied, while Thursday's row 4 belongs to the current week and
  // must keep its 300.
  CDeptSales().TotAdd(0, 1, 5, 10, 700, 1);   // last Friday
  CDeptSales().TotAdd(0, 1, 4, 10, 300, 1);   // Thursday
  CTillData().TotSet(2, 0, 0, "payms", 0, int32_t{9000}, 3.0);
  CTillData().TotSet(3, 0, 0, "payms", 0, int32_t{8000}, 2.0);
  CTillVars vars;
  // These marks are what an ended period leaves behind. The start of day clears the totals of
  // types 2 and 3 on seeing them and sets both back to 0, so that the clear is used up.
  vars.SetValue("PeriodEnd", 0, 1);
  vars.SetValue("Period2End", 0, 1);
  ASSERT_EQ(0, StartOfDay());
  totrec_def rec;
  CDeptSales().TotGet(0, 1, 5, 10, rec);
  EXPECT_EQ(0, rec.amount);
  CDeptSales().TotGet(0, 1, 4, 10, rec);
  EXPECT_EQ(300, rec.amount);
  EXPECT_EQ(0, Total(2, 0, 0, "payms", 0));
  EXPECT_EQ(0, Total(3, 0, 0, "payms", 0));
  EXPECT_EQ(0, vars.Value("PeriodEnd", 0));
  EXPECT_EQ(0, vars.Value("Period2End", 0));
  EXPECT_EQ(5, GetTradingDayOfWeek());
  EXPECT_EQ(20240105, vars.Value("SODDate", 0));
  EXPECT_EQ(202401, vars.Value("LastSODMonth", 0));
  EXPECT_EQ("20240105", CGlobalStatus::TradingDateText());
  Fake().Touch("MSGBOX.BUTS", 0);
  // A second start returns 1 and shows why. It must not pass as a success, since a repeated start
  // would clear sales already taken that day.
  EXPECT_EQ(1, StartOfDay());
  EXPECT_EQ("Start of Day already performed", Fake().Text("MSGBOX.MSG", 0));
}

// The journal has a day record for every start and end of day asked for: one refused says why.
TEST_F(SessionTest, TheJournalRecordsEveryStartAndEndOfDayAndWhyOneFailed) {
  CJournal::Reset();
  CJournal::SetClock([] { return static_cast<std::time_t>(Clock()); });
  CJournal::StartInline();
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(1, EndOfDay());
  ASSERT_EQ(0, StartOfDay());
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(1, StartOfDay());
  ASSERT_EQ(0, EndOfDay());
  // The cycle has to run before the file is read, because the four records are looked for in the
  // file and not in memory.
  CJournal::CycleInline(true);
  std::string text = root_->Read("DATA/Journal/20240105_003.xml"), days;
  CJournal::Reset();
  CJournal::SetClock(nullptr);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  // Cuts each day record down to the part from its op line to its closing tag, which leaves out
  // whatever stands before it, and joins the parts with a bar. Searching on from at + 1 steps past
  // the tag just handled.
  for (size_t at = text.find("<day>"); at != std::string::npos; at = text.find("<day>", at + 1)) {
    const size_t op = text.find("\t<op>", at);
    days += text.substr(op, text.find("</day>", op) - op) + "|";
  }
  // Op 1 is a start of day and op 0 an end of day. The records follow the order of the calls:
  // refused end, start, refused start, end. Only the refused ones carry a message.
  EXPECT_EQ(days,
            "\t<op>0</op>\n\t<success>false</success>\n\t<message>Trading Day has not been started</message>\n|"
            "\t<op>1</op>\n\t<success>true</success>\n|"
            "\t<op>1</op>\n\t<success>false</success>\n\t<message>Start of Day already performed</message>\n|"
            "\t<op>0</op>\n\t<success>true</success>\n|")
      << text;
}

// Start of day clears the transaction history beyond the site's expiry (TranHistExpiry days).
TEST_F(SessionTest, StartOfDayClearsTheHistoryBeyondItsExpiry) {
  SysSetting("TranHistExpiry", 5);
  TranHistCreateFolders();
  for (int daysAgo : {2, 10}) {
    // The ages count back from the machine's own time and not from Clock(). With an expiry of 5
    // days, the row of 2 days ago has to stay and the row of 10 days ago has to go.
    const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400;
    std::tm parts{};
    localtime_r(&when, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &parts);
    // The age is built into the transaction number so that each row can be looked up afterwards:
    // 10 days gives 0x0100000A.
    ASSERT_EQ(0, TillDBExec(brenlo::text::Format("INSERT INTO TranHistory (DateTime, TradingDate, TrnIndex, TrnNo, TotValue, "
                                                 "AccountTran) VALUES ('%s', '20240101', 0, %d, 1.00, 0)",
                                                 stamp, 0x01000000 + daysAgo).c_str()));
  }
  ASSERT_EQ(0, StartOfDay());
  CTranHistory history;
  EXPECT_EQ(1, history.FindTrnno(0x01000002));
  EXPECT_EQ(0, history.FindTrnno(0x0100000A));
}

TEST_F(SessionTest, EndOfDayOnTheWeeksLastDayEndsTheWeek) {
  // Day 5 is Friday, the weekday of the test clock, so this end of day is also the week's last.
  SysSetting("EowDay", 5);
  CfgSysCacheLoad();
  ASSERT_EQ(0, StartOfDay());
  CTillData().TotSet(1, 0, 0, "payms", 0, int32_t{1250}, 1.0);
  CTillData().TotSet(1, 0, 0, "changePays", 0, int32_t{50}, 1.0);
  // The number of sales is taken from this total's count, not from its amount, which is why an
  // amount of 0 with a count of 1 gives SalesCnt 1.
  CTillData().TotSet(1, 0, 0, "TranTotalCnt", 0, int32_t{0}, 1.0);
  ASSERT_EQ(0, EndOfDay());
  EXPECT_FALSE(IsDayStarted());
  EXPECT_EQ("00000000", CGlobalStatus::TradingDateText());
  EXPECT_EQ("20240105", CGlobalStatus::EndedDateText());
  CTillVars vars;
  for (const char* mark : {"PeriodEnd", "PromUseEnd", "CoversEnd"}) EXPECT_EQ(1, vars.Value(mark, 0)) << mark;
  EXPECT_EQ(2, GetWeekCount());
  // The log shows the order of the work: the two week files are tried before the day's file. A
  // missing batch file is noted and does not stop the end of day.
  EXPECT_EQ("EOW1.BAT not found\r\nEOW2.BAT not found\r\nEOD1.BAT not found\r\n", root_->Read("DATA/LOG/EOD.LOG"));
  netsales_def day;
  ASSERT_EQ(1, CNetSalesTotals().Get("20240105", day));
  EXPECT_EQ(1200, day.SalesValue);   // less the change given
  EXPECT_EQ(1, day.SalesCnt);
  EXPECT_EQ(1, day.EODcnt);
  Clock() += 3600;
  ASSERT_EQ(0, StartOfDay());   // the same date again: the day's row counts a second end of day
  // The totals are set again because the start of day cleared them. The net sales row is kept by
  // date, so the second end adds to it: 1200 + 1200 = 2400, with EODcnt going from 1 to 2.
  CTillData().TotSet(1, 0, 0, "payms", 0, int32_t{1250}, 1.0);
  CTillData().TotSet(1, 0, 0, "changePays", 0, int32_t{50}, 1.0);
  ASSERT_EQ(0, EndOfDay());
  ASSERT_EQ(1, CNetSalesTotals().Get("20240105", day));
  EXPECT_EQ(2, day.EODcnt);
  EXPECT_EQ(2400, day.SalesValue);
}

TEST_F(SessionTest, BankingCountsAndQueuesTheBank) {
  // A zero amount is refused without a trace: the two bankings that follow still make BANKNO 2,
  // with two events and two drawer openings.
  EXPECT_EQ(0, DoBankingFor(7, 1, 0));
  ASSERT_EQ(1, DoBankingFor(7, 1, 5000));
  Clock() += 1;
  ASSERT_EQ(1, DoBankingFor(7, 1, 1000));
  EXPECT_EQ(2, CTillVars().Value("BANKNO", 0));
  const std::vector<std::string> events = TakeEvents();
  ASSERT_EQ(2u, events.size());
  // The event gives the first argument, the amount and the drawer. Drawer 1 is opened as
  // OpenDrawer(0), because that call counts drawers from zero.
  EXPECT_EQ("BANK 7 5000 1\r\n", events[0]);
  EXPECT_EQ(2, CallCount("OpenDrawer(0)"));
}

TEST_F(SessionTest, ReportHeaderCentresTheNamesAndCountsSerials) {
  Sql("UPDATE CfgSys SET Name1='BRENLO', Name2='', Name3='HIGH STREET' WHERE Numb=1");
  ReportText out;
  ReportBegin("TC", 3, out);
  ReportSerialLines(out);
  // The empty Name2 takes up no line. Two names, a blank line, the date line and the store line
  // make five.
  ASSERT_EQ(5u, out.lines.size());
  EXPECT_EQ(std::string(17, ' ') + "BRENLO", out.lines[0]);   // width (6 + 40) / 2
  // Eleven letters centred in 40 columns end at (11 + 40) / 2 = 25 in whole numbers, which leaves
  // 14 spaces in front.
  EXPECT_EQ(std::string(14, ' ') + "HIGH STREET", out.lines[1]);
  EXPECT_EQ("", out.lines[2]);
  EXPECT_EQ("05/01/24   14:30:00    Serial No : 0001", out.lines[3]);
  EXPECT_EQ("Store Number : 0001     Terminal No 003", out.lines[4]);
  SysSetting("CRTopNameOnly", 1);
  // The serial moves on here, between the two headers, so the second shows 0002. With only the top
  // name printed, that header is one line shorter.
  ReportSerialNext("TC", 3);
  ReportText second;
  ReportBegin("TC", 3, second);
  ReportSerialLines(second);
  ASSERT_EQ(4u, second.lines.size());
  EXPECT_EQ("05/01/24   14:30:00    Serial No : 0002", second.lines[2]);
}

TEST_F(SessionTest, DayBatchFilesAreLoggedByOutcome) {
  using brenlo::payments::RunDayBatch;
  // The BAT name asked for is found as a sh file of the same stem. Exit code 0 gives 1, another
  // exit code such as 3 gives 0, and a file that does not exist gives -1.
  ASSERT_TRUE(root_->Write("EXE/EOD1.sh", "exit 0\n"));
  ASSERT_TRUE(root_->Write("EXE/EOW1.sh", "exit 3\n"));
  EXPECT_EQ(1, RunDayBatch("EOD1.BAT", true));
  EXPECT_EQ(0, RunDayBatch("EOW1.BAT", true));
  EXPECT_EQ(-1, RunDayBatch("EOW2.BAT", true));
  // The false argument keeps a missing file out of the log, so SOD1.BAT returns -1 like EOW2.BAT
  // but leaves no line in the text below.
  EXPECT_EQ(-1, RunDayBatch("SOD1.BAT", false));
  EXPECT_EQ("EOD1.BAT processed successfully\r\nFailed to process EOW1.BAT\r\nEOW2.BAT not found\r\n",
            root_->Read("DATA/LOG/EOD.LOG"));
}

TEST_F(SessionTest, PeriodTwoEndsOnlyAfterTheDayWithADate) {
  Fake().Touch("MSGBOX.BUTS", 0);
  // The refusals are taken in order: first no start of day with Period 2 enabled, then a day still
  // open. Only after the end of day does the call reach its questions.
  EXPECT_EQ(0, Period2End());
  EXPECT_EQ("Start of Day with Period 2 enabled has not been done(1)", Fake().Text("MSGBOX.MSG", 0));
  SysSetting("Period2Enable", 1);
  ASSERT_EQ(0, StartOfDay());   // the period starts with cleared totals and its date
  std::string since;
  ASSERT_EQ(1, Period2LastGet(since));
  EXPECT_EQ("05.01.2024 14:30", since);
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(0, Period2End());
  EXPECT_EQ("End of Period 2 may only be performed after End of Day", Fake().Text("MSGBOX.MSG", 0));
  ASSERT_EQ(0, EndOfDay());
  Fake().Touch("MSGBOX.BUTS", 0);   // proceed
  Fake().Touch("MSGBOX.BUTS", 2);   // do not clear at the start of day
  EXPECT_EQ(1, Period2End());
  // Declining the clear still counts as a successful end, but the mark stays 0, so the next start
  // of day finds no request to clear.
  EXPECT_EQ(0, CTillVars().Value("Period2End", 0));
}

TEST_F(SessionTest, DayTotalsAreClearedOncePerStartedDay) {
  CTillData().TotSet(1, 2, 0, "payms", 0, int32_t{900}, 1.0);   // yesterday's
  ASSERT_EQ(0, StartOfDay());
  EXPECT_EQ(0, Total(1, 2, 0, "payms", 0));
  CTillData().TotSet(1, 2, 0, "payms", 0, int32_t{1250}, 1.0);   // folded after the start of day
  // NewDayCleared remembers which day the totals were cleared for. StartOfDay has done that
  // already, so this call returns 0 and leaves the 1250 alone; without the marker, sales folded
  // since the start would be lost. An older marker makes it clear and return 1, once.
  EXPECT_EQ(0, DayTotalsNewDay());                                // till 3's "NEWDAY"
  EXPECT_EQ(1250, Total(1, 2, 0, "payms", 0));
  CTillVars().Set("NewDayCleared", 0, "20240104090000");          // a marker of an older day
  EXPECT_EQ(1, DayTotalsNewDay());
  EXPECT_EQ(0, Total(1, 2, 0, "payms", 0));
  EXPECT_EQ(0, DayTotalsNewDay());
}

TEST_F(SessionTest, ClearAllSalesNeedsTheAuthorityAndTwoYeses) {
  EXPECT_EQ(0, ClearAllSales());   // no authorisation service: refused, nothing asked
  PaymentHooksGet().authorise = [](int) { return 1; };
  Fake().Touch("MSGBOX.BUTS", 0);
  Fake().Touch("MSGBOX.BUTS", 2);   // No to the second question
  EXPECT_EQ(0, ClearAllSales());
  EXPECT_EQ("Are you sure?\nAll sales data will be lost", Fake().Text("MSGBOX.MSG", 0));
  // No consolidation thread takes the request: its wait runs out on a clock that moves by itself.
  static long long consolNow = 0;
  // Each reading moves this clock on by 5, so the wait for an answer runs out without the test
  // really waiting. The counter is static because a lambda without captures can still use it.
  brenlo::consolidation::ConsolClockSet([] { return consolNow += 5; });
  Fake().Touch("MSGBOX.BUTS", 0);
  Fake().Touch("MSGBOX.BUTS", 0);
  // Two presses answer the questions and the third closes the message about the failure.
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(0, ClearAllSales());
  brenlo::consolidation::ConsolClockSet(nullptr);
  EXPECT_EQ("Clear All Sales failed (-3)", Fake().Text("MSGBOX.MSG", 0));
}

TEST_F(SessionTest, DailyNetReportListsTheDaysNotPrintedAndResets) {
  // The row of the 3rd is already marked as printed, so it only supplies the date of the last
  // reset. The other two make up the report: 1 + 3 = 4 sales and 12.50 + 3.00 = 15.50.
  CNetSalesTotals().Exec(
      "INSERT INTO NetSalesTotals ([Date], SeqNo, SalesValue, SalesCnt, EODcnt, Printed) VALUES ('20240103', 1, 900, 2, 1, 1)");
  CNetSalesTotals().Exec(
      "INSERT INTO NetSalesTotals ([Date], SeqNo, SalesValue, SalesCnt, EODcnt, Printed) VALUES ('20240104', 1, 1250, 1, 1, 0)");
  CNetSalesTotals().Exec(
      "INSERT INTO NetSalesTotals ([Date], SeqNo, SalesValue, SalesCnt, EODcnt, Printed) VALUES ('20240105', 1, 300, 3, 1, 0)");
  Fake().Touch("MSGBOX.BUTS", 0);   // Reset? yes
  DailyNetReport();
  std::vector<std::string> lines;
  ASSERT_TRUE(brenlo::text::ReadLines(root_->Path("Temp/DN3.YRP"), lines));
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ("DAILY NET REPORT", lines[0]);
  const std::vector<std::string> body(lines.begin() + 4, lines.begin() + 11);   // after title, header, serial, store
  // The pound sign is the single byte of the Latin-1 character set. It is kept apart from the
  // amounts because a hex escape takes in any hex digits that follow it, so it would swallow the
  // 12 of 12.50.
  const std::string pound = "\xA3";
  const std::vector<std::string> want = {"Last reset 03/01/24", std::string(39, '='),
                                         "04/01/24       1 Q      " + pound + "12.50",
                                         "05/01/24       3 Q       " + pound + "3.00",
                                         std::string(30, '*'),
                                         "TOTAL          4 Q      " + pound + "15.50",
                                         std::string(30, '*')};
  EXPECT_EQ(want, body);
  netsales_def day;
  ASSERT_EQ(1, CNetSalesTotals().Get("20240105", day));
  // Answering yes to the reset marks the listed days as printed, so the second report has nothing
  // to list and gives the 5th as its last reset.
  EXPECT_EQ(1, day.Printed);
  Fake().Touch("MSGBOX.BUTS", 0);
  DailyNetReport();
  ASSERT_TRUE(brenlo::text::ReadLines(root_->Path("Temp/DN3.YRP"), lines));
  EXPECT_EQ("Last reset 05/01/24", lines[4]);
  EXPECT_EQ("No data since last reset", lines[6]);
}

namespace {
// Whether another thread could take the consolidation lock now (it is given back at once).
bool ConsolLockFree() {
  // The async policy forces a separate thread. Under the default policy the task could run inside
  // get() on the calling thread, which in the hook below is the one running the end of day, and
  // would not show what another thread sees.
  return std::async(std::launch::async, [] {
           const bool taken = brenlo::consolidation::ConsolLockTake(0);
           if (taken) brenlo::consolidation::ConsolLockRelease();
           return taken;
         }).get();
}
}  // namespace

TEST_F(SessionTest, EndOfDayWaitsForTheConsolidationAndHoldsItsLock) {
  ASSERT_EQ(0, StartOfDay());
  static bool heldDuringTheDay = false;
  // The flag is static so that the hook, a lambda without captures, can reach it. It is set again
  // here because the static's initialiser runs only once per process.
  heldDuringTheDay = false;
  PaymentHooksGet().day.stockResetDay = [] { heldDuringTheDay = !ConsolLockFree(); };
  // The consolidation folding a file when the end of day starts, done once the end of day waits for it.
  std::promise<void> folding;
  std::thread consolidation([&folding] {
    ASSERT_TRUE(brenlo::consolidation::ConsolLockTake(0));
    // The promise is kept only after the lock is taken, and the test waits for it, so EndOfDay is
    // sure to find the lock held.
    folding.set_value();
    auto waiting = [] {
      // The test's own thread writes to the screen while this one looks, so the list is read under
      // the screen's lock.
      std::lock_guard<std::mutex> hold(Fake().lock);
      return std::any_of(Fake().writes.begin(), Fake().writes.end(), [](const std::string& w) {
        return w.find("Waiting for incoming data to be processed") != std::string::npos;
      });
    };
    // The lock is held until the waiting message appears, or for 600 × 50 ms = 30 seconds at most.
    // The limit keeps a missing message from blocking both threads for good; it then shows up as a
    // failed check below.
    for (int i = 0; i < 600 && !waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    brenlo::consolidation::ConsolLockRelease();
  });
  folding.get_future().wait();
  // Earlier screen writes are dropped, so the waiting message found later must come from this end
  // of day.
  Fake().TakeWrites();
  ASSERT_EQ(0, EndOfDay());
  consolidation.join();
  const std::vector<std::string> writes = Fake().TakeWrites();
  EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const std::string& w) {
    return w.find("Waiting for incoming data to be processed") != std::string::npos;
  }));
  EXPECT_TRUE(heldDuringTheDay);
  EXPECT_TRUE(ConsolLockFree());   // given back at the end
  EXPECT_FALSE(IsDayStarted());
}

TEST_F(SessionTest, SalesReportsListTheDaysRowsWithinTheProductRange) {
  Product(2010, "Fish", {1250});
  Product(2020, "Chips", {300});
  Product(3010, "Beer", {400});
  CProdSales products;
  ASSERT_EQ(0, products.TotAdd(0, 1, 0, 2010, 0, 2500, 2));
  ASSERT_EQ(0, products.TotAdd(0, 1, 0, 2020, 0, 300, 1));
  ASSERT_EQ(0, products.TotAdd(0, 1, 0, 3010, 0, 800, 2));
  ASSERT_EQ(0, products.TotAdd(0, 2, 0, 2010, 0, 9900, 9));   // another totals type
  // The first line limits the report to products 2000 to 2999. That leaves out Beer at 3010, and
  // the total is 2 + 1 = 3 items for 2500 + 300 = 2800.
  ASSERT_TRUE(root_->Write("DATA/WSREPEOD.CFG", "2000 2999\r\n0 0 0\r\n"));
  ProductSalesReport(1);
  std::vector<std::string> lines;
  ASSERT_TRUE(brenlo::text::ReadLines(root_->Path("Temp/PS0.YRP"), lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("PRODUCT SALES", lines[0]);
  const auto rule = std::find(lines.begin(), lines.end(), kReportRule);
  // Guards the five-line slice below. It also fails when no rule line was found, as the distance
  // to the end is then 0.
  ASSERT_LE(5, lines.end() - rule);
  const std::vector<std::string> body(rule, rule + 5);
  const std::vector<std::string> want = {kReportRule,
                                         "Fish                       2     25.00",
                                         "Chips                      1      3.00",
                                         ReportCountedLine(" >>TOTAL", 3, 2800), kReportRule};
  EXPECT_EQ(want, body);
  ProductSalesReport(1, false);   // the range file not asked for: every product
  ASSERT_TRUE(brenlo::text::ReadLines(root_->Path("Temp/PS0.YRP"), lines));
  // Without the range Beer joins in: 3 + 2 = 5 items and 2800 + 800 = 3600. The 9900 stays out
  // both times, being of totals type 2.
  EXPECT_NE(std::find(lines.begin(), lines.end(), ReportCountedLine(" >>TOTAL", 5, 3600)), lines.end());
  CDeptSales().TotAdd(0, 1, 0, 4, 500, 1);   // a department that is not set up
  DeptSalesReport(1);
  ASSERT_TRUE(brenlo::text::ReadLines(root_->Path("Temp/DS0.YRP"), lines));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Dept 4 ???                 1      5.00"), lines.end());
  GroupSalesReport(1);
  ASSERT_TRUE(brenlo::text::ReadLines(root_->Path("Temp/GS0.YRP"), lines));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  NONE"), lines.end());
}

TEST_F(SessionTest, ReportMenuReachesItsLastEntriesOnItsSecondPage) {
  SysSetting("Period2Enable", 1);
  CfgSysCacheLoad();
  // Both choices are queued before the menu opens: cell 6 turns the page, and cell 2 then picks
  // from the second one.
  Fake().Touch("PICKER.SEL", 6);   // More...
  Fake().Touch("PICKER.SEL", 2);   // Period 2 End
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(0, ReportTypeMenu());
  std::vector<std::string> page;
  for (int cell = 0; cell < 4; ++cell) page.push_back(Fake().Text("PICKER.SEL", cell));
  EXPECT_EQ((std::vector<std::string>{"Room Balances", "Server Attendance", "Period 2 End", "More..."}), page);
  // The refusal shows that the entry picked really ran Period2End, since no day was started here.
  EXPECT_EQ("Start of Day with Period 2 enabled has not been done(1)", Fake().Text("MSGBOX.MSG", 0));
}

TEST_F(SessionTest, EndOfDayPrintsTheReportsItsFlagsChoose) {
  SysSetting("RepFlags", 0x01 | 0x04 | 0x40);   // EOD log, departments, covers
  CfgSysCacheLoad();
  ASSERT_EQ(0, StartOfDay());
  CDeptSales().TotAdd(0, 1, 0, 4, 500, 1);
  ASSERT_EQ(0, EndOfDay());
  std::vector<std::string> lines;
  for (const char* kind : {"EL0", "CA0"}) {
    ASSERT_TRUE(brenlo::text::ReadLines(root_->Path(std::string("Temp/") + kind + ".YRP"), lines)) << kind;
    EXPECT_EQ("  NONE", lines.back()) << kind;
  }
  ASSERT_TRUE(brenlo::text::ReadLines(root_->Path("Temp/DS0.YRP"), lines));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Dept 4 ???                 1      5.00"), lines.end());
  // A report whose flag is not set must leave no file at all, whereas a chosen one without data
  // still prints NONE.
  for (const char* kind : {"GS0", "PS0", "SC0", "PU0"})
    EXPECT_FALSE(std::filesystem::exists(root_->Path(std::string("Temp/") + kind + ".YRP"))) << kind;
}

// The end and the start of day cut short at each of their steps, as a kill there leaves them, then run
// again: the net sales and the week counted once, the day ended and started exactly once.
TEST_F(SessionTest, AnEndOfDayCutAtAnyStepAndRunAgainCountsTheDayAndTheWeekOnce) {
  SysSetting("EowDay", 5);
  CfgSysCacheLoad();
  std::string where;
  int ends = 0;
  const int weeks = GetWeekCount();
  // Pass n cuts the end of day at its nth step. RunCutAt gives the name of that step, or an empty
  // string once the run got through with no step left to cut, and that uncut pass is the last.
  do {
    ++ends;
    Clock() += 60;
    ASSERT_EQ(0, StartOfDay());
    CTillData().TotSet(1, 0, 0, "payms", 0, int32_t{1250}, 1.0);
    CTillData().TotSet(1, 0, 0, "TranTotalCnt", 0, int32_t{0}, 1.0);
    where = RunCutAt(ends, [] { EndOfDay(); });
    SCOPED_TRACE("cut at " + where);
    Restart();
    if (!where.empty()) {
      EXPECT_EQ(0, EndOfDay());
    }
    EXPECT_FALSE(IsDayStarted());
    netsales_def day;
    ASSERT_EQ(1, CNetSalesTotals().Get("20240105", day));
    // The passes share one date, so the row keeps growing: after the third it must show 3 ends and
    // 3 × 1250 = 3750. A step done twice in a rerun, or lost in a cut, would break this at once.
    EXPECT_EQ(ends, day.EODcnt);
    EXPECT_EQ(1250 * ends, day.SalesValue);
    EXPECT_EQ(ends, day.SalesCnt);
    EXPECT_EQ(weeks + ends, GetWeekCount());
    Fake().Touch("MSGBOX.BUTS", 0);
    EXPECT_EQ(1, EndOfDay());   // nothing left to finish
    EXPECT_EQ("Trading Day has not been started", Fake().Text("MSGBOX.MSG", 0));
  } while (!where.empty());
  // Without a lower limit, an end of day that met no cut points would leave the loop after one
  // pass and seem to succeed.
  EXPECT_GE(ends, 5);   // the net sales inside and after their commit, the day's end, the week, the last step
}

TEST_F(SessionTest, AStartOfDayCutAtAnyStepAndRunAgainStartsTheDayOnceWithItsTotalsCleared) {
  std::string where;
  int starts = 0;
  do {
    ++starts;
    // From the second pass on, the previous pass has left its day open, and a start would be
    // refused.
    if (IsDayStarted()) {
      ASSERT_EQ(0, EndOfDay());
    }
    CTillData().TotSet(1, 2, 0, "payms", 0, int32_t{900}, 1.0);   // the day before's
    const int session = DayRow().SessionID;
    Clock() += 60;
    where = RunCutAt(starts, [] { StartOfDay(); });
    SCOPED_TRACE("cut at " + where);
    Restart();
    if (!where.empty()) {
      EXPECT_EQ(0, StartOfDay());
    }
    EXPECT_TRUE(IsDayStarted());
    // The cut run and its rerun together may raise the number only once. A cut after the raise
    // would otherwise give two sessions for one day.
    EXPECT_EQ(session + 1, DayRow().SessionID);
    EXPECT_EQ(0, Total(1, 2, 0, "payms", 0));
    EXPECT_EQ(20240105, CTillVars().Value("SODDate", 0));
    Fake().Touch("MSGBOX.BUTS", 0);
    EXPECT_EQ(1, StartOfDay());
    EXPECT_EQ("Start of Day already performed", Fake().Text("MSGBOX.MSG", 0));
  } while (!where.empty());
  EXPECT_GE(starts, 4);
}

TEST_F(SessionTest, AStartOfDayFinishesAnEndOfDayCutShortAfterItEndedTheDay) {
  SysSetting("EowDay", 5);
  CfgSysCacheLoad();
  ASSERT_EQ(0, StartOfDay());
  CTillData().TotSet(1, 0, 0, "payms", 0, int32_t{700}, 1.0);
  const int weeks = GetWeekCount();
  // Cuts at a step chosen by name: the day is already closed, but the week and the batch files are
  // still to be done. The next StartOfDay has to do those first and then open its own day.
  ASSERT_TRUE(brenlo::base::testing::RunCutAtStep("eod:day-ended", [] { EndOfDay(); }));
  Restart();
  EXPECT_FALSE(IsDayStarted());
  Clock() += 60;
  ASSERT_EQ(0, StartOfDay());
  EXPECT_TRUE(IsDayStarted());
  EXPECT_EQ(weeks + 1, GetWeekCount());
  EXPECT_EQ("EOW1.BAT not found\r\nEOW2.BAT not found\r\nEOD1.BAT not found\r\n", root_->Read("DATA/LOG/EOD.LOG"));
  netsales_def day;
  ASSERT_EQ(1, CNetSalesTotals().Get("20240105", day));
  // The net sales were written before the cut, so finishing the rest must not add them again: one
  // end and 700, not two and 1400.
  EXPECT_EQ(1, day.EODcnt);
  EXPECT_EQ(700, day.SalesValue);
}

// An end of day whose writes fail (here: the day's date is unreadable, so its net sales cannot be
// added) says so and leaves the day open; once the fault is mended the same end of day ends it,
// counting the day once.
TEST_F(SessionTest, AnEndOfDayWhoseWritesFailSaysSoAndLeavesTheDayOpen) {
  Clock() += 60;
  ASSERT_EQ(0, StartOfDay());
  CTillData().TotSet(1, 0, 0, "payms", 0, int32_t{1250}, 1.0);
  // Spoils both forms of the date, the number and the text. The 2 returned below tells a failed
  // write from the 1 of a refusal.
  CTillVars().Set("SODDate", 0, int32_t{0}, "2024XX05");
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(2, EndOfDay());
  EXPECT_EQ("End of Day failed: the day's net sales could not be written", Fake().Text("MSGBOX.MSG", 0));
  EXPECT_TRUE(IsDayStarted());
  EXPECT_EQ(1, LogCount("End of Day failed: the day's net sales could not be written"));
  netsales_def day;
  // No row for the day may remain after the failure, or the repeated end of day would count on top
  // of it and give more than one end and 1250.
  EXPECT_EQ(0, CNetSalesTotals().Get("20240105", day));

  CTillVars().Set("SODDate", 0, int32_t{20240105}, "20240105");
  EXPECT_EQ(0, EndOfDay());
  EXPECT_FALSE(IsDayStarted());
  ASSERT_EQ(1, CNetSalesTotals().Get("20240105", day));
  EXPECT_EQ(1, day.EODcnt);
  EXPECT_EQ(1250, day.SalesValue);
}

}  // namespace
