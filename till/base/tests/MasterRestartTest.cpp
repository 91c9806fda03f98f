// One restart after a change of the master connection in "MASTERRESTARTMINUTES" minutes, across runs.
#include <gtest/gtest.h>

#include "platform/paths/TempRoot.h"
#include "till/base/MasterRestart.h"
#include "till/base/Settings.h"

namespace {

TEST(MasterRestart, OneRestartInTheConfiguredMinutes) {
  brenlo::paths::TempRoot root;
  const int64_t t0 = 1'800'000'000;
  const struct {
    int64_t at;
    bool allowed;
  } steps[] = {
      {t0, true},              // nothing kept yet
      {t0 + 599, false},       // within the default 10 minutes
      {t0 + 600, true},        // ten minutes on: allowed, and the time kept anew
      {t0 + 660, false},
      {t0 - 5000, true},       // a clock set back does not lock the restart out
  };
  for (const auto& s : steps) EXPECT_EQ(MasterRestartAllowed(s.at), s.allowed) << s.at - t0;
  ASSERT_TRUE(root.Write("Orvant.INI", "[KWNET]\r\nMASTERRESTARTMINUTES=1\r\n"));
  SetTillSettingsPath(root.Path("Orvant.INI"));
  EXPECT_FALSE(MasterRestartAllowed(t0 - 5000 + 59));
  EXPECT_TRUE(MasterRestartAllowed(t0 - 5000 + 60));
  SetTillSettingsPath("");
}

}  // namespace
