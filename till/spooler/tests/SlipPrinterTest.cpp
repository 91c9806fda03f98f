// Slip printers on a simulated serial channel (a pseudo-terminal has no clear-to-send line): the slip is
// asked for, printed while it is in, released and waited for; a "next" line or a full slip goes on to the
// next slip; a failed slip is never printed again. Also the probe job and the loyalty printer "BLUER".
#include <string>
#include <vector>

#include "till/spooler/LineReader.h"
#include "till/spooler/SlipPrinter.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/spooler/tests/SpoolTestSupport.h"

using namespace brenlo::spooler;
using spooltest::SpoolTest;

namespace {

// The printer and its operator: a slip asked for (ESC c 4 0) is put in at the second status request,
// a slip released (ESC q) is taken out. Status answers: 0x00 slip in, 0x60 slip taken out, 0x20 none.
struct SimSlipPrinter {
  // kOut lasts until another slip goes in, so status requests after a release keep answering 0x60
  // and do not fall back to 0x20.
  enum Slip { kNone, kIn, kOut } slip = kNone;
  bool cts = true;
  bool askInsert = false;
  // Counts status requests since the last ESC c 4 0; it moves only while a slip is awaited.
  int asks = 0;
  std::string out;        // every byte the printer received
  std::string answers;    // status bytes not read yet
  int opened = 0;

  // Matches commands against the tail of everything received, so a command is recognised when its
  // last byte arrives, even if it was split over several writes.
  void Take(char b) {
    out += b;
    auto endsWith = [&](const char* s, size_t n) { return out.size() >= n && out.compare(out.size() - n, n, s, n) == 0; };
    if (endsWith("\x1b" "c40", 4)) {
      askInsert = true;
      asks = 0;
    } else if (endsWith("\x1bq", 2)) {
      // A release with no slip in changes nothing. The spooler sends one right after asking for a
      // slip, and that one must not count as a slip taken out.
      if (slip == kIn) slip = kOut;
    } else if (endsWith("\x10\x04\x05", 3)) {
      // asks is 0 at the first request, which fails the test and raises it to 1; the second
      // request passes and puts the slip in. The order of the conditions keeps asks still when no
      // slip is awaited.
      if (askInsert && slip != kIn && asks++ >= 1) {
        slip = kIn;
        askInsert = false;
      }
      // Appended as single characters, because 0x00 is a real answer and would end a C string.
      answers += slip == kIn ? '\x00' : slip == kOut ? '\x60' : '\x20';
    }
  }
};

// The operations below capture nothing and reach the simulator through this pointer, so it must be
// set for as long as they are installed.
SimSlipPrinter* g_sim = nullptr;

// The entries follow the field order of SlipSerialOps. The third reports the ready line as bit
// 0x10, or 0 when the simulated printer is not ready.
const SlipSerialOps kSimOps = {
    [](int, int, int, int) { return ++g_sim->opened, 0; },
    [](int, int) { return 1; },
    [](int) { return g_sim->cts ? 0x10 : 0; },
    [](int, const char* data, int n, int) {
      for (int i = 0; i < n; ++i) g_sim->Take(data[i]);
      return n;
    },
    [](int, char* buf, int n) {
      // Hands out at most n waiting answers, oldest first, and removes them; 0 means that nothing
      // waits.
      const int k = std::min<int>(n, static_cast<int>(g_sim->answers.size()));
      g_sim->answers.copy(buf, static_cast<size_t>(k));
      g_sim->answers.erase(0, static_cast<size_t>(k));
      return k;
    },
};

// Empty input gives an empty string, which the reader test relies on for a line that only turns
// the page.
std::string SlipHex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += brenlo::text::Format("%02X ", c);
  if (!out.empty()) out.pop_back();
  return out;
}

class SlipPrinterTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    g_sim = &sim_;
    SetSlipSerialOps(&kSimOps);
  }
  void TearDown() override {
    // The operations are taken out before the pointer they use is cleared.
    SetSlipSerialOps(nullptr);
    g_sim = nullptr;
    SpoolTest::TearDown();
  }
  // The row is updated before the list is loaded, so that the loaded entry carries Linpp. A failed
  // ASSERT leaves only this helper, not the calling test.
  void SlipPrinter(const char* model, int linpp = 0) {
    Printer("SLIP", 1, "COM2", model);
    ASSERT_EQ(1, DBExec(brenlo::text::Format("UPDATE Printers SET Linpp=%d WHERE TillNo=1 AND Name='SLIP'", linpp).c_str()));
    ASSERT_EQ(0, PrinterListLoad(1));
    spoolr_look();   // the first scan makes the folder idle ("SLIP.WT")
  }
  static PrinterEntry& Find(const std::string& name) {
    for (PrinterEntry& p : PrinterList())
      if (p.name == name) return p;
    throw std::runtime_error("no printer " + name);
  }
  static void Job(const std::vector<std::string>& lines) {
    SpoolJob* job = spoolw_open("00SLIP");
    ASSERT_NE(nullptr, job);
    for (const std::string& l : lines) {
      // "!next" becomes the attribute "next"; any other line is text and gets its line feed here.
      if (l.rfind("!", 0) == 0) SpoolAttr(job, l.substr(1).c_str());
      else SpoolWrite(job, l + "\n");
    }
    ASSERT_EQ(0, spoolw_close(job, 1));
  }
  // Runs the spooler in simulated time (10 ms a round) until the printer has no job.
  void Run(const std::string& name) {
    // One scan is enough, because the folder was already prepared by an earlier one. The bound is
    // 20000 rounds, 200 seconds of simulated time, with no real waiting.
    spoolr_look();
    for (int i = 0; i < 20000 && Find(name).hasJob; ++i) {
      spoolr_do();
      SpoolTimersTick(10);
    }
  }
  SimSlipPrinter sim_;
};

const std::string kAsk = "10 04 05";

TEST_F(SlipPrinterTest, ATm295SlipIsAskedForPrintedRightAlignedAndReleased) {
  SlipPrinter("TM-295");
  Job({"Hello \xa3" "1"});
  // Closing the job leaves the "SLIP.GO" mark in the folder; after the slip is done "SLIP.WT" is
  // back.
  EXPECT_TRUE(brenlo::paths::FileExists(brenlo::paths::Map("SPOOL\\001\\SLIP\\SLIP.GO")));
  Run("SLIP");
  // 27 blanks and 8 characters make 35, the width the text is aligned to; the pound sign becomes
  // 9C.
  const std::string line = std::string(27, ' ') + "Hello \x9c" "1\n";
  // Ask and release, two status requests until the slip is in, the line, a request that finds it
  // still in, the release, and a last request that finds it taken out.
  EXPECT_EQ("1B 63 34 30 1B 71 " + kAsk + " " + kAsk + " " + SlipHex(line) + " " + kAsk + " 1B 71 " + kAsk, SlipHex(sim_.out));
  EXPECT_EQ(kStatePrinted, Find("SLIP").state);
  EXPECT_TRUE(Jobs("SLIP").empty());
  EXPECT_TRUE(brenlo::paths::FileExists(brenlo::paths::Map("SPOOL\\001\\SLIP\\SLIP.WT")));
}

TEST_F(SlipPrinterTest, ANextLineOrAFullSlipGoesOnTheNextSlip) {
  struct Case {
    int linpp;
    std::vector<std::string> lines;
    std::vector<std::string> slips;   // the text lines of each slip, in order
  };
  // With Linpp 0 the attribute alone turns the slip. With Linpp 2 "one" and "two" fill the first
  // slip and "three" moves to the second.
  const Case cases[] = {
      {0, {"one", "!next", "two"}, {"one", "two"}},
      {2, {"one", "two", "three"}, {"one two", "three"}},
  };
  Printer("SLIP", 1, "COM2", "TM-295");
  for (const Case& c : cases) {
    // Assigned in place, so g_sim still points to it while the received bytes and the slip of the
    // previous case are gone.
    sim_ = SimSlipPrinter{};
    ASSERT_EQ(1, DBExec(brenlo::text::Format("UPDATE Printers SET Linpp=%d WHERE TillNo=1 AND Name='SLIP'", c.linpp).c_str()));
    ASSERT_EQ(0, PrinterListLoad(1));
    spoolr_look();
    Job(c.lines);
    Run("SLIP");
    // Each slip: asked for, its lines, released; the slip's lines are read from between.
    std::vector<std::string> slips;
    size_t at = 0;
    for (size_t ask; (ask = sim_.out.find("\x1b" "c40", at)) != std::string::npos;) {
      // The first ESC q after the request belongs to the asking sequence; skipping its two bytes
      // finds the one that really releases the slip.
      const size_t release = sim_.out.find("\x1bq", sim_.out.find("\x1bq", ask) + 2);
      std::string words;
      for (std::string piece : {"one", "two", "three"})
        if (const size_t w = sim_.out.find(std::string(35 - piece.size(), ' ') + piece + "\n", ask); w < release)
          words += (words.empty() ? "" : " ") + piece;
      slips.push_back(words);
      at = release + 2;
    }
    EXPECT_EQ(c.slips, slips) << "Linpp " << c.linpp;
    EXPECT_EQ(kStatePrinted, Find("SLIP").state);
    EXPECT_TRUE(Jobs("SLIP").empty());
  }
}

TEST_F(SlipPrinterTest, ATm5000SlipTakesSlipPaperAndEndsWithAFormFeed) {
  SlipPrinter("TM-5000-S");
  Job({"Hello \xa3" "1"});
  Run("SLIP");
  // Slip paper is selected first (1B 63 30 04), and the text goes out unpadded with A3 unchanged.
  // The second 1B 63 34 30 makes the simulator await a slip again, but only one status request
  // follows, so it still answers 0x60.
  EXPECT_EQ("1B 63 30 04 1B 63 34 30 " + kAsk + " " + kAsk + " 48 65 6C 6C 6F 20 A3 31 0A 0C 1B 63 34 30 1B 71 " + kAsk,
            SlipHex(sim_.out));
  EXPECT_EQ(kStatePrinted, Find("SLIP").state);
}

TEST_F(SlipPrinterTest, ASlipPrinterThatIsNeverReadyLosesTheSlipNotTheRest) {
  SlipPrinter("TM-295");
  sim_.cts = false;
  Job({"never"});
  Run("SLIP");
  // Ten polls without the ready line: offline; the slip is released and the job goes (never printed twice).
  EXPECT_EQ("1B 63 34 30 1B 71 1B 71", SlipHex(sim_.out));
  EXPECT_EQ(kStateOffline, Find("SLIP").state);
  EXPECT_TRUE(Jobs("SLIP").empty());
  EXPECT_TRUE(brenlo::paths::FileExists(brenlo::paths::Map("SPOOL\\001\\SLIP\\SLIP.WT")));
}

TEST_F(SlipPrinterTest, SlipsWaitingFromBeforeARestartAreNotPrinted) {
  Printer("SLIP", 1, "COM2", "TM-295");
  ASSERT_EQ(0, PrinterListLoad(1));
  ASSERT_TRUE(root_->Write("SPOOL/001/SLIP/010001.SP1", "old slip\r\n"));
  ASSERT_TRUE(root_->Write("SPOOL/001/SLIP/SLIP.GO", ""));
  // This must be the folder's first scan, as that is the one that drops waiting slips; the files
  // are therefore written before it.
  spoolr_look();
  EXPECT_TRUE(Jobs("SLIP").empty());
  EXPECT_EQ("YES\r\n", root_->Read("SPOOL/001/SLIP/SLIP.WT"));
  EXPECT_FALSE(brenlo::paths::FileExists(brenlo::paths::Map("SPOOL\\001\\SLIP\\SLIP.GO")));
}

TEST(SlipReaderTest, SlipReadersFeedWithEscD) {
  PrinterEntry p;
  p.row.TopMrg = 2;
  p.job.Assign("\x1b!topfeed\n\x1b!skip5\n\x1b!skip101\nab\xa3\n\x1b!next\n\n");
  std::vector<std::string> got;
  for (ReadLine l; SpoolReadLineSlip(p, l);) got.push_back(SlipHex(l.bytes) + (l.nextPage ? " next" : ""));
  // TopMrg 2 feeds 02, "skip5" feeds 05 and "skip101" yields no line at all. The text is padded to
  // 35 columns, "next" comes back without bytes but with its flag, and the empty line is a bare
  // line feed.
  EXPECT_EQ((std::vector<std::string>{"1B 64 02", "1B 64 05", SlipHex(std::string(32, ' ') + "ab\x9c\n"), " next", "0A"}), got);
  // Rewinds the same job for the second reader, which ignores "topfeed" and "next" and neither
  // pads nor converts the text.
  p.next = 0;
  got.clear();
  for (ReadLine l; SpoolReadLineSlip2(p, l);) got.push_back(SlipHex(l.bytes));
  EXPECT_EQ((std::vector<std::string>{"1B 64 05", "61 62 A3 0A", "0A"}), got);
}

// The loyalty server link of the "BLUER" printer, scripted: the statuses its requests go through.
struct SimLink {
  bool enabled = true;
  std::vector<int> testStatuses = {0, 2};   // the empty request's statuses, one per poll
  // 0 means still under way and 10 answered; a 1 here leaves the job undelivered.
  std::vector<int> jobStatuses = {0, 10};
  std::vector<std::string> requests;
  int released = 0;
  // Position in the current status list, set back by each new request.
  size_t polls = 0;
};
SimLink* g_link = nullptr;

class LoyaltyPrinterTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    g_link = &link_;
    SpoolerHooks::LoyaltyLink& l = SpoolHooks().loyaltyLink;
    l.enabled = [] { return g_link->enabled; };
    l.timeoutMs = [] { return 1000; };
    l.request = [](const std::string& data) {
      g_link->requests.push_back(data);
      g_link->polls = 0;
      // Ids start at 1, so id 1 is the empty test request and higher ids are jobs; status picks
      // its list by that.
      return static_cast<int>(g_link->requests.size());
    };
    l.status = [](int id) {
      const std::vector<int>& s = id == 1 ? g_link->testStatuses : g_link->jobStatuses;
      // The last status repeats once the list is used up: {0, 2} gives 0, 2, 2 and so on, and {0}
      // stays pending until the timeout. The empty check comes first because size() - 1 would wrap
      // around.
      return s.empty() ? -1 : s[std::min(g_link->polls++, s.size() - 1)];
    };
    l.release = [](int) { ++g_link->released; };
    ASSERT_EQ(0, PrinterListLoad(1));
  }
  void TearDown() override {
    SpoolHooks().loyaltyLink = {};
    g_link = nullptr;
    SpoolTest::TearDown();
  }
  void Deliver() {
    // Opened without the frame, so that the request holds the text alone and no init or reset
    // lines.
    SpoolJob* job = spoolw_open1("00BLUER");
    ASSERT_NE(nullptr, job);
    SpoolWrite(job, "<request>sale</request>\n");
    ASSERT_EQ(0, spoolw_close(job, 1));
    spoolr_look();
    spoolr_look();
    // A fixed 300 rounds, 3000 ms on the spooler's clock, outlast the link's 1000 ms timeout;
    // waiting for the job to go would not end for undelivered ones.
    for (int i = 0; i < 300; ++i) {
      spoolr_do();
      SpoolTimersTick(10);
    }
  }
  SimLink link_;
};

TEST_F(LoyaltyPrinterTest, AJobIsDeliveredOnlyWhenTheServerAnswersIt) {
  Deliver();
  ASSERT_EQ(2u, link_.requests.size());
  EXPECT_EQ("", link_.requests[0]);
  EXPECT_EQ("<request>sale</request>\r\n", link_.requests[1]);
  EXPECT_EQ(2, link_.released);
  EXPECT_TRUE(Jobs("BLUER").empty());
}

TEST_F(LoyaltyPrinterTest, UndeliveredJobsStayInTheirFolder) {
  struct Case {
    const char* what;
    bool enabled;
    std::vector<int> test, job;
    int state;
  };
  // A link that is not enabled leaves the state as printed, since nothing failed; a refusal or an
  // unanswered job gives 1, and a test request that stays at 0 ends in 8001.
  const Case cases[] = {
      {"link not enabled", false, {2}, {10}, kStatePrinted},
      {"server refuses the connection", true, {1}, {10}, 1},
      {"the job is not answered", true, {2}, {1}, 1},
      {"the test request times out", true, {0}, {10}, 8001},
  };
  for (const Case& c : cases) {
    link_ = SimLink{};
    // The job left by the previous case would otherwise be counted as well.
    for (const std::string& job : Jobs("BLUER")) brenlo::file::FileRemove(brenlo::paths::Map("SPOOL\\001\\BLUER\\" + job));
    ASSERT_EQ(0, PrinterListLoad(1));
    link_.enabled = c.enabled;
    link_.testStatuses = c.test;
    link_.jobStatuses = c.job;
    Deliver();
    EXPECT_EQ(1u, Jobs("BLUER").size()) << c.what;
    for (const PrinterEntry& p : PrinterList())
      if (p.name == "BLUER") { EXPECT_EQ(c.state, p.state) << c.what; }
    // Failed requests have to be released too, one release for each request.
    EXPECT_EQ(static_cast<int>(link_.requests.size()), link_.released) << c.what;
  }
}

TEST_F(SpoolTest, AProbeJobPrintsNothingAndIsConfirmed) {
  Printer("EXPORT", 4, "");
  ASSERT_EQ(0, PrinterListLoad(1));
  ASSERT_TRUE(root_->Write("SPOOL/001/EXPORT/010001.SP1", "\x1b!probe\r\nFILE001,=DATA\\P.TXT\r\nnot written\r\n"));
  spoolr_look();
  spoolr_look();
  for (int i = 0; i < 10; ++i) spoolr_do();
  EXPECT_TRUE(Jobs("EXPORT").empty());
  // The FILE001 line names an output file; its absence shows that the lines after the probe mark
  // are not carried out.
  EXPECT_FALSE(brenlo::paths::FileExists(brenlo::paths::Map("DATA\\P.TXT")));
}

}  // namespace

namespace {

TEST_F(SpoolTest, PrintersOnOneSerialChannelTakeTurns) {
  Printer("JOURNAL", 1, "COM2", "TM-U950");
  Printer("SLIP", 1, "COM2", "TM-295");
  ASSERT_EQ(0, PrinterListLoad(1));
  spoolr_look();   // the folders are prepared
  // Written straight into the folders after the first scan, so both jobs wait when the next one
  // chooses.
  ASSERT_TRUE(root_->Write("SPOOL/001/JOURNAL/010001.SP1", "journal\r\n"));
  ASSERT_TRUE(root_->Write("SPOOL/001/SLIP/010002.SP1", "slip\r\n"));
  auto find = [](const char* name) -> PrinterEntry& {
    for (PrinterEntry& p : PrinterList())
      if (p.name == name) return p;
    throw std::runtime_error(name);
  };
  // Two jobs wait but only one starts, because both printers use COM2.
  EXPECT_EQ(1, spoolr_look());
  EXPECT_TRUE(find("JOURNAL").hasJob);
  EXPECT_FALSE(find("SLIP").hasJob) << "the channel is the journal's";
  // The journal printer goes offline: its job goes back to its folder and the slip takes the channel.
  find("JOURNAL").state = kStateOffline;
  EXPECT_EQ(1, spoolr_look());
  EXPECT_TRUE(find("SLIP").hasJob);
  EXPECT_EQ(1u, Jobs("JOURNAL").size());
}

}  // namespace
