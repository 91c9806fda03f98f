/*
 * Tests the pole display at two levels: the shared library's exported functions called directly,
 * and the driver class that loads the library itself. Both write to a pseudo-terminal mapped as
 * port 3, and the tests read its other end and compare the bytes in the order sent. A test
 * therefore has to consume each expected write before it can check the next. Bytes that arrive
 * beyond those asked for stay in the fixture for the following read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/dynlib/DynLib.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/serial/SerialPort.h"
#include "platform/testkit/RawIo.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/peripherals/PoleDisplay.h"

namespace {

const std::string kLine1 = "\x1b[H";
// The row prefixes are 3 and 6 bytes long, so a full row of 20 characters is awaited as 23 bytes
// on row 1 and 26 on row 2.
const std::string kLine2 = "\x1b[K\x1b[L";

// The pole display on a pseudo-terminal as port 3; the library as the till finds it below the root.
class PoleDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Ok());
    brenlo::serial::SetComPath(3, pty_.SlavePath());
    g_Platform = 9;
    LogOpen();
  }
  void TearDown() override {
    LogClose();
    g_Platform = -1;
    brenlo::serial::ClearComMap();
  }
  void Install() {
    brenlo::paths::MakeDirs(root_.Path("EXE"));
    ASSERT_TRUE(brenlo::file::CopyFileReplacing(brenlo::dynlib::ProgramFolder() + "/DevPoleDisp.so", root_.Path("EXE/DevPoleDisp.so")));
  }
  // The caller supplies the function's signature and nothing checks it; a missing library or entry
  // gives null, so a test asserts the pointers before calling them.
  template <typename F>
  F Export(const char* name) {
    void* lib = brenlo::dynlib::LoadPath(brenlo::dynlib::ProgramFolder() + "/DevPoleDisp.so");
    return lib ? reinterpret_cast<F>(brenlo::dynlib::Symbol(lib, name)) : nullptr;
  }
  // Exactly n bytes of what the display received, "" when fewer came in time.
  std::string Received(size_t n) {
    // Waits only for what pending_ lacks: with 3 bytes kept and n = 26 it asks for 23. The
    // comparison keeps the unsigned difference from wrapping when more than n bytes are already
    // kept.
    std::string got = pending_ + pty_.ReceiveAtLeast(n > pending_.size() ? n - pending_.size() : 0, 5000);
    if (got.size() < n) return got;
    pending_ = got.substr(n);
    return got.substr(0, n);
  }
  std::string Nothing() { return pending_ + pty_.ReceiveAtLeast(1, 100); }
  brenlo::paths::TempRoot root_;
  brenlo::testkit::PtyPair pty_;
  std::string pending_;
};

TEST_F(PoleDisplayTest, TheLibrarySpeaksTheDisplaysBytes) {
  auto open = Export<int (*)(int)>("CDPOpen");
  auto close = Export<int (*)()>("CDPClose");
  auto at = Export<int (*)(int, int, const char*)>("DisplayTextAt");
  auto write = Export<int (*)(int, const char*)>("CdpWrite");
  auto text = Export<int (*)(const char*)>("DisplayText");
  auto bright = Export<int (*)(int)>("Brightness");
  auto cursor = Export<int (*)(int)>("CursorMove");
  auto clear = Export<int (*)()>("ClearText");
  ASSERT_TRUE(open && close && at && write && text && bright && cursor && clear);
  EXPECT_EQ(0, open(0));
  EXPECT_EQ(0, open(10));
  EXPECT_EQ(0, clear());   // no port yet
  ASSERT_EQ(1, open(3));
  struct Case {
    std::function<int()> call;
    std::string bytes;
  };
  // Columns count from 1: column 5 puts four blanks before ABC and 13 after, 20 in all. Column 25
  // lies outside the row and falls back to the first, row 0 sends no prefix, and longer text is
  // cut at 20.
  const Case cases[] = {
      {[&] { return at(1, 5, "ABC"); }, kLine1 + "    ABC" + std::string(13, ' ')},
      {[&] { return at(2, 25, "ABC"); }, kLine2 + "ABC" + std::string(17, ' ')},
      {[&] { return at(2, 3, "HELLO"); }, kLine2 + "  HELLO" + std::string(13, ' ')},
      {[&] { return write(1, "012345678901234567890123456789"); }, kLine1 + "01234567890123456789"},
      {[&] { return write(0, "x"); }, "x" + std::string(19, ' ')},
      {[&] { return text("Hi"); }, "Hi" + std::string(18, ' ')},
      {[&] { return bright(100); }, "\x1b*4"},
      {[&] { return bright(70); }, "\x1b*3"},
      {[&] { return cursor(2); }, kLine2},
      {[&] { return clear(); }, "\x0c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(1, c.call());
    EXPECT_EQ(c.bytes, Received(c.bytes.size()));
  }
  // Brightness 50 and the cursor call succeed without sending a byte, while the null texts are
  // answered 0; the one check for silence below covers all four calls.
  EXPECT_EQ(1, bright(50));
  EXPECT_EQ(1, cursor(0x100));   // low byte 0
  EXPECT_EQ(0, text(nullptr));
  EXPECT_EQ(0, write(1, nullptr));
  EXPECT_EQ("", Nothing());
  EXPECT_EQ(1, close());
  EXPECT_EQ(0, clear());
  brenlo::testkit::LineFraming line;   // the port is the display's alone while open: read after
  ASSERT_TRUE(brenlo::testkit::ReadLineFraming(pty_.SlavePath(), line));
  EXPECT_EQ(8, line.dataBits);
  EXPECT_FALSE(line.twoStopBits);
  EXPECT_FALSE(line.hardwareFlow);
}

TEST_F(PoleDisplayTest, TheDriverScrollsAndEndsTheMarqueeForAText) {
  Install();
  CLineDisplayQarnSeries pole;
  pole.DisplayMarquee(1, "before the start");   // nothing: not started
  ASSERT_EQ(1, pole.Start(3));
  EXPECT_EQ(0, pole.Status());
  EXPECT_EQ("\x0c", Received(1));
  // Row 3 must send nothing, as any byte of it would shift the row read next. The 25 characters
  // after it start at the first column despite the 9 and lose their last five.
  pole.DisplayText(3, 1, "no such row");
  pole.DisplayText(1, 9, "a text longer than twenty");
  EXPECT_EQ(kLine1 + "a text longer than t", Received(23));
  pole.DisplayMarquee(2, "HELLO");
  EXPECT_EQ("\x0c", Received(1));
  const std::string blank(15, ' ');
  EXPECT_EQ(kLine2 + "HELLO" + blank, Received(26));
  EXPECT_EQ(kLine2 + "ELLO" + blank + " ", Received(26));
  for (int i = 2; i < 5; ++i) Received(26);
  // The window moves one column a frame, so the sixth starts just past HELLO. Its 18 blanks before
  // HE show the loop's length: 5 + 18 = 23 columns.
  EXPECT_EQ(kLine2 + std::string(18, ' ') + "HE", Received(26));   // the sixth frame
  pole.DisplayText(1, 0, "Thanks");
  // Three bytes are enough to tell the rows apart, since the prefixes differ in the third; a late
  // marquee frame then has 23 of its 26 bytes left to skip.
  std::string after = Received(3);
  if (after == kLine2.substr(0, 3)) {   // a step that was already under way
    Received(23);
    after = Received(3);
  }
  EXPECT_EQ(kLine1 + "Thanks" + std::string(14, ' '), after + Received(20));
  EXPECT_FALSE(pole.MarqueeRunning());
  EXPECT_EQ(1, pole.Stop());
  EXPECT_FALSE(pole.Started());
  EXPECT_EQ("\x0c", Received(1));   // the stop blanks the display
  EXPECT_EQ(1, pole.Stop());
}

TEST_F(PoleDisplayTest, AMissingLibraryIsLoggedAndNothingWaits) {
  CLineDisplayQarnSeries pole;
  EXPECT_EQ(0, pole.Start(3));
  EXPECT_EQ(1, pole.Status());
  EXPECT_FALSE(pole.Started());
  pole.DisplayText(1, 1, "dropped");
  pole.DisplayClear();
  EXPECT_EQ(1, pole.Stop());
  LogFlushPending();
  EXPECT_NE(std::string::npos, root_.Read("DATA/LOG/CURRENT.TXT").find("CLineDisplayQarnSeries load fail 1"));
  g_Platform = 7;
  CLineDisplayQarnSeries other;
  // The library is now in place, so the platform number is the only reason left for Load to answer
  // 0.
  Install();
  EXPECT_EQ(0, other.Load());   // only platform 9 loads it
}

}  // namespace
