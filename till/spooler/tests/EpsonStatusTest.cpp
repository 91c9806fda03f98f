// What a network printer's status messages mean for the print result.
#include <gtest/gtest.h>

#include "till/spooler/EpsonStatus.h"

using brenlo::spooler::EpsonStatus;

namespace {

TEST(EpsonStatusTest, MessagesGiveThePrintResult) {
  const struct {
    int request;          // the DLE EOT n asked before, 0 for none
    std::string bytes;
    bool paperless;
    int result;
  } cases[] = {
      {0, std::string("\x0c", 1), false, 2},            // paper sensor: end
      {0, std::string("\x0c", 1), true, 0},             // a paperless job prints on
      {0, std::string("\x0c\x00", 2), false, 0},        // and the paper is back
      {1, std::string("\x1a", 1), false, 3},            // DLE EOT 1: offline
      {1, std::string("\x12", 1), false, 0},
      {2, std::string("\x16", 1), false, 10},           // DLE EOT 2: cover open
      {2, std::string("\x52", 1), false, 4},            // DLE EOT 2: error
      {3, std::string("\x16", 1), false, 4},            // DLE EOT 3: error bits
      {4, std::string("\x72", 1), false, 2},            // DLE EOT 4: paper end
      {0, std::string("\x30\x00\x00\x00", 4), false, 10},   // automatic status: cover open
      {0, std::string("\x18\x00\x00\x00", 4), false, 3},    // automatic status: offline
      {0, std::string("\x10\x00\x0c\x00", 4), false, 2},    // automatic status: paper end
      {0, std::string("\x10\x00\x00", 3), false, 0},        // too short: dropped
      {0, std::string("\x3b\x30\x00", 3), false, 3},        // turned off: no connection
  };
  for (const auto& c : cases) {
    EpsonStatus s;
    if (c.request) s.Requested(c.request);
    s.Parse(c.bytes);
    EXPECT_EQ(c.result, s.Check(c.paperless)) << c.request << " " << testing::PrintToString(c.bytes);
    if (c.request) { EXPECT_FALSE(s.Awaited()); }
  }
}

TEST(EpsonStatusTest, TurningOffEndsTheConnectionUntilTheNextMessage) {
  EpsonStatus s;
  EXPECT_FALSE(s.Parse(std::string("\x3b\x30\x00", 3)));
  EXPECT_EQ(EpsonStatus::kNoConnection, s.Flags());
  EXPECT_TRUE(s.Parse(std::string("\x00", 1)));
  EXPECT_EQ(0, s.Check(false));
  EXPECT_TRUE(s.Parse("\x3b\x31"));   // unknown: dropped, nothing changes
  EXPECT_EQ(0, s.Flags());
}

}  // namespace
