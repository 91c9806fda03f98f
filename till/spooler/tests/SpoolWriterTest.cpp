// Print jobs: what opening refuses, what a closed job looks like in its printer's folder, copies and
// job numbers.
#include <sys/stat.h>

#include "till/opdb/TillVars.h"
#include "till/spooler/tests/SpoolTestSupport.h"

using namespace brenlo::spooler;
using spooltest::SpoolTest;

namespace {

// A reference starting with FF, in either case, is turned down without a log line, while XXXX is
// turned down with one. "00" is a till number with no printer name after it.
TEST_F(SpoolTest, ReferencesThatNameNoPrinterGiveNoJob) {
  EXPECT_EQ(nullptr, spoolw_open("FFRECEIPT"));
  EXPECT_EQ(nullptr, spoolw_open("ffreceipt"));
  EXPECT_EQ(nullptr, spoolw_open("XXXX"));
  EXPECT_EQ(nullptr, spoolw_open(nullptr));
  EXPECT_EQ(nullptr, spoolw_open("00"));
  EXPECT_EQ(0, LogCount("(FF"));
  EXPECT_EQ(0, LogCount("(ff"));
  EXPECT_EQ(1, LogCount("spoolw_open (XXXX) fail"));
}

TEST_F(SpoolTest, AClosedJobIsInItsPrinterFolderWithInitAndReset) {
  SpoolJob* job = spoolw_open("00RECEIPT");
  ASSERT_NE(nullptr, job);
  SpoolWrite(job, "Hello\n");
  SpoolAttr(job, "bold");
  SpoolPrintf(job, "%s %d\n", "Total", 7);
  EXPECT_TRUE(Jobs("RECEIPT").empty());   // nothing appears before the close
  ASSERT_EQ(0, spoolw_close(job, 1));
  ASSERT_EQ(std::vector<std::string>{"010001.SP1"}, Jobs("RECEIPT"));
  // spoolw_open frames the job with an init line first and a reset line last. SpoolAttr writes
  // ESC, "!" and the attribute name as a line of its own, and each LF is stored as CR LF. The file
  // name is the till (01) followed by the job number in four hex digits (0001).
  EXPECT_EQ("\x1b!init\r\nHello\r\n\x1b!bold\r\nTotal 7\r\n\x1b!reset\r\n", root_->Read("SPOOL/001/RECEIPT/010001.SP1"));
  EXPECT_EQ(1, SpoolLastJobPending());
  // The closed job stays pending until a confirm with its till, printer and number arrives.
  SpoolConfirmJob(1, "RECEIPT", 1);
  EXPECT_EQ(0, SpoolLastJobPending());
  EXPECT_GE(JobTableLookup("00RECEIPT"), 0);
  // 00 stands for this till, which the fixture sets to 1, and case is ignored, so both references
  // find one table entry.
  EXPECT_EQ(JobTableLookup("00RECEIPT"), JobTableLookup("01receipt"));
  EXPECT_EQ(-1, JobTableLookup("00KITCHEN"));
}

// A job holds what its receipt shows of the sale and the customer: for the till's user alone, whatever
// the umask, as a copy for this till's printer or parked for another till's.
TEST_F(SpoolTest, AJobIsTheTillUsersAlone) {
  // This umask alone would let the group read and write new files, so the 0600 below has to come
  // from the writer.
  const mode_t umask = ::umask(002);
  for (const char* reference : {"00RECEIPT", "00DRAWER"}) {
    SpoolJob* job = spoolw_open(reference);
    ASSERT_NE(nullptr, job) << reference;
    SpoolWrite(job, "Ann Lee\n");
    ASSERT_EQ(0, spoolw_close(job, 1));
  }
  ::umask(umask);
  // The drawer's job is 0002, not 0001: the printers of a till share one run of job numbers.
  for (const char* job : {"SPOOL/001/RECEIPT/010001.SP1", "SPOOL/001/DRAWER/010002.SP1"}) {
    struct stat st {};
    ASSERT_EQ(0, ::stat(root_->Path(job).c_str(), &st)) << job;
    EXPECT_EQ(0600u, st.st_mode & 0777u) << job;
  }
}

TEST_F(SpoolTest, OpenOneHasNoFrameAndCancelLeavesNothing) {
  SpoolJob* job = spoolw_open1("00DRAWER");
  ASSERT_NE(nullptr, job);
  SpoolAttr(job, "hex 1B 70 00 19 FA");
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ("\x1b!hex 1B 70 00 19 FA\r\n", root_->Read("SPOOL/001/DRAWER/010001.SP1"));

  job = spoolw_open("00DRAWER");
  SpoolWrite(job, "dropped\n");
  EXPECT_EQ(0, spoolw_cancel(job));
  // The one file left is the first job's; the cancelled job added none.
  EXPECT_EQ(1u, Jobs("DRAWER").size());
  EXPECT_EQ(-1, spoolw_cancel(nullptr));
  EXPECT_EQ(-1, spoolw_close(nullptr, 1));
  EXPECT_EQ(1, LogCount("spoolw_close job lookup fail"));
}

TEST_F(SpoolTest, CopiesAreJobsOfTheirOwnWithConsecutiveNumbers) {
  const struct {
    int copies;
    // Only 1 to 9 copies are taken as given: 0, -1 and 12 each give a single job.
    size_t files;
  } cases[] = {{3, 3}, {0, 1}, {-1, 1}, {12, 1}, {9, 9}};
  for (const auto& c : cases) {
    // The reset does not touch the job number, which lives in the till variable SpoolNo. It holds
    // the next number to give out, so 15 jobs leave it at 16.
    SpoolWriterReset();
    // Adding 10 gives each case its own folder and keeps the minus sign out of the name: -1
    // becomes P9, 12 becomes P22.
    const std::string name = "P" + std::to_string(c.copies + 10);
    SpoolJob* job = spoolw_open(("00" + name).c_str());
    ASSERT_NE(nullptr, job);
    SpoolWrite(job, "x\n");
    ASSERT_EQ(0, spoolw_close(job, c.copies));
    EXPECT_EQ(c.files, Jobs(name).size()) << c.copies;
  }
  // 3 + 1 + 1 + 1 + 9 jobs so far: the numbers ran on without a gap.
  EXPECT_EQ(16, CTillVars().Value("SpoolNo", 0));
}

TEST_F(SpoolTest, JobNumbersStartAgainAfter65535AndNeverReplaceAWaitingJob) {
  ASSERT_EQ(1, CTillVars().SetValue("SpoolNo", 0, 65535));
  EXPECT_EQ(65535, SpoolTakeJobNumber());
  // The number after 65535 is 1; 0 is skipped.
  EXPECT_EQ(1, SpoolTakeJobNumber());
  EXPECT_EQ(2, SpoolTakeJobNumber());

  // A job 0003 still waits: the next job takes number 4 instead of writing over it.
  ASSERT_TRUE(root_->Write("SPOOL/001/RECEIPT/010003.SP1", "old\r\n"));
  SpoolJob* job = spoolw_open1("00RECEIPT");
  SpoolWrite(job, "new\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ("old\r\n", root_->Read("SPOOL/001/RECEIPT/010003.SP1"));
  EXPECT_EQ("new\r\n", root_->Read("SPOOL/001/RECEIPT/010004.SP1"));
}

TEST_F(SpoolTest, AJobForAnotherTillsPrinterIsNotClaimedAsHandedOver) {
  SpoolJob* job = spoolw_open("02KITCHEN");
  ASSERT_NE(nullptr, job);
  // Opening succeeds even though till 2 cannot be reached; the failure shows only in the result of
  // the close.
  EXPECT_NE(0, spoolw_close(job, 1));
  EXPECT_EQ(1, LogCount("spoolw_close till 2 inaccessible"));
}

TEST_F(SpoolTest, TheJobTableHoldsThirtyPrinters) {
  for (int i = 0; i < 30; ++i) {
    SpoolJob* job = spoolw_open(("00P" + std::to_string(i)).c_str());
    ASSERT_NE(nullptr, job) << i;
    // Cancelling drops the job but keeps its printer's table entry, so the table is full after
    // thirty names.
    spoolw_cancel(job);
  }
  EXPECT_EQ(nullptr, spoolw_open("00ONEMORE"));
  EXPECT_NE(nullptr, spoolw_open1("00P7")) << "a printer already in the table still opens";
}

}  // namespace
