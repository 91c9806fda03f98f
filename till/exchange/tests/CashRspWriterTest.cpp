// The export writer: which events give files, for which targets, under which names; the end-of-day
// count; and a sale carried through the spooler into its file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/FileMeta.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/tests/ExportTestSupport.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/spooler/Spooler.h"
#include "till/transaction/TransactionHooks.h"

using exporttest::ExportTest;

namespace {

// Posts sales, no-sales, attendance, deposits and end-of-day calls to the export writer and checks
// the spool jobs they leave. The base fixture supplies the database, a settable clock and the
// temporary root; this class loads the printer queues and plugs in a predictable transaction
// number source. Most tests stop at the queue: they read the jobs back and never run the spooler,
// so jobs pile up within a test and counts are running totals. Only the last test drains the queue
// and looks at the written file.
class CashRspWriter : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    ASSERT_EQ(0, brenlo::spooler::PrinterListLoad(1));
    // The top byte holds 1 and the low 24 bits the counter, which is raised before use: from 40
    // the first number is 0x01000029. File names show it in hex (01000029), records as three plus
    // six decimal digits (001000041).
    brenlo::transaction::TranHooks().trnnoGet = [] { return (1u << 24) | ++Taken(); };
    Taken() = 40;
  }
  void TearDown() override {
    // The hook table outlives the fixture, so the number source is taken out again before the base
    // class tears down.
    brenlo::transaction::TranHooks().trnnoGet = nullptr;
    ExportTest::TearDown();
  }
  // Static because the hook is a lambda without captures and has no fixture object to reach; SetUp
  // must therefore reset it for each test.
  static uint32_t& Taken() {
    static uint32_t n = 0;
    return n;
  }
  // The jobs waiting for a target, as (file name of the header, lines after it).
  struct Job {
    std::string file;
    std::vector<std::string> lines;
  };
  // Splits each job into the file name from its header line and the content lines after it. An
  // empty job file still counts as a job, with an empty name and no lines.
  std::vector<Job> Jobs(const char* target) {
    std::vector<std::string> names;
    brenlo::file::FileList(brenlo::paths::Map(std::string("SPOOL\\001\\") + target), "*.SP?",
                           [&](const std::string& n, uint32_t) { names.push_back(n); });
    // Sorting by spool file name, not by target name, gives the order in which the tests expect
    // their posts: E3240105 comes before E2240106 in the end-of-day test.
    std::sort(names.begin(), names.end());
    std::vector<Job> jobs;
    for (const std::string& n : names) {
      std::vector<std::string> lines = exporttest::Lines(root_->Read(std::string("SPOOL/001/") + target + "/" + n));
      Job j;
      if (!lines.empty()) {
        const std::string head = lines.front();
        // With no backslash in the header rfind gives npos, and npos + 1 wraps to 0, so the whole
        // line is taken as the name.
        j.file = head.substr(head.rfind('\\') + 1);
        lines.erase(lines.begin());
      }
      j.lines = lines;
      jobs.push_back(j);
    }
    return jobs;
  }
  static std::vector<std::string> Names(const std::vector<Job>& jobs) {
    std::vector<std::string> out;
    for (const Job& j : jobs) out.push_back(j.file);
    return out;
  }
};

TEST_F(CashRspWriter, ASaleGoesToEachConfiguredTargetUnderItsName) {
  CTransaction t;
  Sale(t);
  struct Case {
    const char* first;
    const char* second;
    // Totals so far, not files per case: the third case adds one job to each queue (2 and 1), the
    // fourth only one to the second (2 and 2).
    size_t files1, files2;
  } cases[] = {{"", "", 0, 0}, {"S\\out", "", 1, 0}, {"S\\out", "S\\alt", 2, 1}, {"", "S\\alt", 2, 2}};
  for (const Case& c : cases) {
    Sql(brenlo::text::Format("UPDATE CfgSys SET CashRsp='%s', CashRspAltPath='%s'", c.first, c.second));
    // The result is 1 even when both targets are empty and nothing is queued.
    EXPECT_EQ(1, CashRspPostTransaction(t));
    EXPECT_EQ(c.files1, Jobs("CASHRSP").size()) << c.first << "|" << c.second;
    EXPECT_EQ(c.files2, Jobs("CASHRS2").size()) << c.first << "|" << c.second;
  }
  const std::vector<Job> jobs = Jobs("CASHRS2");
  ASSERT_FALSE(jobs.empty());
  EXPECT_EQ("01000005.001", jobs[0].file);
  // The two first jobs stem from different posts of the same sale: the second case queued the one,
  // the third case the other.
  EXPECT_EQ(Jobs("CASHRSP")[0].lines, jobs[0].lines) << "both targets get the same content";
  // The callback overwrites n, so the last name listed wins. Either queued job will do, as both
  // carry the same header.
  const std::string head = exporttest::Lines(root_->Read("SPOOL/001/CASHRS2/" + [&] {
    std::string n;
    brenlo::file::FileList(brenlo::paths::Map("SPOOL\\001\\CASHRS2"), "*.SP?", [&](const std::string& f, uint32_t) { n = f; });
    return n;
  }()))[0];
  // The header holds the setting's name as a placeholder, not its value S\alt.
  EXPECT_EQ("FILE001,=${CashRspAltPath}\\01000005.001", head);
}

TEST_F(CashRspWriter, ExcludedSalesGiveNoFile) {
  // The version pairs sit on either side of a threshold: wastage is written from 10, paid in and
  // out from 13. An excluded sale still returns 1, so only the job count tells the cases apart.
  struct Case {
    const char* what;
    int version;
    uint16_t state;
    uint16_t mode;
    int enable;
    size_t files;
  } cases[] = {
      {"training", 40, 0, trnflags::kTraining, 1, 0},
      {"export off", 40, 0, 0, 0, 0},
      {"wastage at 9", 9, trnflags::kWastage, 0, 1, 0},
      {"wastage at 10", 10, trnflags::kWastage, 0, 1, 1},
      {"paid in at 12", 12, trnflags::kPaidInOut, 0, 1, 0},
      {"paid in at 13", 13, trnflags::kPaidInOut, 0, 1, 1},
  };
  // Earlier jobs stay queued, so each case is judged by the growth since the one before.
  size_t before = 0;
  for (const Case& c : cases) {
    CTransaction t;
    Sale(t);
    t.head.StateFlags |= c.state;
    t.head.ModeFlags |= c.mode;
    Sql(brenlo::text::Format("UPDATE CfgSys SET CashRspVers=%d, CashRspEnable=%d", c.version, c.enable));
    EXPECT_EQ(1, CashRspPostTransaction(t)) << c.what;
    const size_t now = Jobs("CASHRSP").size();
    EXPECT_EQ(c.files, now - before) << c.what;
    before = now;
  }
}

TEST_F(CashRspWriter, ExtendedFileNamesCountWithinOneSecond) {
  Sql("UPDATE CfgSys SET CashRspExtendedFilenames=1");
  const std::time_t start = exporttest::TestNow();
  // The suffix is the date and time to the second plus a three-digit counter. Each call uses up a
  // value, and the counter starts again at 000 when the second changes.
  EXPECT_EQ("_20240105143000000", CashRspFileSuffix());
  EXPECT_EQ("_20240105143000001", CashRspFileSuffix());
  exporttest::TestNow() = start + 1;
  EXPECT_EQ("_20240105143001000", CashRspFileSuffix());
  CTransaction t;
  Sale(t);
  CashRspPostTransaction(t);
  // The direct call above took 000 of this second, so the sale gets 001.
  EXPECT_EQ((std::vector<std::string>{"01000005_20240105143001001.001"}), Names(Jobs("CASHRSP")));
  Sql("UPDATE CfgSys SET CashRspExtendedFilenames=0");
  EXPECT_EQ("", CashRspFileSuffix());
}

TEST_F(CashRspWriter, NoSaleAndAgeCheckTakeANumberOnlyWhenTheirVersionWritesThem) {
  Version(6);
  // A no-sale returns its transaction number, or 0 when the version is too low to write it; an age
  // check returns just 1 or 0. The thresholds tested are 7 and 11.
  EXPECT_EQ(0u, CashRspPostNoSale(7, 2, "Change"));
  Version(10);
  EXPECT_EQ(0, CashRspPostAgeVerify(7, 1, 3));
  EXPECT_EQ(40u, Taken()) << "no number was taken";
  Version(7);
  EXPECT_EQ((1u << 24) | 41, CashRspPostNoSale(7, 2, "Change"));
  Version(11);
  EXPECT_EQ(1, CashRspPostAgeVerify(7, 0, 3));
  const std::vector<Job> jobs = Jobs("CASHRSP");
  ASSERT_EQ(2u, jobs.size());
  EXPECT_EQ("01000029.001", jobs[0].file);
  EXPECT_EQ((std::vector<std::string>{"$NOSALE,001000041,05/01/24,14:30:00,7"}), jobs[0].lines);
  EXPECT_EQ("0100002a.001", jobs[1].file);
  EXPECT_EQ((std::vector<std::string>{"$AGEVERIFY,001000042,05/01/24,14:30:00,7,0,3"}), jobs[1].lines);
}

TEST_F(CashRspWriter, EventRecordsFromVersionThirtyFour) {
  Version(34);
  CashRspPostNoSale(7, 2, "Wrong, change");
  CashRspAttendance e;
  // The attendance file is named from the id and managedCount, so a manager's change to the same
  // record gives TA9_1 beside TA9_0 instead of reusing its name.
  e.id = 9, e.server = 7, e.opType = 1, e.till = 1, e.eventTime = exporttest::TestNow();
  CashRspPostAttendance(e);
  e.managedCount = 1, e.managedBy = 3, e.managedWhen = e.eventTime + 60, e.eventTimeOriginal = e.eventTime - 60;
  CashRspAttendanceEvent(e);
  const std::vector<Job> jobs = Jobs("CASHRSP");
  ASSERT_EQ(3u, jobs.size());
  // The eight characters after the server number are read from the output itself, so the test
  // proves only that all three records carry the same date, not which one it is.
  const std::string date = jobs[0].lines[0].substr(jobs[0].lines[0].find(",7,") + 3, 8);
  // The reason number and text are absent from the version 7 record. The text is quoted, so its
  // comma does not split the field.
  EXPECT_EQ("$NOSALE,001000041,05/01/24,14:30:00,7," + date + ",2,'Wrong, change'", jobs[0].lines[0]);
  EXPECT_EQ("TA9_0.001", jobs[1].file);
  EXPECT_EQ("$ATTENDANCE,9,0,05/01/24,14:30:00,7,1,1,,,,,," + date, jobs[1].lines[0])
      << "no manager change: five empty fields";
  EXPECT_EQ("TA9_1.001", jobs[2].file);
  // The five manager fields are filled here: server 3, the change one minute after the event
  // (14:31:00) and the original time one minute before it (14:29:00).
  EXPECT_EQ("$ATTENDANCE,9,1,05/01/24,14:30:00,7,1,1,3,05/01/24,14:31:00,05/01/24,14:29:00," + date,
            jobs[2].lines[0]);
}

TEST_F(CashRspWriter, ADepositBlock) {
  Version(33);
  CashRspDeposit d;
  d.id = 15, d.server = 7, d.value = 1200, d.vatBand = 0, d.vatRate = 20, d.created = exporttest::TestNow();
  d.customerName = "Ann\r\nLee";
  d.description = "Two lines\r\nof notes";
  d.bookId = 4;
  d.bookingTime = exporttest::TestNow() + 3600;
  CashRspPostDeposit(d);
  const std::vector<Job> jobs = Jobs("CASHRSP");
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ("DP15.001", jobs[0].file);
  // The value includes its VAT: 1200 * 20 / 120 = 200, and band 0 is written as A. In the name CR
  // and LF each become a space, hence two between the words, while the description is split into
  // lines. The booking time is one hour on, followed by the book id.
  EXPECT_EQ((std::vector<std::string>{"$DEPOSIT,15,05/01/24,14:30:00,7,1200,A,200", "$CUSTNAME", "Ann  Lee", "$CUSTINFO",
                                      "Two lines", "of notes", "$BOOKING", "05/01/24 15:30 4", "$DEPOSITEND"}),
            jobs[0].lines);
}

// A paid sale's deposits: each live deposit line whose deposit is confirmed gives its file; a voided
// line, an unconfirmed deposit and a void sale give none.
TEST_F(CashRspWriter, TheConfirmedDepositsOfASale) {
  Version(8);
  brenlo::transaction::TranHooks().depositRead = [](uint32_t id, CashRspDeposit& d) {
    // Each id above 15 fails for its own reason: 16 is unconfirmed, 17 is confirmed but on a
    // voided line, and 18 cannot be read. The unreadable one does not change the result of 1.
    if (id > 17) return false;
    d = CashRspDeposit{};
    d.id = static_cast<int>(id);
    d.status = id == 16 ? 1 : 2;
    d.value = 1000;
    d.created = exporttest::TestNow();
    return true;
  };
  CTransaction t;
  Sale(t);
  for (const uint32_t id : {15u, 16u, 17u, 18u}) {
    item5_def it = Item(123, 1000);
    it.DepositID = id;
    if (id == 17) it.LineFlags |= itemflags::kVoid;
    t.AppendItem(it);
  }
  EXPECT_EQ(1, CashRspPostDeposits(t));
  t.head.StateFlags |= trnflags::kVoid;
  // The same lines again under a void sale: a second DP15.001 in the list would show that the
  // sale's state was ignored.
  EXPECT_EQ(1, CashRspPostDeposits(t));
  brenlo::transaction::TranHooks().depositRead = nullptr;
  const std::vector<Job> jobs = Jobs("CASHRSP");
  EXPECT_EQ((std::vector<std::string>{"DP15.001"}), Names(jobs));
}

TEST_F(CashRspWriter, TheEndOfDayCountOverTwoDates) {
  Sql("UPDATE CfgSys SET CashRspEOD=1, CashRspVers=7");
  CashRspEndOfDay();
  CashRspEndOfDay();
  CashRspEndOfDay();
  CTillVars vars;
  std::string text;
  int32_t value = 0;
  ASSERT_EQ(1, vars.GetText("EODNo", 0, text, value));
  // The stored text is the date and the next number to use, so three runs from 1 leave 4.
  EXPECT_EQ("20240105 4", text);
  exporttest::TestNow() += 24 * 3600;
  Sql("UPDATE CfgSys SET CashRspEnable=0");
  CashRspEndOfDay();
  ASSERT_EQ(1, vars.GetText("EODNo", 0, text, value));
  EXPECT_EQ("20240106 2", text) << "the count is kept with the export off";
  Sql("UPDATE CfgSys SET CashRspEnable=1");
  CashRspEndOfDay();
  const std::vector<Job> jobs = Jobs("CASHRSP");
  // The first run on the second date used up number 1 with the export off, so E1240106 is missing
  // and the day's first file is E2.
  EXPECT_EQ((std::vector<std::string>{"E1240105.001", "E2240105.001", "E3240105.001", "E2240106.001"}), Names(jobs));
  EXPECT_EQ((std::vector<std::string>{"EOD 20240105 143000", "$EODEND"}), jobs[0].lines);
}

// Open table bills come between the first line and "$EODEND", each as a body at its start time
// without its voided lines; a void bill is passed over.
TEST_F(CashRspWriter, TheEndOfDayFileCarriesTheOpenTables) {
  Sql("UPDATE CfgSys SET CashRspEOD=1, CashRspVers=7");
  CashRspOpenTablesSet([](void (*each)(CTransaction&, void*), void* ctx) {
    for (const bool isVoid : {false, true}) {
      CTransaction t;
      Sale(t);
      t.head.TblNo = 12;
      // The record must show 13:30:00, an hour before the test clock, which proves that the start
      // time is used.
      t.head.DateTimeStart = static_cast<uint32_t>(exporttest::TestNow() - 3600);
      item5_def voided = Item(123, 250);
      voided.LineFlags |= itemflags::kVoid;
      t.AppendItem(voided);
      if (isVoid) t.head.StateFlags |= trnflags::kVoid;
      // The bill lives only for this pass of the loop, so the receiver has to finish with it
      // before it returns.
      each(t, ctx);
    }
  });
  CashRspEndOfDay();
  CashRspOpenTablesSet(nullptr);
  const std::vector<Job> jobs = Jobs("CASHRSP");
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ((std::vector<std::string>{"EOD 20240105 143000", "$TRAN,001000005,12,1,0,2,250,05/01/24,13:30:00,7",
                                      "$PAYM,1,Cash,250,250,0,0", "$ITEM,00000123,4,1,0,250,A,,,2,0,250,250",
                                      "$EODEND"}),
            jobs[0].lines);
}

// From version 36 the day's variances follow: per method summed over the drawers, per currency.
TEST_F(CashRspWriter, TheEndOfDayVariances) {
  Sql("UPDATE CfgSys SET CashRspEOD=1, CashRspVers=36");
  CTillData totals;
  // The total's index counts from 0 while the record counts methods from 1: index 0 is method 1,
  // with -150 + 50 = -100 over two drawers, and index 2 is method 3. Their sum is the -75 of
  // $VARTOT. The currency index is written unchanged.
  ASSERT_EQ(0, totals.TotSet(1, 0, 1, "VarianceTot", 0, -150, 0.0));
  ASSERT_EQ(0, totals.TotSet(1, 0, 2, "VarianceTot", 0, 50, 0.0));
  ASSERT_EQ(0, totals.TotSet(1, 0, 0, "VarianceTot", 2, 25, 0.0));   // method 3 has no row
  ASSERT_EQ(0, totals.TotSet(1, 0, 0, "ForexVarTot", 1, 300, 0.0));
  const ForexEntry saved = ForexTable[1];
  std::snprintf(ForexTable[1].Description, sizeof ForexTable[1].Description, "%s", "Euro");
  CashRspEndOfDay();
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // leave the changed global table to later tests.
  ForexTable[1] = saved;
  const std::vector<Job> jobs = Jobs("CASHRSP");
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ((std::vector<std::string>{"EOD 20240105 143000", "$VAR,1,Cash,-100", "$VAR,3,Paymeth? 3,25",
                                      "$VARTOT,0,,-75", "$VARFX,1,Euro,300", "$VARFXTOT,0,,300", "$EODEND"}),
            jobs[0].lines);
}

// Runs the spooler until the target has no job left (or the bound runs out).
void Spool() {
  brenlo::spooler::spoolr_look();
  // When the 2000 passes run out the function returns without a report; the caller's check of the
  // file has to catch it.
  for (int i = 0; i < 2000; ++i) {
    brenlo::spooler::spoolr_look();
    brenlo::spooler::spoolr_do();
    brenlo::spooler::SpoolTimersTick(10);
    bool waiting = false;
    // Looks at every printer entry, not just the export's, so a job left on another queue also
    // keeps the loop going.
    for (const brenlo::spooler::PrinterEntry& p : brenlo::spooler::PrinterList()) waiting |= p.hasJob;
    // An idle list counts only from the fourth pass on, so that a job not yet picked up is not
    // mistaken for a finished one.
    if (!waiting && i > 2) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(CashRspWriter, TheSpoolerWritesTheSaleFile) {
  CTransaction t;
  Sale(t);
  CashRspPostTransaction(t);
  Spool();
  // The header line steers the spooler and does not reach the file; the content lines follow
  // unchanged, each ended with CR LF.
  EXPECT_EQ("$TRAN,001000005,0,1,0,1,250,05/01/24,14:30:00,7\r\n$PAYM,1,Cash,250,250,0\r\n$ITEM,00000123,4,1,0,250,A,,\r\n",
            root_->Read("S/out/01000005.001"));
}

}  // namespace
