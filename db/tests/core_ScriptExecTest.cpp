// Execution of change-script files batch by batch.
#include <gtest/gtest.h>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/tests/core_Support.h"

namespace {

using kwdbtest::CountLogLines;

class CoreScriptExec : public kwdbtest::CoreDbTest {
 protected:
  // Probes IDs 1 to 9 in turn, so the digits come out ascending whatever the insert order, and an
  // ID stored twice still gives one digit.
  std::string Ids() {
    brenlo::sql::Connection& c = KWDBApp().GetConnection(0)->Connection();
    std::string ids;
    for (int id = 1; id <= 9; ++id)
      if (c.QueryValue("SELECT COUNT(*) FROM T WHERE ID = " + std::to_string(id)).AsI4()) ids += std::to_string(id);
    return ids;
  }
};
class CoreScriptExecEngines : public brenlo::testkit::OnBothEngines<CoreScriptExec> {};
BRENLO_ON_BOTH_ENGINES(CoreScriptExecEngines);

TEST_P(CoreScriptExecEngines, BatchesMarkersAndFailures) {
  // The batches between the failing ones matter as much as the failures: each ID shows that one
  // particular batch got through the reader.
  ASSERT_TRUE(root_->Write("DATA/UPD.SQL",
                           "-->NOTMASTER\r\n"
                           "-->TABLE: T\r\n"
                           "CREATE TABLE T (ID INT NOT NULL, Name VARCHAR(10) NULL)\r\n"
                           "--->GO\r\n"
                           "INSERT T (ID, Name)\r\n"
                           " VALUES (1, 'a')\r\n"
                           "--->GO and some text\r\n"
                           "--->GO\r\n"                              // an empty batch runs nothing
                           "INSERT NoSuchTable VALUES (1)\r\n"       // fails; the next batch still runs
                           "--->GO\r\n"
                           "INSERT T (ID, Name)\r\n"
                           "-->CMD: BIOMETRICS 1 2 3\r\n"            // a marker inside a batch is skipped
                           " VALUES (2, 'b')\r\n"
                           "--->GO\r\n"
                           "   \r\n"
                           "--->GO\r\n"                              // blanks only: not run
                           "-- a comment\n"
                           "INSERT T (ID, Name) VALUES (3, 'c')\n"
                           "--->GO\n"                                // LF line ends are read too
                           "INSERT T (ID, Name) VALUES (4, 'd')\r\n"   // after the last GO: never run
                           "-->go\r\n"));                            // not a GO line (case-sensitive)
  EXPECT_EQ(DBExecSQLFile("C:\\Tpro\\data\\upd.sql"), 1);
  // 1 comes from the batch closed by "--->GO and some text", 2 from the one with a marker between
  // its lines, 3 from the one with LF ends.
  EXPECT_EQ(Ids(), "123");
  EXPECT_EQ(CountLogLines("Error at 21 "), CountLogLines("Error at"));
  EXPECT_EQ(CountLogLines("Thread "), 1);   // the one failing batch
  int32_t code = 0;
  std::string text;
  // The failure stays readable although the batches that insert 2 and 3 succeed after it.
  DBGetError(code, text);
  EXPECT_NE(code, 0);
}

TEST_P(CoreScriptExecEngines, HexLiteralSplitOverLines) {
  ASSERT_TRUE(root_->Write("blob.sql",
                           "CREATE TABLE T (ID INT NOT NULL, Img IMAGE NULL)\r\n--->GO\r\n"
                           " INSERT T\r\n([ID],[Img])\r\n VALUES (1, 0x0001020304\r\n05060708\r\n)\r\n--->GO\r\n"));
  EXPECT_EQ(DBExecSQLFile(Path("blob.sql").c_str()), 1);
  // Five bytes stand on the first line of the literal and four on the next; nine in a row show
  // that the line end between them adds nothing to the value.
  EXPECT_EQ(KWDBApp().GetConnection(0)->Connection().QueryValue("SELECT Img FROM T WHERE ID = 1").RawBytes(),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_P(CoreScriptExecEngines, FilesWithoutBatches) {
  // 0 means the file could not be read. Once it is read the result is 1, even for an empty file or
  // when every batch fails, so callers learn of failed statements from the log or DBGetError.
  EXPECT_EQ(DBExecSQLFile(Path("missing.sql").c_str()), 0);
  ASSERT_TRUE(root_->Write("empty.sql", ""));
  EXPECT_EQ(DBExecSQLFile(Path("empty.sql").c_str()), 1);
  ASSERT_TRUE(root_->Write("nogo.sql", "CREATE TABLE T (ID INT NOT NULL)\r\n"));
  EXPECT_EQ(DBExecSQLFile(Path("nogo.sql").c_str()), 1);
  EXPECT_EQ(DBExec("SELECT * FROM T"), 0);   // never created
  ASSERT_TRUE(root_->Write("allfail.sql", "INSERT X VALUES (1)\r\n--->GO\r\nINSERT Y VALUES (1)\r\n--->GO\r\n"));
  EXPECT_EQ(DBExecSQLFile(Path("allfail.sql").c_str()), 1);
  EXPECT_EQ(DBExecSQLFile(nullptr), 0);
  EXPECT_EQ(DBExecSQLFile("\\\\NOSUCHPC\\Tpro\\x.sql"), 0);   // an unknown computer's share
}

}  // namespace
