// Serial printers on a pseudo-terminal: the job's bytes with XON/XOFF flow control, the "enq" answer
// before and after the job, and a printer that does not answer keeping its job.
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/testkit/RawIo.h"

#include "till/base/Settings.h"
#include "till/devsio/DevSio.h"
#include "till/spooler/PrtDisplay.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/tests/SpoolTestSupport.h"

using namespace brenlo::spooler;
using spooltest::SpoolTest;

namespace {

// Plays a printer at the far end of a pseudo-terminal while the spooler is turned by hand. SetUp
// maps COM1 to the terminal, defines the model, loads the printer list and queues one "Hello" job;
// Run then scans, steps the spooler and its timers, collects the bytes and answers the queries.
// The display fixtures build on the same port but never call Run, so the queued job stays
// unprinted and only display bytes arrive. They steer PrtDisplayText through process-wide state
// (the device object, the platform, a setting), which their TearDown must put back.
class SerialPrinterTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    ASSERT_TRUE(pty_.Ok());
    ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\nCOMPORT1=" + pty_.SlavePath() + "\r\n"));
    SetTillSettingsPath(root_->Path("Orvant.INI"));
    // init and reset are both 1B 40, so these two bytes stand on either side of the text in the
    // expected streams.
    ASSERT_TRUE(root_->Write("DATA/PRINTER.DEF", "[TM-U220]\r\ninit=1B 40\r\nreset=1B 40\r\nenq=05\r\nenqtmo=01\r\n"));
    Printer("KITCHEN", 1, "COM1", "TM-U220");
    ASSERT_EQ(1, DBExec("UPDATE Printers SET FloType=1, Chan=1 WHERE TillNo=1 AND Name='KITCHEN'"));
    ASSERT_EQ(0, PrinterListLoad(1));
    SpoolJob* job = spoolw_open("00KITCHEN");
    // The literal is split because "\xa31" would be read as one longer hex escape.
    SpoolWrite(job, "Hello \xa3" "1\n");
    ASSERT_EQ(0, spoolw_close(job, 1));
  }
  void TearDown() override {
    PrinterListFree();
    DevSioCloseAll();
    SetTillSettingsPath("");
    SpoolTest::TearDown();
  }
  // Looks the entry up afresh at each call, so no reference is kept across a reload of the list.
  PrinterEntry& Kitchen() {
    for (PrinterEntry& p : PrinterList())
      if (p.name == "KITCHEN") return p;
    throw std::runtime_error("no KITCHEN");
  }
  // Runs the spooler until the job is done or the bound runs out; answers each "enq" when asked to.
  std::string Run(bool answer) {
    std::string got;
    spoolr_look();
    // The first scan only prepares the folder; this second one takes the job. With one scan hasJob
    // would still be false and the loop would not start.
    spoolr_look();
    // At most 3000 rounds of 10 ms, 30 seconds on the spooler's clock; a failed job also ends the
    // loop, since hasJob drops then too.
    for (int i = 0; i < 3000 && Kitchen().hasJob; ++i) {
      spoolr_do();
      SpoolTimersTick(10);
      char buf[256];
      for (long n; (n = pty_.Receive(buf, sizeof buf, 0)) > 0;) {
        // Each 05 gets its own XON (11), so the queries before and after the job are both
        // answered.
        for (long k = 0; k < n; ++k)
          if (buf[k] == 0x05 && answer && pty_.Send("\x11", 1) != 1) ADD_FAILURE();
        got.append(buf, static_cast<size_t>(n));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return got;
  }
  brenlo::testkit::PtyPair pty_;
};

std::string Hex(const std::string& bytes) {
  std::string out;
  // The unsigned type keeps A3 as "A3"; a signed char would be widened to FFFFFFA3.
  for (unsigned char c : bytes) out += brenlo::text::Format("%02X ", c);
  if (!out.empty()) out.pop_back();
  return out;
}

TEST_F(SerialPrinterTest, APrinterThatAnswersGetsTheJobsBytes) {
  const std::string got = Run(true);
  // In order: query, init, "Hello ", the pound sign turned from A3 into 9C, "1", line feed, reset,
  // query.
  EXPECT_EQ("05 1B 40 48 65 6C 6C 6F 20 9C 31 0A 1B 40 05", Hex(got));
  EXPECT_FALSE(Kitchen().hasJob);
  EXPECT_TRUE(Jobs("KITCHEN").empty());
  EXPECT_EQ(kStatePrinted, Kitchen().state);
}

TEST_F(SerialPrinterTest, NoAnswerToEnqIsOfflineAndTheJobPrintsAgainLater) {
  const std::string got = Run(false);
  // Nothing of the job leaves before an answer, so printing it whole later repeats nothing.
  EXPECT_EQ("05", Hex(got));
  EXPECT_EQ(kStateOffline, Kitchen().state);
  EXPECT_EQ(1u, Jobs("KITCHEN").size());
  // The printer answers again: the same job prints whole.
  EXPECT_EQ("05 1B 40 48 65 6C 6C 6F 20 9C 31 0A 1B 40 05", Hex(Run(true)));
  EXPECT_TRUE(Jobs("KITCHEN").empty());
}

}  // namespace

namespace {

// A customer display behind a TM-U950 receipt printer on the pseudo-terminal.
class PrtDisplayTest : public SerialPrinterTest {};

TEST_F(PrtDisplayTest, TextGoesToTheDisplayBehindThePrinter) {
  ASSERT_EQ(1, DBExec("UPDATE Printers SET Type='TM-U950' WHERE TillNo=1 AND Name='KITCHEN'"));
  ASSERT_EQ(0, PrinterListLoad(1));
  EXPECT_EQ(1, PrtDisplayText(1, 2, 3, 0, "TOTAL 12.50 and more than twenty"));
  const std::string got = pty_.ReceiveAtLeast(38, 10000);
  // The text is cut to 20 characters: 6 bytes select the display, 2 clear and home it, 4 set
  // column 3 and row 2, 20 are text and 6 go back to the printer, 38 in all. The length is given
  // because the literal holds zero bytes.
  EXPECT_EQ(std::string("\x1b=\x00\x1b=\x02\x0c\x0b\x1f$\x03\x02TOTAL 12.50 and more\x1b=\x00\x1b=\x01", 38), got);
}

}  // namespace

#include "till/base/Globals.h"
#include "till/peripherals/Opos.h"

namespace {

// The till's OPOS display, written down.
struct DisplayLog : CDeviceOPOS {
  std::vector<std::string> calls;
  void DisplayText(int row, int column, const char* text) override {
    calls.push_back("text " + std::to_string(row) + " " + std::to_string(column) + " " + text);
  }
  void DisplayClear() override { calls.push_back("clear"); }
  void DisplayMarquee(int row, const char* text) override {
    calls.push_back("marquee " + std::to_string(row) + " " + text);
  }
};

class PrtDisplayRoutes : public PrtDisplayTest {
 protected:
  void TearDown() override {
    // The device is a member of this fixture, so the global pointer must be dropped before it is
    // destroyed.
    OposSetDevice(nullptr);
    g_Platform = -1;
    g_LineDisplayOcd100 = -1;
    PrtDisplayReset();
    PrtDisplayTest::TearDown();
  }
  DisplayLog device_;
};

TEST_F(PrtDisplayRoutes, TheDeviceObjectsDisplayFirstThenThePrinters) {
  OposSetDevice(&device_);
  ASSERT_EQ(1, DBExec("UPDATE Printers SET Type='TM-U950' WHERE TillNo=1 AND Name='KITCHEN'"));
  ASSERT_EQ(0, PrinterListLoad(1));
  EXPECT_EQ(1, PrtDisplayText(1, 2, 3, 0, "TOTAL"));
  EXPECT_EQ(1, PrtDisplayText(0, 1, 1, 1, "Thank you"));
  // The first argument asks for a separate clear before the text; the fourth turns the text into a
  // marquee, which takes the row but no column.
  EXPECT_EQ((std::vector<std::string>{"clear", "text 2 3 TOTAL", "marquee 1 Thank you"}), device_.calls);
  EXPECT_NE(std::string::npos, pty_.ReceiveAtLeast(20, 10000).find("TOTAL"));   // and the printer's display
}

TEST_F(PrtDisplayRoutes, KnownToHaveNoDisplayPrintersTheDeviceIsAll) {
  OposSetDevice(&device_);
  // The result is 0 although the device did show "A": here it reports on the printers.
  EXPECT_EQ(0, PrtDisplayText(0, 1, 1, 0, "A"));   // the printers looked at: none is a display
  EXPECT_EQ(1, PrtDisplayText(0, 1, 1, 0, "B"));   // known now: the device alone
  EXPECT_EQ((std::vector<std::string>{"text 1 1 A", "text 1 1 B"}), device_.calls);
}

TEST_F(PrtDisplayRoutes, PlatformNineAndTheOcd100SettingChooseTheirOwnRoutes) {
  OposSetDevice(&device_);
  g_Platform = 9;
  EXPECT_EQ(1, PrtDisplayText(1, 1, 1, 0, "pole"));   // the pole display's driver, nothing else
  g_Platform = 7;
  // The whole file is rewritten, so the port mapping has to be repeated beside the new setting.
  ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\nCOMPORT1=" + pty_.SlavePath() + "\r\nLINEDISPLAYOCD100=1\r\n"));
  // The printer is still a TM-U220, which is no display, hence 0; the empty call list shows that
  // neither route touched the device.
  EXPECT_EQ(0, PrtDisplayText(1, 1, 1, 0, "printers"));   // the printers alone
  EXPECT_TRUE(device_.calls.empty());
}

}  // namespace
