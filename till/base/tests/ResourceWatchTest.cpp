// The clock thread's count of open handles: logged when first read, then only after growing by more
// than 100, with stars in front above 15000.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/paths/TempRoot.h"
#include "till/base/Log.h"
#include "till/base/ResourceWatch.h"

namespace {

TEST(ResourceWatch, LogsTheFirstCountAndThenOnlyGrowthOfMoreThan100) {
  brenlo::paths::TempRoot root;
  LogOpen();
  CResourceWatch watch;
  struct Step {
    int count;
    bool logged;
  } steps[] = {{-1, false}, {40, true}, {140, false}, {141, true}, {100, false}, {242, true}, {15200, true}, {15250, false}};
  for (const Step& s : steps) EXPECT_EQ(watch.Check(s.count), s.logged) << s.count;
  EXPECT_EQ(watch.LastLogged(), 15200);
  LogClose();
  std::stringstream log(root.Read("DATA/LOG/CURRENT.TXT"));
  std::vector<std::string> counts;
  for (std::string line; std::getline(log, line);) {
    const size_t at = line.find("GDI Object count");
    if (at != std::string::npos) counts.push_back(line.substr(at > 5 && line.compare(at - 5, 5, "*****") == 0 ? at - 5 : at));
  }
  const std::vector<std::string> expected = {"GDI Object count 40\r", "GDI Object count 141\r", "GDI Object count 242\r",
                                             "*****GDI Object count 15200\r"};
  EXPECT_EQ(counts, expected);
}

TEST(ResourceWatch, CountsThisProcesssHandles) {
  brenlo::paths::TempRoot root;
  CResourceWatch watch;
  EXPECT_TRUE(watch.CheckNow());
  EXPECT_GT(watch.LastLogged(), 2);   // the standard streams at least
}

}  // namespace
