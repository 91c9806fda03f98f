// Library frame without a database: log sink, version mapping, connection-string rewriting, dates,
// CSV fields and the exported names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/KWTable.h"
#include "db/tests/core_Support.h"

namespace {

using kwdbtest::CaptureLog;
using kwdbtest::LogLines;

TEST(CoreLog, LinesOnlyWhileASinkIsSet) {
  kwdbtest::ClearLog();
  DBSetLog(nullptr);
  DBLogPrintf("before %d", 1);
  // The call returns the sink just set, not the one before it, which was null here.
  EXPECT_EQ(DBSetLog(&CaptureLog), &CaptureLog);
  DBLogPrintf("during %d %s", 2, "x");
  DBSetLog(nullptr);
  DBLogPrintf("after %d", 3);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"during 2 x"});
}

TEST(CoreLog, MessageBoxGoesToTheHostOrTheLog) {
  kwdbtest::ClearLog();
  DBSetLog(&CaptureLog);
  DBSetMessageBox(nullptr);
  EXPECT_EQ(DBMessageBox("Cannot connect", "KWDB8", 0), 1);
  // The hook is a plain function pointer, so the lambda cannot capture; a static variable is
  // reachable without a capture.
  static std::string shown;
  DBSetMessageBox([](const char* text, const char*, unsigned) {
    shown = text;
    return 2;
  });
  // The host's answer 2 comes back unchanged, whereas without a host the answer is 1 and the text
  // goes to the log behind its caption.
  EXPECT_EQ(DBMessageBox("Second", "KWDB8", 0), 2);
  // The hook and the sink outlive the test, so both are taken out again for the tests that follow.
  DBSetMessageBox(nullptr);
  DBSetLog(nullptr);
  EXPECT_EQ(shown, "Second");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"KWDB8: Cannot connect"});
}

TEST(CoreFrame, SmallEntriesChangeNothing) {
  brenlo::paths::TempRoot root;
  int32_t before = -1;
  std::string beforeText = "x";
  // The error state belongs to the process, so the test compares with what it finds here and does
  // not assume an empty error.
  DBGetError(before, beforeText);   // what earlier tests of this process left, if anything
  const int wasNew = DBIsNew();
  EXPECT_EQ(DBSetupPassword(5), 0);
  DBRelease();
  EXPECT_EQ(DBIsNew(), wasNew);
  EXPECT_EQ(Test2(), 1);
  int32_t code = -1;
  std::string text = "x";
  DBGetError(code, text);
  EXPECT_EQ(code, before);
  EXPECT_EQ(text, beforeText);
}

TEST(CoreFrame, ServerVersionMapsToDataFolder) {
  struct Case {
    const char* version;
    int major;
    const char* folder;   // after DBSetServer, starting from "unchanged"
  } cases[] = {
      {"08.00.2039", 8, "Program Files\\Microsoft SQL Server\\MSSQL$BRENLOSQL"},
      {"09.00.1399", 9, "Program Files\\Microsoft SQL Server\\MSSQL$BRENLOSQL"},
      {"10.50.1600", 10, "unchanged"},
      {"15.0.2000.5", 15, "unchanged"},
      {"7.00.1063", 7, "MSSQL7"},
      {"", 0, "MSSQL7"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so that "unchanged" afterwards proves DBSetServer left the folder
    // alone, as for versions 10 and 15. Without it the folder of the case before would show
    // through.
    CKWDB5App::SetDataFolder("unchanged");
    const int major = CKWDB5App::ServerMajorVersion(c.version);
    EXPECT_EQ(major, c.major) << c.version;
    DBSetServer(CKWDB5App::ServerVersionCode(major));
    EXPECT_EQ(CKWDB5App::DataFolder(), c.folder) << c.version;
  }
  // The folder is static state; later tests should not see the value of the last case.
  CKWDB5App::SetDataFolder("MSSQL7");
}

// Only a Server value with an instance name has its computer part replaced: \BRENLOSQL and
// OLDPC\BRENLOSQL both become TILL2\BRENLOSQL. Otherwise "Server=TILL2;" is put in front and the
// rest stays, even an old Server=PC.
TEST(CoreConnection, ConnectStringForAnotherServer) {
  struct Case {
    const char* base;
    const char* expected;
  } cases[] = {
      {"Provider=SQLOLEDB;Server=\\BRENLOSQL;User Id=sa", "Provider=SQLOLEDB;Server=TILL2\\BRENLOSQL;User Id=sa"},
      {"Provider=SQLOLEDB;Server=OLDPC\\BRENLOSQL", "Provider=SQLOLEDB;Server=TILL2\\BRENLOSQL"},
      {"Provider=SQLOLEDB;User Id=sa", "Server=TILL2;Provider=SQLOLEDB;User Id=sa"},
      {"Provider=SQLOLEDB;Server=PC;User Id=sa", "Server=TILL2;Provider=SQLOLEDB;Server=PC;User Id=sa"},
      {"", "Server=TILL2;"},
  };
  for (const Case& c : cases) EXPECT_EQ(CDBConn::ConnectStringFor(c.base, "TILL2"), c.expected) << c.base;
}

TEST(CoreExports, FoundByNameInTheLibrary) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the lookups below
  // cannot load a second copy.
  void* lib = dlopen("libKWDB8.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr) << dlerror();
  struct Entry {
    const char* name;
    void* address;
  } entries[] = {
      {"DBConnect", reinterpret_cast<void*>(&DBConnect)},
      {"DBExecSQLFile", reinterpret_cast<void*>(&DBExecSQLFile)},
      {"DBGetError", reinterpret_cast<void*>(&DBGetError)},
      {"DBSetLog", reinterpret_cast<void*>(&DBSetLog)},
      {"DBSetupDB", reinterpret_cast<void*>(&DBSetupDB)},
      {"DBRemoveMyConnection", reinterpret_cast<void*>(&DBRemoveMyConnection)},
      {"Test2", reinterpret_cast<void*>(&Test2)},
  };
  // Equal addresses show that the plain name is exported and leads to the same function the test
  // is linked to.
  for (const Entry& e : entries) EXPECT_EQ(dlsym(lib, e.name), e.address) << e.name;
  using ExecFn = int (*)(const char*);
  // DBExec is only looked up; it is not called, as there is no database here.
  auto exec = reinterpret_cast<ExecFn>(dlsym(lib, "DBExec"));
  ASSERT_NE(exec, nullptr);
  dlclose(lib);
}

TEST(CoreSysTime, OleDatesSplitAndJoin) {
  struct Case {
    double ole;
    SYSTEMTIME st;
  } cases[] = {
      {0.0, {1899, 12, 6, 30, 0, 0, 0, 0}},
      {3.0, {1900, 1, 2, 2, 0, 0, 0, 0}},
      {2.25, {1900, 1, 1, 1, 6, 0, 0, 0}},
      {-1.25, {1899, 12, 5, 29, 6, 0, 0, 0}},
      {45000.5, {2023, 3, 3, 15, 12, 0, 0, 0}},
      {36526.0 + (13 * 3600 + 14 * 60 + 15.5) / 86400.0, {2000, 1, 6, 1, 13, 14, 15, 500}},
  };
  for (const Case& c : cases) {
    SYSTEMTIME st{};
    ASSERT_TRUE(OleDateToSystemTime(c.ole, st)) << c.ole;
    // SYSTEMTIME is eight 16-bit fields without padding, so comparing bytes compares every field,
    // the day of the week included.
    EXPECT_EQ(0, std::memcmp(&st, &c.st, sizeof st)) << c.ole << " " << st.wYear << "-" << st.wMonth << "-"
                                                     << st.wDay << " dow " << st.wDayOfWeek << " " << st.wHour;
    double back = 0;
    ASSERT_TRUE(SystemTimeToOleDate(c.st, back));
    // The tolerance of 1e-9 days is about 0.09 milliseconds, finer than the one millisecond
    // SYSTEMTIME can hold.
    EXPECT_NEAR(back, c.ole, 1e-9) << c.ole;
  }
  // 29 February 2023 does not exist, as 2023 is no leap year; the third field is the day of the
  // week.
  SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
  double ignored = 0;
  EXPECT_FALSE(SystemTimeToOleDate(bad, ignored));
  SYSTEMTIME out{};
  // A billion days lies far beyond the year 9999, the end of the OLE date range.
  EXPECT_FALSE(OleDateToSystemTime(1e9, out));
}

// Exposes the CSV field reader of the record-table base.
class CsvProbe : public CKWTable {
 public:
  using CKWTable::CSVParse;
  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }
};

TEST(CoreCsvParse, FieldsQuotesAndNumbers) {
  const char* line = "a,'b c',\"d\"";
  // The parser moves pos on past each field, so the same variable must go into every call for a
  // line and start from 0 for the next.
  int pos = 0;
  std::string field;
  std::vector<std::string> fields;
  while (CsvProbe::CSVParse(line, pos, field)) fields.push_back(field);
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "b c", "d"}));

  struct Case {
    const char* line;
    std::vector<std::string> fields;
  } cases[] = {
      {"'x", {"'x"}},                    // a lone quote stays
      {"1,,2", {"1", "", "2"}},          // an empty field between commas
      {"1,2,", {"1", "2"}},              // a trailing comma ends the fields
      {"'a,b'", {"'a", "b'"}},           // no escaping: a comma always ends a field
      {"\"'\"", {"'"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    pos = 0;
    fields.clear();
    while (CsvProbe::CSVParse(c.line, pos, field)) fields.push_back(field);
    EXPECT_EQ(fields, c.fields) << c.line;
  }

  pos = 0;
  // Starts at -1 so that the 0 read from "xyz" further down can only come from the parser.
  int value = -1;
  // The number stops at the first other character, so "12ab" gives 12, and the whole field is used
  // up. "xyz" still counts as a field with value 0; the return value 0 marks the end of the line.
  EXPECT_EQ(CsvProbe::CSVParse("12ab,xyz", pos, value), 1);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(CsvProbe::CSVParse("12ab,xyz", pos, value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(CsvProbe::CSVParse("12ab,xyz", pos, value), 0);
  EXPECT_EQ(value, 0);
}

// On a table that was never opened both end tests answer 1, so a loop over its rows ends at once,
// while moves and changes answer 0.
TEST(CoreTableBase, KeyNamesAndClosedTable) {
  CsvProbe table;
  EXPECT_EQ(table.GetKeyName(6), nullptr);
  EXPECT_EQ(table.GetKeyName(-1), nullptr);
  EXPECT_EQ(table.GetKeyName(0), nullptr);
  kwdbtest::ClearLog();
  DBSetLog(&CaptureLog);
  EXPECT_EQ(table.Move(1), 0);            // closed: no line
  EXPECT_EQ(table.EndOfFile(), 1);        // closed: no line
  EXPECT_EQ(table.BOF(), 1);
  EXPECT_EQ(table.MoveFirst(nullptr), 0);
  EXPECT_EQ(table.AddNew(), 0);           // never opened: nothing logged
  EXPECT_EQ(table.CancelUpdate(), 0);
  EXPECT_EQ(table.DeleteAll(), 0);        // no table name: nothing run
  // Checked while the sink is still set, so an empty list means that none of the calls above
  // logged a line.
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
  DBSetLog(nullptr);
}

}  // namespace
