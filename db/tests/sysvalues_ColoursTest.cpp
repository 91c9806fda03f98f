// SysValues flat functions, the colours file in both directions and the customer table mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/records/CustomerRecord.h"
#include "db/sysvalues/SysValues.h"
#include "db/tests/records_Support.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;

namespace {

class SysValuesTest : public recordstest::RecordsDbTest {
 protected:
  void SetUp() override {
    recordstest::RecordsDbTest::SetUp();
    ASSERT_TRUE(Sql("DELETE FROM SysValues WHERE FieldName='Colour'"));
    ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path("DATA")));
  }
  void TearDown() override {
    for (int h = 0; h < 4; ++h) SysValueClose(h);
    recordstest::RecordsDbTest::TearDown();
  }
  void Colour(int n, int value) { ASSERT_EQ(SysValueAdd(0, "Colour", n, "", value, 0.0), 0); }
  int StoredColour(int n) {
    return IntValue("SELECT * FROM SysValues WHERE FieldName='Colour' AND FieldIndex=" + std::to_string(n), "iValue");
  }
};

TEST_F(SysValuesTest, AddThenGetEveryValueOrOnlyWhetherItExists) {
  ASSERT_EQ(SysValueAdd(1, "Tax'Name", 2, "VAT", 17, 2.5), 0);
  char text[151] = "unchanged";
  char* address = text;
  int i = -1;
  double f = -1;
  ASSERT_EQ(SysValueGet(2, "Tax'Name", 2, &address, &i, &f), 0);
  EXPECT_STREQ(text, "VAT");
  EXPECT_EQ(i, 17);
  EXPECT_DOUBLE_EQ(f, 2.5);
  EXPECT_EQ(SysValueGet(2, "Tax'Name", 2, nullptr, nullptr, nullptr), 0);

  ASSERT_EQ(SysValueAdd(1, "Tax'Name", 2, "Sales tax", 18, 0.0), 0) << "the row is updated";
  EXPECT_EQ(Rows("SELECT * FROM SysValues WHERE FieldName='Tax''Name'"), 1);

  ASSERT_EQ(SysValueAdd(0, "Long", 1, std::string(150, 'y').c_str(), 0, 0), 0);
  ASSERT_EQ(SysValueGet(0, "Long", 1, &address, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(text), std::string(150, 'y'));

  std::strcpy(text, "kept");
  i = 5;
  EXPECT_EQ(SysValueGet(0, "Tax'Name", 3, &address, &i, &f), 1);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(i, 5);
}

TEST_F(SysValuesTest, BadHandlesAndMissingNamesFail) {
  char text[151];
  char* address = text;
  for (int bad : {-1, 4}) {
    EXPECT_EQ(SysValueAdd(bad, "X", 1, "", 0, 0), 1);
    EXPECT_EQ(SysValueGet(bad, "X", 1, &address, nullptr, nullptr), 1);
    EXPECT_EQ(SysValueClose(bad), 0);
  }
  EXPECT_EQ(SysValueAdd(0, nullptr, 1, "", 0, 0), 1);
  EXPECT_EQ(SysValueGet(0, nullptr, 1, nullptr, nullptr, nullptr), 1);
}

TEST_F(SysValuesTest, ColoursFileHasCommentsBeforeOneAndEveryTenthAndZeroGaps) {
  Colour(1, 0);
  Colour(2, 11010048);
  Colour(5, 65280);
  Colour(10, -1);
  ASSERT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 1);
  EXPECT_EQ(root_->Read("DATA/COLOURS.TXT"),
            "# 1\r\n00000000\r\n00A80000\r\n00000000\r\n00000000\r\n0000FF00\r\n"
            "00000000\r\n00000000\r\n00000000\r\n00000000\r\n# 10\r\nFFFFFFFF\r\n");
}

TEST_F(SysValuesTest, ColoursFileStopsAtSixtyFourAndWritesNothingWithoutColours) {
  EXPECT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 0);
  EXPECT_EQ(root_->Read("DATA/COLOURS.TXT"), "") << "no file without colour rows";
  ASSERT_TRUE(root_->Write("DATA/COLOURS.TXT", "old"));
  EXPECT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 0);
  EXPECT_EQ(root_->Read("DATA/COLOURS.TXT"), "old");

  Colour(63, 0x123456);
  Colour(70, 7);
  ASSERT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 1);
  std::string expected;
  for (int n = 1; n <= 64; ++n) {
    if (n == 1 || n % 10 == 0) expected += "# " + std::to_string(n) + "\r\n";
    expected += n == 63 ? "00123456\r\n" : "00000000\r\n";
  }
  EXPECT_EQ(root_->Read("DATA/COLOURS.TXT"), expected);
  EXPECT_EQ(DBColoursToFile("NOFOLDER\\X\\COLOURS.TXT"), 0);
}

TEST_F(SysValuesTest, ColoursRoundTripThroughTheFile) {
  for (int n = 1; n <= 48; ++n) Colour(n, n * 0x010203);
  ASSERT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 1);
  const std::string file = root_->Read("DATA/COLOURS.TXT");
  ASSERT_TRUE(Sql("DELETE FROM SysValues WHERE FieldName='Colour'"));
  ASSERT_EQ(DBColoursFromFile("DATA\\COLOURS.TXT"), 1);
  EXPECT_EQ(Rows("SELECT * FROM SysValues WHERE FieldName='Colour'"), 48);
  for (int n = 1; n <= 48; ++n) EXPECT_EQ(StoredColour(n), n * 0x010203) << n;
  ASSERT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 1);
  EXPECT_EQ(root_->Read("DATA/COLOURS.TXT"), file);
}

// A file that holds the colours already is left in place; one that differs in any byte is replaced.
TEST_F(SysValuesTest, ColoursFileIsRewrittenOnlyWhenItDiffers) {
  Colour(1, 0x0000FF);
  ASSERT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 1);
  const std::string path = brenlo::paths::Map("DATA\\COLOURS.TXT");
  const std::string written = root_->Read("DATA/COLOURS.TXT");
  brenlo::file::FileStamp first, again;
  ASSERT_TRUE(brenlo::file::StampOf(path, first));
  ASSERT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 1);
  ASSERT_TRUE(brenlo::file::StampOf(path, again));
  EXPECT_EQ(again, first);
  for (const std::string& other : {std::string("# 1\n000000FF\n"), written + "00000000\r\n", written.substr(1)}) {
    ASSERT_TRUE(root_->Write("DATA/COLOURS.TXT", other));
    ASSERT_EQ(DBColoursToFile("DATA\\COLOURS.TXT"), 1);
    EXPECT_EQ(root_->Read("DATA/COLOURS.TXT"), written);
  }
}

TEST_F(SysValuesTest, ColoursFromFileReadsLooseLinesAndAtMostSixtyFour) {
  std::string text = "# header\n  1a2B zz\n\nG\n";
  for (int n = 4; n <= 70; ++n) text += "00000001\r\n";
  ASSERT_TRUE(root_->Write("DATA/COLOURS.TXT", text));
  Colour(3, 99);
  ASSERT_EQ(DBColoursFromFile("DATA\\COLOURS.TXT"), 1);
  EXPECT_EQ(StoredColour(1), 0x1a2b);
  EXPECT_EQ(StoredColour(2), 0) << "a blank line sets its colour to 0";
  EXPECT_EQ(StoredColour(3), 0) << "no digit gives 0";
  EXPECT_EQ(StoredColour(64), 1);
  EXPECT_EQ(Rows("SELECT * FROM SysValues WHERE FieldName='Colour'"), 64);
  EXPECT_EQ(DBColoursFromFile("DATA\\MISSING.TXT"), 0);
  EXPECT_EQ(DBColoursFromFile(nullptr), 0);
}

TEST_F(SysValuesTest, CustomerModeAppliesToObjectsMadeAfterwards) {
  EXPECT_EQ(CustomersSetMode(0), 0);
  CCustomer before;
  EXPECT_EQ(CustomersSetMode(1), 0);
  CCustomer after;
  EXPECT_EQ(before.get_Name(), "Customers");
  EXPECT_EQ(after.get_Name(), "Customers2");
  CustomersSetMode(0);
}

}  // namespace
