/*
 * Checks how a type text becomes a platform number and its display text, and how the connection
 * string is put together from a server version, an instance number and the login kept in the
 * registry.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/paths/TempRoot.h"
#include "platform/registry/Registry.h"
#include "till/base/PlatformValues.h"

namespace {

class BasePlatformValuesTest : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot root_;
};

TEST_F(BasePlatformValuesTest, PlatformFromType) {
  // The first digit decides, so "25" gives 2 and "9x" gives 9. A leading 1 needs its second digit:
  // "10" and "13" count in full, while "1" and "14" give 0.
  const std::pair<const char*, int> cases[] = {{"25", 2}, {"5", 5}, {"9x", 9}, {"1", 0},  {"14", 0},
                                               {"10", 10}, {"13", 13}, {"", 0},  {"A", 0}};
  for (const auto& c : cases) EXPECT_EQ(PlatformFromType(c.first), c.second) << c.first;
  EXPECT_EQ(PlatformText(9), "PLATFORM_PEXON_PLOVER(9)");
  EXPECT_EQ(PlatformText(0), "PLATFORM_OTHER(0)");
}

// The login's password is the site's own, made by its set-up: none is built in.
TEST_F(BasePlatformValuesTest, ConnectionStringLoginIsASetting) {
  EXPECT_EQ(ConfigDBConnectString(2000, 0), "provider=SQLOLEDB;User Id=sa;Password=;Server=\\BrenloSQL");
  // An instance number other than 0 is appended to the server name, here as _2.
  EXPECT_EQ(ConfigDBConnectString(2008, 2),
            "provider=SQLNCLI10;DataTypeCompatibility=80;User Id=sa;Password=;Server=\\PPOSSQL_2");
  EXPECT_EQ(ConfigDBConnectString(2014, 0),
            "provider=SQLNCLI11;DataTypeCompatibility=80;User Id=sa;Password=;Server=\\PPOSSQL");
  EXPECT_EQ(ConfigDBConnectString(2005, 0), "");
  using brenlo::registry::kPlatformKey;
  // Written after the checks above, which expect the preset user; the string is built from the
  // registry at each call.
  ASSERT_TRUE(brenlo::registry::WriteString(kPlatformKey, "SSUser", "till"));
  ASSERT_TRUE(brenlo::registry::WriteString(kPlatformKey, "SSPassword", "s3cret"));
  EXPECT_EQ(ConfigDBConnectString(0, 0), "provider=SQLOLEDB;User Id=till;Password=s3cret;Server=\\BrenloSQL");
}

}  // namespace
