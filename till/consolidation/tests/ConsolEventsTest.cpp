// Session event files: their names and results, each keyword applied on a till and on the master, a
// till outside the network, reason texts, and the day totals cleared once per started day.
#include <atomic>
#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/file/FileMeta.h"
#include "till/base/Config.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/DayTotals.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/consolidation/tests/ConsolTestSupport.h"
#include "till/transaction/GlobalStatus.h"

using namespace saletest;
using brenlo::consolidation::CConsol;
using brenlo::consolidation::ConsolSettings;

namespace {

// Exercises the session event queue from both ends. The tests post keyword lines through
// TillPostEvent or its wrappers, look at the files left in the queue folder, let ConsolDo1 apply
// them and read the totals back. The clock is pinned to one second, so file names have to differ
// by something other than the time. The keyword tests set g_IsMaster themselves, because the same
// line reaches different totals on a till and on the master.
long long FixedSecond() { return 1766000000LL; }

// Tills 1 to 8 form the network here: 3 is this till, 4 and 5 are others in it, and 9 falls
// outside.
class ConsolEvents : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    TillLow = 1;
    TillHigh = 8;
    brenlo::opdb::SessionEventClockSet(&FixedSecond);
    brenlo::consolidation::ConsolRingReset();   // the numbers an earlier test folded are this test's numbers again
    consol_ = std::make_unique<CConsol>(ConsolSettings{});
  }
  // The clock, the taker flag and TillHigh are global to the process, so a value left behind would
  // reach the next test.
  void TearDown() override {
    brenlo::opdb::SessionEventClockSet(nullptr);
    brenlo::opdb::SessionEventTakerSet(false);
    TillHigh = 0;
    consol_.reset();
    SaleTest::TearDown();
  }
  // Gives bare names without the folder, in the order of the listing. Tests that use names[0]
  // therefore first assert that there is exactly one.
  std::vector<std::string> Queue(const char* pattern) const {
    std::vector<std::string> names;
    brenlo::file::FileList(ConsolQueueFolder(), pattern, [&](const std::string& n, uint32_t) { names.push_back(n); });
    return names;
  }
  // Till 0 with drawer 0 reads the total over all tills. Type 0 holds the session's figures and
  // type 1 the day's.
  static totrec_def Tot(int type, int till, int drawer, const char* field, int index = 0) {
    CTillData data;
    totrec_def rec;
    data.TotGet(type, till, drawer, field, index, rec);
    return rec;
  }
  // CSrvrSales::TotGet takes the till before the type, the reverse of CTillData. This helper keeps
  // the order of Tot, so a swap here would read another row without a compile error.
  static totrec_def Srv(int type, int till, int server, const char* field, int index = 0) {
    CSrvrSales srv;
    totrec_def rec;
    srv.TotGet(till, type, server, field, index, rec);
    return rec;
  }
  std::unique_ptr<CConsol> consol_;
};

// Till 0 in a post means this till, which is why the names start with T003. The result is 22 with
// a wait of 2000 as well as with none, since nothing takes the file.
TEST_F(ConsolEvents, TwoFilesInOneSecondHaveDifferentNamesAndWaitWithoutATaker) {
  std::string a, b;
  EXPECT_EQ(22, brenlo::opdb::TillPostEvent(0, {"NOSALE 7 1"}, 2000, &a));
  EXPECT_EQ(22, brenlo::opdb::TillPostEvent(0, {"NOSALE 7 1"}, 0, &b));
  EXPECT_NE(a, b);
  EXPECT_EQ(2u, Queue("T003X*.TEV").size());
  EXPECT_TRUE(Queue("*.TEX").empty());
}

TEST_F(ConsolEvents, TwoProcessesPostingInTheSameSecondKeepEveryFile) {
  // Both start together and post in the fixed second; a name once applied is never given again.
  constexpr int kEach = 15;
  // The pipe is a starting gate. Nothing is ever written to it: both children block in read until
  // the parent closes its ends.
  int go[2];
  ASSERT_EQ(0, ::pipe(go));
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      char byte = 0;
      ::close(go[1]);
      // End of file, a result of 0, comes only when every write end is closed. A child that kept
      // its own copy of go[1] open would wait for itself forever.
      if (::read(go[0], &byte, 1) != 0) ::_exit(3);
      for (int i = 0; i < kEach; ++i)
        if (brenlo::opdb::TillPostEvent(0, {brenlo::text::Format("NOSALE %d 1", 10 + c)}, 0) != 22) ::_exit(4);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  // Exit code 3 means the gate failed and 4 that a post did not give 22. The children leave with
  // _exit so that they don't run the parent's exit handlers or flush its buffers a second time.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(static_cast<size_t>(2 * kEach), Queue("*.TEV").size());
  EXPECT_TRUE(Queue("*.TEX").empty());
  const std::vector<std::string> first = Queue("*.TEV");
  EXPECT_EQ(2 * kEach, consol_->ConsolDo1());
  // Each child posted under its own server number, 10 or 11, so 15 for each shows that neither
  // process overwrote a file of the other.
  for (int s : {10, 11}) EXPECT_EQ(kEach, Srv(0, 3, s, "nosls").count);
  std::string again;
  // The pass has emptied the queue, yet a post in the same fixed second must still sort after all
  // 30 earlier names. Looking only at the files present would hand out an applied name again.
  brenlo::opdb::TillPostEvent(0, {"NOSALE 12 1"}, 0, &again);
  again = again.substr(again.find_last_of('/') + 1);
  for (const std::string& name : first) EXPECT_LT(name, again);
}

TEST_F(ConsolEvents, AWriterWaitsUntilTheThreadTookItsFile) {
  brenlo::opdb::SessionEventTakerSet(true);
  std::atomic<bool> stop{false};
  // Plays the consolidation thread by removing event files every 20 ms, well inside the writer's
  // wait of 3000.
  std::thread taker([&] {
    while (!stop.load()) {
      for (const std::string& n : Queue("*.TEV")) brenlo::file::FileRemove(ConsolQueueFolder() + "/" + n);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // This has to stay an EXPECT: an ASSERT would return before the join, and destroying a thread
  // that is still joinable ends the whole process.
  EXPECT_EQ(0, TillPostBank(0, 7, 500, 1, 3000));
  stop = true;
  taker.join();
}

TEST_F(ConsolEvents, AFileThatCannotBeCreatedGives5) {
  // A plain file at the folder's path makes every create below it fail, whatever rights the test
  // runs with.
  root_->Write("DATA/QLocal", "a file where the queue folder belongs");
  EXPECT_EQ(5, TillPostNoSale(0, 7, 1, 0));
}

TEST_F(ConsolEvents, ReasonTextsLoseTheirLineBreaks) {
  std::string path;
  EXPECT_EQ(22, TillPostReason(0, "broken\r\nglass\tjar", 0));
  const std::vector<std::string> names = Queue("*.TEV");
  ASSERT_EQ(1u, names.size());
  // Carriage return, line feed and tab each become one space, hence the two spaces after "broken".
  // An unreplaced break would split the reason into a second line, to be read as a keyword.
  EXPECT_EQ("REASON 1 broken  glass jar\r\n", root_->Read("DATA/QLocal/" + names[0]));
}

TEST_F(ConsolEvents, TheMastersTillStatusTableFollowsSessionsAndSales) {
  // The table is set up for eight tills. The cached count is put back at the end, as later tests
  // share it.
  const int tills = CachedCfgSys.Tills;
  CachedCfgSys.Tills = 8;
  CGlobalStatus::Reset();
  ASSERT_EQ(1, CGlobalStatus::Init());
  g_IsMaster = 1;
  brenlo::opdb::TillPostEvent(5, {"OPEN 17/12/26 09:00:00", "SESSIONID 12", "FLOAT1 1000", "FLOAT2 250", "NOSALE 7 1"},
                              0, nullptr);
  EXPECT_EQ(1, consol_->ConsolDo1());
  // Positions of the counters in a till's status entry. Where a counter has an amount, it lies 4
  // further on: 80 holds the number of refunds and 84 their value.
  constexpr int kFloat1 = 40, kFloat2 = 44, kNoSales = 128, kVoidTrns = 56, kVoidItems = 64, kRefunds = 80,
                kPayments = 96, kTransactions = 104;
  EXPECT_EQ(2, CGlobalStatus::GetTillState(5));
  EXPECT_EQ(1000, CGlobalStatus::Counter(5, kFloat1));
  EXPECT_EQ(250, CGlobalStatus::Counter(5, kFloat2));
  EXPECT_EQ(1, CGlobalStatus::Counter(5, kNoSales));

  // A sale of this till (3) with a refund and a voided line, and a void sale.
  consoltest::StartDay();
  auto sale = SaleTest::Begun();
  // The lines come to 1000 - 200 + 300. Voiding index 2, the 300 line, leaves 800, which the
  // payment below settles exactly.
  for (auto [amount, flags] : {std::pair<int32_t, uint16_t>{1000, 0}, {-200, itemflags::kRefund}, {300, 0}}) {
    item5_def it;
    it.PluID = 2002;
    it.Amount = it.Price = amount;
    it.Quantity = it.QuantityOriginal = 1;
    it.LineFlags = flags;
    ASSERT_TRUE(sale->AddItem(it));
  }
  ASSERT_TRUE(sale->VoidItem(2)) << sale->LastError;
  ASSERT_TRUE(sale->AddPayment(1, 800, 0, 0)) << sale->LastError;
  consoltest::QueueVoidedSale(450);
  // Two files, the sale and the voided sale. The voided one raises only kVoidTrns, so the
  // transactions stay at 1 with 800.
  EXPECT_EQ(2, consol_->ConsolDo1());
  EXPECT_EQ(1, CGlobalStatus::Counter(3, kTransactions));
  EXPECT_EQ(800, CGlobalStatus::Counter(3, kTransactions + 4));
  EXPECT_EQ(1, CGlobalStatus::Counter(3, kRefunds));
  EXPECT_EQ(-200, CGlobalStatus::Counter(3, kRefunds + 4));
  EXPECT_EQ(1, CGlobalStatus::Counter(3, kVoidItems));
  EXPECT_EQ(1, CGlobalStatus::Counter(3, kPayments));
  EXPECT_EQ(1, CGlobalStatus::Counter(3, kVoidTrns));

  // The session's close, and a new session that starts its counters again.
  brenlo::opdb::TillPostEvent(5, {"CLOSE 17/12/26 17:00:00"}, 0, nullptr);
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_EQ(4, CGlobalStatus::GetTillState(5));
  // This OPEN carries no FLOAT1, so the 0 read below shows that opening resets the counters and
  // doesn't keep the 1000 of the last session.
  brenlo::opdb::TillPostEvent(5, {"OPEN 18/12/26 09:00:00"}, 0, nullptr);
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_EQ(2, CGlobalStatus::GetTillState(5));
  EXPECT_EQ(0, CGlobalStatus::Counter(5, kFloat1));
  EXPECT_EQ(0, CGlobalStatus::Counter(5, kNoSales));
  CGlobalStatus::Reset();
  CachedCfgSys.Tills = tills;
}

TEST_F(ConsolEvents, KeywordsOnATillAndOnTheMaster) {
  // Holds broken lines on purpose: FLOAT2 without an amount, NOSALE with one number and an unknown
  // keyword. None of them may stop the other lines from being applied.
  const std::vector<std::string> lines = {
      "OPEN 17/12/26 09:00:00", "FLOAT1 1000", "FLOAT2", "NOSALE 7 1", "NOSALE 7", "BANK 7 500 1",
      "DECL 1 2000 1",          "VARIANCE 2 -50 1", "AGEVERIFY 7 1 18", "SESSIONID 12", "UNKNOWN 1 2"};
  struct Case {
    int master;
    int till;        // the till whose event it is
    int session;     // its type 0 declaration (only another till's file adds it)
    int allTills;    // the all-tills day totals (master only)
    int sessionId;   // SessionID of the till's state row afterwards
  } cases[] = {{0, 3, 0, 0, 0}, {1, 5, 2000, 2000, 12}, {1, 3, 0, 2000, 0}};
  // The same lines are folded three times, so the tables are emptied before each case; otherwise
  // the second would read doubled amounts. A trace of 15 means master 1, till 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.master * 10 + c.till);
    TillDBExec("DELETE FROM TillTotals");
    TillDBExec("DELETE FROM SrvrSales");
    TillDBExec("DELETE FROM TillStates");
    g_IsMaster = c.master;
    std::string path;
    brenlo::opdb::TillPostEvent(c.till, lines, 0, &path);
    EXPECT_EQ(1, consol_->ConsolDo1());
    EXPECT_TRUE(Queue("*.TEV").empty());
    EXPECT_EQ(1000, Tot(0, c.till, 1, "flot").amount);
    EXPECT_EQ(1000, Tot(1, c.till, 1, "flot").amount);
    EXPECT_EQ(0, Tot(0, c.till, 2, "flot").amount);
    EXPECT_EQ(1, Tot(0, c.till, 1, "nosls").count);   // the line with one number is skipped
    EXPECT_EQ(1, Tot(1, c.till, 1, "nosls").count);
    // One BANK line has two effects: 500 is added to the banked total and the same 500 is taken
    // from the day's cash.
    EXPECT_EQ(500, Tot(0, c.till, 1, "banked").amount);
    EXPECT_EQ(-500, Tot(1, c.till, 1, "cash").amount);
    // DECL 1 2000 1 is method 1, amount 2000, drawer 1. The session total is read at the method's
    // index, the day total at index 0.
    EXPECT_EQ(c.session, Tot(0, c.till, 1, "CashDeclaration", 1).amount);
    EXPECT_EQ(2000, Tot(1, c.till, 1, "CashDeclaration", 0).amount);
    // VARIANCE counts from 1 while the field's index counts from 0, so "VARIANCE 2" is found at
    // index 1.
    EXPECT_EQ(-50, Tot(1, c.till, 1, "VarianceTot", 1).amount);
    EXPECT_EQ(1, Srv(0, c.till, 7, "nosls").count);
    EXPECT_EQ(1, Srv(0, c.till, 7, "AgeVerify", 1).count);
    // Day totals by server are kept on the master only, so the master flag itself is the expected
    // count.
    EXPECT_EQ(c.master, Srv(1, c.till, 7, "nosls").count);
    EXPECT_EQ(c.allTills, Tot(1, 0, 0, "CashDeclaration", 0).amount);
    EXPECT_EQ(c.master ? 1000 : 0, Tot(2, 0, 0, "flot").amount);
    CTillData data;
    tillstate_def state;
    ASSERT_EQ(0, data.GetTillState(c.till, state));
    EXPECT_EQ(1, state.State);
    EXPECT_STREQ("17/12/26 09:00:00", state.DTOpen);
    EXPECT_EQ(c.sessionId, state.SessionID);
  }
}

TEST_F(ConsolEvents, ReasonsGoToTheirFiles) {
  struct Case {
    int master, flag;
    bool log, con, csv;
  } cases[] = {{0, 0, true, false, false}, {1, 0, false, true, true}, {1, 1, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.master * 10 + c.flag);
    // The check is whether a file exists, so one left by the case before would pass for a result
    // of this case.
    for (const char* f : {"DATA/REASONS.LOG", "DATA/REASONS.CON", "DATA/REASONS.CSV"})
      brenlo::file::FileRemove(root_->Path(f));
    g_IsMaster = c.master;
    brenlo::opdb::TillPostEvent(4, {brenlo::text::Format("REASON %d broken glass", c.flag),
                                    brenlo::text::Format("REASON2 %d 1;2;broken", c.flag)},
                                0);
    consol_->ConsolDo1();
    EXPECT_EQ(c.log, brenlo::paths::FileExists(root_->Path("DATA/REASONS.LOG")));
    EXPECT_EQ(c.con, brenlo::paths::FileExists(root_->Path("DATA/REASONS.CON")));
    EXPECT_EQ(c.csv, brenlo::paths::FileExists(root_->Path("DATA/REASONS.CSV")));
    // The exact text shows that neither the flag nor the REASON2 line gets into the log.
    if (c.log) { EXPECT_EQ("broken glass\r\n", root_->Read("DATA/REASONS.LOG")); }
  }
}

TEST_F(ConsolEvents, AFileOfATillOutsideTheNetworkIsNotAppliedAndRemoved) {
  brenlo::opdb::TillPostEvent(9, {"NOSALE 7 1"}, 0);
  // The file counts as handled although nothing was added. Its removal keeps it from coming up
  // again at every pass.
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_TRUE(Queue("*.TEV").empty());
  EXPECT_EQ(0, Tot(0, 9, 1, "nosls").count);
  EXPECT_EQ(1, LogCount("TillDo: till 9"));
}

TEST_F(ConsolEvents, SessionOpenAndCloseWriteTheirLines) {
  CTillData data;
  // Opening and closing take their amounts from this till's session totals, so these must be in
  // place before the posts.
  data.TillTotAdd(0, 3, 1, "flot", 0, 2500, 0.0);
  data.TillTotAdd(0, 3, 1, "CashDeclaration", 2, 1200, 0.0);
  data.TillTotAdd(0, 3, 1, "VarianceTot", 1, -30, 0.0);
  std::string open, close;
  EXPECT_EQ(22, TillPostSessOpen(0, 1, 44, 0));
  std::vector<std::string> names = Queue("*.TEV");
  ASSERT_EQ(1u, names.size());
  const std::string text = root_->Read("DATA/QLocal/" + names[0]);
  // SESSIONID follows FLOAT1 directly: a drawer without a float gets no line.
  EXPECT_NE(std::string::npos, text.find("\r\nNEWDAY\r\nFLOAT1 2500\r\nSESSIONID 44\r\n"));
  EXPECT_EQ(0u, text.find("OPEN "));
  // Removed so that the closing file is the only one in the queue and names[0] is sure to be it.
  brenlo::file::FileRemove(ConsolQueueFolder() + "/" + names[0]);
  EXPECT_EQ(22, TillPostSessClose(0, 0));
  names = Queue("*.TEV");
  ASSERT_EQ(1u, names.size());
  const std::string closing = root_->Read("DATA/QLocal/" + names[0]);
  // Variance index 1 is written as 2, while the declaration keeps its index 2.
  EXPECT_NE(std::string::npos, closing.find("\r\nDECL 2 1200 1\r\nVARIANCE 2 -30 1\r\n"));
}

// DayTotalsNewDay gives 1 when it cleared and 0 when the started day had already been cleared.
// Without that memory, each further till opening would wipe what had been folded since the first
// one.
TEST_F(ConsolEvents, DayTotalsAreClearedOncePerStartedDay) {
  consoltest::StartDay();
  CTillData data;
  data.TillTotAdd(1, 4, 0, "sales", 0, 900, 1.0);
  EXPECT_EQ(1, DayTotalsNewDay());
  EXPECT_EQ(0, Tot(1, 4, 0, "sales").amount);
  data.TillTotAdd(1, 4, 0, "sales", 0, 300, 1.0);   // folded after the first slave opened
  EXPECT_EQ(0, DayTotalsNewDay());                   // a second slave's NEWDAY keeps it
  EXPECT_EQ(300, Tot(1, 4, 0, "sales").amount);
  consoltest::StartDay("2026-12-18 06:00:00");
  EXPECT_EQ(1, DayTotalsNewDay());
  EXPECT_EQ(0, Tot(1, 4, 0, "sales").amount);
}

}  // namespace
