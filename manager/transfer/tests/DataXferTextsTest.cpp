// The old texts into the work database's SysValues and the script: the sections of the two Orvold
// files and their line rules, the paid-in and paid-out texts, the number reading, and the work database
// made anew by Start; the wizard's transfers stopped by a cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/transfer/DataXferWizard.h"
#include "manager/transfer/clsDataXfer.h"

namespace brenlo::manager::test {
namespace {

TEST(OldTextNumberTest, ReadsFromTheStartWithBlanksPassedOver) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12", 12},     {" 1 2", 12},   {"-3.5e2x", -350}, {"4,Hot", 4}, {"abc", 0},
               {"", 0},        {"+.5", 0.5},  {"7e", 7},         {"- 8", -8}, {"3.", 3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(OldTextNumber(c.text), c.value) << '"' << c.text << '"';
}

class DataXferTextsTest : public SessionTest {
 protected:
  // The rows of a name in the work database: index|text|iValue|fValue.
  // The work database's own rows of empty texts are left out (withEmpty false).
  std::vector<std::string> Rows(const std::string& name, bool withEmpty = true) {
    std::vector<std::string> rows;
    ado::Recordset rs;
    rs.Open("SELECT * FROM SysValues WHERE FieldName='" + name + "' ORDER BY FieldIndex", *Module1().SharedConnection,
            ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
      if (withEmpty || !rs.Get("sValue").AsText().empty())
        rows.push_back(rs.Get("FieldIndex").AsText() + "|" + rs.Get("sValue").AsText() + "|" + rs.Get("iValue").AsText() + "|" +
                     rs.Get("fValue").AsText());
    return rows;
  }
  bool Import() {
    clsDataXfer x(*db);
    x.Msg = [this](const std::string& t) { msgs.push_back(t); };
    const bool started = x.Start();
    x.XferBaseDir(root.Path("old") + "/");
    x.Destination(root.Path("out.sql"));
    return started && x.ImportTexts();
  }
  std::vector<std::string> msgs;
};

TEST_F(DataXferTextsTest, SectionsAndTheirLines) {
  root.Write("old/DATA/OrvoldSYS.TXT",
             "stray line\r\n"
             "  <reason_voids>  \r\n"
             "3,$FREE$\r\n"
             "4,$free$\r\n"
             "5,Old text\r\n"
             "12\r\n"
             " <not a header\r\n"
             "<Categories>\r\n"
             "12,4,Hot food\r\n"
             "1,2,A\r\n"
             "2,3,Hot,food\r\n"
             "<PCASH>\r\n"
             "5\r\n"
             "\r\n"
             "10\r\n"
             "<OTHER>\r\n"
             "9\r\n"
             "<ECASH>\r\n"
             "2.5\r\n"
             "<REASON_VIPS>\r\n");
  root.Write("old/DATA/Orvold.TXT", "<REASON_VOIDS>\r\n5,New text\r\n<REASON_REFUNDS>\r\n1, Damaged \r\n");
  root.Write("old/DATA/A8VAR.TXT",
             "[paidin]\r\n7 Lower case header\r\n[PAIDIN]\r\n2    Float top up\r\nFloat\r\n2 A\r\n"
             "  [PAIDOUT]  \r\n 3 Window cleaner \r\n");
  ASSERT_TRUE(Import());
  EXPECT_EQ(msgs, (std::vector<std::string>{"Transfer - erasing work database", "Transfer - creating empty work database",
                                            "Transfer - initialized", "Importing Texts", "Import Texts finished"}));
  EXPECT_EQ(db->Name(), "BRENLODBWRK");
  // A line with a blank before its "<" is an entry of the section (without a comma: index 0, no text);
  // "12" (2 characters) is skipped; Orvold.TXT's text of index 5 replaces the first file's.
  EXPECT_EQ(Rows("REASON.VOIDS"), (std::vector<std::string>{"0||0|0", "3|$FREE$|1|0", "4|$free$|0|0",
                                                            "5|New text|0|0"}));
  EXPECT_EQ(Rows("REASON.REFUNDS"), (std::vector<std::string>{"1| Damaged |0|0"}));
  EXPECT_TRUE(Rows("REASON.VIPS").empty());
  const std::vector<std::string> categories = Rows("Category");
  EXPECT_NE(std::find(categories.begin(), categories.end(), "12|Hot food|4|0"), categories.end());
  EXPECT_NE(std::find(categories.begin(), categories.end(), "2|Hot|3|0"), categories.end());
  EXPECT_EQ(std::find(categories.begin(), categories.end(), "1|A|2|0"), categories.end());
  EXPECT_EQ(Rows("PCASH"), (std::vector<std::string>{"1||5|5", "3||10|10"}));
  EXPECT_EQ(Rows("ECASH"), (std::vector<std::string>{"1||2|2.5"}));
  EXPECT_EQ(Rows("PAIDIO.IN", false), (std::vector<std::string>{"2|Float top up|0|0"}));
  EXPECT_EQ(Rows("PAIDIO.OUT", false), (std::vector<std::string>{"3|Window cleaner|0|0"}));
  const std::string script = root.Read("out.sql");
  EXPECT_NE(script.find("-->TABLE: SysValues"), std::string::npos) << script.substr(0, 200);
  EXPECT_NE(script.find("'Float top up'"), std::string::npos);
}

TEST_F(DataXferTextsTest, MissingFilesStillWriteTheScriptAndEarlierRowsAreGone) {
  root.Write("old/DATA/A8VAR.TXT", "[PAIDOUT]\r\n1 Milk\r\n");
  ASSERT_TRUE(Import());
  EXPECT_EQ(Rows("PAIDIO.OUT", false), (std::vector<std::string>{"1|Milk|0|0"}));
  // A second import starts from an empty work database again.
  root.Write("old/DATA/A8VAR.TXT", "");
  root.Write("out.sql", "");
  msgs.clear();
  ASSERT_TRUE(Import()) << (msgs.empty() ? "" : msgs.back());
  EXPECT_TRUE(Rows("PAIDIO.OUT", false).empty());
  EXPECT_NE(root.Read("out.sql").find("-->TABLE: SysValues"), std::string::npos);
}

}  // namespace
}  // namespace brenlo::manager::test

namespace brenlo::manager::test {
namespace {

// A cancel between tables or components ends the transfer before the next one and leaves the output.
class DataXferCancelTest : public SessionTest {};

TEST_F(DataXferCancelTest, ACancelStopsBeforeTheNextTableAndLeavesTheOutput) {
  root.Write("T/out.sql", "yesterday's script\r\n");
  for (int dumps : {1, 2}) {
    WizardRun run;
    run.ticked.assign(TransferComponents().size(), true);
    std::vector<std::string> prompts;
    int dumped = 0;
    run.prompt = [&](const std::string& t) {
      prompts.push_back(t);
      if (t.rfind("Dumping table ", 0) == 0) ++dumped;
    };
    run.cancelled = [&] { return dumped >= dumps; };
    run.temp = root.Path("T/XF.TMP");
    run.output = root.Path("T/out.sql");
    EXPECT_FALSE(DatabaseToScript(run));
    EXPECT_EQ(dumped, dumps);
    EXPECT_EQ(prompts.front(), "Dumping table Products");
    EXPECT_EQ(root.Read("T/out.sql"), "yesterday's script\r\n");
  }
  // The old system: the texts component not reached after a cancel at the start.
  root.Write("old/DATA/A8VAR.TXT", "[PAIDIN]\r\n1 Float\r\n");
  clsDataXfer importer(*db);
  WizardRun run;
  run.ticked.assign(TransferComponents().size(), false);
  run.ticked[18] = true;
  run.cancelled = [] { return true; };
  run.temp = root.Path("T/XF.TMP");
  run.output = root.Path("T/out.sql");
  EXPECT_FALSE(ImportOldSystemToScript(run, importer, root.Path("old")));
  EXPECT_EQ(root.Read("T/out.sql"), "yesterday's script\r\n");
  EXPECT_EQ(root.Read("T/XF.TMP").find("Float"), std::string::npos);
}

}  // namespace
}  // namespace brenlo::manager::test
