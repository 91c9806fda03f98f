// The history row of an archived transaction: PutAway adds the row a keyed recordset's AddNew and Update
// added, and HasTrnno finds a row by its number without reading it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ServerError.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TranHistory.h"
#include "till/opdb/tests/opdb_Support.h"

using brenlo::sql::Variant;

namespace {

// The history row added as the keyed recordset adds it: open by the key, AddNew, the fields, Update.
class RecordsetHistory : public CTranHistory {
 public:
  int AddByRecordset(const tranhist_def& row) {
    Row = row;
    m_TrnNo = row.TrnNo;
    BuildKey();
    if (!OpenRS(m_KeyQuery.c_str()) || !AddNew(0)) return 0;
    PutFields();
    RS().Update();
    CloseRS();
    return 1;
  }
};

const char* const kColumns[] = {"DateTime", "TradingDate", "TrnIndex", "TblNo", "Split", "SrvNo", "PymNo", "Vip",
                                "Refund", "AccountTran", "TotValue", "BookingId", "VoidTran", "Wastage"};

// Each column of a row as stored: its storage class and its value.
std::string Stored(uint32_t trnNo) {
  brenlo::sql::Connection& c = tilldb::CDBConn::GetConnection(1, 0)->Connection();
  std::string out;
  for (const char* column : kColumns) {
    const std::string where = std::string(" FROM TranHistory WHERE TrnNo=") + std::to_string(static_cast<int32_t>(trnNo));
    out += std::string(column) + "=" + c.QueryValue(std::string("SELECT typeof([") + column + "])" + where).AsText() + ":" +
           c.QueryValue(std::string("SELECT [") + column + "]" + where).AsText() + " ";
  }
  return out;
}

int Rows() {
  return tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue("SELECT COUNT(*) FROM TranHistory").AsI4();
}

class TranHistoryTest : public opdbtest::OpdbTest {
 protected:
  // A queue file of the number's name for the archive copy.
  std::string QueueFile(uint32_t trnNo) {
    char name[16];
    std::snprintf(name, sizeof name, "%08x.TRQ", trnNo);
    const std::string relative = std::string("DATA/QLocal/") + name;
    EXPECT_TRUE(root_->Write(relative, "bytes of the sale"));
    return root_->Path(relative);
  }
};

TEST_F(TranHistoryTest, PutAwayAddsTheRowAKeyedRecordsetAdds) {
  const struct {
    const char* what;
    tranhist_def row;
  } cases[] = {
      {"a sale", {"20261217 101500", "20261217", 3, 0x01000001, 12, 1, 7, 2, 0, 0, 0, 1250, 0, 0, 0}},
      {"flags set, a refund's negative value",
       {"20261217 235959", "20261216", 0, 0x01000002, 0, 2, 9, 1, 1, 1, 4, -99999, 0, 1, 1}},
      {"a booking beyond 32 bits, the largest value", {"20261218 000000", "20261218", 65535, 0xfe000003, 0, 0, 0, 0, 0, 0, 0,
                                                        2147483647, (int64_t{1} << 40) + 5, 0, 0}},
      {"empty dates", {"", "", 0, 0x01000004, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  uint32_t other = 0x7f000000;
  for (const auto& c : cases) {
    CTranHistory history;
    ASSERT_EQ(1, history.PutAway(c.row, QueueFile(c.row.TrnNo))) << c.what;
    tranhist_def same = c.row;
    same.TrnNo = ++other;
    RecordsetHistory byRecordset;
    ASSERT_EQ(1, byRecordset.AddByRecordset(same)) << c.what;
    EXPECT_EQ(Stored(same.TrnNo), Stored(c.row.TrnNo)) << c.what;

    ASSERT_EQ(1, history.FindTrnno(c.row.TrnNo)) << c.what;
    EXPECT_EQ(c.row.TotValue, history.Row.TotValue) << c.what;
    EXPECT_EQ(c.row.BookingId, history.Row.BookingId) << c.what;
    EXPECT_EQ(c.row.Vip ? -1 : 0, history.Row.Vip) << c.what;   // a BIT reads back as -1
    EXPECT_EQ(c.row.TrnNo, history.Row.TrnNo) << c.what;
    EXPECT_EQ(c.row.DateTime, history.Row.DateTime) << c.what;
  }
  EXPECT_EQ(8, Rows());
}

// The row's key (close time, number, index) held by another row: the insert fails as the recordset's
// did, thrown to the caller's transaction, and no second row is added.
TEST_F(TranHistoryTest, PutAwayOfARowWhoseKeyIsThereThrows) {
  const tranhist_def row{"20261217 101500", "20261217", 3, 0x01000010, 0, 0, 0, 0, 0, 0, 0, 500, 0, 0, 0};
  CTranHistory history;
  ASSERT_EQ(1, history.PutAway(row, QueueFile(row.TrnNo)));
  try {
    history.PutAway(row, QueueFile(row.TrnNo));
    ADD_FAILURE() << "a second row of the key was added";
  } catch (const brenlo::sql::ServerError& e) {
    EXPECT_EQ(2627, e.Native());
  }
  EXPECT_EQ(1, Rows());
  tranhist_def later = row;
  later.DateTime = "20261217 101501";   // another close time: another row of the number
  EXPECT_EQ(1, history.PutAway(later, QueueFile(row.TrnNo)));
  EXPECT_EQ(2, Rows());
}

TEST_F(TranHistoryTest, HasTrnnoFindsARowByItsNumberAlone) {
  const tranhist_def row{"20261217 101500", "20261217", 0, 0xfe000020, 0, 0, 0, 0, 0, 0, 0, 700, 0, 0, 0};
  CTranHistory history;
  ASSERT_EQ(1, history.PutAway(row, QueueFile(row.TrnNo)));
  CTranHistory reader;
  reader.Row.TotValue = 42;
  EXPECT_EQ(1, reader.HasTrnno(0xfe000020));   // a number above INT's range, stored as the recordset stores it
  EXPECT_EQ(0, reader.HasTrnno(0xfe000021));
  EXPECT_EQ(0, reader.HasTrnno(0x00000020));
  EXPECT_EQ(42, reader.Row.TotValue);           // not read
  EXPECT_EQ(1, reader.FindTrnno(0xfe000020));
  EXPECT_EQ(0, reader.FindTrnno(0xfe000021));

  // A query that fails counts as no row, logged.
  ASSERT_EQ(0, TillDBExec("DROP TABLE TranHistory"));
  EXPECT_EQ(0, reader.HasTrnno(0xfe000020));
  EXPECT_NE(std::string::npos, LogText().find("TranHistory"));
}

// The archive copy goes into the history folder as the disk has it: made when it is missing, taken in
// its own letters when they are not the ones the till writes.
TEST_F(TranHistoryTest, TheArchiveCopyGoesIntoTheHistoryFolderTheDiskHasOrOneMadeForIt) {
  std::filesystem::remove_all(root_->Path("TRANHIST"));
  CTranHistory history;
  std::vector<std::string> unsynced;
  ASSERT_EQ(1, history.CopyToHistory(QueueFile(0x01000031), &unsynced));
  EXPECT_EQ("bytes of the sale", root_->Read("TRANHIST/01000031.TRN"));
  std::filesystem::rename(root_->Path("TRANHIST"), root_->Path("TranHist"));
  ASSERT_EQ(1, history.CopyToHistory(QueueFile(0x01000032), &unsynced));
  EXPECT_EQ("bytes of the sale", root_->Read("TranHist/01000032.TRN"));
  EXPECT_FALSE(std::filesystem::exists(root_->Path("TRANHIST")));
  EXPECT_EQ(unsynced, (std::vector<std::string>{root_->Path("TRANHIST/01000031.TRN"), root_->Path("TranHist/01000032.TRN")}));
}

}  // namespace
