#include <gtest/gtest.h>

#include <cstring>

#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TextTables.h"

namespace {

class ShellTextTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("DATA/Orvold.TXT",
                "header line\r\n"
                "<Greeting>\r\n"
                "Hello\r\n"
                "second line\r\n"
                "<EMPTYTAG>\r\n"
                "<Last>\r\n"
                "final");
    root_.Write("DATA/OrvoldSYS.TXT", "<LOGFMT>\r\nvalue %d of %s\r\n<BADFMT>\r\nvalue %s%s%s%n at %p\r\n");
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(ShellTextTablesTest, ReadsTheLinesOfATagInTurn) {
  char buf[64];
  EXPECT_EQ(TextRead("greeting", buf, sizeof buf), 0);   // tag without case
  EXPECT_STREQ(buf, "Hello\n");
  EXPECT_EQ(TextRead(nullptr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "second line\n");
  EXPECT_EQ(TextRead(nullptr, buf, sizeof buf), 1);      // the next tag ends the text
  EXPECT_EQ(TextRead(nullptr, buf, sizeof buf), -10);    // file closed
}

TEST_F(ShellTextTablesTest, GetGivesFirstLineWithoutNewline) {
  char buf[64] = "untouched";
  EXPECT_EQ(TextGet("Last", buf, sizeof buf), 0);   // last line without a line end
  EXPECT_STREQ(buf, "final");
  std::strcpy(buf, "untouched");
  EXPECT_EQ(TextGet("EMPTYTAG", buf, sizeof buf), 1);   // its first line is another tag
  EXPECT_STREQ(buf, "untouched");
  EXPECT_EQ(TextGet("Nowhere", buf, sizeof buf), -2);
  EXPECT_STREQ(buf, "untouched");
  EXPECT_EQ(SysTextGet("LOGFMT", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "value %d of %s");
}

// A tag's whole text at once, without the line ends; an empty text, a missing tag or table give none.
TEST_F(ShellTextTablesTest, LinesGivesTheWholeTextOfATag) {
  EXPECT_EQ((std::vector<std::string>{"Hello", "second line"}), TextLines("Greeting"));
  EXPECT_EQ((std::vector<std::string>{"final"}), TextLines("Last"));
  EXPECT_TRUE(TextLines("EMPTYTAG").empty());
  EXPECT_TRUE(TextLines("Nowhere").empty());
  EXPECT_EQ((std::vector<std::string>{"value %d of %s"}), SysTextLines("LOGFMT"));
  brenlo::paths::TempRoot other;
  EXPECT_TRUE(SysTextLines("LOGFMT").empty());
}

TEST_F(ShellTextTablesTest, CutsToTheBuffer) {
  char buf[4];
  EXPECT_EQ(TextGet("Greeting", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "Hel");
}

TEST_F(ShellTextTablesTest, MissingFile) {
  brenlo::paths::TempRoot other;   // a root without text tables
  char buf[8] = "x";
  EXPECT_EQ(TextGet("Greeting", buf, sizeof buf), -1);
  EXPECT_EQ(SysTextRead("LOGFMT", buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "x");
}

TEST_F(ShellTextTablesTest, LogTagPrintfUsesTheSystemText) {
  g_TillNo = 2;
  LogOpen();
  LogTagPrintf("LOGFMT", 5, "five");
  LogTagPrintf("NOTAG", 1);
  // A text file edited to read values that were never passed: the text as it stands, no crash.
  LogTagPrintf("BADFMT", 5);
  LogTagPrintf("LOGFMT", "five", 5);
  LogClose();
  g_TillNo = 0;
  std::string log = root_.Read("DATA/LOG/CURRENT.TXT");
  EXPECT_NE(log.find("value 5 of five\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("?? tag=NOTAG\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("value %s%s%s%n at %p\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("value %d of %s\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("LogTagPrintf: the text of tag BADFMT does not fit its 1 values"), std::string::npos) << log;
}

}  // namespace
