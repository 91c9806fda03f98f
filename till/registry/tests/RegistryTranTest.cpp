// The road of a table bill across tills in one process: till 1 is the master, tills 2 and 3 open,
// dispatch and clear through it over loopback (one installation root serves all three here).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "till/base/RecordFacade.h"
#include "db/records/SiteRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/TransactionHooks.h"
#include "till/registry/RegistryHooks.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/AccountsExport.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using namespace brenlo;
using namespace brenlo::registry;

namespace {

class RegistryTranTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    paths::MakeDirs(root_->Path("DATA/TRN8"));
    port_ = nettest::FreePort();
    network::SetMasterTillOverride(1);
    ASSERT_EQ(master_.Start(Options(1)), 1);
    ASSERT_EQ(till2_.Start(Options(2)), 1);
    ASSERT_EQ(till3_.Start(Options(3)), 1);
    Registry().Bind(&master_, 1);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    ASSERT_TRUE(Registry().Init());
    reg2_.Bind(&till2_, 2);
    reg2_.SetLocalOverride(0);
    reg3_.Bind(&till3_, 3);
    reg3_.SetLocalOverride(0);
  }
  void TearDown() override {
    reg2_.SaveJobsStop();
    master_.Stop();
    till2_.Stop();
    till3_.Stop();
    Registry().Reset();
    Registry().Bind(nullptr, 0);
    Registry().SetLocalOverride(-1);
    network::SetMasterTillOverride(0);
    SetTillSettingsPath("");
    g_TillNo = 1;
    OpdbTest::TearDown();
  }
  network::CYQNet::Options Options(int till) const {
    network::CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port_;
    o.mapEntry = [](int t) { return t >= 1 && t <= 3 ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  }
  // Till 2 opens table 7, begins it as 002000001 with one line at 2.50, saves and dispatches it.
  void SellAtTill2(CTransaction& t2) {
    g_TillNo = 2;
    ASSERT_TRUE(reg2_.TranOpen(t2, 7, 0, 5, false, true, false)) << reg2_.GetLastError();
    t2.head.TrnNo = 0x02000001;
    ASSERT_TRUE(t2.Begin(0));
    ASSERT_TRUE(t2.AddProductItem(101, 1, 0, 250, 0, 0, 0, 0));
    ASSERT_TRUE(t2.Save());
    ASSERT_TRUE(reg2_.TranDispatch(t2)) << reg2_.GetLastError();
  }
  // The tills' settings file (section KWNET).
  void Settings(const std::string& lines) {
    ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\n" + lines));
    SetTillSettingsPath(root_->Path("Orvant.INI"));
  }
  yqtrx_def MasterEntry(int table, int split) {
    yqtrx_def e;
    EXPECT_TRUE(Registry().GetEntry(table, split, e));
    return e;
  }
  uint16_t port_ = 0;
  network::CYQNet master_, till2_, till3_;
  CYQRegistryTrx reg2_, reg3_;
};

TEST_F(RegistryTranTest, OpenDispatchClearAndOpenAtAnotherTill) {
  CTransaction t2;
  ASSERT_TRUE(reg2_.TranOpen(t2, 7, 0, 5, false, true, false)) << reg2_.GetLastError();
  EXPECT_FALSE(t2.Started());   // a reserved place: assigned, no file
  EXPECT_TRUE(t2.IsAssigned());
  EXPECT_EQ(MasterEntry(7, 0).TillActive, 2);

  g_TillNo = 2;
  t2.head.TrnNo = 0x02000001;   // the number Begin would take from the counter
  ASSERT_TRUE(t2.Begin(0));
  ASSERT_TRUE(t2.AddProductItem(101, 1, 0, 250, 0, 0, 0, 0));
  ASSERT_TRUE(t2.Save());
  ASSERT_TRUE(reg2_.TranDispatch(t2)) << reg2_.GetLastError();
  yqtrx_def e = MasterEntry(7, 0);
  EXPECT_EQ(e.TrnNo, 0x02000001u);
  EXPECT_EQ(e.TillActive, 2);
  EXPECT_EQ(e.SavedByTill, 2);

  g_TillNo = 3;
  CTransaction t3;
  EXPECT_FALSE(reg3_.TranOpen(t3, 7, 0, 5, false, true, false));
  EXPECT_EQ(reg3_.GetLastError(), kRegInUse);

  g_TillNo = 2;
  ASSERT_TRUE(reg2_.Clear(t2));
  EXPECT_EQ(MasterEntry(7, 0).TillActive, 0);

  g_TillNo = 3;
  ASSERT_TRUE(reg3_.TranOpen(t3, 7, 0, 5, false, true, false)) << reg3_.GetLastError();
  EXPECT_EQ(t3.head.TrnNo, 0x02000001u);
  EXPECT_EQ(t3.head.TillActive, 3);
  EXPECT_EQ(t3.head.nitems, 1);
  EXPECT_EQ(MasterEntry(7, 0).TillActive, 3);
  // By number, from the master's copy.
  CTransaction again;
  ASSERT_TRUE(reg3_.TranOpen(again, 0x02000001));
  EXPECT_EQ(again.head.TblNo, 7);
  EXPECT_FALSE(reg3_.TranOpen(again, 0x02000099));
  EXPECT_EQ(reg3_.GetLastError(), kRegNoNumber);

  // Moved to table 8 by till 3: the master's registry and the file's header follow.
  ASSERT_TRUE(reg3_.TranMove(t3, 8, 0, 5)) << reg3_.GetLastError();
  EXPECT_EQ(MasterEntry(8, 0).TrnNo, 0x02000001u);
  yqtrx_def gone;
  EXPECT_FALSE(Registry().GetEntry(7, 0, gone));
  EXPECT_EQ(t3.head.TblNo, 8);
  // The summary of commands 69 and 73: the header with its total, asked by a slave.
  uint8_t summary[195] = {};
  network::PutU32(summary + 8, 0x02000001);
  ASSERT_TRUE(reg2_.GetTranSummary(summary, true)) << reg2_.GetLastError();
  EXPECT_EQ(network::GetU16(summary + 2), 8);                  // table
  EXPECT_EQ(network::GetU32(summary + 44), 250u);              // the total
  network::PutU32(summary + 8, 0x02000077);
  EXPECT_FALSE(reg2_.GetTranSummary(summary, false));
  EXPECT_EQ(reg2_.GetLastError(), kRegBadSummary);
  CTransaction reloaded;
  ASSERT_TRUE(reloaded.LoadFrom(TrnFilePath(0x02000001)));
  EXPECT_EQ(reloaded.head.TblNo, 8);
}

// The configured tables of the walks below: 3 an account table, 7 and 9 plain ones (8 is not
// configured).
void ConfigureTables() {
  ASSERT_EQ(DBConnect(opdbtest::kConnect, "", "", "BRENLODB81"), 1);
  ASSERT_EQ(DBSetupDB(), 1);
  for (auto [number, flags] : {std::pair<int, int>{3, TABLE_ACCOUNT}, {7, 0}, {9, 0}}) {
    table_def t{};
    t.TblNo = static_cast<uint16_t>(number);
    t.Flags = static_cast<uint16_t>(flags);
    CTable table;
    ASSERT_TRUE(table.AddUpdate(t));
  }
}

yqtrx_def Open(int table, int split, int server, uint16_t flags = 0) {
  yqtrx_def e;
  e.TblNo = static_cast<uint16_t>(table);
  e.Split = static_cast<uint16_t>(split);
  e.SrvNo = static_cast<uint16_t>(server);
  e.TrnNo = 0x02000000u + static_cast<uint32_t>(table * 16 + split);
  e.StateFlags = flags;
  return e;
}

TEST_F(RegistryTranTest, NextOpenTableWalksTheConfiguredTablesOnTheMasterAndFromASlave) {
  ConfigureTables();
  if (HasFatalFailure()) return;
  for (const yqtrx_def& e : {Open(3, 0, 5), Open(3, 2, 6), Open(7, 1, 5), Open(8, 0, 5), Open(9, 0, 5, regflags::kClosed)})
    Registry().Add(e, 1);
  struct Case {
    const char* name;
    int start, split, kind, server;
    int table, foundSplit;   // table 0: none
  } cases[] = {
      {"the first open split", 1, -1, 1, 0, 3, 0},
      {"after a split of the same table", 3, 0, 1, 0, 3, 2},
      {"the next table from its first split", 3, 2, 1, 0, 7, 1},
      {"plain tables only", 1, -1, 2, 0, 7, 1},
      {"account tables only", 1, -1, 0, 0, 3, 0},
      {"no account table after 3", 4, -1, 0, 0, 0, 0},
      {"splits of one server", 1, -1, 1, 6, 3, 2},
      {"every table", 0xFFFF, -1, 1, 5, 3, 0},
      {"unconfigured and closed tables give nothing", 8, -1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (CYQRegistryTrx* reg : {&Registry(), &reg2_}) {
      const char* where = reg == &reg2_ ? " (slave)" : " (master)";
      yqtrx_def found;
      const bool ok = reg->FindNextOpenTable(c.start, c.split, c.kind, found, c.server);
      EXPECT_EQ(ok, c.table != 0) << c.name << where;
      if (ok) {
        EXPECT_EQ(found.TblNo, c.table) << c.name << where;
        EXPECT_EQ(found.Split, c.foundSplit) << c.name << where;
      } else if (reg == &reg2_) {
        EXPECT_EQ(reg->GetLastError(), kRegNotFound) << c.name << where;
      }
    }
  }
  DBClose();
}

// The end-of-day export's walk: every open split of the configured tables, loaded on the master from
// its file and on a slave (which did not save it) from the master's copy.
TEST_F(RegistryTranTest, TheOpenTableWalkLoadsEveryOpenSplitOnTheMasterAndASlave) {
  ConfigureTables();
  if (HasFatalFailure()) return;
  CTransaction t2;
  SellAtTill2(t2);
  if (HasFatalFailure()) return;
  struct Seen {
    std::vector<uint32_t> numbers;
    std::vector<int> items;
  };
  auto each = [](CTransaction& t, void* ctx) {
    static_cast<Seen*>(ctx)->numbers.push_back(t.head.TrnNo);
    static_cast<Seen*>(ctx)->items.push_back(t.ItemCount());
  };
  for (CYQRegistryTrx* reg : {&Registry(), &reg3_}) {
    const char* where = reg == &reg3_ ? "slave" : "master";
    Seen seen;
    g_TillNo = reg == &reg3_ ? 3 : 1;
    EXPECT_EQ(1, reg->ForEachOpenTable(each, &seen)) << where;
    EXPECT_EQ((std::vector<uint32_t>{0x02000001}), seen.numbers) << where;
    EXPECT_EQ((std::vector<int>{1}), seen.items) << where;
  }
  DBClose();
}

// Command 72 is answered by the configured master only: a till that never was master has no handler
// (57), one that lost the role answers 5; both are "not the master" to the asking till.
TEST_F(RegistryTranTest, TableLookupOfATillThatIsNotTheMaster) {
  network::SetMasterTillOverride(3);
  Registry().SetLocalOverride(0);
  yqtrx_def found;
  EXPECT_FALSE(reg2_.FindNextOpenTable(1, -1, 1, found, 0));
  EXPECT_EQ(reg2_.GetLastError(), 57);
  uint8_t* request = till2_.GetSendBuffer();
  std::memset(request, 0, 10);
  network::PutU16(request, network::YQCMD_TABLELOOKUP);
  network::PutU16(request + 2, 1);
  int length = 0, status = 0, error = 0;
  ASSERT_NE(till2_.Exchange(1, 10, &length, &status, &error), nullptr) << error;
  EXPECT_EQ(status, 5);
}

// A slave that copies bills over the master's share: the master's computer is "TILL9" here, whose
// share the map puts in a folder of its own; a computer the map does not know fails with the log
// line, never a guessed path.
TEST_F(RegistryTranTest, ShareCopyModesFetchAndPutOverTheMastersShare) {
  Settings("TRANFETCHMODE=1\r\nTRANDISPATCHMODE=1\r\n");
  ASSERT_TRUE(reg2_.Init());
  ASSERT_TRUE(reg3_.Init());
  EXPECT_EQ(reg2_.TranFetchMode(), 1);
  opdbtest::OtherTillRoot share("TILL9");
  ASSERT_TRUE(paths::MakeDirs(share.Root() + "/DATA/TRN8"));
  static const char* masterName = "TILL9";
  masterName = "TILL9";
  tilldb::SetTillNameSource([](int till, char* buffer, int length) {
    std::snprintf(buffer, static_cast<size_t>(length) + 1, "%s", till == 1 ? masterName : "TILLX");
    return 0;
  });
  const std::string local = "DATA/TRN8/02000001.TRN";
  CTransaction t2;
  SellAtTill2(t2);
  ASSERT_TRUE(reg2_.Clear(t2)) << reg2_.GetLastError();
  const std::string put = root_->Read(local);
  ASSERT_GT(put.size(), 195u);
  std::vector<uint8_t> copied;
  ASSERT_TRUE(file::ReadWholeFile(share.Root() + "/" + local, copied));
  EXPECT_EQ(std::string(copied.begin(), copied.end()), put);   // the master's share holds this till's copy

  // Till 3 has no copy: it takes the one on the master's share.
  ASSERT_EQ(file::FileRemove(root_->Path(local)), 0);
  g_TillNo = 3;
  CTransaction t3;
  ASSERT_TRUE(reg3_.TranOpen(t3, 7, 0, 5, false, true, false)) << reg3_.GetLastError();
  EXPECT_EQ(t3.head.nitems, 1);
  EXPECT_EQ(root_->Read(local), put);

  // The master's computer unknown to the share map.
  masterName = "NOWHERE";
  ASSERT_EQ(file::FileRemove(root_->Path(local)), 0);
  g_TillNo = 2;
  CTransaction again;
  EXPECT_FALSE(reg2_.TranOpen(again, 7, 0, 5, true, true, false));
  EXPECT_NE(reg2_.GetLastError(), 0);
  EXPECT_EQ(LogCount("CYQRegistryTrx::TranOpen CopyFile C:\\Tpro\\DATA\\TRN8\\02000001.TRN error"), 1);
}

// A move whose file cannot reach the master: the bill's header and the master's registry both go
// back to the old place.
TEST_F(RegistryTranTest, MoveWithAFailedPutRestoresTheOldPlaceOnBothSides) {
  g_TillNo = 2;
  CTransaction t2;
  ASSERT_TRUE(reg2_.TranOpen(t2, 7, 0, 5, false, true, false));
  t2.head.TrnNo = 0x02000001;
  ASSERT_TRUE(t2.Begin(0));
  ASSERT_TRUE(reg2_.TranDispatch(t2)) << reg2_.GetLastError();
  Settings("TRANDISPATCHMODE=1\r\n");   // over a share the map does not know: the put fails
  ASSERT_TRUE(reg2_.Init());
  EXPECT_FALSE(reg2_.TranMove(t2, 8, 0, 5));
  EXPECT_NE(reg2_.GetLastError(), 0);
  EXPECT_EQ(t2.head.TblNo, 7);
  EXPECT_EQ(MasterEntry(7, 0).TrnNo, 0x02000001u);
  yqtrx_def gone;
  EXPECT_FALSE(Registry().GetEntry(8, 0, gone));
  CTransaction file;
  ASSERT_TRUE(file.LoadFrom(TrnFilePath(0x02000001)));
  EXPECT_EQ(file.head.TblNo, 7);
}

// What a dispatch and a move tell the table plan, the bookings and the reservation service.
TEST_F(RegistryTranTest, DispatchAndMoveReachTheTableStatesAndTheBooking) {
  static std::vector<std::string> calls;
  calls.clear();
  RegistryHooks& h = RegHooks();
  h.tableStatesGetLevel = [](int table, int) { return table == 7 ? 3 : 1; };
  h.tableStatesSet = [](int table, int split, int op, int32_t value) {
    calls.push_back("set " + std::to_string(table) + "." + std::to_string(split) + " " + std::to_string(op) + " " +
                    std::to_string(value));
  };
  h.tableStatusLevelsInUse = [] { return true; };
  h.bookingFinish = [](uint32_t id, bool isVoid) { calls.push_back("finish " + std::to_string(id) + " " + std::to_string(isVoid)); };
  h.mealStatusSet = [](uint32_t id, int level) { calls.push_back("meal " + std::to_string(id) + " " + std::to_string(level)); };
  g_TillNo = 2;
  CTransaction t2;
  ASSERT_TRUE(reg2_.TranOpen(t2, 7, 0, 5, false, true, false));
  t2.head.TrnNo = 0x02000001;
  ASSERT_TRUE(t2.Begin(0));
  ASSERT_TRUE(t2.AddProductItem(101, 2, 0, 250, 0, 0, 0, 0));
  t2.head.ncovers = 4;
  t2.head.BookingID = 77;
  t2.ext.TableStatusId = 55;
  ASSERT_TRUE(t2.Save());
  ASSERT_TRUE(reg2_.TranDispatch(t2));
  EXPECT_EQ(t2.ext.TableStatus, 3);   // the level of table 7 came back with the reply
  ASSERT_TRUE(reg2_.TranMove(t2, 8, 1, 6));
  t2.head.StateFlags |= regflags::kClosed;
  ASSERT_TRUE(t2.Save());
  ASSERT_TRUE(reg2_.TranDispatch(t2));
  const std::vector<std::string> expected = {
      "set 7.0 6 500", "meal 55 3",                      // the total; the new level to the reservations
      "set 8.1 0 3", "set 8.1 2 6", "set 8.1 1 4",      // level and server carried, then the covers
      "set 8.1 1 0", "set 8.1 5 0",                     // paid: the place's covers and customer go
      "set 8.1 6 500", "finish 77 0", "meal 55 1",       // closed: the booking is finished
  };
  EXPECT_EQ(calls, expected);
  RegHooks() = RegistryHooks{};
}

// The table plan gives table 7 to server 9 and takes it back from an empty table (on the master: the
// slaves of this process share its folder, and a slave deletes its local copy of an empty table).
TEST_F(RegistryTranTest, TableSetServerGivesATableToAServer) {
  transaction::TranHooks().trnnoGet = [] {
    static uint32_t next = 0x01000001;
    return next++;
  };
  ASSERT_TRUE(Registry().TableSetServer(7, 9, false)) << Registry().GetLastError();
  yqtrx_def e = MasterEntry(7, 0);
  EXPECT_EQ(e.SrvNo, 9);
  EXPECT_EQ(e.TillActive, 0);
  ASSERT_NE(e.TrnNo, 0u);
  CTransaction file;
  ASSERT_TRUE(file.LoadFrom(TrnFilePath(e.TrnNo)));
  EXPECT_EQ(file.head.SrvNo, 9);
  ASSERT_TRUE(Registry().TableSetServer(7, 0, false)) << Registry().GetLastError();
  yqtrx_def gone;
  EXPECT_FALSE(Registry().GetEntry(7, 0, gone));   // an empty table without a server is dropped
  EXPECT_EQ(root_->Read(brenlo::text::Format("DATA/TRN8/%08x.TRN", e.TrnNo)), "");
  g_TillNo = 3;
  CTransaction t3;
  ASSERT_TRUE(reg3_.TranOpen(t3, 7, 0, 5, false, true, false));
  g_TillNo = 1;
  EXPECT_FALSE(Registry().TableSetServer(7, 9, false));   // in use at till 3
  EXPECT_EQ(Registry().GetLastError(), kRegInUse);
  transaction::TranHooks().trnnoGet = nullptr;
}

// The management menu's test sales on the master, opened, dispatched and closed through this registry
// as the till installs it.
TEST_F(RegistryTranTest, TestSalesOpenAndCloseThroughTheInstalledRegistry) {
  g_TillNo = 1;
  TrnnoResetRun();
  Install();
  CTransaction menu;
  EXPECT_EQ(menu.MakeTestTransactions(2), 2);
  brenlo::transaction::TranHooks() = {};
  // Server 1's tab holds the last sale, closed; opening the second purged the first, closed, entry.
  yqtrx_def tab;
  ASSERT_TRUE(Registry().GetEntry(0, 1, tab));
  EXPECT_EQ(tab.TrnNo, 0x01000002u);
  EXPECT_NE(tab.StateFlags & 1, 0);
  EXPECT_EQ(tab.TillActive, 0);
  CTransaction sale(0x01000002u);
  ASSERT_TRUE(sale.Load(0));
  EXPECT_TRUE(sale.IsComplete());
  EXPECT_EQ(sale.head.SrvNo, 1);
  EXPECT_EQ(sale.PaymentCount(), 1);
  // Both went to the consolidation queue when they closed.
  EXPECT_TRUE(paths::FileExists(root_->Path("DATA/QLocal/01000001.TRQ")));
  EXPECT_TRUE(paths::FileExists(root_->Path("DATA/QLocal/01000002.TRQ")));
}

// "TRANSAVEMODE" 2: a dispatch on a slave returns once the file is snapshot; saves of one bill while
// its job sends fold into the job, which sends the newest file; a failed transfer is tried again until
// the master is back, and the job stays pending meanwhile.
TEST_F(RegistryTranTest, BackgroundSavesFoldIntoOneJobAndRetryUntilTheMasterIsBack) {
  Settings("TRANSAVEMODE=2\r\n");
  const NetSettings kept = g_NetSettings;
  g_NetSettings.timeoutMs = 200;   // each failed transfer gives up soon
  g_NetSettings.retries = 1;
  till2_.Stop();
  ASSERT_EQ(till2_.Start(Options(2)), 1);
  CTransaction t2;
  SellAtTill2(t2);
  ASSERT_TRUE(reg2_.SaveJobsWait(30000));
  EXPECT_TRUE(reg2_.SavePending(t2));
  const std::string snapshot = root_->Path("Temp/02000001.TRN");
  EXPECT_FALSE(file::IsRegularFile(snapshot));

  // The master stops: a dispatch it does not answer fails, but its file still goes to a background
  // save; a second save folds into that job, which keeps trying.
  master_.Stop();
  ASSERT_TRUE(t2.AddProductItem(102, 1, 0, 180, 0, 0, 0, 0));
  ASSERT_TRUE(t2.Save());
  EXPECT_FALSE(reg2_.TranDispatch(t2));
  EXPECT_EQ(reg2_.GetLastError(), kRegNoReply);
  ASSERT_EQ(reg2_.SaveJobs().size(), 1u);
  ASSERT_TRUE(t2.AddProductItem(103, 1, 0, 120, 0, 0, 0, 0));
  ASSERT_TRUE(t2.Save());
  ASSERT_TRUE(reg2_.SaveToMaster(t2));
  ASSERT_EQ(reg2_.SaveJobs().size(), 1u);
  EXPECT_FALSE(reg2_.SavePending(t2));
  const std::string failed = "ThreadSaveToMaster C:\\Tpro\\DATA\\TRN8\\02000001.TRN error";
  for (int waited = 0; waited < 30000 && LogCount(failed) < 2; waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(LogCount(failed), 2);
  EXPECT_FALSE(reg2_.SavePending(t2));
  EXPECT_TRUE(file::IsRegularFile(snapshot));

  // Back: the job sends the newest file (all three lines) and ends.
  network::CYQNet back;
  ASSERT_EQ(back.Start(Options(1)), 1);
  ASSERT_TRUE(reg2_.SaveJobsWait(60000));
  EXPECT_TRUE(reg2_.SavePending(t2));
  EXPECT_FALSE(file::IsRegularFile(snapshot));
  CTransaction onMaster;
  ASSERT_TRUE(onMaster.LoadFrom(TrnFilePath(0x02000001)));
  EXPECT_EQ(onMaster.head.nitems, 3);
  back.Stop();
  g_NetSettings = kept;
}

}  // namespace

namespace {

// The open account tables for the back office: table 7 is an account table with a bill left open at
// till 2 (released by it), table 8 is not one; every split of 7 is visited, the bill opened and given
// back.
TEST_F(RegistryTranTest, TheOpenAccountTablesFileListsTheirOpenBills) {
  ASSERT_EQ(DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81"), 1);
  ASSERT_EQ(DBSetupDB(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Tables (TblNo, Name, Account) VALUES (7, 'Seven', 1)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Tables (TblNo, Name, Account) VALUES (8, 'Eight', 0)"), 1);
  CTransaction t2;
  SellAtTill2(t2);
  ASSERT_TRUE(reg2_.Clear(t2));
  g_TillNo = 1;
  const std::string path = root_->Path("ACCTEXT.DAT");
  ASSERT_EQ(ExportAccounts(path.c_str()), 1);
  std::vector<std::string> lines;
  ASSERT_TRUE(text::ReadLines(path, lines));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "$ACCT," + g_VersionText);
  EXPECT_EQ(lines[1].rfind("$TRAN,7,", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(",1,0,0,250,"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "$ITEM,00000101,1,0,250,A");
  EXPECT_EQ(MasterEntry(7, 0).TillActive, 0);   // given back
  EXPECT_EQ(ExportAccounts(root_->Path("GONE/ACCTEXT.DAT").c_str()), 0);
  RecordHandlesCloseAll();
  DBClose();
}

}  // namespace
