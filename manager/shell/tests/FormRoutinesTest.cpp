// Detail-form routines, the number dialogs and the 7-Zip unpacking.
#include <QTest>
#include <cstdio>

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/FormBase.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"

namespace brenlo::manager::test {
namespace {

// Update, cancel and the text box need the edit or the add right, new needs add and delete needs
// delete. Restore, close and the combo box stay enabled whatever the rights, as the row with no
// rights at all shows.
TEST(EditPermissions, RightsByTagAndKind) {
  struct Case { bool e, a, d; bool update, cancel, newer, del, restore, text, close; } cases[] = {
      {true, false, false, true, true, false, false, true, true, true},
      {false, true, false, true, true, true, false, true, true, true},
      {false, false, true, false, false, false, true, true, false, true},
      {false, false, false, false, false, false, false, true, false, true},
      {true, true, true, true, true, true, true, true, true, true},
  };
  for (auto& c : cases) {
    FormControl update{"RibbonButton", "cmdCommands", "update"}, cancel{"RibbonButton", "cmdCommands", "cancel"},
        newer{"RibbonButton", "cmdCommands", "new"}, del{"RibbonButton", "cmdCommands", "delete"},
        restore{"RibbonButton", "cmdCommands", "restore"}, text{"TextBox", "txtName", ""},
        close{"RibbonButton", "cmdClose", ""}, combo{"ComboBox", "cboX", ""};
    std::vector<FormControl*> all{&update, &cancel, &newer, &del, &restore, &text, &close, &combo};
    ApplyEditPermissions(all, c.e, c.a, c.d);
    EXPECT_EQ(update.enabled, c.update);
    EXPECT_EQ(cancel.enabled, c.cancel);
    EXPECT_EQ(newer.enabled, c.newer);
    EXPECT_EQ(del.enabled, c.del);
    EXPECT_EQ(restore.enabled, c.restore);
    EXPECT_EQ(text.enabled, c.text);
    EXPECT_EQ(close.enabled, c.close);
    EXPECT_TRUE(combo.enabled);
  }
  // Nothing is switched on.
  FormControl off{"TextBox", "txtName", "", false};
  std::vector<FormControl*> one{&off};
  ApplyEditPermissions(one, true, true, true);
  EXPECT_FALSE(off.enabled);
}

TEST(FormRoutines, KeepInsideKeysAndNumbers) {
  // The arguments are position, form size and main window size. 5000 + 12000 passes 15000, so the
  // form moves back to 15000 - 12000 = 3000; one larger than the main window goes to 0 and not to
  // a negative position.
  EXPECT_EQ(KeepFormInsideMain(5000, 12000, 15000), 3000);
  EXPECT_EQ(KeepFormInsideMain(5000, 20000, 15000), 0);
  EXPECT_EQ(KeepFormInsideMain(1000, 2000, 15000), 1000);
  // A result of 0 swallows the key. Backspace (8) and Tab (9) must pass, or the user could neither
  // correct the entry nor leave the field.
  EXPECT_EQ(KeyDigitsOnly('.'), 0);
  EXPECT_EQ(KeyDigitsOnly('7'), '7');
  EXPECT_EQ(KeyDigitsOnly(8), 8);
  EXPECT_EQ(KeyDigitsOnly(9), 9);
  EXPECT_EQ(KeyDigitsOnly('a'), 0);
  EXPECT_EQ(KeyDecimalOnly('.'), '.');
  // Entries stop at 32767, the largest signed 16-bit number. Anything above it and any text that
  // is no number give 0, so 0 can also mean a refused entry.
  EXPECT_EQ(ParseEntryNo("70000"), 0);
  EXPECT_EQ(ParseEntryNo("32767"), 32767);
  EXPECT_EQ(ParseEntryNo("x"), 0);
}

// A formatted column's number shows with the format's decimals exactly as a formatted print gives them,
// halves and binary neighbours of halves among them; texts that are no number stay as they are.
TEST(FormRoutines, DisplayFormatsGiveThePrintsDigits) {
  // 2.675 is stored slightly below the half and prints as 2.67 with two decimals, while 1.125 is
  // stored exactly. Rounding a value scaled by 100 could differ from the print on such numbers.
  const double values[] = {0,      -0.0,    1.5,     2.005,  2.675, 1.125,  -1.125, 0.125,  1e-7,       -3.14159,
                           1e15,   1.5e300, 123456.789, 0.045, 9.995, -0.005, 7,     1234567890123.456, 5e-324};
  for (const char* format : {"0.00", "0.0", "0.000", "#.##", "0"})
    for (double v : values) {
      char text[64];
      // Seventeen significant digits are enough to bring back the same double, so both sides of
      // the comparison start from one value.
      std::snprintf(text, sizeof text, "%.17g", v);
      const size_t point = std::string(format).find('.');
      // The decimals are the characters after the point: "0.000" has 5 characters with the point
      // at index 1, which gives 3; "#.##" counts 2 just like "0.00".
      const int decimals = point == std::string::npos ? 0 : static_cast<int>(std::string(format).size() - point - 1);
      SCOPED_TRACE(std::string(format) + " " + text);
      EXPECT_EQ(FormatDisplay(text, format), brenlo::text::Format("%.*f", decimals, v));
    }
  // Blanks around a number are ignored, and zeros in a format without a point set the least number
  // of digits.
  EXPECT_EQ(FormatDisplay(" 3.456 ", "0.00"), "3.46");
  EXPECT_EQ(FormatDisplay("7", "000"), "007");
  EXPECT_EQ(FormatDisplay("abc", "0.00"), "abc");
  EXPECT_EQ(FormatDisplay("1.5", ""), "1.5");
}

class ListNumberTest : public SessionTest {};

TEST_F(ListNumberTest, RowsOfTheListNumberDialog) {
  Exec("INSERT INTO ListHdrs (ListNo, Description) VALUES (7, 'Drinks and a long description of forty c')");
  auto rows = EnterListRows();
  ASSERT_EQ(rows.size(), 9999u);
  // Row index is list number minus one, so rows[6] is list 7. The number is padded to four places
  // and the 40-character description is cut to 35.
  EXPECT_EQ(rows[6].second, "   7 Drinks and a long description of fo");
  EXPECT_EQ(rows[999].second, "1000 *** unused list number ***");
  EXPECT_EQ(rows[9998].first, 9999);
  // With nullptr in place of the list data, even the existing list 7 gets the unused text.
  EXPECT_EQ(EnterListDesc(7, nullptr), "   7 *** unused list number ***");
  TestApplication();
  frmEnterList dlg;
  EXPECT_EQ(dlg.dlLists->count(), 9999);
  dlg.dlLists->setCurrentRow(999);
  EXPECT_EQ(dlg.txtListNo->text(), "1000");
}

TEST(NumberDialog, SeventyThousandGivesZero) {
  TestApplication();
  frmEnterNo dlg;
  dlg.show();
  QTest::keyClicks(dlg.txtNo, "7a0000");
  EXPECT_EQ(dlg.txtNo->text(), "70000");   // the letter is refused by the digit filter
  QTest::mouseClick(dlg.sscOK, Qt::LeftButton);
  // Each digit passes the key filter, so the range is only checked on OK, where 70000 is too large
  // and becomes 0.
  EXPECT_EQ(dlg.EntryNo, 0);
  dlg.show();
  // The same dialog is used again to show that the earlier 0 does not stick.
  dlg.txtNo->setText("1234");
  QTest::mouseClick(dlg.sscOK, Qt::LeftButton);
  EXPECT_EQ(dlg.EntryNo, 1234);
}

TEST(Archive, Run7ZipExtractReadsTheExitStatus) {
  const std::string program = SevenZipProgram();
  if (program.empty()) GTEST_SKIP() << "7-Zip is not installed (scripts/packages.sh installs it)";
  brenlo::paths::TempRoot root;
  root.Write("src/a b.txt", "hello");
  int status = -1;
  std::string error;
  // The blank in the file name checks that arguments reach the program whole and are not split
  // into two.
  ASSERT_TRUE(brenlo::process::Run(program, {"a", root.Path("pack.7z"), root.Path("src/a b.txt")}, status, &error)) << error;
  ASSERT_EQ(status, 0);
  root.Write("out/.keep", "");
  EXPECT_TRUE(Run7ZipExtract(root.Path("out"), root.Path("pack.7z"), "-y"));
  EXPECT_EQ(root.Read("out/a b.txt"), "hello");
  root.Write("broken.7z", "not an archive");
  EXPECT_FALSE(Run7ZipExtract(root.Path("out"), root.Path("broken.7z"), ""));
  EXPECT_FALSE(Run7ZipExtract(root.Path("out"), root.Path("missing.7z"), ""));
}

}  // namespace
}  // namespace brenlo::manager::test
