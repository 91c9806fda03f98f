// The spooler: jobs of a folder printed oldest first into a file target or to a network printer on a
// loopback listener, the attribute lines of the printer's model, and jobs kept when a printer fails.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/TcpSocket.h"
#include "till/spooler/LineReader.h"
#include "till/spooler/SpoolFiles.h"
#include "till/spooler/SpoolFresh.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/tests/SpoolTestSupport.h"
#include "till/base/Settings.h"

using namespace brenlo::spooler;
using spooltest::ListeningPrinter;
using spooltest::SpoolTest;

namespace {

PrinterEntry* Find(const std::string& name) {
  for (PrinterEntry& p : PrinterList())
    if (p.name == name) return &p;
  return nullptr;
}

// Scans (the first scan only prepares the folders) and runs rounds until the printer is done with its
// job or the bound runs out.
void PrintAll(const std::string& printer, const std::function<void()>& between = {}) {
  spoolr_look();
  spoolr_look();
  for (int i = 0; i < 2000; ++i) {
    spoolr_do();
    SpoolTimersTick(10);
    if (between) between();
    PrinterEntry* p = Find(printer);
    if (!p || !p->hasJob) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void Job(const char* reference, const std::vector<std::string>& lines) {
  SpoolJob* job = spoolw_open1(reference);
  ASSERT_NE(nullptr, job);
  for (const std::string& l : lines) SpoolWrite(job, l + "\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
}

TEST_F(SpoolTest, TheListHoldsActiveRowsThenThePseudoPrinters) {
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  Printer("KITCHEN1", 4, "NUL");
  ASSERT_EQ(0, PrinterListLoad(1));
  std::vector<std::string> names;
  for (const PrinterEntry& p : PrinterList()) names.push_back(p.name);
  EXPECT_EQ((std::vector<std::string>{"KITCHEN1", "RECEIPT", "CASHRSP", "CASHRS2", "KSCREEN", "LOYLOG", "SINK",
                                      "BLUER"}),
            names);
  EXPECT_EQ(kLinkNone, Find("KITCHEN1")->row.Link) << "a port NUL prints nothing";
  EXPECT_EQ(kLinkSink, Find("SINK")->row.Link);
}

TEST_F(SpoolTest, PrinterDefGivesEachModelItsBytesUpTo499) {
  std::string big = "[BIG]\n";
  for (int i = 0; i < 40; ++i) big += "k" + std::to_string(i) + "=1B 21 00 1B 21 00 1B 21 00 1B\n";
  ASSERT_TRUE(root_->Write("DATA/PRINTER.DEF", "# remark\n[TM-T88]\r\ncut = 1D 56 01\r\nBold=1B\t45 01\r\nnoequals\n" + big));
  auto models = ReadPrinterDef(root_->Path("DATA/PRINTER.DEF"));
  EXPECT_EQ(std::string("\x1d\x56\x01"), models["TM-T88"]["CUT"]);
  EXPECT_EQ(std::string("\x1b\x45\x01"), models["TM-T88"]["BOLD"]);
  EXPECT_EQ(2u, models["TM-T88"].size());
  size_t used = 0;
  for (const auto& [k, v] : models["BIG"]) used += k.size() + 2 + v.size();
  EXPECT_LE(used, 499u);
  EXPECT_GT(models["BIG"].size(), 20u);
  EXPECT_LT(models["BIG"].size(), 40u);
}

TEST_F(SpoolTest, TheLineReaderTurnsJobLinesIntoPrinterBytes) {
  const std::map<std::string, std::string> model{{"BOLD", "\x1b\x45\x01"}};
  const struct {
    std::string line;
    int topMargin;
    std::string bytes;   // "-" for a line that prints nothing
  } cases[] = {
      {"Tea \xa3" "2.00 \x80", 0, "Tea \x9c" "2.00 \xee\n"},
      {"", 0, "\n"},
      {"\x1b!bold", 0, "\x1b\x45\x01"},
      {"TOTAL\x1b!bold", 0, "TOTAL\x1b\x45\x01"},
      {"\x1b!wide", 0, "-"},
      {"X\x1b!wide", 0, "X"},
      {"\x1b!skip 3", 0, "\n\n\n"},
      {"\x1b!skip 61", 0, "-"},
      {"\x1b!topfeed", 0, "-"},
      {"\x1b!topfeed", 2, "\n\n"},
      {"\x1b!hex 1D 56 01", 0, "\x1d\x56\x01"},
      {"\x1b!rem anything", 0, "-"},
      {"\x1b!discardable", 0, "-"},
      {"\x1b!hex 1D 68 40\x1b!hex 1D 77 02\x1b!hex 1D 6B 04 31 32", 0, "\x1d\x68\x40\x1d\x77\x02\x1d\x6b\x04\x31\x32"},
      {"A\x1b!bold\x1b!wide\x1b!bold", 0, "A\x1b\x45\x01\x1b\x45\x01"},
  };
  for (const auto& c : cases) {
    PrinterEntry p;
    p.attrs = &model;
    p.row.TopMrg = static_cast<uint16_t>(c.topMargin);
    p.job.Assign(c.line + "\nend\n");
    ReadLine out;
    ASSERT_TRUE(SpoolReadLine(p, out));
    EXPECT_EQ(c.bytes == "-" ? "end\n" : c.bytes, out.bytes) << c.line;
  }
  // As-is: attribute lines between two "asis" lines are not sent.
  PrinterEntry p;
  p.attrs = &model;
  p.job.Assign("\x1b!asis\n\x1b!bold\na\n\x1b!asis\n\x1b!bold\n");
  ReadLine out;
  ASSERT_TRUE(SpoolReadLine(p, out));
  EXPECT_EQ("a\n", out.bytes);
  ASSERT_TRUE(SpoolReadLine(p, out));
  EXPECT_EQ("\x1b\x45\x01", out.bytes);
  EXPECT_FALSE(SpoolReadLine(p, out));
}

// A network printer's reader takes the text lines between attribute lines a run at a time: whatever the
// size of its batches, from a job's text (LF) or its file (CR LF), the bytes are those of the lines read
// one by one, and a run ends at the end of a line.
TEST_F(SpoolTest, TextLinesReadARunAtATimeGiveTheBytesOfTheLinesReadOneByOne) {
  const std::map<std::string, std::string> model{
      {"BOLD", "\x1b\x45\x01"}, {"CUT", "\x1d\x56\x01"}, {"LOGO", std::string("\x1c\x70\x01\x00\n", 5)}};
  std::string report;
  for (int i = 0; i < 2000; ++i) report += brenlo::text::Format("%4d Pint of Lager \xa3%d.40 \x80\n", i, i % 10);
  const struct {
    const char* what;
    std::string text;
  } jobs[] = {
      {"text lines", "one\ntwo\nthree\n"},
      {"the code page's signs", "Tea \xa3" "2.00 \x80\n\xa3\x80\xa3\n\x9c\xee\n"},
      {"control codes in the text", std::string("\x1b" "E\x01" "by hand\x1b" "E") + '\0' + "\n\x1d" "V\x01\n\x1b\x1b\n"},
      {"blank lines", "\n\na\n\n"},
      {"a last line without its end", "a\nlast"},
      {"a CR inside a line", "a\rb\nc\r\r\n\r\n"},
      {"attribute lines between the runs", "\x1b!bold\nTOTAL\n\x1b!logo\n\x1b!cut\nafter\n"},
      {"an attribute after text on a line", "x\nTOTAL\x1b!bold\ny\n"},
      {"as is", "a\xa3\n\x1b!asis\nb\xa3\n\x1b!bold\n\x1b!asis\nc\xa3\n"},
      {"hex and skip lines", "\x1b!hex 1B 70 00\nz\n\x1b!skip 2\nw\n\x1b!rem note\n"},
      {"a report and its cut", report + "\x1b!cut\n" + report + "\x1b!cut"},
  };
  for (const auto& job : jobs) {
    for (const bool crlf : {false, true}) {
      const std::string text = crlf ? SpoolWithCrLf(job.text) : job.text;
      PrinterEntry one;
      one.attrs = &model;
      one.job.Assign(text, crlf);
      std::string expected;
      std::vector<size_t> ends{0};
      for (ReadLine l; SpoolReadLine(one, l);) ends.push_back((expected += l.bytes).size());
      for (const size_t batch : {size_t{1}, size_t{7}, size_t{100}, size_t{16384}}) {
        PrinterEntry p;
        p.attrs = &model;
        p.job.Assign(text, crlf);
        std::string got;
        int runs = 0;
        for (ReadLine l;;) {
          if (const size_t took = SpoolReadRun(p, got, batch); took > 0) {
            ++runs;
            EXPECT_TRUE(std::binary_search(ends.begin(), ends.end(), got.size())) << job.what << ": a run ends at a line's end";
            continue;
          }
          if (!SpoolReadLine(p, l)) break;
          got += l.bytes;
        }
        EXPECT_EQ(expected, got) << job.what << (crlf ? ", from its file" : ", from its text") << ", batches of " << batch;
        EXPECT_GT(runs, 0) << job.what;
      }
    }
  }
}

TEST_F(SpoolTest, AFileTargetJobIsWrittenOldestFirstAndConfirmed) {
  ASSERT_EQ(1, DBExec("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRsp) VALUES (1, '', 1, 'DATA\\OUT')"));
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00CASHRSP", {"FILE001,=${CashRsp}\\A.TXT", "first"});
  Job("00CASHRSP", {"FILE001,=DATA\\OUT\\A.TXT,a", "second", "\x1b!bold"});
  // The second job is older: it is written first, the first then makes the file new.
  ASSERT_TRUE(brenlo::file::FileSetTimes(root_->Path("SPOOL/001/CASHRSP/010002.SP1"), 1000));
  spoolr_look();
  EXPECT_EQ(1, spoolr_look());
  EXPECT_EQ("010002.SP1", Find("CASHRSP")->jobFile);
  PrintAll("CASHRSP");
  EXPECT_EQ("second\r\n\x1b!bold\r\n", root_->Read("DATA/OUT/A.TXT"));
  PrintAll("CASHRSP");
  EXPECT_EQ("first\r\n", root_->Read("DATA/OUT/A.TXT"));
  EXPECT_TRUE(Jobs("CASHRSP").empty());
  EXPECT_EQ(0, SpoolLastJobPending()) << "the last job was confirmed as printed";
  EXPECT_EQ(kStatePrinted, PrinterStateGet("CASHRSP"));
}

TEST_F(SpoolTest, JobsOfOneSecondPrintInTheOrderTheirSenderNumberedThem) {
  ASSERT_EQ(1, DBExec("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRsp) VALUES (1, '', 1, 'DATA\\OUT')"));
  ASSERT_EQ(0, PrinterListLoad(1));
  ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path("SPOOL/001/CASHRSP")));
  // Numbered across the wrap from FFFF to 1, written in another order, all with one time.
  for (const char* number : {"0002", "fffe", "0001", "ffff", "0003"}) {
    const std::string file = std::string("SPOOL/001/CASHRSP/01") + number + ".SP1";
    ASSERT_TRUE(root_->Write(file, std::string("FILE001,=DATA\\OUT\\A.TXT,a\r\n") + number + "\r\n"));
    ASSERT_TRUE(brenlo::file::FileSetTimes(root_->Path(file), 1000));
  }
  for (int i = 0; i < 5; ++i) PrintAll("CASHRSP");
  EXPECT_EQ("fffe\r\nffff\r\n0001\r\n0002\r\n0003\r\n", root_->Read("DATA/OUT/A.TXT"));
  EXPECT_TRUE(Jobs("CASHRSP").empty());
}

// Jobs come from any till: a file-target printer writes only into its own folder, never through a link.
TEST_F(SpoolTest, AFileTargetOutsideItsPrintersFolderIsRefusedAndTheJobDropped) {
  ASSERT_EQ(1, DBExec("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRsp, LoyLogPath) "
                      "VALUES (1, '', 1, 'DATA\\OUT', 'C:\\Tpro\\DATA\\LOG\\Loy')"));
  Printer("EXPORT", 4, "");
  ASSERT_EQ(0, PrinterListLoad(1));
  ASSERT_TRUE(root_->Write("EXE/POST.sh", "exit 0\n"));
  const std::string outside = root_->Path("../") + "outside-" + std::to_string(::getpid());
  ASSERT_TRUE(brenlo::paths::MakeDirs(outside));
  ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path("DATA/OUT")));
  ASSERT_EQ(::symlink((outside + "/linked.txt").c_str(), root_->Path("DATA/OUT/LINK.TXT").c_str()), 0);
  const char* targets[] = {"=..\\ESCAPE.TXT", "=DATA\\..\\..\\ESCAPE.TXT", "=/tmp/ESCAPE.TXT", "=EXE\\POST.sh",
                           "=C:\\Tpro\\Registry.ini", "=DATA\\OUT\\SUB\\X.TXT", "=DATA\\OUT\\LINK.TXT", "LINK.TXT"};
  for (const char* target : targets) {
    Job("00CASHRSP", {std::string("FILE001,") + target, "secret"});
    PrintAll("CASHRSP");
    EXPECT_TRUE(Jobs("CASHRSP").empty()) << target;
  }
  EXPECT_EQ(8, LogCount("spoolr_do_file: target refused"));
  EXPECT_EQ(1, LogCount("spoolr_do_file: target refused =EXE\\POST.sh (outside " + root_->Path("DATA/OUT")));
  EXPECT_EQ(1, LogCount("spoolr_do_file: target refused =DATA\\OUT\\SUB\\X.TXT (not a file of DATA\\OUT)"));
  EXPECT_EQ(2, LogCount("(symbolic link on the way:"));
  EXPECT_FALSE(brenlo::paths::FileExists("/tmp/ESCAPE.TXT"));
  EXPECT_FALSE(brenlo::paths::FileExists(outside + "/linked.txt"));
  EXPECT_EQ("exit 0\n", root_->Read("EXE/POST.sh"));
  // The loyalty log goes into the loyalty log folder and nowhere else.
  Job("00LOYLOG", {"FILE001,=EXE\\POST.sh,a", "$TRAN"});
  Job("00LOYLOG", {"FILE001,=C:\\Tpro\\DATA\\LOG\\Loy\\LOY002.LOG,a", "$TRAN,1"});
  PrintAll("LOYLOG");
  PrintAll("LOYLOG");
  EXPECT_EQ("exit 0\n", root_->Read("EXE/POST.sh"));
  EXPECT_EQ("$TRAN,1\r\n", root_->Read("DATA/LOG/Loy/LOY002.LOG"));
  // A folder that is itself a link inside the root takes nothing.
  ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path("DATA/LOG")));
  std::filesystem::remove_all(root_->Path("DATA/LOG/Loy"));
  ASSERT_EQ(::symlink(outside.c_str(), root_->Path("DATA/LOG/Loy").c_str()), 0);
  Job("00LOYLOG", {"FILE001,=C:\\Tpro\\DATA\\LOG\\Loy\\LOY003.LOG,a", "$TRAN,2"});
  PrintAll("LOYLOG");
  EXPECT_FALSE(brenlo::paths::FileExists(outside + "/LOY003.LOG"));
  // A file printer without a folder of its own writes nothing.
  Job("00EXPORT", {"FILE001,=DATA\\X.TXT", "lost"});
  PrintAll("EXPORT");
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/X.TXT")));
  EXPECT_EQ(1, LogCount("spoolr_do_file: no folder for EXPORT"));
  Job("00CASHRSP", {"no header"});
  PrintAll("CASHRSP");
  EXPECT_EQ(1, LogCount("spoolr_do_file: invalid file."));
  std::error_code ec;
  std::filesystem::remove_all(outside, ec);
}

TEST_F(SpoolTest, TheSinkDropsItsJobsAndAHeldPrinterKeepsThem) {
  ASSERT_EQ(1, DBExec("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRsp) VALUES (1, '', 1, 'DATA')"));
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00SINK", {"gone"});
  PrintAll("SINK");
  EXPECT_TRUE(Jobs("SINK").empty());

  PrinterHoldSet(1, "cashrsp", false);
  Job("00CASHRSP", {"FILE001,=DATA\\H.TXT", "held"});
  PrintAll("CASHRSP");
  EXPECT_EQ(1u, Jobs("CASHRSP").size());
  PrinterHoldSet(0, "CASHRSP", false);
  PrintAll("CASHRSP");
  EXPECT_EQ("held\r\n", root_->Read("DATA/H.TXT"));
}

TEST_F(SpoolTest, ANetworkPrinterGetsTheJobsBytesOverTcp) {
  ListeningPrinter printer;
  ASSERT_EQ(0, printer.listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(printer.listener.LocalPort());
  ASSERT_TRUE(root_->Write("DATA/PRINTER.DEF", "[TM-T88]\r\ninit=1B 40\r\nreset=1B 40\r\ncut=1D 56 01\r\nbold=1B 45 01\r\n"));
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  SpoolJob* job = spoolw_open("00RECEIPT");
  SpoolWrite(job, "Hello \xa3" "1\n");
  SpoolAttr(job, "bold");
  SpoolAttr(job, "cut");
  ASSERT_EQ(0, spoolw_close(job, 1));
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  EXPECT_EQ("\x1b\x40Hello \x9c" "1\n\x1b\x45\x01\x1d\x56\x01\x1b\x40", printer.received) << LogText();
  EXPECT_TRUE(Jobs("RECEIPT").empty());
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(0, SpoolLastJobPending()) << "printed and confirmed";
}

TEST_F(SpoolTest, ANetworkPrinterWithItsCoverOpenKeepsTheJob) {
  ListeningPrinter printer;
  printer.answer = [](int n) { return n == 2 ? '\x16' : '\x12'; };   // DLE EOT 2: cover open
  ASSERT_EQ(0, printer.listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(printer.listener.LocalPort());
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00RECEIPT", {"one", "two", "three"});
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  EXPECT_EQ(1u, Jobs("RECEIPT").size());
  EXPECT_EQ(kStateCoverOpen, PrinterStateGet("RECEIPT"));
}

TEST_F(SpoolTest, APrinterThatNeverAnswersItsStatusIsOff) {
  brenlo::net::TcpSocket listener, peer;
  ASSERT_EQ(0, listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(listener.LocalPort());
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00RECEIPT", {"kept"});
  PrintAll("RECEIPT", [&] {
    if (!peer.IsOpen()) listener.Accept(peer);
  });
  EXPECT_EQ(1u, Jobs("RECEIPT").size());
  EXPECT_EQ(kStateOff, PrinterStateGet("RECEIPT"));
}

TEST_F(SpoolTest, TwoPrintersOfOneAddressNeverInterleaveTheirJobs) {
  ListeningPrinter printer;
  ASSERT_EQ(0, printer.listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(printer.listener.LocalPort());
  Printer("KITCHEN1", 5, "127.0.0.1", "TM-T88");
  Printer("KITCHEN2", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00KITCHEN1", std::vector<std::string>(20, "aaaa"));
  Job("00KITCHEN2", std::vector<std::string>(20, "bbbb"));
  spoolr_look();
  spoolr_look();
  for (int i = 0; i < 4000 && (!Jobs("KITCHEN1").empty() || !Jobs("KITCHEN2").empty()); ++i) {
    spoolr_do();
    SpoolTimersTick(10);
    printer.Poll();
    if (i % 50 == 0) spoolr_look();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string a, b;
  for (int i = 0; i < 20; ++i) a += "aaaa\n", b += "bbbb\n";
  EXPECT_TRUE(printer.received == a + b || printer.received == b + a) << printer.received;
}

TEST_F(SpoolTest, ANetworkPrinterOutOfPaperKeepsTheJob) {
  ListeningPrinter printer;
  printer.answer = [](int n) { return n == 4 ? '\x72' : '\x12'; };   // DLE EOT 4: paper end
  ASSERT_EQ(0, printer.listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(printer.listener.LocalPort());
  Printer("KITCHEN1", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00KITCHEN1", std::vector<std::string>(50, "1 x Soup"));
  PrintAll("KITCHEN1", [&] { printer.Poll(); });
  EXPECT_EQ(1u, Jobs("KITCHEN1").size());
  EXPECT_EQ(kStatePaperOut, PrinterStateGet("KITCHEN1"));
}

TEST_F(SpoolTest, ANetworkPrinterThatIsOffKeepsTheJob) {
  const uint16_t port = spooltest::ClosedLoopbackPort();
  ASSERT_NE(port, 0);
  SetIpPrinterPort(port);
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00RECEIPT", {"kept"});
  PrintAll("RECEIPT");
  EXPECT_EQ(1u, Jobs("RECEIPT").size());
  EXPECT_EQ(kStateOff, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(1, SpoolLastJobPending());
}

// The status requests of a network printer's job, each as "bytes of the job received before it:n": the
// start's DLE EOT 1, then a job of only "hex" lines (a drawer kick) asks nothing more and prints; a job
// with a line that prints asks its full status before that line and at its end. The next job asks as
// any does, nothing left awaited.
struct HexJob {
  const char* name;
  std::function<void()> write;   // the job for 00RECEIPT
  std::string bytes;             // what the printer gets
  const char* asked;
  friend void PrintTo(const HexJob& h, std::ostream* out) { *out << h.name; }
};
class HexJobTest : public SpoolTest, public ::testing::WithParamInterface<HexJob> {};

TEST_P(HexJobTest, AsksTheFullStatusOnlyAroundALineThatPrints) {
  ListeningPrinter printer;
  std::string asked;
  size_t start = 0;   // where the job's bytes begin in printer.received
  printer.answer = [&](int n) {
    asked += (asked.empty() ? "" : " ") + std::to_string(printer.received.size() - start) + ":" + std::to_string(n);
    return '\x12';
  };
  ASSERT_EQ(0, printer.listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(printer.listener.LocalPort());
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  GetParam().write();
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  EXPECT_EQ(GetParam().bytes, printer.received);
  EXPECT_EQ(GetParam().asked, asked);
  EXPECT_TRUE(Jobs("RECEIPT").empty()) << LogText();
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(0, SpoolLastJobPending()) << "printed and confirmed";

  start = printer.received.size();
  asked.clear();
  Job("00RECEIPT", {"after"});
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  EXPECT_EQ(GetParam().bytes + "after\n", printer.received);
  EXPECT_EQ("0:1 0:1 0:2 0:4 6:1 6:2 6:4", asked);
  EXPECT_TRUE(Jobs("RECEIPT").empty()) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    NetworkPrinter, HexJobTest,
    ::testing::Values(
        HexJob{"ADrawerKick", [] { ASSERT_EQ(1, OpenDrawerPrinter("RECEIPT", 0, 100, 500)); },
               std::string("\x1b\x70\x00\x32\xfa", 5), "0:1"},
        HexJob{"HexLinesAndARemark",
               [] { Job("00RECEIPT", {"\x1b!hex 1D 6B 04 31", "\x1b!rem kick", "\x1b!hex 1B 70 01 19 19"}); },
               std::string("\x1d\x6b\x04\x31\x1b\x70\x01\x19\x19"), "0:1"},
        HexJob{"ATextLineBetweenHexLines",
               [] { Job("00RECEIPT", {"\x1b!hex 1B 70 01 19 19", "text", "\x1b!hex 1D 56 01"}); },
               std::string("\x1b\x70\x01\x19\x19" "text\n" "\x1d\x56\x01"), "0:1 5:1 5:2 5:4 13:1 13:2 13:4"}),
    [](const ::testing::TestParamInfo<HexJob>& info) { return info.param.name; });

// A job's first lines are read while the printer answers the status asked at its start, and go only once
// that answer lets the job start: a printer that answers it offline is asked its full status first, and
// the job is read again from its start ("asis" and all) when that says it prints again, or kept.
struct StartAnswer {
  const char* name;
  char start;        // the answer to the start's DLE EOT 1 (0x1A: offline)
  char after;        // the answer to every DLE EOT 1 after it
  std::string bytes;  // what the printer gets of the job
  const char* asked;
  int state;
  size_t kept;       // jobs left in the folder
  friend void PrintTo(const StartAnswer& a, std::ostream* out) { *out << a.name; }
};
class StartAnswerTest : public SpoolTest, public ::testing::WithParamInterface<StartAnswer> {};

TEST_P(StartAnswerTest, TheLinesReadWhileItIsAwaitedGoOnlyWhenItLetsTheJobStart) {
  ListeningPrinter printer;
  std::string asked;   // the status requests DLE EOT n, by n
  printer.answer = [&](int n) {
    asked += static_cast<char>('0' + n);
    if (n != 1) return '\x12';
    return asked == "1" ? GetParam().start : GetParam().after;
  };
  ASSERT_EQ(0, printer.listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(printer.listener.LocalPort());
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00RECEIPT", {"Tea \xa3" "2", "\x1b!asis", "Soup \xa3" "5"});
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  EXPECT_EQ(GetParam().bytes, printer.received);
  EXPECT_EQ(GetParam().asked, asked);
  EXPECT_EQ(GetParam().state, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(GetParam().kept, Jobs("RECEIPT").size()) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    NetworkPrinter, StartAnswerTest,
    ::testing::Values(
        StartAnswer{"Online", '\x12', '\x12', "Tea \x9c" "2\nSoup \xa3" "5\n", "1124124", kStatePrinted, 0},
        StartAnswer{"OfflineThenBack", '\x1a', '\x12', "Tea \x9c" "2\nSoup \xa3" "5\n", "1124124", kStatePrinted, 0},
        StartAnswer{"OfflineStill", '\x1a', '\x1a', "", "1124", kStateOff, 1}),
    [](const ::testing::TestParamInfo<StartAnswer>& info) { return info.param.name; });

// A printer a job failed on (out of paper), mended since: a drawer kick after it asks the printer's full
// status at its end, rather than failing for good on the status that job left.
TEST_F(SpoolTest, ADrawerKickAfterAFailedJobReadsThePrintersStatusAsItIsNow) {
  ListeningPrinter printer;
  bool paperOut = true;
  std::string asked;   // the status requests DLE EOT n, by n
  printer.answer = [&](int n) {
    asked += static_cast<char>('0' + n);
    return n == 4 && paperOut ? '\x72' : '\x12';
  };
  ASSERT_EQ(0, printer.listener.Listen(0x7F000001, 0));
  SetIpPrinterPort(printer.listener.LocalPort());
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00RECEIPT", {"1 x Soup"});
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  ASSERT_EQ(kStatePaperOut, PrinterStateGet("RECEIPT"));
  for (const std::string& name : Jobs("RECEIPT")) brenlo::file::FileRemove(root_->Path("SPOOL/001/RECEIPT/" + name));
  paperOut = false;
  asked.clear();
  printer.received.clear();
  ASSERT_EQ(1, OpenDrawerPrinter("RECEIPT", 0, 100, 500));
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  EXPECT_EQ(std::string("\x1b\x70\x00\x32\xfa", 5), printer.received);
  EXPECT_EQ("1124", asked) << "its start's status, then the full status at its end";
  EXPECT_TRUE(Jobs("RECEIPT").empty()) << LogText();
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

}  // namespace

namespace {

TEST_F(SpoolTest, AKitchenScreenJobAppendsToItsFolderOnlyWhileTheFeatureIsOn) {
  ASSERT_EQ(1, DBExec("INSERT INTO CfgSys (Numb, Vatr, KScreenEnable, KScreen) VALUES (1, '', 1, 'DATA\\KDS')"));
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00KSCREEN", {"FILE001,TICKETS.DAT,a", "!!,KDS,12,Alice,3,0,301,2,M,", "PLU,2,Fish,"});
  PrintAll("KSCREEN");
  Job("00KSCREEN", {"FILE001,TICKETS.DAT,a", "PLU,1,Soup,"});
  PrintAll("KSCREEN");
  EXPECT_EQ("!!,KDS,12,Alice,3,0,301,2,M,\r\nPLU,2,Fish,\r\nPLU,1,Soup,\r\n", root_->Read("DATA/KDS/TICKETS.DAT"));
  // A plain name may not climb out of the printer's folder.
  Job("00KSCREEN", {"FILE001,..\\X.DAT,a", "PLU,1,Soup,"});
  PrintAll("KSCREEN");
  EXPECT_EQ("", root_->Read("DATA/X.DAT"));
  EXPECT_EQ(1, LogCount("spoolr_do_file: target refused"));

  ASSERT_EQ(1, DBExec("UPDATE CfgSys SET KScreenEnable=0 WHERE Numb=1"));
  Job("00KSCREEN", {"FILE001,TICKETS.DAT,a", "PLU,9,Lost,"});
  PrintAll("KSCREEN");
  EXPECT_TRUE(Jobs("KSCREEN").empty()) << "the job is dropped";
  EXPECT_EQ(std::string::npos, root_->Read("DATA/KDS/TICKETS.DAT").find("Lost"));
}

}  // namespace

namespace {

TEST_F(SpoolTest, AFailedPrintersJobMovesToItsAlternate) {
  const uint16_t port = spooltest::ClosedLoopbackPort();   // both printers are off
  ASSERT_NE(port, 0);
  SetIpPrinterPort(port);
  Printer("KITCHEN1", 5, "127.0.0.1", "TM-T88");
  Printer("KITCHEN2", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(1, DBExec("UPDATE Printers SET AlternateEnable=1, Alternate='KITCHEN2', AlternateTill=0 WHERE Name='KITCHEN1'"));
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00KITCHEN1", {"2 Fish"});
  const std::string name = Jobs("KITCHEN1")[0];
  PrintAll("KITCHEN1");
  ASSERT_EQ(std::vector<std::string>{name}, Jobs("KITCHEN2")) << "moved under its own name";
  EXPECT_EQ("2 Fish\r\n", root_->Read("SPOOL/001/KITCHEN2/" + name));
  EXPECT_EQ("\x1b!NOREDIRECT\r\n\r\n", root_->Read("SPOOL/001/KITCHEN1/" + name)) << "neutralised, printed last";

  // A job that must stay on its printer stays (one that a till wrote before the printer failed).
  ASSERT_TRUE(root_->Write("SPOOL/001/KITCHEN1/010009.SP1", "\x1b!NOREDIRECT\r\n3 Soup\r\n"));
  PrintAll("KITCHEN1");
  EXPECT_EQ(1u, Jobs("KITCHEN2").size());
  EXPECT_EQ("\x1b!NOREDIRECT\r\n3 Soup\r\n", root_->Read("SPOOL/001/KITCHEN1/010009.SP1"));
}

}  // namespace

namespace {

// The setting is read once for the settings file, not at each job: changed while the till runs, the
// next job is logged and kept as the first was.
TEST_F(SpoolTest, TheExtraLogKeepsACopyOfEachJobStarted) {
  ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\nSPOOLXLOG=2\r\n"));
  SetTillSettingsPath(root_->Path("Orvant.INI"));
  Printer("EXPORT", 4, "");
  ASSERT_EQ(0, PrinterListLoad(1));
  Job("00EXPORT", {"FILE001,=DATA\\X.TXT", "kept"});
  PrintAll("EXPORT");
  ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\nSPOOLXLOG=0\r\n"));
  Job("00EXPORT", {"FILE001,=DATA\\Y.TXT", "also kept"});
  PrintAll("EXPORT");
  SetTillSettingsPath("");
  EXPECT_EQ("FILE001,=DATA\\X.TXT\r\nkept\r\n", root_->Read("DATA/LOG/SPOOL/001_EXPORT_010001.TXT"));
  EXPECT_EQ(1, LogCount("spoolr_open found fid=1 EXPORT"));
  EXPECT_EQ(1, LogCount("spoolr_do EXPORT print OK 010001.SP1"));
  EXPECT_EQ("FILE001,=DATA\\Y.TXT\r\nalso kept\r\n", root_->Read("DATA/LOG/SPOOL/001_EXPORT_010002.TXT"));
  EXPECT_EQ(1, LogCount("spoolr_do EXPORT print OK 010002.SP1"));
}

}  // namespace

namespace {

TEST_F(SpoolTest, ACashRspJobAppendsAndAnUnwritableTargetHoldsItsPrinterAMinute) {
  ASSERT_EQ(1, DBExec("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRsp) VALUES (1, '', 1, 'out')"));
  ASSERT_EQ(0, PrinterListLoad(1));
  ASSERT_TRUE(root_->Write("out/x.txt", "before\r\n"));
  Job("00CASHRSP", {"FILE001,=" + root_->Path("out/x.txt") + ",a", "one", "two"});
  PrintAll("CASHRSP");
  EXPECT_EQ("before\r\none\r\ntwo\r\n", root_->Read("out/x.txt"));

  // A folder that cannot be made ("blocked" is a file): state 8, the job kept, the printer held a minute.
  ASSERT_TRUE(root_->Write("blocked", ""));
  ASSERT_EQ(1, DBExec("UPDATE CfgSys SET CashRsp='blocked' WHERE Numb=1"));
  Job("00CASHRSP", {"FILE001,=" + root_->Path("blocked/y.txt") + ",a,s", "three"});
  PrintAll("CASHRSP");
  EXPECT_EQ(kStateFileTarget, PrinterStateGet("CASHRSP"));
  EXPECT_TRUE(PrinterHeldLocal("CASHRSP"));
  EXPECT_EQ(1u, Jobs("CASHRSP").size());
  ASSERT_EQ(0, brenlo::file::FileRemove(root_->Path("blocked")));
  SpoolTimersTick(59000);
  PrintAll("CASHRSP");
  EXPECT_EQ(1u, Jobs("CASHRSP").size()) << "still held";
  SpoolTimersTick(1000);
  PrintAll("CASHRSP");
  EXPECT_TRUE(Jobs("CASHRSP").empty());
  EXPECT_EQ("three\r\n", root_->Read("blocked/y.txt"));
  EXPECT_EQ(kStatePrinted, PrinterStateGet("CASHRSP"));
}

}  // namespace

namespace {

// A job half written by a process killed before naming it is removed at the printers' first scan, in
// the staging folder and beside the printer's jobs; the files of this process and of a running one stay.
TEST_F(SpoolTest, JobsHalfWrittenByAnEndedProcessGoAtTheFirstScan) {
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  const std::string ended = "010007.SP1.99999999.0.tmp";   // no process has that id
  const std::string own = brenlo::text::Format("010008.SP1.%d.0.tmp", static_cast<int>(getpid()));
  const std::string running = "010009.SP1.1.0.tmp";         // the first process runs as long as the system
  for (const char* folder : {"SPOOL/TMP/", "SPOOL/001/RECEIPT/"})
    for (const std::string& name : {ended, own, running}) ASSERT_TRUE(root_->Write(folder + name, "half"));
  spoolr_look();
  for (const char* folder : {"SPOOL/TMP", "SPOOL/001/RECEIPT"}) {
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(root_->Path(folder))) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{own, running}), left) << folder;
  }
  EXPECT_EQ(2, LogCount("temporary files of ended processes removed")) << LogText();
  EXPECT_TRUE(Jobs("RECEIPT").empty()) << "none of them is a job";
}

// The printer's own port 9100, on a loopback address of this test process's own.
TEST_F(SpoolTest, ANetworkPrinterOnPort9100GetsTheExactBytes) {
  const unsigned pid = static_cast<unsigned>(::getpid());
  const unsigned b = 1 + (pid / 250) % 250, c = 1 + pid % 250;
  ListeningPrinter printer;
  if (printer.listener.Listen(0x7F5B0000u | (b << 8) | c, 9100) != 0) GTEST_SKIP() << "port 9100 not available";
  ASSERT_TRUE(root_->Write("DATA/PRINTER.DEF", "[TM-T88]\r\ninit=1B 40\r\nreset=1B 40\r\n"));
  Printer("RECEIPT", 5, brenlo::text::Format("127.91.%u.%u", b, c).c_str(), "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  SpoolJob* job = spoolw_open("00RECEIPT");
  SpoolWrite(job, "Hello \xa3" "1\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
  PrintAll("RECEIPT", [&] { printer.Poll(); });
  EXPECT_EQ("\x1b\x40Hello \x9c" "1\n\x1b\x40", printer.received) << LogText();
  EXPECT_TRUE(Jobs("RECEIPT").empty());
  EXPECT_EQ(0, SpoolLastJobPending()) << "printed and confirmed";
}

}  // namespace

namespace {

// A job closed on another thread, as the till's trading thread closes its jobs while the work thread
// prints, held at one step of its hand-over ("offered": its bytes written, not yet durable; "synced":
// durable, not yet named) until the test lets it go on.
class HeldClose {
 public:
  HeldClose(SpoolJob* job, const char* stopAt) : stopAt_(stopAt) {
    SpoolFreshStepForTest([this](const char* step) {
      if (std::strcmp(step, stopAt_) != 0) return;
      std::unique_lock<std::mutex> hold(lock_);
      reached_ = true;
      signal_.notify_all();
      signal_.wait(hold, [this] { return released_; });
    });
    thread_ = std::thread([this, job] { rc_ = spoolw_close(job, 1); });
  }
  ~HeldClose() {
    Finish();
    SpoolFreshStepForTest({});
  }
  bool Reached() {
    std::unique_lock<std::mutex> hold(lock_);
    return signal_.wait_for(hold, std::chrono::seconds(30), [this] { return reached_; });
  }
  // Lets the close go on and gives its result.
  int Finish() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      released_ = true;
    }
    signal_.notify_all();
    if (thread_.joinable()) thread_.join();
    return rc_;
  }

 private:
  const char* stopAt_;
  std::mutex lock_;
  std::condition_variable signal_;
  bool reached_ = false, released_ = false;
  int rc_ = -99;
  std::thread thread_;
};

class FreshJobTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    ASSERT_EQ(0, printer_.listener.Listen(0x7F000001, 0));
    SetIpPrinterPort(printer_.listener.LocalPort());
    Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
    ASSERT_EQ(0, PrinterListLoad(1));
    spoolr_look();   // the folder is prepared
    spoolr_do();     // the spooler runs: jobs closed now are offered to it
  }
  static SpoolJob* Text(const char* text) {
    SpoolJob* job = spoolw_open1("00RECEIPT");
    SpoolWrite(job, text);
    return job;
  }
  void Print() {
    PrintAll("RECEIPT", [&] { printer_.Poll(); });
  }
  // Every file of the printer's folder, temporary ones included.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_->Path("SPOOL/001/RECEIPT")))
      names.push_back(e.path().filename().string());
    return names;
  }
  ListeningPrinter printer_;
};

TEST_F(FreshJobTest, AJobPrintedBeforeItsFileIsNamedIsNeverNamedNorPrintedAgain) {
  HeldClose close(Text("Table 4\n"), "synced");
  ASSERT_TRUE(close.Reached());
  Print();
  EXPECT_EQ("Table 4\n", printer_.received) << "printed from memory while its writer syncs";
  EXPECT_TRUE(Jobs("RECEIPT").empty());
  // Killed here, the till would leave only a temporary file, which no scan takes.
  spoolr_look();
  EXPECT_FALSE(Find("RECEIPT")->hasJob);
  EXPECT_EQ(0, close.Finish());
  EXPECT_TRUE(Files().empty()) << "no job file and no temporary file left";
  Print();
  EXPECT_EQ("Table 4\n", printer_.received) << "printed once";
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(0, SpoolLastJobPending()) << "confirmed";
}

TEST_F(FreshJobTest, AJobNamedWhileItPrintsFromMemoryIsDeletedOncePrinted) {
  HeldClose close(Text("Table 5\n"), "offered");
  ASSERT_TRUE(close.Reached());
  spoolr_do();   // taken from memory; it waits for the printer's connection and status
  ASSERT_TRUE(Find("RECEIPT")->hasJob);
  EXPECT_EQ(0, close.Finish());
  // Killed here, the till would print the whole job again from its file: it was not printed yet.
  EXPECT_EQ(1u, Jobs("RECEIPT").size()) << "durable before spoolw_close returned";
  Print();
  EXPECT_EQ("Table 5\n", printer_.received);
  EXPECT_TRUE(Files().empty());
  Print();
  EXPECT_EQ("Table 5\n", printer_.received) << "printed once";
}

// The job is offered before its writer takes its number: one printed before that waits for it, and is
// confirmed with it, printed once.
TEST_F(FreshJobTest, AJobPrintedBeforeItsNumberIsTakenIsConfirmedWithIt) {
  HeldClose close(Text("Table 8\n"), "offered");
  ASSERT_TRUE(close.Reached());
  Print();
  EXPECT_EQ("Table 8\n", printer_.received) << "printed from memory";
  EXPECT_TRUE(Find("RECEIPT")->hasJob) << "it waits for its number";
  EXPECT_EQ(0, close.Finish());
  EXPECT_EQ(1, SpoolLastJobPending()) << "handed over, not yet confirmed";
  spoolr_do();
  EXPECT_FALSE(Find("RECEIPT")->hasJob);
  EXPECT_EQ(0, SpoolLastJobPending()) << "confirmed with its number";
  EXPECT_TRUE(Files().empty());
  Print();
  EXPECT_EQ("Table 8\n", printer_.received) << "printed once";
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

TEST_F(FreshJobTest, AJobFromMemoryWhosePrinterFailsIsKeptInItsFolder) {
  printer_.answer = [](int n) { return n == 2 ? '\x16' : '\x12'; };   // cover open
  HeldClose close(Text("Table 6\n"), "synced");
  ASSERT_TRUE(close.Reached());
  Print();
  EXPECT_EQ(kStateCoverOpen, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(0, close.Finish());
  ASSERT_EQ(1u, Jobs("RECEIPT").size()) << "the failed job waits in its folder";
  printer_.answer = [](int) { return '\x12'; };
  printer_.received.clear();
  Print();
  EXPECT_EQ("Table 6\n", printer_.received);
  EXPECT_TRUE(Jobs("RECEIPT").empty());
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

// A local job is written and synced outside its printer's folder, which the spooler lists meanwhile,
// and appears there only when named; nothing of it is left behind.
TEST_F(FreshJobTest, AJobIsWrittenOutsideItsPrintersFolderUntilItIsNamed) {
  auto staged = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_->Path("SPOOL/TMP")))
      names.push_back(e.path().filename().string());
    return names;
  };
  HeldClose close(Text("Table 7\n"), "synced");
  ASSERT_TRUE(close.Reached());
  EXPECT_TRUE(Files().empty()) << "the printer's folder untouched while the job is written and synced";
  EXPECT_EQ(1u, staged().size());
  EXPECT_EQ(0, close.Finish());
  EXPECT_EQ(1u, Jobs("RECEIPT").size()) << "named in its folder, durable, as it was not printed meanwhile";
  EXPECT_TRUE(staged().empty()) << "moved, not copied";
  Print();
  EXPECT_EQ("Table 7\n", printer_.received);
  EXPECT_TRUE(Files().empty());
}

// A job from memory is its text (lines ending with LF), its file has CR LF: the printer gets the same
// bytes from either, a CR inside a line and a last line without its end included.
TEST_F(FreshJobTest, AJobFromMemoryAndTheSameJobFromItsFileGiveThePrinterTheSameBytes) {
  const char* text = "Tea\r\n\nTOTAL \xa3" "2\nno end";
  {
    HeldClose close(Text(text), "synced");
    ASSERT_TRUE(close.Reached());
    Print();   // from memory: its file is not named yet
    EXPECT_EQ(0, close.Finish());
  }
  const std::string fromMemory = printer_.received;
  EXPECT_EQ("Tea\r\n\nTOTAL \x9c" "2\nno end\n", fromMemory);
  printer_.received.clear();
  SpoolPauseLook(1);
  ASSERT_EQ(0, spoolw_close(Text(text), 1));   // the spooler takes nothing: it waits in its folder
  SpoolPauseLook(0);
  ASSERT_EQ(1u, Jobs("RECEIPT").size());
  Print();
  EXPECT_EQ(fromMemory, printer_.received) << "from its file";
  EXPECT_TRUE(Files().empty());
}

// A job whose printer's folder cannot be made is refused by its close, which says why, and nothing of
// it is printed or left behind.
TEST_F(FreshJobTest, AJobWhosePrintersFolderCannotBeMadeIsRefused) {
  const std::string folder = root_->Path("SPOOL/001/RECEIPT");
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(root_->Write("SPOOL/001/RECEIPT", "not a folder"));
  EXPECT_EQ(611, spoolw_close(Text("Table 9\n"), 1));
  EXPECT_EQ(1, LogCount("spoolw_close 1 RECEIPT no folder")) << LogText();
  Print();
  EXPECT_EQ("", printer_.received);
  EXPECT_FALSE(Find("RECEIPT")->hasJob);
  const std::string staging = root_->Path("SPOOL/TMP");
  EXPECT_TRUE(!std::filesystem::exists(staging) || std::filesystem::is_empty(staging)) << "nothing staged";
  EXPECT_EQ(0, SpoolLastJobPending()) << "not handed over";
}

// The work thread is woken by a job closed for a printer of this till: once by the offer, once more by
// the job's file when memory did not print it first (the scan then takes it at once).
std::atomic<int> g_wakes{0};

TEST_F(FreshJobTest, AClosedJobWakesTheSpoolerAndAWakeIsTakenOnce) {
  SpoolWakeTake();
  g_wakes = 0;
  SpoolWakeSet([] { ++g_wakes; });
  Job("00RECEIPT", {"woken"});
  SpoolWakeSet(nullptr);
  EXPECT_EQ(2, g_wakes.load());
  EXPECT_TRUE(SpoolWakeTake());
  EXPECT_FALSE(SpoolWakeTake()) << "taken";
  Print();
  EXPECT_EQ("woken\n", printer_.received);
}

// The work thread's wait ends at once when the spooler has something to do: a job closed on this till,
// an interrupt (the thread's stop), a network printer whose job waits on it (its connection made, its
// status answered); else only at its time.
TEST_F(FreshJobTest, TheWorkThreadsWaitEndsWhenTheSpoolerHasSomethingToDo) {
  const auto now = [] { return std::chrono::steady_clock::now(); };
  const auto later = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(30); };
  EXPECT_EQ(SpoolerWoke::kTime, SpoolerWaitUntil(now())) << "nothing to do";
  Job("00RECEIPT", {"waited"});
  EXPECT_EQ(SpoolerWoke::kJob, SpoolerWaitUntil(later()));
  EXPECT_EQ(SpoolerWoke::kTime, SpoolerWaitUntil(now())) << "the wake was taken";
  SpoolWakeInterrupt();
  EXPECT_EQ(SpoolerWoke::kSignal, SpoolerWaitUntil(later()));
  EXPECT_EQ(SpoolerWoke::kTime, SpoolerWaitUntil(now())) << "the interrupt was taken";
  spoolr_look();
  spoolr_do();   // the job starts: the printer's connection is under way
  ASSERT_TRUE(Find("RECEIPT")->hasJob);
  EXPECT_EQ(SpoolerWoke::kPrinter, SpoolerWaitUntil(later())) << "connected";
  spoolr_do();   // the status asked at the job's start: the printer has not answered yet
  EXPECT_EQ(SpoolerWoke::kTime, SpoolerWaitUntil(now())) << "nothing to do before the answer";
  printer_.Poll();   // the printer takes the connection and answers
  EXPECT_EQ(SpoolerWoke::kPrinter, SpoolerWaitUntil(later())) << "answered";
  Print();
  EXPECT_EQ("waited\n", printer_.received);
  EXPECT_TRUE(Jobs("RECEIPT").empty());
  EXPECT_EQ(SpoolerWoke::kTime, SpoolerWaitUntil(now())) << "a printer without a job is not waited on";
}

TEST_F(FreshJobTest, AJobFromMemoryNeverGoesBeforeAnOlderJobOfItsPrinter) {
  Job("00RECEIPT", {"first"});
  HeldClose close(Text("second\n"), "synced");
  ASSERT_TRUE(close.Reached());
  spoolr_do();
  EXPECT_FALSE(Find("RECEIPT")->hasJob) << "the job in the folder goes first";
  Print();
  EXPECT_EQ("first\n", printer_.received);
  Print();
  EXPECT_EQ("first\nsecond\n", printer_.received);
  EXPECT_EQ(0, close.Finish());
  EXPECT_TRUE(Files().empty());
}


// A job closed for a network printer whose connection is made and idle starts on the closing thread
// (Spooler.h SpoolerStepClosed): its status is asked before any round of the spooler, and its lines go
// as soon as the printer has answered, on the next such step; the work thread's round finishes it.
class ClosingThreadTest : public FreshJobTest {
 protected:
  void SetUp() override {
    FreshJobTest::SetUp();
    Job("00RECEIPT", {"first"});
    Print();   // the connection is made, and stays
    ASSERT_EQ("first\n", printer_.received);
    printer_.received.clear();
    printer_.answer = [this](int n) {
      asked_ += static_cast<char>('0' + n);
      return '\x12';
    };
    SpoolWakeTake();
  }
  // What the printer was sent since (the bytes of the lines in printer_.received), once it has some.
  void Bytes() {
    ASSERT_TRUE(printer_.peer.WaitReadable(30000));
    printer_.Poll();
  }
  // The work thread's wait, past the closed job's wake, until a printer ends it.
  static SpoolerWoke WaitForPrinter() {
    SpoolerWoke woke;
    while ((woke = SpoolerWaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(30))) == SpoolerWoke::kJob) {
    }
    return woke;
  }
  std::string asked_;   // the status requests DLE EOT n since, by n
};

TEST_F(ClosingThreadTest, AJobForAnIdlePrinterStartsOnItsClosingThread) {
  Job("00RECEIPT", {"second"});   // no round of the spooler from here until the lines are sent
  Bytes();
  EXPECT_EQ("1", asked_) << "the start-of-job status, asked by the closing thread";
  EXPECT_EQ("", printer_.received) << "the lines wait for the answer";
  ASSERT_TRUE(Find("RECEIPT")->hasJob);
  ASSERT_EQ(SpoolerWoke::kPrinter, WaitForPrinter()) << "answered";
  SpoolerStepClosed(1, "RECEIPT", 0);
  Bytes();
  EXPECT_EQ("second\n", printer_.received) << "sent by that step";
  EXPECT_EQ("1124", asked_.substr(0, 4)) << "the full status before the first line";
  Print();
  EXPECT_EQ("second\n", printer_.received) << "printed once";
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(0, SpoolLastJobPending()) << "confirmed";
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

// A printer that answers while the close's first step waits gets the lines from that step.
TEST_F(ClosingThreadTest, AnAnswerWithinTheStartsWaitHasTheLinesSentByTheClose) {
  SetClosingStartWait(30000);   // all the printer's thread takes to answer
  // An answer later than every other step of the close: only the wait can send the lines.
  printer_.answer = [this](int n) {
    asked_ += static_cast<char>('0' + n);
    if (asked_.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return '\x12';
  };
  std::atomic<bool> answered{false};
  std::thread printer([&] {   // answers the start-of-job status when it comes, then leaves the socket
    while (!answered && printer_.peer.WaitReadable(30000)) {
      printer_.Poll();
      if (!asked_.empty()) answered = true;
    }
  });
  Job("00RECEIPT", {"second"});
  printer.join();
  ASSERT_EQ("1", asked_.substr(0, 1));
  while (printer_.received.size() < 7 && !HasFailure()) Bytes();   // no round of the spooler since the close
  EXPECT_EQ("second\n", printer_.received) << "sent by the close";
  Print();
  EXPECT_EQ("second\n", printer_.received) << "printed once";
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

// A drawer kick has no end-of-job status to wait for: once the printer has answered its start, its close
// sends it and ends it, and the round only takes its end.
TEST_F(ClosingThreadTest, ADrawerKickEndsOnItsClosingThread) {
  SetClosingStartWait(30000);   // all the printer's thread takes to answer
  std::atomic<bool> answered{false};
  std::thread printer([&] {   // answers the start-of-job status when it comes, then leaves the socket
    while (!answered && printer_.peer.WaitReadable(30000)) {
      printer_.Poll();
      if (!asked_.empty()) answered = true;
    }
  });
  ASSERT_EQ(1, OpenDrawerPrinter("RECEIPT", 0, 100, 500));
  printer.join();
  const std::string kick("\x1b\x70\x00\x32\xfa", 5);
  while (printer_.received.size() < kick.size() && !HasFailure()) Bytes();   // no round of the spooler since the close
  EXPECT_EQ(kick, printer_.received) << "sent by the close";
  ASSERT_NE(nullptr, Find("RECEIPT"));
  EXPECT_EQ(kStatePrinted, Find("RECEIPT")->stepResult) << "ended by the close";
  Print();
  EXPECT_EQ(kick, printer_.received) << "printed once";
  EXPECT_EQ("1", asked_) << "its start's status only";
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

// A printer that answers the job's start at once, from a thread of its own, while the close looks for
// that answer: the close sends the lines only on an answer that lets the job print, and a printer
// offline, out of paper or with its cover open still fails the job, which waits in its folder.
struct ClosingAnswer {
  const char* name;
  char start;             // the answer to the start's DLE EOT 1 (0x1A: offline)
  char after[3];          // the answers to DLE EOT 1, 2 and 4 after it
  const char* received;   // the job's bytes the printer got
  int state;
  size_t kept;            // jobs left in the folder
  friend void PrintTo(const ClosingAnswer& a, std::ostream* out) { *out << a.name; }
};
class ClosingAnswerTest : public ClosingThreadTest, public ::testing::WithParamInterface<ClosingAnswer> {};

TEST_P(ClosingAnswerTest, TheLinesGoOnlyOnAnAnswerThatLetsTheJobPrint) {
  SetClosingStartWait(30000);   // all the printer's thread takes to answer
  const ClosingAnswer& a = GetParam();
  printer_.answer = [&](int n) {
    asked_ += static_cast<char>('0' + n);
    if (asked_.size() == 1) return a.start;
    return a.after[n == 1 ? 0 : n == 2 ? 1 : 2];
  };
  std::atomic<bool> closed{false};
  std::thread printer([&] {   // answers as the requests come, until the close has returned
    while (!closed) {
      printer_.peer.WaitReadable(10);
      printer_.Poll();
    }
  });
  Job("00RECEIPT", {"second"});
  closed = true;
  printer.join();
  ASSERT_EQ("1", asked_.substr(0, 1)) << "the start's status, asked by the close";
  Print();   // the rounds take the job's end
  EXPECT_EQ(a.received, printer_.received);
  EXPECT_EQ(a.state, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(a.kept, Jobs("RECEIPT").size()) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    NetworkPrinter, ClosingAnswerTest,
    ::testing::Values(ClosingAnswer{"Online", '\x12', {'\x12', '\x12', '\x12'}, "second\n", kStatePrinted, 0},
                      ClosingAnswer{"OfflineThenBack", '\x1a', {'\x12', '\x12', '\x12'}, "second\n", kStatePrinted, 0},
                      ClosingAnswer{"OfflineStill", '\x1a', {'\x1a', '\x12', '\x12'}, "", kStateOff, 1},
                      ClosingAnswer{"CoverOpen", '\x12', {'\x12', '\x16', '\x12'}, "second\n", kStateCoverOpen, 1},
                      ClosingAnswer{"PaperOut", '\x12', {'\x12', '\x12', '\x72'}, "second\n", kStatePaperOut, 1}),
    [](const ::testing::TestParamInfo<ClosingAnswer>& info) { return info.param.name; });

TEST_F(ClosingThreadTest, APrinterThatDoesNotAnswerNeverHoldsTheClosingThread) {
  Job("00RECEIPT", {"second"});   // returns although the printer never answers
  SpoolerStepClosed(1, "RECEIPT", 0);
  ASSERT_TRUE(Find("RECEIPT")->hasJob);
  EXPECT_EQ(1u, Jobs("RECEIPT").size()) << "durable";
  SpoolTimersTick(2000);
  spoolr_do();   // the status never came: the job waits in its folder
  EXPECT_FALSE(Find("RECEIPT")->hasJob);
  EXPECT_EQ(kStateOff, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(1u, Jobs("RECEIPT").size());
  Print();
  EXPECT_EQ("second\n", printer_.received);
  EXPECT_TRUE(Files().empty());
}

// Order: a job closed while an older one of its printer waits in its folder or is printing starts
// after it, on the closing thread or not.
TEST_F(ClosingThreadTest, AJobClosedWhileAnotherWaitsForItsPrinterPrintsAfterIt) {
  SpoolPauseLook(1);
  Job("00RECEIPT", {"second"});   // the spooler takes nothing: it waits in the folder
  SpoolPauseLook(0);
  ASSERT_EQ(1u, Jobs("RECEIPT").size());
  // Waiting for a minute already (the folder's order is by the files' times, to the second).
  ASSERT_TRUE(brenlo::file::FileSetTimes(root_->Path("SPOOL/001/RECEIPT/" + Jobs("RECEIPT")[0]),
                                         static_cast<uint32_t>(std::time(nullptr) - 60)));
  Job("00RECEIPT", {"third"});
  EXPECT_FALSE(Find("RECEIPT")->hasJob) << "not started before the job in the folder";
  EXPECT_EQ("", asked_);
  Print();
  Print();
  EXPECT_EQ("second\nthird\n", printer_.received);
  printer_.received.clear();
  Job("00RECEIPT", {"fourth"});   // started on the closing thread, the printer has not answered
  Job("00RECEIPT", {"fifth"});
  SpoolerStepClosed(1, "RECEIPT", 0);
  Print();
  Print();
  EXPECT_EQ("fourth\nfifth\n", printer_.received);
  EXPECT_TRUE(Files().empty());
}

// An idle printer's status is asked every five seconds, counted from the status its last job ended
// with: a round right after the job asks nothing more.
TEST_F(ClosingThreadTest, AnIdlePrintersStatusIsAskedFiveSecondsAfterItsLastJobEnded) {
  spoolr_do();
  SpoolTimersTick(4000);
  spoolr_do();
  printer_.Poll();
  EXPECT_EQ("", asked_) << "its status was read at its job's end";
  SpoolTimersTick(1000);
  spoolr_do();
  Bytes();
  EXPECT_EQ("1", asked_);
}

// A job logged as it starts ("SPOOLXLOG") is taken from memory only once its number is taken, at a
// later step of its close than the first: its printer is asked the job's start status once, when the
// job is taken.
TEST_F(ClosingThreadTest, AJobLoggedAsItStartsIsAskedItsStartStatusOnce) {
  ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\nSPOOLXLOG=1\r\n"));
  SetTillSettingsPath(root_->Path("Orvant.INI"));
  Job("00RECEIPT", {"second"});
  Print();
  SetTillSettingsPath("");
  EXPECT_EQ("second\n", printer_.received);
  EXPECT_EQ("1124", asked_.substr(0, 4)) << "one start request, then the full status before the first line";
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

// A step of the closing thread that finds the printer failed leaves the failure to the work thread's
// round, which it wakes: the job waits in its folder, the printer's state is reported.
TEST_F(ClosingThreadTest, AFailureFoundOnTheClosingThreadIsTheRoundsToDealWith) {
  Job("00RECEIPT", {"second"});
  Bytes();
  ASSERT_EQ("1", asked_);
  printer_.peer.Close();   // the printer drops the connection
  ASSERT_EQ(SpoolerWoke::kPrinter, WaitForPrinter());
  SpoolerStepClosed(1, "RECEIPT", 0);
  EXPECT_TRUE(SpoolWakeTake()) << "the work thread is woken for it";
  EXPECT_TRUE(Find("RECEIPT")->hasJob) << "the round deals with it";
  spoolr_do();
  EXPECT_FALSE(Find("RECEIPT")->hasJob);
  EXPECT_EQ(kStateOff, PrinterStateGet("RECEIPT"));
  EXPECT_EQ(1u, Jobs("RECEIPT").size()) << "the job waits in its folder";
  Print();   // connected again
  EXPECT_EQ("second\n", printer_.received);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

// The bytes a loopback connection takes while its peer reads nothing (0 when none could be made).
size_t LoopbackRoom() {
  brenlo::net::TcpSocket listener, client, peer;
  if (listener.Listen(0x7F000001, 0) != 0 || client.Connect(0x7F000001, listener.LocalPort()) != 0) return 0;
  int err = 0, connected = 0;
  while ((connected = client.PollConnect(&err)) == 0 || !peer.IsOpen()) {
    if (connected < 0) return 0;
    listener.Accept(peer);
  }
  const std::string chunk(65536, 'x');
  size_t room = 0;
  for (int n; (n = client.Send(chunk.data(), chunk.size(), &err)) > 0;) room += static_cast<size_t>(n);
  return room;
}

// A job larger than the printer's socket takes, for a printer that reads only now and then: the
// closing thread's step sends what fits and has the work thread wait for room from then on (not for
// its tick); the job arrives whole and in order, and a job closed behind it prints after it.
TEST_F(ClosingThreadTest, AJobLargerThanItsSocketArrivesWholeAndInOrderAndTheNextWaitsItsTurn) {
  const size_t room = LoopbackRoom();
  ASSERT_GT(room, 0u);
  std::string big;
  for (int i = 0; big.size() < 2 * room + (1u << 20); ++i)
    big += brenlo::text::Format("%07d Pint of Lager                10.40\n", i);
  SetClosingStartWait(0);   // the printer answers after the close
  ASSERT_EQ(0, spoolw_close(Text(big.c_str()), 1));
  Bytes();
  ASSERT_EQ("1", asked_) << "the start-of-job status, answered now";
  ASSERT_EQ(SpoolerWoke::kJob, SpoolerWaitUntil(std::chrono::steady_clock::now())) << "the close's wake, taken";
  SpoolerStepClosed(1, "RECEIPT", 0);   // a step of the closing thread: the lines as far as the socket takes them
  EXPECT_EQ(SpoolerWoke::kSignal, SpoolerWaitUntil(std::chrono::steady_clock::now()))
      << "the work thread is told to wait for room, which the printer has not made yet";
  EXPECT_TRUE(printer_.received.empty());
  Job("00RECEIPT", {"behind"});
  EXPECT_EQ(2u, Jobs("RECEIPT").size()) << "both durable in the folder";
  Print();   // a round, then the printer reads what came, and again
  Print();
  const std::string expected = big + "behind\n";
  const std::string& got = printer_.received;
  size_t same = 0;
  while (same < got.size() && same < expected.size() && got[same] == expected[same]) ++same;
  EXPECT_EQ(expected.size(), got.size());
  EXPECT_EQ(expected.size(), same) << "the first byte out of place, of " << expected.size();
  EXPECT_EQ("1124", asked_.substr(0, 4)) << "the full status before the first line";
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
}

// A printer that stops reading once it has answered a job's start: the job's lines fill its socket and
// the job is given up when the line time-out runs out, its full status requests taken with the lines
// before them but not sent, at the job's start (after "hex" lines) or at its end. Only requests sent
// are awaited: once the printer reads again, the job prints from its start and the next job after it.
struct UnsentRequests {
  const char* name;
  bool hex;   // the lines before the requests are "hex" lines: the requests are the start's (else the end's)
  friend void PrintTo(const UnsentRequests& u, std::ostream* out) { *out << u.name; }
};
class GivenUpJobTest : public SpoolTest, public ::testing::WithParamInterface<UnsentRequests> {
 protected:
  static constexpr size_t kBefore = 8000;   // the bytes sent with the requests, before them
  // A line of `first` bytes, then kBefore bytes in lines of 100; each line prints as its x's and a line
  // feed, and a "text" line follows "hex" lines.
  std::vector<std::string> Lines(size_t first) const {
    const std::string end = GetParam().hex ? "\x1b!hex 0A" : "";
    std::vector<std::string> lines(kBefore / 100 + 1, std::string(99, 'x') + end);
    lines[0] = std::string(first - 1, 'x') + end;
    if (GetParam().hex) lines.push_back("text");
    return lines;
  }
  static std::string Printed(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line.substr(0, line.find('\x1b')) + "\n";
    return bytes;
  }
};

TEST_P(GivenUpJobTest, LeavesNoAnswerAwaitedForTheNextJobs) {
  Printer("RECEIPT", 5, "127.0.0.1", "TM-T88");
  ASSERT_EQ(0, PrinterListLoad(1));
  // What the socket takes is seen with a first line longer than that, then the first line is made
  // shorter by half the bytes before the requests, on a new connection (which takes as much again).
  const size_t room = LoopbackRoom();
  ASSERT_GT(room, 0u);
  size_t first = 2 * room + (1u << 20);
  std::unique_ptr<ListeningPrinter> printer;
  std::vector<std::string> lines;
  bool unsent = false;
  for (int attempt = 0; attempt < 4 && !unsent; ++attempt) {
    for (const std::string& name : Jobs("RECEIPT")) brenlo::file::FileRemove(root_->Path("SPOOL/001/RECEIPT/" + name));
    IPPrintersClose();
    printer = std::make_unique<ListeningPrinter>();
    ASSERT_EQ(0, printer->listener.Listen(0x7F000001, 0));
    SetIpPrinterPort(printer->listener.LocalPort());
    bool reading = true;
    printer->answer = [&reading](int) {
      reading = false;   // the job's start answered, it reads nothing more
      return '\x12';
    };
    lines = Lines(first);
    Job("00RECEIPT", lines);
    PrintAll("RECEIPT", [&] {
      if (reading) printer->Poll();
    });
    ASSERT_FALSE(reading);
    ASSERT_EQ(kStateOffline, PrinterStateGet("RECEIPT")) << "the send timed out";
    printer->answer = [](int) { return '\x12'; };
    do printer->Poll();
    while (printer->peer.WaitReadable(50));
    const size_t took = printer->received.size();
    unsent = took >= first && took < first + kBefore;   // the requests taken with the lines, not sent
    first = std::max(took, kBefore) - kBefore / 2;
  }
  ASSERT_TRUE(unsent) << "the socket never filled up within the bytes before the requests";
  Job("00RECEIPT", {"after"});
  spoolr_look();
  for (int i = 0; i < 3000 && !Jobs("RECEIPT").empty(); ++i) {
    spoolr_do();
    SpoolTimersTick(10);
    printer->Poll();
    if (i % 20 == 0) spoolr_look();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(Jobs("RECEIPT").empty()) << LogText();
  EXPECT_EQ(kStatePrinted, PrinterStateGet("RECEIPT"));
  const std::string expected = Printed(lines) + "after\n";
  const std::string& got = printer->received;
  EXPECT_TRUE(got.size() >= expected.size() && got.compare(got.size() - expected.size(), expected.size(), expected) == 0)
      << "the job whole from its start, then the next";
}

INSTANTIATE_TEST_SUITE_P(StatusRequests, GivenUpJobTest,
                         ::testing::Values(UnsentRequests{"AtTheStartAfterHexLines", true}, UnsentRequests{"AtTheEnd", false}),
                         [](const ::testing::TestParamInfo<UnsentRequests>& info) { return info.param.name; });

}  // namespace
