// The connection to a system PC without its window: MRU store, parameters line, names and shares.
#include <gtest/gtest.h>

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/transfer/Servers.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

using ServersTest = ManagerTest;

// Exercises what lies behind the choice of a system PC: the stored list of names, the parameters
// line read from that PC's share, and the checks of its name and reachability.
// ReadServerParameters puts its result into the global Module1, falling back to the Platform
// values there. Tests with shares map them to temporary folders and clear the map at their end.
TEST_F(ServersTest, TheMRUListEndsAtTheFirstGapAndClearDeletesOnlyTheCountedKeys) {
  ASSERT_TRUE(SaveServersMRU(0, "SYS1"));
  // Index 1 is left out on purpose: reading stops there, and SYS3 shows up only once the gap is
  // filled.
  ASSERT_TRUE(SaveServersMRU(2, "SYS3"));
  EXPECT_EQ(LoadServersMRU(), std::vector<std::string>{"SYS1"});
  ASSERT_TRUE(SaveServersMRU(1, " sys1 "));
  // Entries are kept as saved, with blanks and letter case, and are not merged as duplicates.
  EXPECT_EQ(LoadServersMRU(), (std::vector<std::string>{"SYS1", " sys1 ", "SYS3"}));
  // The store is the user's settings of the application "Brenlo", not the manager's own.
  EXPECT_EQ(GetSetting(kServersApp, kServersSection, "ServersMRU1", ""), " sys1 ");
  EXPECT_EQ(GetSetting(kServersSection, "ServersMRU0", ""), "");
  // Deletes indexes 0 and 1. Entry 2 stays in the store, but the list now ends before it.
  ClearServersMRU(2);
  EXPECT_EQ(LoadServersMRU(), std::vector<std::string>{});
  EXPECT_EQ(GetSetting(kServersApp, kServersSection, "ServersMRU2", ""), "SYS3");
}

TEST_F(ServersTest, ParameterLines) {
  // Blanks are dropped even between digits, while order and letter case of the two keys must fit.
  // Text that is no number counts as 0. Halves round to the even neighbour: 2014.5 gives 2014,
  // 2015.5 gives 2016. A value too large for 16 bits, such as 99999, makes the line count as not
  // found.
  const struct {
    const char* line;
    bool found;
    int version, instance;
  } cases[] = {
      {"SSVersion=2014,SSInstance=2", true, 2014, 2},
      {"  SSVersion=2008 , SSInstance=0  ", true, 2008, 0},
      {"SSVersion= 2 0 1 4,SSInstance=1", true, 2014, 1},
      {"SSVersion=2014", false, 0, 0},
      {"SSInstance=2,SSVersion=2014", false, 0, 0},
      {"ssversion=2014,ssinstance=2", false, 0, 0},
      {"SSVersion=abc,SSInstance=x", true, 0, 0},
      {"SSVersion=2014.5,SSInstance=2.5", true, 2014, 2},
      {"SSVersion=2015.5,SSInstance=-1e1", true, 2016, -10},
      {"SSVersion=99999,SSInstance=1", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    // The -1 shows below that a refused line leaves the version unwritten.
    int16_t version = -1, instance = -1;
    EXPECT_EQ(ParseServerParameters(c.line, version, instance), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(version, c.version) << c.line;
      EXPECT_EQ(instance, c.instance) << c.line;
    } else {
      EXPECT_EQ(version, -1) << c.line;
    }
  }
}

TEST_F(ServersTest, ReadServerParametersFallsBackToThisPC) {
  brenlo::paths::TempRoot other;
  brenlo::paths::SetInstallRoot(root.Root());
  brenlo::paths::SetShareRoot("SYS2", other.Root());
  Module1().PlatformSSVersion = 2008;
  Module1().PlatformSSInstance = 4;
  // The first line decides; the second one, with 2000, is not used.
  ASSERT_TRUE(other.Write("SSParameters.TXT", "SSVersion=2014,SSInstance=2\r\nSSVersion=2000,SSInstance=0\r\n"));
  ReadServerParameters("\\\\SYS2\\Tpro\\");
  EXPECT_EQ(Module1().SSVersion, 2014);
  EXPECT_EQ(Module1().SSInstance, 2);
  // With the instance missing, the version 2014 is dropped as well: both values come from this PC.
  ASSERT_TRUE(other.Write("SSParameters.TXT", "SSVersion=2014\r\n"));
  ReadServerParameters("\\\\SYS2\\Tpro\\");
  EXPECT_EQ(Module1().SSVersion, 2008);
  EXPECT_EQ(Module1().SSInstance, 4);
  // The version is already 2008 from the step before, so it is changed first to make the next
  // fallback visible.
  Module1().SSVersion = 1;
  ReadServerParameters("\\\\NOPC\\Tpro\\");
  EXPECT_EQ(Module1().SSVersion, 2008);
  brenlo::paths::ClearShareMap();
}

TEST_F(ServersTest, MachineNamesAndShares) {
  brenlo::paths::TempRoot other;
  brenlo::paths::SetInstallRoot(root.Root());
  brenlo::paths::SetShareRoot("SYS2", other.Root());
  // A single dot inside a name is allowed, two in a row are not.
  const struct {
    const char* name;
    bool valid;
  } names[] = {{"SYS2", true}, {"till-2.local", true}, {"a_b", true}, {"..", false}, {"a..b", false},
               {"a\\b", false}, {"a/b", false}, {"a b", false}, {"", false}, {"x;rm", false}};
  for (const auto& n : names) EXPECT_EQ(ValidMachineName(n.name), n.valid) << n.name;
  EXPECT_EQ(SharePattern("SYS2"), "\\\\SYS2\\Tpro\\*");
  EXPECT_TRUE(ShareReachable("SYS2"));
  EXPECT_TRUE(ShareReachable("sys2"));
  EXPECT_FALSE(ShareReachable("NOPC"));
  // The name begins with the mapped SYS2 but holds backslashes, which ValidMachineName refuses.
  EXPECT_FALSE(ShareReachable("SYS2\\..\\x"));
  brenlo::paths::ClearShareMap();
}

}  // namespace
}  // namespace brenlo::manager::test
