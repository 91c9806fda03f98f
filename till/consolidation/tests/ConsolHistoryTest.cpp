// The transaction history store: the clear-out of the start of day (an account sale kept with its
// receipt), a kept file found again, fetching from the till that holds the history over its share
// (history folder first, keep folder second), and clearing everything.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/consolidation/Consol.h"
#include "till/consolidation/tests/ConsolTestSupport.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TranHistory.h"

using brenlo::text::Format;

namespace {

// Sets up archived transactions of chosen ages and runs the clear-out, fetch and delete on them,
// checking the files below TRANHIST and the TranHistory rows side by side. For the fetch, a till
// number becomes a share name through this function, and the share map leads that name to a
// temporary folder, so another till's disk is played by a local directory. The name source and the
// share map are both global and are taken back in TearDown.
int TillNames(int till, char* buffer, int length) {
  std::snprintf(buffer, static_cast<size_t>(length), "TILL%d", till);
  return 0;
}

class ConsolHistory : public consoltest::ConsolFixture {
 protected:
  // Left in place, the name source and the share map would send a later test's access to till 1 to
  // a folder that has been deleted.
  void TearDown() override {
    tilldb::SetTillNameSource(nullptr);
    brenlo::paths::ClearShareMap();
    ConsolFixture::TearDown();
  }
  // An archived transaction of `daysAgo` days with its row, receipt and script; `account` posts it to
  // an account.
  void Archived(uint32_t trnNo, int daysAgo, bool account) {
    // The closed flag and the account mark are set before Serialize, so the file carries them as
    // well as the row. An ASSERT in here leaves only this helper, not the test that called it.
    CTransaction t(0);
    t.SetNoSave(1);
    t.SetTrnNo(trnNo);
    ASSERT_TRUE(t.Begin(0));
    t.head.StateFlags |= trnflags::kClosed;
    t.head.AccountTran = account ? 1 : 0;
    const std::vector<uint8_t> bytes = t.Serialize();
    const std::string stem = Format("TRANHIST/%08x", trnNo), sql = Format("TRANHIST/SQL/%08x", trnNo);
    root_->Write(stem + ".TRN", std::string(bytes.begin(), bytes.end()));
    root_->Write(sql + ".RCT", "receipt");
    root_->Write(sql + ".SQL", "script");
    // The three files and the row below get the same age, so the outcome doesn't depend on which
    // of them a clear-out goes by.
    const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo);
    for (const std::string& f : {stem + ".TRN", sql + ".RCT", sql + ".SQL"})
      std::filesystem::last_write_time(root_->Path(f), then);
    const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400;
    std::tm parts{};
    localtime_r(&when, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &parts);
    // The number is stored as a signed 32-bit value, so one from 0x80000000 up would appear
    // negative in the table.
    ASSERT_EQ(0, TillDBExec(Format("INSERT INTO TranHistory (DateTime, TradingDate, TrnIndex, TrnNo, TotValue, AccountTran) "
               "VALUES ('%s', '20261201', 0, %d, 1.00, %d)",
               stamp, static_cast<int32_t>(trnNo), account ? 1 : 0).c_str()));
  }
  bool Exists(const std::string& rel) const { return brenlo::paths::FileExists(root_->Path(rel)); }
  static int Rows() {
    return tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue("SELECT COUNT(*) FROM TranHistory").AsI4();
  }
};

TEST_F(ConsolHistory, ClearOutKeepsAnAccountSaleWithItsReceipt) {
  TranHistCreateFolders();
  const uint32_t account = 0x03000011, cash = 0x03000012, recent = 0x03000013;
  Archived(account, 40, true);
  Archived(cash, 40, false);
  Archived(recent, 10, false);
  ASSERT_EQ(3, Rows());
  // With a limit of 30 days, the two transactions of 40 days are due and the one of 10 days stays.
  EXPECT_EQ(1, brenlo::consolidation::TranHistClearOut(30));

  EXPECT_EQ(1, Rows());   // only the recent row; the account sale's row goes too
  CTranHistory history;
  EXPECT_EQ(1, history.FindTrnno(recent));
  EXPECT_TRUE(Exists(Format("TRANHIST/Keeps/%08x.TRN", account)));
  EXPECT_TRUE(Exists(Format("TRANHIST/Keeps/SQL/%08x.RCT", account)));
  EXPECT_FALSE(Exists(Format("TRANHIST/%08x.TRN", account)));
  for (const char* f : {"TRANHIST/%08x.TRN", "TRANHIST/SQL/%08x.RCT", "TRANHIST/SQL/%08x.SQL"})
    EXPECT_FALSE(Exists(Format(f, cash))) << f;
  EXPECT_TRUE(Exists(Format("TRANHIST/%08x.TRN", recent)));
  EXPECT_TRUE(Exists(Format("TRANHIST/SQL/%08x.RCT", recent)));

  // The kept file is found in the keep folder, here and by a fetch from this till.
  EXPECT_EQ(root_->Path(Format("TRANHIST/Keeps/%08x.TRN", account)), TranHistPath(account));
  std::string path;
  // Till 3 is this till, so the path given back is that of the kept file itself.
  EXPECT_EQ(1, history.Fetch(account, path, 3));
  EXPECT_EQ(TranHistPath(account), path);
}

TEST_F(ConsolHistory, AFetchFromTheMasterTriesItsHistoryThenItsKeepFolder) {
  // The master, till 1, on its own root reached through its share.
  std::string other = (std::filesystem::temp_directory_path() / "brenloMasterXXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and the
  // name is final only after the call.
  ASSERT_NE(nullptr, ::mkdtemp(other.data()));
  brenlo::paths::SetShareRoot("TILL1", other);
  tilldb::SetTillNameSource(&TillNames);
  std::filesystem::create_directories(other + "/TRANHIST/Keeps");
  // Each file lies in just one of the two folders and the third in neither, so each fetch can
  // succeed by one route at most.
  const uint32_t inHistory = 0x02000001, kept = 0x02000002, missing = 0x02000003;
  std::FILE* f = std::fopen(Format("%s/TRANHIST/%08x.TRN", other.c_str(), inHistory).c_str(), "wb");
  std::fputs("current", f);
  std::fclose(f);
  f = std::fopen(Format("%s/TRANHIST/Keeps/%08x.TRN", other.c_str(), kept).c_str(), "wb");
  std::fputs("kept", f);
  std::fclose(f);

  CTranHistory history;
  std::string path;
  ASSERT_EQ(1, history.Fetch(inHistory, path, 1));
  // The copy lands in the folder that matches its source: history to history, keep to keep. A kept
  // transaction thus remains among the kept ones on this till too.
  EXPECT_EQ(root_->Path(Format("TRANHIST/%08x.TRN", inHistory)), path);
  EXPECT_EQ("current", root_->Read(Format("TRANHIST/%08x.TRN", inHistory)));
  ASSERT_EQ(1, history.Fetch(kept, path, 1));
  EXPECT_EQ(root_->Path(Format("TRANHIST/Keeps/%08x.TRN", kept)), path);
  EXPECT_EQ("kept", root_->Read(Format("TRANHIST/Keeps/%08x.TRN", kept)));
  EXPECT_EQ(0, history.Fetch(missing, path, 1));
  // Both folders are tried, but the failure is logged once.
  EXPECT_EQ(1, LogCount(Format("CTranHistory::Fetch %08x.TRN from till 1 failed", missing)));
  std::error_code ec;
  // The overload with an error code doesn't throw, so a failed cleanup can't fail the test.
  std::filesystem::remove_all(other, ec);
}

TEST_F(ConsolHistory, ClearAllLeavesOnlyTheKeepFolder) {
  TranHistCreateFolders();
  Archived(0x03000021, 2, false);
  Archived(0x03000022, 50, true);
  // Moves the account sale of 50 days into the keep folder, while the one of 2 days stays in the
  // history for ClearAll to remove.
  brenlo::consolidation::TranHistClearOut(30);
  Archived(0x03000023, 1, false);
  CTranHistory history;
  EXPECT_EQ(1, history.ClearAll());
  EXPECT_EQ(0, Rows());
  for (const char* f : {"TRANHIST/03000021.TRN", "TRANHIST/SQL/03000021.RCT", "TRANHIST/SQL/03000023.SQL"})
    EXPECT_FALSE(Exists(f)) << f;
  EXPECT_TRUE(Exists("TRANHIST/Keeps/03000022.TRN"));
  EXPECT_TRUE(Exists("TRANHIST/Keeps/SQL/03000022.RCT"));
}

TEST_F(ConsolHistory, DeletingAnArchivedTransactionTakesItsFileAndRow) {
  TranHistCreateFolders();
  Archived(0x03000031, 1, false);
  CTranHistory history;
  // 50331697 is 0x03000031. DeleteArchived takes no argument and works on the row opened here, so
  // the query has to come first.
  ASSERT_EQ(1, history.OpenGet("SELECT * FROM TranHistory WHERE TrnNo=50331697"));
  EXPECT_EQ(1, history.DeleteArchived());
  history.CloseRS();
  EXPECT_EQ(0, Rows());
  EXPECT_FALSE(Exists("TRANHIST/03000031.TRN"));
}

}  // namespace
