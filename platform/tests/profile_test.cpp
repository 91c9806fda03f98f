/*
 * Exercises INI reading and writing through brenlo::profile on files placed in a TempRoot. The
 * first two tests start from the same text: one reads it back by section, string and number, the
 * other replaces or appends sections and compares the whole file. The last test caps how much of a
 * section may be read.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/profile/Profile.h"

namespace {

using brenlo::profile::Entries;

const char kPlan[] =
    "[General]\n"
    "Backcolor=255\r\n"
    "BackPicture=C:\\Tpro\\Pics\\100%.png\n"
    "\n"
    "[1]\n"
    "; a comment\n"
    "TblNo = 12 \n"
    "Label0=$(TNO)\\$(CVN)\n"
    "no equals sign\n"
    "[2]\n"
    "TblNo=0x1F\n"
    "Left=-7 (FFFFFFF9)\n";

TEST(PrivateProfile, ReadsSectionsAndKeysWithoutRegardToCaseAndWithoutEscapes) {
  brenlo::paths::TempRoot root;
  root.Write("plan.ini", kPlan);
  const std::string path = root.Path("plan.ini");
  Entries entries;
  ASSERT_TRUE(brenlo::profile::ReadSection(path, "general", entries));
  EXPECT_EQ(entries, (Entries{{"Backcolor", "255"}, {"BackPicture", "C:\\Tpro\\Pics\\100%.png"}}));
  ASSERT_TRUE(brenlo::profile::ReadSection(path, "1", entries));
  // The comment line and the line with no equals sign yield no entry, and the spaces around "TblNo
  // = 12 " are gone from both key and value.
  EXPECT_EQ(entries, (Entries{{"TblNo", "12"}, {"Label0", "$(TNO)\\$(CVN)"}}));
  EXPECT_FALSE(brenlo::profile::ReadSection(path, "3", entries));
  EXPECT_FALSE(brenlo::profile::ReadSection(root.Path("missing.ini"), "1", entries));

  std::string value = "kept";
  EXPECT_FALSE(brenlo::profile::ReadString(path, "General", "Missing", value));
  EXPECT_EQ(value, "kept");
  EXPECT_TRUE(brenlo::profile::ReadString(path, "GENERAL", "backpicture", value));
  EXPECT_EQ(value, "C:\\Tpro\\Pics\\100%.png");

  // The default 99 is for a missing key or section; a value that holds no number gives 0 instead.
  // 0x1F is read as hex, 16 + 15 = 31, and "-7 (FFFFFFF9)" is read up to the space, giving -7.
  struct Case { const char* section; const char* key; long long expected; };
  const Case cases[] = {{"General", "Backcolor", 255}, {"1", "TblNo", 12}, {"2", "TblNo", 31},
                        {"2", "Left", -7},            {"1", "Label0", 0}, {"1", "Missing", 99},
                        {"9", "TblNo", 99}};
  for (const Case& c : cases)
    EXPECT_EQ(brenlo::profile::ReadInt(path, c.section, c.key, 99), c.expected)
        << c.section << "/" << c.key;
}

TEST(PrivateProfile, WritesAWholeSectionKeepingTheOthers) {
  brenlo::paths::TempRoot root;
  root.Write("plan.ini", kPlan);
  const std::string path = root.Path("plan.ini");
  ASSERT_TRUE(brenlo::profile::WriteSection(path, "1", {{"TblNo", "5"}}));
  ASSERT_TRUE(brenlo::profile::WriteSection(path, "Status", {{"TEXT0", "Free"}}));
  EXPECT_EQ(root.Read("plan.ini"),
            "[General]\r\nBackcolor=255\r\nBackPicture=C:\\Tpro\\Pics\\100%.png\r\n\r\n"
            "[1]\r\nTblNo=5\r\n"
            "[2]\r\nTblNo=0x1F\r\nLeft=-7 (FFFFFFF9)\r\n"
            "[Status]\r\nTEXT0=Free\r\n");
  // A line break in a value, a ] in a section name or an = in a key would read back as something
  // else, so these writes are refused.
  EXPECT_FALSE(brenlo::profile::WriteSection(path, "1", {{"Key", "two\nlines"}}));
  EXPECT_FALSE(brenlo::profile::WriteSection(path, "a]b", {}));
  EXPECT_FALSE(brenlo::profile::WriteSection(path, "1", {{"a=b", "c"}}));
}

}  // namespace

TEST(PrivateProfile, SectionBeyondItsBufferIsCutAtWholeEntries) {
  brenlo::paths::TempRoot root;
  root.Write("p.ini", "[S]\nA=1\nB=22\nC=333\n");
  const std::string path = root.Path("p.ini");
  // An entry costs its text plus one and the section one more: A=1 takes 4, B=22 takes 5, C=333
  // takes 6. So 16 keeps all three, 15 drops C=333 whole, and 4 is below the 1 + 4 the first entry
  // needs.
  struct Case {
    size_t limit;
    size_t kept;
    bool cut;
  } cases[] = {{1 + 4 + 5 + 6, 3, false}, {1 + 4 + 5 + 5, 2, true}, {4, 0, true}};
  for (const Case& c : cases) {
    Entries entries;
    bool cut = !c.cut;
    EXPECT_TRUE(brenlo::profile::ReadSection(path, "s", entries, c.limit, &cut));
    EXPECT_EQ(entries.size(), c.kept) << c.limit;
    EXPECT_EQ(cut, c.cut) << c.limit;
  }
  Entries entries;
  EXPECT_TRUE(brenlo::profile::ReadSection(path, "s", entries, 10, nullptr));
  EXPECT_EQ(entries.size(), 2u);
}
