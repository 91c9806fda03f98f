#include <gtest/gtest.h>

#include "devices/OsProbe/OsProbe.h"
#include "platform/osversion/OsVersion.h"

namespace {

TEST(OsProbe, TheKernelsVersionElseNothingTouched) {
  int major = -1, minor = -1;
  ASSERT_EQ(1, GetOSVersion2(&major, &minor));
  int kernelMajor = 0, kernelMinor = 0;
  ASSERT_TRUE(brenlo::osversion::KernelVersion(kernelMajor, kernelMinor));
  EXPECT_EQ(kernelMajor, major);
  EXPECT_EQ(kernelMinor, minor);
  EXPECT_GT(major, 0);

  brenlo::osprobe::SetResolver([](int&, int&) { return false; });
  major = minor = 77;
  EXPECT_EQ(0, GetOSVersion2(&major, &minor));
  EXPECT_EQ(77, major);
  EXPECT_EQ(77, minor);
  brenlo::osprobe::SetResolver(nullptr);
}

TEST(OsProbe, ReleaseTexts) {
  struct Case {
    const char* release;
    bool ok;
    int major, minor;
  };
  const Case cases[] = {{"6.1.0-18-amd64", true, 6, 1}, {"5.15.153.1-microsoft-standard-WSL2", true, 5, 15},
                        {"10.0", true, 10, 0},          {"6", false, 0, 0},
                        {"x.1", false, 0, 0},           {"", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    int major = 0, minor = 0;
    EXPECT_EQ(c.ok, brenlo::osversion::ParseRelease(c.release, major, minor));
    EXPECT_EQ(c.major, major);
    EXPECT_EQ(c.minor, minor);
  }
}

}  // namespace
