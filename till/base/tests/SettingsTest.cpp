#include <gtest/gtest.h>

#include <cstring>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Settings.h"

namespace {

class ShellSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("Data/Till001/Orvant.INI",
                "[KWNET]\r\n"
                "TIMEOUT=3\r\n"
                "EMPTY=\r\n"
                "TWICE=\r\n"
                "TWICE=later\r\n"
                "TEXT=  with blanks = and equals\r\n"
                "NOTNUM=abc\r\n"
                "NEG=-42\n"
                "BIG=123456789012\n"
                "NOEQUALS\n"
                "[Other]\r\n"
                "ONLYHERE=7\r\n"
                "timeout=9\r\n");
    SetTillSettingsPath(root_.Path("Data/Till001/Orvant.INI"));
  }
  void TearDown() override { SetTillSettingsPath(""); }
  brenlo::paths::TempRoot root_;
};

struct IniIntCase {
  const char* section;
  const char* key;
  int rc;
  int value;   // expected out (preset -1 when not read)
};

TEST_F(ShellSettingsTest, IniGetIntResultCodes) {
  const IniIntCase cases[] = {
      {nullptr, "TIMEOUT", 0, 3},    // default section KWNET
      {"kwnet", "timeout", 0, 3},    // section and key without case
      {"Other", "TIMEOUT", 0, 9},    // first match inside the asked section
      {nullptr, "ONLYHERE", 1, -1},  // in another section only
      {"Missing", "TIMEOUT", 1, -1},
      {nullptr, "NOSUCHKEY", 1, -1},
      {nullptr, "EMPTY", 2, -1},
      {nullptr, "NOTNUM", 2, -1},
      {nullptr, "NOEQUALS", 2, -1},  // a line without "=" has an empty value
      {nullptr, "NEG", 0, -42},
      {nullptr, nullptr, 3, -1},
  };
  for (const IniIntCase& c : cases) {
    int out = -1;
    EXPECT_EQ(IniGetInt(c.section, c.key, &out), c.rc) << (c.key ? c.key : "(null)");
    EXPECT_EQ(out, c.value) << (c.key ? c.key : "(null)");
  }
}

TEST_F(ShellSettingsTest, IniGetInt64ReadsWideValues) {
  int64_t out = 0;
  EXPECT_EQ(IniGetInt64(nullptr, "BIG", &out), 0);
  EXPECT_EQ(out, 123456789012LL);
  EXPECT_EQ(IniGetInt64(nullptr, nullptr, &out), 3);
}

TEST_F(ShellSettingsTest, IniGetStringResultCodesAndValues) {
  char buf[32] = "preset";
  EXPECT_EQ(IniGetString(nullptr, "TEXT", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "  with blanks = and equals");
  std::strcpy(buf, "preset");
  EXPECT_EQ(IniGetString(nullptr, "EMPTY", buf, sizeof buf), 0);   // found, nothing written
  EXPECT_STREQ(buf, "preset");
  EXPECT_EQ(IniGetString(nullptr, "TWICE", buf, sizeof buf), 0);   // the later, non-empty value
  EXPECT_STREQ(buf, "later");
  EXPECT_EQ(IniGetString(nullptr, "ONLYHERE", buf, sizeof buf), 2);
  EXPECT_EQ(IniGetString("Nope", "TEXT", buf, sizeof buf), 2);
  EXPECT_EQ(IniGetStringFile(nullptr, nullptr, "TEXT", buf, sizeof buf), 2);
  EXPECT_EQ(IniGetStringFile(root_.Path("none.ini").c_str(), nullptr, "TEXT", buf, sizeof buf), 1);
}

TEST_F(ShellSettingsTest, IniGetStringCutsToBuffer) {
  char buf[6] = "";
  EXPECT_EQ(IniGetString(nullptr, "TEXT", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "  wit");
}

TEST_F(ShellSettingsTest, SectionSearchWithoutKey) {
  FILE* f = std::fopen(TillSettingsPath().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(IniReadSection(nullptr, f, "OTHER", nullptr, 0), 0);
  std::rewind(f);
  EXPECT_EQ(IniReadSection(nullptr, f, "Absent", nullptr, 0), 1);
  std::fclose(f);
}

TEST_F(ShellSettingsTest, MissingFileLeavesDefaults) {
  SetTillSettingsPath(root_.Path("Data/Till009/Orvant.INI"));
  int out = 5;
  EXPECT_EQ(IniGetInt(nullptr, "TIMEOUT", &out), 1);
  EXPECT_EQ(out, 5);
  char buf[8] = "x";
  EXPECT_EQ(IniGetString(nullptr, "TIMEOUT", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "x");
}

}  // namespace
