// CYQUtil's thin wrappers: the settings file's values, lines joined and split, a date and time read,
// two text files compared, the system values' names and the table areas.
#include <string>

#include "db/records/SiteRecords.h"
#include "till/base/ShellHooks.h"
#include "till/exchange/Install.h"
#include "till/exchange/YQUtil.h"
#include "till/exchange/tests/ExportTestSupport.h"
#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/OtherHandlers.h"
#include "till/network/Packet.h"
#include "till/transaction/TransactionHooks.h"

using exporttest::ExportTest;

namespace {

using YQUtilParams = ExportTest;

TEST_F(YQUtilParams, SettingsFileValuesBySectionAndName) {
  Settings("TABLENEWMACRO=12\r\nNAME=Bar one\r\n[REMOTE]\r\nPORT=x21\r\n");
  // NAME stands before the first section header, and a lookup without a section finds it there.
  EXPECT_EQ(CYQUtil::ParamString("NAME"), "Bar one");
  EXPECT_EQ(CYQUtil::ParamString("MISSING"), "");
  std::string text = "kept";
  EXPECT_EQ(CYQUtil::ParamGetString("REMOTE", "PORT", text), 1);
  EXPECT_EQ(text, "x21");
  text = "kept";
  // A named section is searched alone: NAME exists in the file but not under REMOTE. On a miss the
  // caller's string is left as it was, so a default can be put in beforehand.
  EXPECT_EQ(CYQUtil::ParamGetString("REMOTE", "NAME", text), 0);
  EXPECT_EQ(text, "kept");
  int n = -1;
  // A null section stands for the lines ahead of the first header.
  EXPECT_EQ(CYQUtil::ParamGetInt(nullptr, "TABLENEWMACRO", &n), 1);
  EXPECT_EQ(n, 12);
  // The value is there but x21 is not a number, so the call reports 0 just as for a missing name.
  EXPECT_EQ(CYQUtil::ParamGetInt("REMOTE", "PORT", &n), 0);
  EXPECT_EQ(CYQUtil::ParamSectionExists("REMOTE"), 1);
  EXPECT_EQ(CYQUtil::ParamSectionExists("KWNET"), 1);
  EXPECT_EQ(CYQUtil::ParamSectionExists("NOSUCH"), 0);
}

TEST_F(YQUtilParams, LinesJoinedAndSplit) {
  const std::string parts[] = {"one", "two  ", "", "three \n"};
  // White space is trimmed at the end of the joined text, not per line: "two  " keeps its blanks,
  // while the last part loses its blank and line feed. The empty third part stays as an empty
  // line.
  EXPECT_EQ(CYQUtil::JoinLines(parts, 4), "one\ntwo  \n\nthree");
  EXPECT_EQ(CYQUtil::JoinLines(parts, 0), "");
  std::string out[3] = {"x", "x", "x"};
  // Splitting skips empty lines, so it does not undo a join: the b after the blank line lands in
  // out[1]. Entries left over are cleared, which is why the array starts filled with x.
  CYQUtil::SplitLines("a\n\nb", out, 3);
  EXPECT_EQ(out[0], "a");
  EXPECT_EQ(out[1], "b");
  EXPECT_EQ(out[2], "");
  // With room for two, the lines beyond are dropped and not added to the last entry: out[1] is b,
  // without c and d.
  CYQUtil::SplitLines("a\nb\nc\nd", out, 2);
  EXPECT_EQ(out[1], "b");
}

TEST_F(YQUtilParams, DateAndTimeRead) {
  // A text that stops early still counts as read, and the fields it does not reach are 0: "2015"
  // gives the year with month and day 0. A text that does not start with a digit fails and leaves
  // each field 0.
  struct { const char* text; int result; uint16_t year, month, day, hour, minute, second; } cases[] = {
      {"20150114093005", 1, 2015, 1, 14, 9, 30, 5}, {"2015", 1, 2015, 0, 0, 0, 0, 0}, {"x2015", 0, 0, 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    YQSystemTime t;
    // Preset to a value that is no weekday, to prove that the call clears the field, on failure
    // too.
    t.dayOfWeek = 9;
    EXPECT_EQ(CYQUtil::ParseDateTime(c.text, t), c.result) << c.text;
    EXPECT_EQ(t.year, c.year) << c.text;
    EXPECT_EQ(t.month, c.month) << c.text;
    EXPECT_EQ(t.day, c.day) << c.text;
    EXPECT_EQ(t.hour, c.hour) << c.text;
    EXPECT_EQ(t.minute, c.minute) << c.text;
    EXPECT_EQ(t.second, c.second) << c.text;
    EXPECT_EQ(t.dayOfWeek, 0) << c.text;
  }
}

TEST_F(YQUtilParams, TextFilesCompared) {
  // The difference in c.txt comes after 2500 equal characters, so a comparison that looked at just
  // the start of a long line would wrongly call the files equal.
  const std::string longLine(2500, 'z');
  root_->Write("a.txt", "one\r\n" + longLine + "\r\n");
  root_->Write("b.txt", "one\r\n" + longLine + "\r\n");
  root_->Write("c.txt", "one\r\n" + longLine + "y\r\n");
  root_->Write("d.txt", "one\r\n");
  EXPECT_EQ(CYQUtil::CompareTextFiles(root_->Path("a.txt").c_str(), root_->Path("b.txt").c_str()), 1);
  EXPECT_EQ(CYQUtil::CompareTextFiles(root_->Path("a.txt").c_str(), root_->Path("c.txt").c_str()), 0);
  // d.txt equals the beginning of a.txt, so the files match until one of them ends; that counts as
  // different. So does a file that cannot be found.
  EXPECT_EQ(CYQUtil::CompareTextFiles(root_->Path("a.txt").c_str(), root_->Path("d.txt").c_str()), 0);
  EXPECT_EQ(CYQUtil::CompareTextFiles(root_->Path("a.txt").c_str(), root_->Path("none.txt").c_str()), 0);
}

TEST_F(YQUtilParams, SystemValueNamesAndTheirDefaults) {
  // The rows are removed first so that indexes 3 and 4 surely have no name and must give the
  // defaults.
  Sql("DELETE FROM SysValues WHERE FieldName IN ('PriceBand', 'AnalysisGroup')");
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, sValue) VALUES ('PriceBand', 2, 0, 'Happy hour')");
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, sValue) VALUES ('AnalysisGroup', 1, 0, 'Wet')");
  EXPECT_EQ(CYQUtil::PriceBandName(2), "Happy hour");
  EXPECT_EQ(CYQUtil::PriceBandName(3), "Price band 3");
  EXPECT_EQ(CYQUtil::AnalysisGroupName(1), "Wet");
  EXPECT_EQ(CYQUtil::AnalysisGroupName(4), "???");
}

TEST_F(YQUtilParams, TheFirstAreaHoldingATableGivesItsNumberAndMacro) {
  Sql("DELETE FROM TableAreas");
  Sql("INSERT INTO TableAreas (AreaID, AreaName, TblnoLo, TblnoHi, TableOpenMacro) VALUES (3, 'Bar', 1, 20, 0)");
  // The two areas overlap on tables 10 to 20. Table 15 therefore belongs to area 3, the first in
  // AreaID order, and its macro is that area's 0, not the 77 of area 5.
  Sql("INSERT INTO TableAreas (AreaID, AreaName, TblnoLo, TblnoHi, TableOpenMacro) VALUES (5, 'Patio', 10, 30, 77)");
  CTableAreas areas;
  ASSERT_TRUE(areas.OpenRS("SELECT * FROM TableAreas ORDER BY AreaID"));
  struct { int table, area, macro; } cases[] = {{1, 3, 0}, {15, 3, 0}, {25, 5, 77}, {31, 0, 0}};
  // Install() changes these process-wide hook tables, so copies are taken first and put back at
  // the end; otherwise later tests would run with the hooks set here.
  const ShellHooks shell = Hooks();
  const brenlo::network::NetworkHooks net = brenlo::network::NetHooks();
  const brenlo::transaction::TransactionHooks tran = brenlo::transaction::TranHooks();
  brenlo::exchange::Install();
  for (const auto& c : cases) {
    EXPECT_EQ(CYQUtil::FindTableArea(areas, c.table), c.area) << c.table;
    EXPECT_EQ(CYQUtil::GetTableArea(c.table), c.area) << c.table;
    EXPECT_EQ(CYQUtil::TableAreaMacro(c.table), c.macro) << c.table;
    // Another till asks the master with command 106's sub-operation 3.
    using namespace brenlo::network;
    // In the request the command is at offset 0, the sub-operation at 2 and the table number at 4,
    // in four bytes. The area comes back at offset 8 of the reply.
    uint8_t request[10] = {}, reply[16] = {};
    PutU16(request, YQCMD_MISC106);
    PutU16(request + 2, 3);
    PutU32(request + 4, static_cast<uint32_t>(c.table));
    uint16_t length = 0;
    EXPECT_EQ(Misc106Handler(2, request, reply, &length), 0);
    EXPECT_EQ(GetU32(reply + 8), static_cast<uint32_t>(c.area)) << c.table;
  }
  Hooks() = shell;
  brenlo::network::NetHooks() = net;
  brenlo::transaction::TranHooks() = tran;
}

}  // namespace
