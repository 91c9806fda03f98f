// The PC speaker's sink: kept tones, and a tone sounded while the process ends.
#include "platform/beep/Beep.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(BeepTest, TonesAreKeptUntilCleared) {
  brenlo::beep::ClearSink();
  brenlo::beep::Sound(440, 1);
  brenlo::beep::Sound(0, 5);   // nothing sounded, nothing kept
  const auto tones = brenlo::beep::SinkTones();
  ASSERT_EQ(1u, tones.size());
  EXPECT_EQ(440, tones[0].pitchHz);
  EXPECT_EQ(1, tones[0].ms);
  brenlo::beep::ClearSink();
  EXPECT_TRUE(brenlo::beep::SinkTones().empty());
}

// A buzzer's worker may sound its last beep while the statics of the process are being destroyed at
// exit (after the sink was first used): the process still ends cleanly. The handler runs after the
// sink's destructor would have, since it was registered before the sink's first use.
void SoundAtExit() { brenlo::beep::Sound(880, 1); }

TEST(BeepTest, AToneAtExitEndsTheProcessCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");   // a fresh process: the sink not yet used
  EXPECT_EXIT(
      {
        std::atexit(SoundAtExit);
        brenlo::beep::Sound(440, 1);
        brenlo::beep::Sound(660, 1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
