// The configurable texts: this till's scheme before the header's default, the cache until a reset,
// unknown tags, tags that carry quotes, texts used as formats, the "${tag}" expansion and Base64.
#include <gtest/gtest.h>

#include <string>

#include "db/KWDB8.h"
#include "till/base/Globals.h"
#include "till/base/TextCache.h"
#include "till/base/YQUtil.h"
#include "till/base/tests/ShellDbTest.h"

namespace {

class TextCacheTest : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    g_TillNo = 4;
    Sql("INSERT INTO CfgTills (TillNo, TextSchemeNo) VALUES (4, 2)");
    Sql("INSERT INTO FlexTextHdrs (TextName, Description, [Default]) VALUES ('Hello', '', 'Hello default')");
    Sql("INSERT INTO FlexTextLines (TextName, SchemeNo, Text) VALUES ('Hello', 2, 'Hello scheme two')");
    Sql("INSERT INTO FlexTextHdrs (TextName, Description, [Default]) VALUES ('Only', '', 'Only default')");
    Sql("INSERT INTO FlexTextHdrs (TextName, Description, [Default]) VALUES ('Count', '', '%d left')");
    Sql("INSERT INTO FlexTextHdrs (TextName, Description, [Default]) VALUES ('Bad', '', 'costs %s')");
    Sql("INSERT INTO FlexTextHdrs (TextName, Description, [Default]) VALUES ('BARinGeneral', '', 'Bar')");
    ResetTextCache();
  }
  void TearDown() override {
    ResetTextCache();
    g_TillNo = 0;
    ShellDbTest::TearDown();
  }
  static void Sql(const char* sql) { ASSERT_EQ(DBExec(sql), 1) << sql; }
};

TEST_F(TextCacheTest, SchemeLineBeforeDefaultAndTheCacheUntilReset) {
  EXPECT_EQ(GetText("Hello"), "Hello scheme two");
  EXPECT_EQ(GetText("Only"), "Only default");
  EXPECT_FALSE(GetText("Missing").has_value());
  EXPECT_EQ(Text("Missing"), "???");
  // A tag with a quote is a name like any other, not SQL.
  EXPECT_FALSE(GetText("x' OR '1'='1").has_value());
  Sql("UPDATE FlexTextLines SET Text='Changed' WHERE TextName='Hello'");
  EXPECT_EQ(GetText("Hello"), "Hello scheme two");   // cached
  ResetTextCache();
  EXPECT_EQ(GetText("Hello"), "Changed");
  // Without this till's row nothing is read or cached.
  g_TillNo = 9;
  ResetTextCache();
  EXPECT_FALSE(GetText("Only").has_value());
}

TEST_F(TextCacheTest, FormatsAndTagExpansion) {
  EXPECT_EQ(TextFormat("Count", 3), "3 left");
  EXPECT_EQ(TextFormat("Only", 7), "Only default7");
  EXPECT_EQ(TextFormat("Bad", 7), "costs %s%d");   // a conversion that does not fit: the text as it stands
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"${Hello}!", "Hello scheme two!"},
      {"a ${bar1} b ${BAR1}", "a Bar b Bar"},
      {"${N} Check", "Pexon POS Check"},
      {"${Missing}", "???"},
      {"open ${Hello", "open ${Hello"},
      {"${Only}${Only}", "Only defaultOnly default"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTextTags(c.in), c.out) << c.in;
}

TEST(Base64Test, SwappedLastTwoCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""},
      {"\xfb\xff", "/+8="},   // 62 and 63: "+/8=" in the common order
  };
  for (const Case& c : cases)
    EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size()), c.out) << c.in;
}

}  // namespace
