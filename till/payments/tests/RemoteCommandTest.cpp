// Remote commands: the master's fan-out of "TILL.TXT" and "TILLX.TXT" with its rejections and
// counter, the own file taken and queued, the class-50 queue, each command word, unreadable files, and
// a slave's fetch of its file from the master on loopback.
#include <filesystem>
#include <thread>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/ShellState.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/payments/tests/PaymentTestSupport.h"
#include "till/screen/InputEvent.h"
#include "till/screen/RemoteCommandTexts.h"
#include "till/transaction/GlobalStatus.h"

using namespace paytest;

namespace {

class RemoteCommandTest : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    g_TillNo = 1;   // tills 1 to 3, till 1 the master
    SysSetting("TillLow", 1);
    SysSetting("Tills", 3);
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=1) BEGIN INSERT INTO CfgTills (TillNo) VALUES (1) END");
    CfgSysCacheLoad();
    CGlobalStatus::Reset();
    RemCmdQueueClear();
    RemoteStopReset();
    g_TillCloseRequested = 0;
    brenlo::paths::MakeDirs(root_->Path("DATA/REMIN"));
    for (int i = 0; i < 4; ++i) brenlo::screen::testing::Fake().Touch("MSGBOX.BUTS", 0);   // OK to any box
  }
  void TearDown() override {
    RemCmdQueueClear();
    RemoteStopReset();
    g_TillCloseRequested = 0;
    CGlobalStatus::Reset();
    PaymentTest::TearDown();
  }
  bool Exists(const std::string& relative) const { return brenlo::paths::FileExists(root_->Path(relative)); }
  // Takes each queued line as the trading loop would and carries it out.
  int CarryOutQueued() {
    int n = 0;
    InputEvent e;
    while (YQRemCmdGet(e)) {
      EXPECT_EQ(0x3200, e.code);
      EXPECT_TRUE(DoRemCmdEvent(e));
      ++n;
    }
    return n;
  }
  // This process plays till 2 (its network service) with the master till 1 on loopback, sharing one
  // root; the master answers message 92 with `statusHandler` when given.
  static bool StartAsTillTwo(brenlo::network::CYQNet& master, brenlo::network::YQNetHandler statusHandler) {
    using namespace brenlo::network;
    const uint16_t port = nettest::FreePort();
    auto options = [port](int till) {
      CYQNet::Options o;
      o.siteKey = nettest::TestSiteKey();
      o.till = till;
      o.port = port;
      o.mapEntry = [](int t) { return t <= 2 ? "127.0.0." + std::to_string(t) : std::string(); };
      return o;
    };
    if (master.Start(options(1)) != 1) return false;
    if (statusHandler) master.RegisterHandler(YQCMD_GLOBALSTATUS, statusHandler);
    if (TheYQNet().Start(options(2)) != 1) return false;
    SetMasterTillOverride(1);
    g_TillNo = 2;
    g_IsMaster = 0;
    return true;
  }
  static void StopAsTillTwo(brenlo::network::CYQNet& master) {
    brenlo::network::TheYQNet().Stop();
    master.Stop();
    brenlo::network::SetMasterTillOverride(0);
    g_TillNo = 1;
    g_IsMaster = 1;
  }
  static int SessionState(int till) {
    tillstate_def state;
    CTillData().GetTillState(till, state);
    return state.State;
  }
};

TEST_F(RemoteCommandTest, MasterHandsTillTxtToEachFreeTillAndCarriesOutItsOwn) {
  ASSERT_EQ(0, StartOfDay());
  CGlobalStatus::SetCommandStatus(3, 1, 0, "SOD");   // till 3's previous command is outstanding
  const uint16_t counter = RemoteCommandCounter();
  root_->Write("DATA/REMIN/TILL.TXT", "OPEN\r\n");
  RemCmdPoll();
  RemCmdPoll();
  EXPECT_FALSE(Exists("DATA/REMIN/TILL.TXT"));
  EXPECT_EQ("OPEN\r\n", root_->Read("DATA/REMIN/TILL002.TXT"));
  EXPECT_FALSE(Exists("DATA/REMIN/TILL003.TXT"));
  EXPECT_FALSE(Exists("DATA/REMIN/TILL001.TXT"));   // taken by the master itself
  EXPECT_NE(std::string::npos, LogText().find("TILL.TXT for till 3 rejected (st=1)"));
  EXPECT_EQ(static_cast<uint16_t>(counter + 1), RemoteCommandCounter());
  EXPECT_EQ(1, CGlobalStatus::GetCommandStatus(1));   // carrying it out
  EXPECT_EQ(1, CarryOutQueued());
  EXPECT_EQ(1, SessionState(1));
  EXPECT_EQ(0, CGlobalStatus::GetCommandStatus(1));
  EXPECT_EQ(0, RemCmdQueued());
}

TEST_F(RemoteCommandTest, TillXTxtSkipsTheMasterAndAWaitingFileRejectsItsTill) {
  root_->Write("DATA/REMIN/till002.txt", "CLOSE\r\n");   // the manager's letter case: still waiting
  const uint16_t counter = RemoteCommandCounter();
  root_->Write("DATA/REMIN/TillX.Txt", "SHIFT 2\r\n");
  RemCmdPoll();
  EXPECT_FALSE(Exists("DATA/REMIN/TillX.Txt"));
  EXPECT_FALSE(Exists("DATA/REMIN/TILL001.TXT"));
  EXPECT_EQ(0, RemCmdQueued());
  EXPECT_EQ("CLOSE\r\n", root_->Read("DATA/REMIN/till002.txt"));
  EXPECT_EQ("SHIFT 2\r\n", root_->Read("DATA/REMIN/TILL003.TXT"));
  EXPECT_NE(std::string::npos, LogText().find("TILLX.TXT for till 2 rejected (st=0)"));
  EXPECT_EQ(static_cast<uint16_t>(counter + 1), RemoteCommandCounter());

  // Nothing new for another till: the counter stays.
  root_->Write("DATA/REMIN/TILLX.TXT", "SHIFT 2\r\n");
  RemCmdPoll();
  EXPECT_EQ(static_cast<uint16_t>(counter + 1), RemoteCommandCounter());
}

TEST_F(RemoteCommandTest, OwnFileIsWaitingUntilTakenAndQueuedAsAnIndexedEvent) {
  root_->Write("DATA/REMIN/TILL001.TXT", "STOP\r\nsecond line\r\n");
  EXPECT_TRUE(YQRemCmdWaiting());
  RemCmdPoll();
  EXPECT_FALSE(Exists("DATA/REMIN/TILL001.TXT"));
  EXPECT_TRUE(YQRemCmdWaiting());
  InputEvent e;
  ASSERT_TRUE(YQRemCmdGet(e));
  EXPECT_EQ(kClassInterrupt, EventClass(e.code));
  EXPECT_FALSE(YQRemCmdWaiting());
  std::string text;
  ASSERT_TRUE(RemoteCommandTextTake(e.value, text));   // the receiver frees the entry
  EXPECT_EQ("STOP", text);
  EXPECT_FALSE(RemoteCommandTextTake(e.value, text));
  EXPECT_FALSE(YQRemCmdGet(e));
}

TEST_F(RemoteCommandTest, UnreadableOrBinaryFilesGetAStatusAndALogLine) {
  root_->Write("DATA/REMIN/TILL001.TXT", std::string("OP\0EN\r\n", 7));
  RemCmdPoll();
  EXPECT_FALSE(Exists("DATA/REMIN/TILL001.TXT"));
  EXPECT_EQ(0, RemCmdQueued());
  EXPECT_EQ(-1, CGlobalStatus::GetCommandStatus(1));
  EXPECT_NE(std::string::npos, LogText().find("unreadable or not text"));
}

TEST_F(RemoteCommandTest, EachWordGivesItsResult) {
  struct Case {
    const char* line;
    int result;
  } cases[] = {
      {"", 0},          {"   ", 0},     {"SHIFT 3", 0},  {"shift 4", 0}, {"SHIFT x", -1},
      {"FOO", -6},      {"BOSPOST", -6}, {"FLOAT=10", -6}, {"FORCE", -6}, {"TRNNOSET 5", -6},
      {"HISTORY 2024", -1},  {"LOGOFF", 0},  {"CLOSE", -1},   // no session open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.result, DoRemCmd(c.line));
    EXPECT_EQ(c.result, CGlobalStatus::GetCommandStatus(1));
  }
  EXPECT_EQ(4, CurrentShift());
  EXPECT_NE(std::string::npos, LogText().find("Remote command <FOO>: Command not allowed at this time"));
  EXPECT_NE(std::string::npos, LogText().find("SetCommandStatus: Till=1 status=0"));
  EXPECT_FALSE(RemoteStopRequested());
}

TEST_F(RemoteCommandTest, StopAndRebootEndTheTillAndRebootGoesThroughTheShellOnly) {
  EXPECT_EQ(0, DoRemCmd("STOP"));
  EXPECT_TRUE(RemoteStopRequested());
  EXPECT_EQ(1, g_TillCloseRequested.load());
  RemoteStopReset();
  g_TillCloseRequested = 0;

  EXPECT_EQ(0, DoRemCmd("REBOOT"));   // no shell: logged, the computer untouched
  EXPECT_TRUE(RemoteStopRequested());
  EXPECT_NE(std::string::npos, LogText().find("restarting the computer is not available"));

  int mode = 0;
  static int* seen = nullptr;
  seen = &mode;
  PaymentHooksGet().windowsExitModeSet = [](int m) { *seen = m; };
  EXPECT_EQ(0, DoRemCmd("reboot"));
  EXPECT_EQ(2, mode);
}

TEST_F(RemoteCommandTest, StartAndEndOfDayReportTheirResult) {
  EXPECT_EQ(0, DoRemCmd("SOD"));
  EXPECT_EQ(0, CGlobalStatus::GetCommandStatus(1));
  EXPECT_EQ(-1, DoRemCmd("SOD"));   // the day is started already
  EXPECT_EQ(-1, CGlobalStatus::GetCommandStatus(1));
}

// Till 2 (this process's network service) and the master till 1 on loopback, sharing one root.
TEST_F(RemoteCommandTest, SlaveFetchesItsFileFromTheMasterAfterTheCounterMoved) {
  using namespace brenlo::network;
  CYQNet master;
  ASSERT_TRUE(StartAsTillTwo(master, nullptr));
  root_->Write("DATA/REMIN/TILL002.TXT", "SHIFT 5\r\n");

  RemoteCommandCounterTake(7);   // the first exchange after the start looks once
  RemCmdPoll();
  EXPECT_FALSE(RemoteCommandFetchPending());
  EXPECT_FALSE(Exists("DATA/REMIN/TILL002.TXT"));   // the master's copy is gone
  EXPECT_EQ(1, RemCmdQueued());
  RemoteCommandCounterTake(7);   // unchanged: nothing to fetch
  EXPECT_FALSE(RemoteCommandFetchPending());
  RemoteCommandCounterTake(8);
  EXPECT_TRUE(RemoteCommandFetchPending());
  RemCmdPoll();   // nothing there: logged, nothing queued
  EXPECT_EQ(1, RemCmdQueued());
  EXPECT_NE(std::string::npos, LogText().find("RemCmdPoll: no command file from till 1"));

  InputEvent e;
  ASSERT_TRUE(YQRemCmdGet(e));
  std::string text;
  ASSERT_TRUE(RemoteCommandTextTake(e.value, text));
  EXPECT_EQ("SHIFT 5", text);
  EXPECT_EQ(0, DoRemCmd(text));
  EXPECT_EQ(5, CurrentShift());

  StopAsTillTwo(master);
}

TEST_F(RemoteCommandTest, MenuCarriesOutAWaitingCommandBeforeThePickerShows) {
  using brenlo::screen::testing::Fake;
  ASSERT_EQ(0, StartOfDay());
  RemCmdQueue("OPEN");
  static int stateAtTrading = -1;
  stateAtTrading = -1;
  PaymentHooksGet().doTrading = [] {
    stateAtTrading = SessionState(1);
    return 1;
  };
  Fake().Touch("PICKER.SEL", 0);   // Trading
  Fake().Touch("PICKER.SEL", 6);   // Close till
  EXPECT_EQ(0, ManagementMenu(1));
  EXPECT_EQ(1, stateAtTrading);
  EXPECT_TRUE(KWTouch().closing);
  EXPECT_LT(FakeNow(), 600000000);   // closed by the pick, not by the clock
  EXPECT_EQ(0, CGlobalStatus::GetCommandStatus(1));
  EXPECT_EQ(0, ManagementBusy());
}

TEST_F(RemoteCommandTest, MenuEntriesNeedTheirFunctionsAuthorisation) {
  using brenlo::screen::testing::Fake;
  PaymentHooksGet().authoriseFunction = [](int function) { return function == 200 ? 0 : 1; };   // not SOD
  Fake().Touch("PICKER.SEL", 1);   // Start of Day: refused
  Fake().Touch("PICKER.SEL", 6);   // Close till
  EXPECT_EQ(0, ManagementMenu(1));
  EXPECT_NE(std::string::npos, LogText().find("ManagementMenu: Start of Day not authorised"));
  EXPECT_EQ(0, StartOfDay());   // the day was not started by the menu
  EXPECT_LT(FakeNow(), 600000000);   // answered by the picks, not ended by the clock
}

TEST_F(RemoteCommandTest, ShiftIsSentToTheStatusTable) {
  ASSERT_EQ(0, DoRemCmd("SHIFT 3"));
  EXPECT_EQ(3, CurrentShift());
  ASSERT_EQ(1, CGlobalStatus::Save(1));
  std::vector<uint8_t> file;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(brenlo::paths::Map("Data\\REMOUT\\PoSStatus.bin"), file));
  ASSERT_GE(file.size(), 32u + 8u);
  EXPECT_EQ(3, file[32 + 6] | file[32 + 7] << 8);   // till 1's shift
}

TEST_F(RemoteCommandTest, HistoryGoesToTheExportWithItsTradingDate) {
  EXPECT_EQ(-1, DoRemCmd("HISTORY 20240105"));   // no back-office export on this till
  EXPECT_NE(std::string::npos, LogText().find("HistoryExport: not available"));
  static std::string exported;
  exported.clear();
  PaymentHooksGet().day.historyExport = [](const char* date) {
    exported = date;
    return 1;
  };
  EXPECT_EQ(0, DoRemCmd("history 20240105"));
  EXPECT_EQ("20240105", exported);
  EXPECT_EQ(-1, DoRemCmd("HISTORY 2024"));
  EXPECT_EQ("20240105", exported);
  ASSERT_EQ(0, StartOfDay());
  EXPECT_EQ(0, DoRemCmd("HISTORY"));   // the current trading date
  EXPECT_EQ(8u, exported.size());
}

TEST_F(RemoteCommandTest, HistoryClearAndBookingsDeleteEverything) {
  brenlo::paths::MakeDirs(root_->Path("TRANHIST/SQL"));
  brenlo::paths::MakeDirs(root_->Path("TRANHIST/Keeps"));
  root_->Write("TRANHIST/01000001.TRN", "t");
  root_->Write("TRANHIST/SQL/01000001.RCT", "r");
  root_->Write("TRANHIST/Keeps/01000002.TRN", "kept");
  ASSERT_EQ(0, TillDBExec("INSERT INTO TranHistory (DateTime, TradingDate, TrnNo) VALUES ('20240105 143000', '20240105', 16777217)"));
  ASSERT_EQ(0, TillDBExec("INSERT INTO Bookings (CustomerID, Covers) VALUES (1, 4)"));
  auto count = [](const char* table) {
    return tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(std::string("SELECT COUNT(*) FROM ") + table).AsI4();
  };
  ASSERT_EQ(1, count("TranHistory"));
  ASSERT_EQ(1, count("Bookings"));

  EXPECT_EQ(0, DoRemCmd("Clear.Transaction.History"));
  EXPECT_EQ(0, count("TranHistory"));
  EXPECT_FALSE(Exists("TRANHIST/01000001.TRN"));
  EXPECT_FALSE(Exists("TRANHIST/SQL/01000001.RCT"));
  EXPECT_TRUE(Exists("TRANHIST/Keeps/01000002.TRN"));

  EXPECT_EQ(0, DoRemCmd("DeleteAllBookings"));
  EXPECT_EQ(0, count("Bookings"));
}

TEST_F(RemoteCommandTest, HandHeldExportRunsOnTheWordExport) {
  root_->Write("DATA/REMIN/HHDATAEXPORT.TXT", "EXPORT\r\n");
  RemCmdPoll();   // no hand-held export here: the file waits
  EXPECT_TRUE(Exists("DATA/REMIN/HHDATAEXPORT.TXT"));
  EXPECT_NE(std::string::npos, LogText().find("the hand-held export is not available"));

  static int kind = -1;
  PaymentHooksGet().day.extExportData = [](int k) {
    kind = k;
    return 1;
  };
  RemCmdPoll();
  EXPECT_FALSE(Exists("DATA/REMIN/HHDATAEXPORT.TXT"));
  EXPECT_EQ(0, kind);

  kind = -1;
  root_->Write("DATA/REMIN/hhdataexport.txt", "IMPORT\r\n");
  RemCmdPoll();
  EXPECT_FALSE(Exists("DATA/REMIN/hhdataexport.txt"));
  EXPECT_EQ(-1, kind);
  EXPECT_NE(std::string::npos, LogText().find("HHDATAEXPORT.TXT without EXPORT: <IMPORT>"));
}

// A slave's command status and shift go to the master as message 92; the master's handler stores them
// in the sending till's record.
TEST_F(RemoteCommandTest, SlaveSendsItsStatusToTheMaster) {
  using namespace brenlo::network;
  static std::vector<std::vector<uint8_t>> received;
  received.clear();
  ASSERT_EQ(1, CGlobalStatus::Init());   // the master's table, before this process plays till 2
  CYQNet master;
  ASSERT_TRUE(StartAsTillTwo(master, [](uint16_t source, const uint8_t* request, uint8_t*, uint16_t*) -> uint16_t {
    received.emplace_back(request, request + 64);
    received.back()[63] = static_cast<uint8_t>(source);
    return 0;
  }));
  EXPECT_EQ(1, CGlobalStatus::SetCommandStatus(2, -6, 0, "Command not allowed at this time"));
  EXPECT_EQ(-6, CGlobalStatus::GetCommandStatus(2));   // this till's own
  EXPECT_EQ(1, CGlobalStatus::SetShift(4));
  StopAsTillTwo(master);

  ASSERT_EQ(2u, received.size());
  EXPECT_EQ(2, received[0][63]);                               // from till 2
  EXPECT_EQ(1, GetS32(received[0].data() + 2));                // sub-operation 1
  EXPECT_EQ(-6, GetS32(received[0].data() + 6));
  EXPECT_EQ("Command not allowed at this time", std::string(reinterpret_cast<const char*>(received[0].data() + 18)));
  EXPECT_EQ(9, GetS32(received[1].data() + 2));                // the shift
  EXPECT_EQ(4, GetS32(received[1].data() + 6));

  // The master stores what the slave sent in the slave's record.
  uint8_t reply[64] = {};
  uint16_t length = 0;
  EXPECT_EQ(0, CGlobalStatus::StatusHandler(2, received[0].data(), reply, &length));
  EXPECT_EQ(-6, CGlobalStatus::GetCommandStatus(2));
  EXPECT_EQ(90, CGlobalStatus::StatusHandler(9, received[0].data(), reply, &length));   // not a till of the site
  std::vector<uint8_t> unknown = received[0];
  PutU32(unknown.data() + 2, 6);
  EXPECT_EQ(91, CGlobalStatus::StatusHandler(2, unknown.data(), reply, &length));
}

TEST_F(RemoteCommandTest, CommandThatEndedTheLogonIsCarriedOutWithoutAServer) {
  ASSERT_EQ(0, StartOfDay());
  KWTouch().Post(InputEvent{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("OPEN"), 0, 0});
  RemCmdQueue("SHIFT 2");
  EXPECT_EQ(0, ManagementMenu(0));   // no server: no picker, back to the logon
  EXPECT_EQ(1, SessionState(1));
  EXPECT_EQ(2, CurrentShift());
  InputEvent e;
  EXPECT_FALSE(KWTouch().TakePosted(kClassInterrupt, e));
  EXPECT_FALSE(brenlo::screen::testing::Fake().Visible("PICKER"));
}

TEST_F(RemoteCommandTest, MasterMakesTheFolderForTheSitesGroupOnly) {
  brenlo::paths::MakeDirs(root_->Path("DATA/LOG"));
  std::filesystem::remove_all(root_->Path("DATA/REMIN"));
  RemCmdPoll();
  const auto perms = std::filesystem::status(root_->Path("DATA/REMIN")).permissions();
  EXPECT_EQ(std::filesystem::perms::none, perms & std::filesystem::perms::others_all);
  EXPECT_NE(std::filesystem::perms::none, perms & std::filesystem::perms::group_write);
}

}  // namespace
