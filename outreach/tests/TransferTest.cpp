// The worker's FTP operations against a real server on loopback (outreach/tools/ftpserver.py): passes
// run one at a time on the test's thread, or on the worker where threads meet.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "outreach/OutReachApp.h"
#include "outreach/ThreadOutReach.h"
#include "outreach/tests/TestLog.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/FtpTestServer.h"

namespace {

namespace fs = std::filesystem;
using brenlo::testkit::FtpTestServer;

constexpr const char* kLocal = "C:\\Tpro\\Export\\Till004";

// Waits up to seconds for done(); its last answer.
template <class F>
bool WaitFor(F done, int seconds = 60) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class TransferFixture : public ::testing::Test {
 protected:
  void StartServer(brenlo::testkit::FtpServerOptions options = {}, int port = 0) {
    server_ = port ? std::make_unique<FtpTestServer>(root_.Path("ftp"), options, port)
                   : std::make_unique<FtpTestServer>(root_.Path("ftp"), options);
    ASSERT_TRUE(server_->Up()) << server_->Failure();
    app_.m_strServer = "127.0.0.1";
    app_.m_strUser = FtpTestServer::kUser;
    app_.m_strPassword = FtpTestServer::kPassword;
    app_.m_nPort = server_->Port();
  }
  void SetUp() override { StartServer(); }

  std::string Server(const std::string& rel) const { return root_.Path("ftp/" + rel); }
  std::string Local(const std::string& rel) const { return root_.Path("Export/Till004/" + rel); }
  void Pass() { worker_.RunQueues(); }
  std::vector<std::string> Names(const std::string& disk) const {
    std::vector<std::string> names;
    if (fs::exists(disk))
      for (auto& e : fs::directory_iterator(disk)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  brenlo::paths::TempRoot root_;
  std::unique_ptr<FtpTestServer> server_;
  CKWOutReachApp app_;
  TestLog log_{app_};
  CThreadOutReach worker_{app_};
};

using Transfer = TransferFixture;
using Connection = TransferFixture;

TEST_F(Transfer, ANewJobSendsNothingFirstThenOneFileAPassAndLeavesNoLaunchPad) {
  for (const char* n : {"a.csv", "b.csv", "c.csv"}) root_.Write(std::string("Export/Till004/") + n, n);
  ASSERT_EQ(app_.AddXfer(app_.m_listXferTo, "/in/${SF}", nullptr, kLocal, 1, 0), 1);
  Pass();
  EXPECT_TRUE(Names(Server("in")).empty());
  for (size_t sent = 1; sent <= 3; ++sent) {
    Pass();
    EXPECT_EQ(Names(Server("in/Till004")).size(), sent);
  }
  for (const char* n : {"a.csv", "b.csv", "c.csv"})
    EXPECT_EQ(root_.Read(std::string("ftp/in/Till004/") + n), n);
  EXPECT_EQ(log_.LinesStarting("KWOutReach::XferFileTo OK").size(), 3u);
  EXPECT_EQ(log_.LinesStarting("KWOutReach::XferFileTo OK a.csv to /in/Till004").size(), 1u);
  EXPECT_TRUE(Names(root_.Path("Export/Till004")).empty());
}

TEST_F(Transfer, AFileWaitsInTheLaunchPadWhileTheServerIsAwayAndGoesFirstWhenItIsBack) {
  for (const char* n : {"a.csv", "b.csv", "c.csv"}) root_.Write(std::string("Export/Till004/") + n, n);
  app_.AddXfer(app_.m_listXferTo, "/in", nullptr, kLocal, 1, 0);
  Pass();
  Pass();
  ASSERT_EQ(Names(Server("in")), std::vector<std::string>{"a.csv"});
  int port = server_->Port();
  server_->Stop();
  Pass();
  Pass();
  EXPECT_EQ(Names(Local("RemoteLaunchPad")), std::vector<std::string>{"b.csv"});
  EXPECT_EQ(Names(root_.Path("Export/Till004")), (std::vector<std::string>{"RemoteLaunchPad", "c.csv"}));
  auto errors = log_.LinesStarting("CKWOutReach error: XferFilesTo[0]: ");
  EXPECT_EQ(errors.size(), 1u);
  StartServer({}, port);
  Pass();
  EXPECT_EQ(Names(Server("in")), (std::vector<std::string>{"a.csv", "b.csv"}));
  Pass();
  EXPECT_EQ(Names(Server("in")), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
  EXPECT_EQ(log_.LinesStarting("CKWOutReach OK: ").size(), 2u);   // at the first send and again when back
}

TEST_F(Transfer, RemoteNameRules) {
  struct Case {
    int rule;
    std::vector<std::string> before;   // files on the server before the send
    std::string sentAs;                // "" when nothing is sent
  } cases[] = {{0, {"DATA.CSV"}, "DATA.CSV"},
               {1, {}, "DATA.CSV"},
               {1, {"DATA.CSV"}, "DATA.CS1"},
               {1, {"DATA.CSV", "DATA.CS1"}, "DATA.CS2"},
               {2, {"DATA.CSV"}, ""},
               {2, {}, "DATA.CSV"},
               {3, {"DATA.CSV"}, "DATA.CSV"}};
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("rule " + std::to_string(c.rule) + " with " + std::to_string(c.before.size()) + " there");
    fs::remove_all(Server("in"));
    for (const auto& n : c.before) root_.Write("ftp/in/" + n, "old");
    root_.Write("Export/Till004/DATA.CSV", "new");
    ++id;
    app_.ResetXfer();
    app_.AddXfer(app_.m_listXferTo, "/in", nullptr, kLocal, id, c.rule << 8);
    log_.Clear();
    Pass();
    Pass();
    if (c.sentAs.empty()) {
      EXPECT_EQ(root_.Read("ftp/in/DATA.CSV"), "old");
      EXPECT_EQ(log_.LinesStarting("KWOutReach::XferFileTo fail(1) DATA.CSV to /in").size(), 1u);
      Pass();   // tried again at every pass, and no other file moves meanwhile
      EXPECT_EQ(log_.LinesStarting("KWOutReach::XferFileTo fail(1)").size(), 2u);
      EXPECT_EQ(Names(Local("RemoteLaunchPad")), std::vector<std::string>{"DATA.CSV"});
      fs::remove_all(Local("RemoteLaunchPad"));
    } else {
      EXPECT_EQ(root_.Read("ftp/in/" + c.sentAs), "new");
      EXPECT_EQ(Names(Server("in")).size(), c.before.size() + (c.sentAs == "DATA.CSV" && !c.before.empty() ? 0 : 1));
    }
  }
}

TEST_F(Transfer, ModesSaveACopyAndDropAnEmptiedJob) {
  root_.Write("Export/Till004/a.csv", "a");
  fs::create_directories(Local("Save"));
  app_.AddXfer(app_.m_listXferTo, "/in", nullptr, kLocal, 1, 0x02 | 0x10);
  Pass();
  Pass();
  EXPECT_EQ(root_.Read("ftp/in/a.csv"), "a");
  EXPECT_EQ(root_.Read("Export/Till004/Save/a.csv"), "a");
  // The last file sent: the job goes even though its folder, which holds Save, stays.
  EXPECT_TRUE(app_.m_listXferTo.empty());
  EXPECT_EQ(Names(root_.Path("Export/Till004")), std::vector<std::string>{"Save"});
  root_.Write("Export/Till006/c.csv", "c");
  app_.AddXfer(app_.m_listXferTo, "/in", nullptr, "C:\\Tpro\\Export\\Till006", 3, 0x10);
  Pass();
  Pass();
  EXPECT_EQ(root_.Read("ftp/in/c.csv"), "c");
  EXPECT_TRUE(app_.m_listXferTo.empty());
  EXPECT_FALSE(fs::exists(root_.Path("Export/Till006")));
  // Without a Save folder nothing is copied.
  root_.Write("Export/Till005/b.csv", "b");
  app_.AddXfer(app_.m_listXferTo, "/in", nullptr, "C:\\Tpro\\Export\\Till005", 2, 0x02);
  Pass();
  Pass();
  EXPECT_EQ(root_.Read("ftp/in/b.csv"), "b");
  EXPECT_EQ(Names(root_.Path("Export/Till005")), std::vector<std::string>{});
}

TEST_F(Transfer, ADownloadFetchesTodaysFilesWholeAndRemovesThem) {
  for (const char* n : {"a.SQL", "b.SQL", "c.TXT"}) root_.Write("ftp/out/" + DateToday() + "/" + n, n);
  app_.AddXfer(app_.m_listXferFrom, "/out/${DATE}", "*.SQL", "C:\\Tpro\\Import", 3, 4);
  Pass();
  EXPECT_EQ(Names(root_.Path("Import")), (std::vector<std::string>{"a.SQL", "b.SQL"}));
  EXPECT_EQ(root_.Read("Import/a.SQL"), "a.SQL");
  EXPECT_EQ(Names(Server("out/" + DateToday())), std::vector<std::string>{"c.TXT"});
  EXPECT_NE(server_->Commands().find("DELE /out/" + DateToday() + "/a.SQL"), std::string::npos);
  auto statuses = log_.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 1), 2);
  // Without 0x04 the same files come again at every pass.
  app_.ResetXfer();
  app_.AddXfer(app_.m_listXferFrom, "/out/${DATE}", "*.TXT", "C:\\Tpro\\Import", 3, 0);
  Pass();
  fs::remove(root_.Path("Import/c.TXT"));
  Pass();
  EXPECT_EQ(root_.Read("Import/c.TXT"), "c.TXT");
}

TEST_F(Transfer, NamesThatLeaveTheLocalFolderAreNotFetched) {
  const std::string day = "ftp/out/";
  for (const char* n : {"..evil.SQL", "a\\..\\b.SQL", "x\x01y.SQL", "ok.SQL"}) root_.Write(day + n, "x");
  app_.AddXfer(app_.m_listXferFrom, "/out", "*.SQL", "C:\\Tpro\\Import", 2, 4);
  Pass();
  EXPECT_EQ(Names(root_.Path("Import")), std::vector<std::string>{"ok.SQL"});
  EXPECT_EQ(log_.LinesStarting("KWOutReach::XferFileFrom name refused: ").size(), 3u);
  for (const auto& line : log_.Lines())
    for (unsigned char ch : line) EXPECT_GE(ch, 0x20) << line;
  EXPECT_FALSE(fs::exists(root_.Path("evil.SQL")));
  EXPECT_FALSE(fs::exists(root_.Path("b.SQL")));
}

TEST_F(Transfer, AFileTheServerWillNotRemoveIsFetchedOnceUntilItChanges) {
  StartServer({.noDelete = true});
  root_.Write("ftp/out/u.SQL", "update 1");
  app_.AddXfer(app_.m_listXferFrom, "/out", "*.SQL", "C:\\Tpro\\Import", 2, 4);
  Pass();
  EXPECT_EQ(root_.Read("Import/u.SQL"), "update 1");
  EXPECT_EQ(log_.LinesStarting("KWOutReach::XferFileFrom could not remove /out/u.SQL").size(), 1u);
  fs::remove(root_.Path("Import/u.SQL"));
  Pass();
  EXPECT_FALSE(fs::exists(root_.Path("Import/u.SQL")));
  root_.Write("ftp/out/u.SQL", "update 2, longer");
  Pass();
  EXPECT_EQ(root_.Read("Import/u.SQL"), "update 2, longer");
}

TEST_F(Transfer, RemoteRemoveSaysWhetherTheFileWentAndLogsAFailure) {
  root_.Write("ftp/in/x.csv", "x");
  EXPECT_EQ(OutReachRemoteRemove(app_, "/in", "x.csv"), 1);
  EXPECT_FALSE(fs::exists(Server("in/x.csv")));
  EXPECT_EQ(OutReachRemoteRemove(app_, "/in", "x.csv"), 0);
  EXPECT_EQ(log_.LinesStarting("KWOutReach::RemoteRemove /in/x.csv fail: 550").size(), 1u);
}

TEST_F(Connection, ARefusedLoginTestsZeroWithTheServersTextAndNoPassword) {
  StartServer({.wrongPassword = true});
  int32_t periods[2] = {3600, 3600};
  app_.SetParams(periods);
  ASSERT_EQ(app_.Init("", "127.0.0.1", FtpTestServer::kUser, FtpTestServer::kPassword, server_->Port()), 1);
  EXPECT_EQ(app_.TestConnection(), 0);
  const char* error = nullptr;
  int32_t step = 0;
  app_.GetStatus(&step, &error);
  EXPECT_EQ(step, 10);
  EXPECT_NE(std::string(error).find("530"), std::string::npos) << error;
  EXPECT_EQ(std::string(error).find(FtpTestServer::kPassword), std::string::npos);
  for (const auto& line : log_.Lines()) EXPECT_EQ(line.find(FtpTestServer::kPassword), std::string::npos) << line;
  app_.CloseDown();
}

TEST_F(Connection, TheTestReachesTheServerOnTheWorkerAndLogsOkOnce) {
  int32_t periods[2] = {1, 1};
  app_.SetParams(periods);
  ASSERT_EQ(app_.Init("", "127.0.0.1", FtpTestServer::kUser, FtpTestServer::kPassword, server_->Port()), 1);
  EXPECT_EQ(app_.TestConnection(), 1);
  EXPECT_EQ(app_.TestConnection(), 1);
  EXPECT_EQ(log_.LinesStarting("CKWOutReach OK: [10]: 10a02").size(), 1u);
  EXPECT_EQ(log_.Statuses().back(), 0x10a02);
  app_.CloseDown();
}

TEST_F(Connection, PassiveOrActiveAsThePortSays) {
  struct { bool passive; std::vector<std::string> commands; } cases[] = {{true, {"EPSV", "PASV"}},
                                                                          {false, {"EPRT", "PORT "}}};
  int id = 0;
  for (const auto& c : cases) {
    StartServer();
    app_.m_bPassive = c.passive;
    root_.Write("Export/Till004/a.csv", "a");
    app_.AddXfer(app_.m_listXferTo, "/in", nullptr, kLocal, ++id, 0);
    Pass();
    Pass();
    EXPECT_EQ(root_.Read("ftp/in/a.csv"), "a");
    std::string commands = server_->Commands();
    bool one = false;
    for (const auto& cmd : c.commands) one = one || commands.find(cmd) != std::string::npos;
    EXPECT_TRUE(one) << commands;
    for (const auto& other : cases) {
      if (other.passive == c.passive) continue;
      for (const auto& cmd : other.commands) EXPECT_EQ(commands.find(cmd), std::string::npos) << commands;
    }
    server_.reset();
    fs::remove(root_.Path("ftp.cmds"));
  }
}

TEST_F(Connection, AnAbsoluteFolderIsTheServersOwnForALoginThatStartsBelowIt) {
  app_.m_strUser = std::string(FtpTestServer::kUser) + "sub";
  root_.Write("Export/Till004/a.csv", "a");
  root_.Write("ftp/out/b.SQL", "b");
  app_.AddXfer(app_.m_listXferTo, "/in", nullptr, kLocal, 1, 0);
  app_.AddXfer(app_.m_listXferFrom, "/out", "*.SQL", "C:\\Tpro\\Import", 2, 0);
  Pass();
  Pass();
  EXPECT_EQ(root_.Read("ftp/in/a.csv"), "a");
  EXPECT_FALSE(fs::exists(Server("sub/in")));
  EXPECT_EQ(root_.Read("Import/b.SQL"), "b");
}

// A send the server takes slowly: 256 KiB at 64 KiB a second.
class SlowTransfer : public TransferFixture {
 protected:
  void SetUp() override {
    StartServer({.rate = 64 * 1024});
    root_.Write("Export/Till004/big.bin", std::string(256 * 1024, 'b'));
    int32_t periods[2] = {3600, 3600};
    app_.SetParams(periods);
    app_.AddXfer(app_.m_listXferTo, "/in", nullptr, kLocal, 1, 0);
    ASSERT_EQ(app_.Init("", "127.0.0.1", FtpTestServer::kUser, FtpTestServer::kPassword, server_->Port()), 1);
    app_.Kick();   // the new job's first pass clears its launch pad
    app_.Kick();   // the second moves the file and sends it
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Server("in/big.bin")); })) << "the send did not start";
  }
  bool Whole() { return fs::exists(Server("in/big.bin")) && fs::file_size(Server("in/big.bin")) == 256 * 1024; }
};

TEST_F(SlowTransfer, RemovingTheJobDuringItsSendLetsTheSendEndAndDropsTheJob) {
  EXPECT_EQ(app_.RemoveId(1), 1);
  EXPECT_TRUE(app_.m_listXferTo.empty());
  ASSERT_TRUE(WaitFor([&] { return !log_.LinesStarting("KWOutReach::XferFileTo OK big.bin").empty(); }));
  EXPECT_TRUE(Whole());
  app_.Kick();
  app_.CloseDown();
}

TEST_F(SlowTransfer, TheStopDuringASendLetsItFinishAndEndsTheWorker) {
  app_.CloseDown();
  EXPECT_TRUE(Whole());
  EXPECT_EQ(log_.LinesStarting("KWOutReach::XferFileTo OK big.bin").size(), 1u);
  EXPECT_EQ(app_.TestConnection(), 0);   // no worker any more: at once
}

}  // namespace
