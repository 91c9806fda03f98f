// The print services of reports and devices, the per-thread options, and where a job goes when its
// printer fails or its till cannot be reached: the printer's alternate, the "ALT_" settings, the sink.
#include <cstring>

#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/peripherals/DevDrawer.h"
#include "till/spooler/Install.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SettingsSection.h"
#include "till/spooler/SpoolFiles.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/spooler/tests/SpoolTestSupport.h"

using namespace brenlo::spooler;
using spooltest::SpoolTest;

namespace {

// Checks the spooler's services by the job files they leave: each test sets options, settings or
// hooks, spools something and reads the exact bytes from the printer's folder. Files are named by
// till and a running job number, so the expected names also show how many jobs were made and in
// which order. The later tests follow a job whose printer has failed or whose till is down, and
// then the state reports that confirm jobs and inform the staff. Hooks, thread options and the
// settings path outlive a test, so the fixture puts them back.
class SpoolServicesTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    SpoolHooks() = SpoolerHooks{};
    PrinterManagerReset();
  }
  void TearDown() override {
    SpoolHooks() = SpoolerHooks{};
    // Both options belong to the thread, and the next test runs on the same one.
    SpoolNoCut(0);
    SpoolToScreen(0);
    SetTillSettingsPath("");
    SpoolTest::TearDown();
  }
  // Replaces the whole settings file, so a second call in a test also drops the earlier settings.
  void Settings(const std::string& lines) {
    ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\n" + lines));
    SetTillSettingsPath(root_->Path("Orvant.INI"));
  }
  // Must run before the list is loaded for the entry to know its alternate. Till 0 stands for the
  // printer's own till.
  static void Alternate(const char* name, const char* alternate, int altTill) {
    const std::string sql = brenlo::text::Format(
        "UPDATE Printers SET AlternateEnable=1, Alternate='%s', AlternateTill=%d WHERE TillNo=1 AND Name='%s'",
        alternate, altTill, name);
    ASSERT_EQ(1, DBExec(sql.c_str()));
  }
};

TEST_F(SpoolServicesTest, NoCutOptionEndsJobsWithReset2OnlyOnItsThread) {
  SpoolNoCut(1);
  EXPECT_TRUE(SpoolOptionGet(kSpoolNoCut));
  SpoolJob* job = spoolw_open("00REPORT");
  SpoolWrite(job, "day\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ("\x1b!init\r\nday\r\n\x1b!reset2\r\n", root_->Read("SPOOL/001/REPORT/010001.SP1"));
  // Starts as true, so only a real answer from the other thread can make it false; the join comes
  // before it is read.
  bool other = true;
  std::thread([&] { other = SpoolOptionGet(kSpoolNoCut); }).join();
  EXPECT_FALSE(other);
  SpoolNoCut(0);
  EXPECT_FALSE(SpoolOptionGet(kSpoolNoCut));
}

TEST_F(SpoolServicesTest, AReportBatchCutsOnceAtItsEndWhenTheSettingAsks) {
  cfgtill_def till{};
  till.TillNo = 1;
  // PrRpt names the report printer, which is where the batch sends its closing job.
  std::strncpy(till.PrRpt, "00REPORT", sizeof till.PrRpt);
  CCfgTill row;
  ASSERT_NE(0, row.AddUpdate(till));
  Settings("NOCUTBETWEENREPORTS=1\r\n");
  {
    // The batch lasts until the inner brace; its end writes the third job, so the files can only
    // be checked after it.
    CReportBatch batch;
    for (const char* text : {"one\n", "two\n"}) {
      SpoolJob* job = spoolw_open("00REPORT");
      SpoolWrite(job, text);
      spoolw_close(job, 1);
    }
  }
  EXPECT_EQ("\x1b!init\r\none\r\n\x1b!reset2\r\n", root_->Read("SPOOL/001/REPORT/010001.SP1"));
  EXPECT_EQ("\x1b!init\r\ntwo\r\n\x1b!reset2\r\n", root_->Read("SPOOL/001/REPORT/010002.SP1"));
  // An empty framed job whose plain reset makes the single cut; the two reports before it end in
  // reset2.
  EXPECT_EQ("\x1b!init\r\n\x1b!reset\r\n", root_->Read("SPOOL/001/REPORT/010003.SP1"));
  EXPECT_FALSE(SpoolOptionGet(kSpoolNoCut));

  Settings("NOCUTBETWEENREPORTS=0\r\n");
  { CReportBatch batch; }
  EXPECT_EQ(3u, Jobs("REPORT").size()) << "without the setting the batch adds nothing";
}

TEST_F(SpoolServicesTest, FilesDrawersAndAttributeJobs) {
  ASSERT_TRUE(root_->Write("DATA/REP.TXT", "line 1\r\n\x1b!bold\r\nline 2"));
  EXPECT_EQ(0, SpoolTextFile("DATA\\REP.TXT", "00REPORT"));
  // The last line of the file has no line end and still gets one in the job.
  EXPECT_EQ("\x1b!init\r\nline 1\r\n\x1b!bold\r\nline 2\r\n\x1b!reset\r\n", root_->Read("SPOOL/001/REPORT/010001.SP1"));
  // A missing file and a reference without a printer both give 1, and neither uses up a job
  // number: the next job is 010002.
  EXPECT_EQ(1, SpoolTextFile("DATA\\MISSING.TXT", "00REPORT"));
  EXPECT_EQ(1, SpoolTextFile("DATA\\REP.TXT", "FFREPORT"));

  // Here 0 means failure, the opposite of SpoolTextFile.
  EXPECT_EQ(2, SpoolFileAsIs("DATA\\REP.TXT", "00RECEIPT"));
  // The file stands between two "asis" marks, followed by four blank lines and a cut of its own
  // before the reset.
  EXPECT_EQ("\x1b!init\r\n\x1b!nottall\r\n\x1b!asis\r\nline 1\r\n\x1b!bold\r\nline 2\r\n\x1b!asis\r\n\r\n\r\n\r\n\r\n"
            "\x1b!cut\r\n\x1b!reset\r\n",
            root_->Read("SPOOL/001/RECEIPT/010002.SP1"));
  EXPECT_EQ(0, SpoolFileAsIs("DATA\\MISSING.TXT", "00RECEIPT"));
  EXPECT_EQ(1, LogCount("SpoolFileAsIs: could not open spool file"));

  EXPECT_EQ(1, OpenDrawerPrinter("RECEIPT", 0, 100, 500));
  // The kick is 1B 70, the drawer's pin and two pulse times in units of 2 ms: 100 ms gives 50 = 32
  // and 500 ms gives 250 = FA.
  EXPECT_EQ("\x1b!discardable\r\n\x1b!hex 1B 70 00 32 FA\r\n", root_->Read("SPOOL/001/RECEIPT/010003.SP1"));
  // A reference that begins with a digit is taken as it stands; a bare name is this till's.
  EXPECT_EQ(1, OpenDrawerPrinter("01RECEIPT", 1, 50, 50));
  EXPECT_EQ("\x1b!discardable\r\n\x1b!hex 1B 70 01 19 19\r\n", root_->Read("SPOOL/001/RECEIPT/010004.SP1"));

  EXPECT_EQ(0, SpoolAttrJob("00KITCHEN", "buzzlong"));
  EXPECT_EQ("\x1b!init\r\n\x1b!buzzlong\r\n\x1b!reset\r\n", root_->Read("SPOOL/001/KITCHEN/010005.SP1"));
}

// With "DRAWER" set the drawer hangs on the printer it names: the installed command sends the kick there
// with the drawer's pin and the setting's pulse times, and the simulator is left alone.
TEST_F(SpoolServicesTest, ADrawerOnThePrinterIsKickedThroughThePrinterDrawerNames) {
  // Install also changes the shell hooks; they are put back so that only the drawer command stays
  // installed.
  const ShellHooks shell = Hooks();
  Install();
  Hooks() = shell;
  // The simulator's counts start from zero, so the zeros checked at the end show that it was
  // passed over.
  DevDrawerSimReset();
  // The times 80 and 160 become 40 = 28 and 80 = 50 in the kick.
  Settings("DRAWER=RECEIPT 80 160\r\n");
  EXPECT_EQ(0, DevDrawerOpen(0));
  // With no times given, the pulses are 100 and 200 ms, sent as 32 and 64.
  Settings("DRAWER=KITCHEN\r\nDRAWER2FOR1=1\r\n");   // the printer's pin stays the drawer asked for
  EXPECT_EQ(0, DevDrawerOpen(0));
  EXPECT_EQ(0, DevDrawerOpen(1));
  // The command is process-wide and would otherwise catch the drawer openings of later tests.
  DevDrawerSetPrinterCommand(nullptr);
  EXPECT_EQ("\x1b!discardable\r\n\x1b!hex 1B 70 00 28 50\r\n", root_->Read("SPOOL/001/RECEIPT/010001.SP1"));
  EXPECT_EQ("\x1b!discardable\r\n\x1b!hex 1B 70 00 32 64\r\n", root_->Read("SPOOL/001/KITCHEN/010002.SP1"));
  EXPECT_EQ("\x1b!discardable\r\n\x1b!hex 1B 70 01 32 64\r\n", root_->Read("SPOOL/001/KITCHEN/010003.SP1"));
  EXPECT_EQ(0, DevDrawerSimOpenCount(0));
  EXPECT_EQ(0, DevDrawerSimOpenCount(1));
}

TEST_F(SpoolServicesTest, AThreadThatShowsItsJobsStillGetsOneForAnUnknownPrinter) {
  // Before the option is set, an unknown printer gives no job even from the framed open.
  EXPECT_EQ(nullptr, spoolw_open("XXXX"));
  SpoolToScreen(1);
  SpoolJob* job = spoolw_open("XXXX");
  ASSERT_NE(nullptr, job);
  SpoolWrite(job, "shown\n");
  // No viewer on this thread: the job goes where it was opened, the sink.
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ(1u, Jobs("SINK").size());
  EXPECT_EQ(nullptr, spoolw_open1("XXXX")) << "the open without frame has no sink";
}

TEST_F(SpoolServicesTest, AFailedPrinterHandsItsJobsToItsAlternate) {
  Printer("KITCHEN", 4, "");
  Printer("BACKUP", 4, "");
  Alternate("KITCHEN", "BACKUP", 0);
  ASSERT_EQ(0, PrinterListLoad(1));
  SpoolJob* job = spoolw_open1("00KITCHEN");
  SpoolWrite(job, "fish\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ(1u, Jobs("KITCHEN").size()) << "a printer that works keeps its jobs";

  for (PrinterEntry& p : PrinterList())
    if (p.name == "KITCHEN") p.state = kStatePaperOut;
  job = spoolw_open1("00KITCHEN");
  SpoolWrite(job, "chips\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
  // Asserted before the first name is used, since indexing an empty list is undefined.
  ASSERT_EQ(1u, Jobs("BACKUP").size());
  EXPECT_EQ("chips\r\n", root_->Read("SPOOL/001/BACKUP/" + Jobs("BACKUP")[0]));

  // An alternate that is not active is no alternate: the job stays on its (failed) printer of this till.
  ASSERT_EQ(1, DBExec("UPDATE Printers SET Active=0 WHERE TillNo=1 AND Name='BACKUP'"));
  job = spoolw_open1("00KITCHEN");
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ(2u, Jobs("KITCHEN").size());
}

int g_downTill = 0;
// 0 means that the till is down, any other value that it can be reached.
int TillStatus(int till) { return till == g_downTill ? 0 : 1; }

TEST_F(SpoolServicesTest, AnUnreachableTillsJobsFollowTheAltSettingsElseTheSink) {
  g_downTill = 2;
  SpoolHooks().tillStatus = &TillStatus;
  // The two settings form a chain: till 2's KITCHEN leads to till 3's, and that one to BAR on till
  // 1. Each step is taken only when the till reached so far is down.
  Settings("ALT_2.KITCHEN=3.KITCHEN\r\nALT_3.KITCHEN=1.BAR\r\n");
  g_downTill = 2;
  // Till 2 is down, till 3 is up: the job goes to till 3's kitchen printer (its transfer fails here,
  // there being no network, and says so).
  SpoolJob* job = spoolw_open1("02KITCHEN");
  ASSERT_NE(nullptr, job);
  EXPECT_NE(0, spoolw_close(job, 1));
  EXPECT_EQ(1, LogCount("spoolw_close till 3 inaccessible"));
  EXPECT_EQ(11, JobTableState(2, "KITCHEN")) << "the unreachable printer is reported as state 11";

  // With till 3 down as well the chain leads on to this till's bar printer.
  SpoolHooks().tillStatus = [](int till) { return till == 2 || till == 3 ? 0 : 1; };
  job = spoolw_open1("02KITCHEN");
  SpoolWrite(job, "steak\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
  ASSERT_EQ(1u, Jobs("BAR").size());

  // No setting for till 4: the job goes to the sink.
  SpoolHooks().tillStatus = [](int till) { return till == 4 ? 0 : 1; };
  job = spoolw_open1("04KITCHEN");
  ASSERT_NE(nullptr, job);
  // The sink is on this till, so the close succeeds without a network.
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ(1u, Jobs("SINK").size());
  EXPECT_EQ(11, JobTableState(4, "KITCHEN"));
}

TEST_F(SpoolServicesTest, StatesConfirmJobsAndTheMasterTellsTheStaffOnce) {
  SpoolJob* job = spoolw_open1("00RECEIPT");
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ(1, SpoolLastJobPending());
  // Same till and printer but job 99 instead of 1: the number has to match before the job counts
  // as confirmed.
  prt_notify(1, "RECEIPT", 1, 99, 0, 0, false);
  EXPECT_EQ(1, SpoolLastJobPending()) << "another job's report confirms nothing";
  prt_notify(1, "RECEIPT", 1, 1, 0, 0, false);
  EXPECT_EQ(0, SpoolLastJobPending());

  // The record of commands 40 and 42 travels as 24 bytes.
  uint8_t bytes[24];
  EncodePrtNotify(kCmdPrtNotify, PrtNotifyRecord{"KITCHEN1", 3, 17, 40, 10, 7}, bytes);
  // This 40 is the command in the first byte; the record's Linpp happens to be 40 as well.
  EXPECT_EQ(40, bytes[0]);
  // The name starts at byte 2 and is filled up with zeros to 10 bytes; decoding drops them again.
  EXPECT_EQ(0, std::memcmp(bytes + 2, "KITCHEN1\0\0", 10));
  const PrtNotifyRecord back = DecodePrtNotify(bytes);
  EXPECT_EQ("KITCHEN1", back.name);
  EXPECT_EQ(3, back.till);
  EXPECT_EQ(17, back.job);
  EXPECT_EQ(40, back.linpp);
  EXPECT_EQ(10, back.state);
  EXPECT_EQ(7, back.error);

  static std::vector<std::string> messages;
  // The list is static so that the hook needs no capture, and is emptied in case the test runs
  // again in the same process.
  messages.clear();
  SpoolHooks().userMessage = [](const std::string& targets, const std::string& source, const std::string&,
                                const std::string& text) { messages.push_back(targets + source + "|" + text); };
  // The first key applies to till 3 alone, the second has no till in it; both end up in the
  // targets of the message.
  Settings("PRT_TARGET.3=SERVERS\r\nPRT_TARGETS=5\r\n");
  PrinterManagerShow(PrtNotifyRecord{"KITCHEN1", 3, 17, 0, 10, 0});
  PrinterManagerShow(PrtNotifyRecord{"KITCHEN1", 3, 18, 0, 10, 0});   // the same state: once
  PrinterManagerShow(PrtNotifyRecord{"KITCHEN1", 3, 19, 0, 6, 0});    // waiting for a slip: nothing to say
  // A changed state is told again, and state 4 shows the error number in its text.
  PrinterManagerShow(PrtNotifyRecord{"KITCHEN1", 3, 20, 0, 4, 12});
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ("$TARGET SERVERS\n$TARGETS 5\n${N} Printer Manager|POS 3 Printer KITCHEN1 Cover open", messages[0]);
  EXPECT_EQ("$TARGET SERVERS\n$TARGETS 5\n${N} Printer Manager|POS 3 Printer KITCHEN1 Error 12", messages[1]);
}

TEST_F(SpoolServicesTest, MovingJobsTakesEveryWaitingJobOfAPrinter) {
  Printer("KITCHEN1", 4, "");
  Printer("KITCHEN2", 4, "");
  ASSERT_EQ(0, PrinterListLoad(1));
  for (const char* text : {"a\n", "b\n"}) {
    SpoolJob* job = spoolw_open1("00KITCHEN1");
    SpoolWrite(job, text);
    spoolw_close(job, 1);
  }
  // The result is the number of jobs moved; the checks below show that they keep their order.
  EXPECT_EQ(2, SpoolMoveJobs("00KITCHEN1", "00KITCHEN2"));
  EXPECT_TRUE(Jobs("KITCHEN1").empty());
  const std::vector<std::string> moved = Jobs("KITCHEN2");
  ASSERT_EQ(2u, moved.size());
  EXPECT_EQ("a\r\n", root_->Read("SPOOL/001/KITCHEN2/" + moved[0]));
  EXPECT_EQ("b\r\n", root_->Read("SPOOL/001/KITCHEN2/" + moved[1]));
  // Neither printer is left held after the move.
  EXPECT_EQ(0, PrinterHeldGet("00KITCHEN1"));
  EXPECT_EQ(0, PrinterHeldGet("00KITCHEN2"));
}

}  // namespace

namespace {

TEST_F(SpoolTest, ASettingsSectionIsReadAsWritten) {
  // Section names match without regard to case or surrounding blanks, so " [Main] " answers to
  // "main". The later "[MAIN]" would give width 11 and is not merged in.
  ASSERT_TRUE(root_->Write("DATA/P.TXT",
                           "[other]\r\nwidth=10\r\n [Main] \r\nWidth=42\r\n# note=1\r\n==font=1\r\nspaced = 7\r\n"
                           "neg=-3\r\nexpr=a=b\r\nflag\r\n[next]\r\nwidth=99\r\n[MAIN]\r\nwidth=11\r\n"));
  brenlo::spooler::SettingsSection s;
  ASSERT_TRUE(s.Load("DATA\\P.TXT", "main"));
  // The name is kept as it was asked for, not as the file spells it.
  EXPECT_EQ("main", s.Name());
  struct Case {
    const char* key;
    bool present;
    const char* value;
    bool isInt;
    int number;
  };
  const Case cases[] = {
      {"width", true, "42", true, 42},          // the first section of the name, key in lower case
      {"font", true, "1", true, 1},             // equals signs before the key are skipped
      {"spaced ", true, " 7", false, 0},        // blanks around '=' are kept: not a number
      {"spaced", false, "", false, 0},
      {"neg", true, "-3", false, 0},            // negative numbers are not accepted
      {"expr", true, "a=b", false, 0},
      {"flag", true, "", false, 0},
      {"# note", false, "", false, 0},          // a remark adds nothing
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(c.present, s.Get(c.key, value)) << c.key;
    if (c.present) { EXPECT_EQ(c.value, value) << c.key; }
    // Preset to -1 to show that a failed GetInt still writes 0 into its result.
    int n = -1;
    EXPECT_EQ(c.isInt, s.GetInt(c.key, n)) << c.key;
    EXPECT_EQ(c.number, n) << c.key;
  }
  // A failed load does not keep the previous section's values.
  EXPECT_FALSE(s.Load("DATA\\P.TXT", "missing"));
  std::string left;
  EXPECT_FALSE(s.Get("width", left)) << "the map is emptied";
  EXPECT_FALSE(s.Load("DATA\\NONE.TXT", "main"));
}

}  // namespace

namespace {

TEST_F(SpoolTest, TheWideTextOfAModelTellsWhetherItIsSmall) {
  // The size byte after 1B 21 decides: its lowest bit selects the small font, set in 31 and clear
  // in 30. PLAIN's wide text has no such command, so nothing can be told from it.
  ASSERT_TRUE(root_->Write("DATA/PRINTER.DEF", "[TM-T88]\r\nwide=1B 21 31\r\n[TM-U220]\r\nwide=1B 21 30\r\n[PLAIN]\r\nwide=1B 45\r\n"));
  Printer("SMALL", 5, "127.0.0.1", "TM-T88");
  Printer("LARGE", 1, "COM1", "TM-U220");
  Printer("PLAIN", 1, "COM1", "PLAIN");
  struct Case {
    const char* reference;
    int result, small;
  };
  const Case cases[] = {{"00SMALL", 1, 1}, {"01SMALL", 1, 1}, {"00LARGE", 1, 0}, {"00PLAIN", 0, -1}, {"00NONE", 0, -1}, {"FFSMALL", 0, -1}};
  for (const Case& c : cases) {
    // The -1 has to survive the calls that return 0: the result is written only when the size is
    // known.
    int small = -1;
    EXPECT_EQ(c.result, brenlo::spooler::PrinterWideSmallRef(c.reference, small)) << c.reference;
    EXPECT_EQ(c.small, small) << c.reference;
  }
}

}  // namespace
