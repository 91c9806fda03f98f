// The road of a table bill across three tills, each its own process with its own installation root:
// this test is till 1, the master, with its registry and network service; tills 2 and 3 are the
// `tillnet` program on roots of their own; till 9 sends raw requests. All on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/ClosedTran.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/RegistryTrx.h"

using namespace brenlo;
using namespace brenlo::registry;

namespace {

class RegistryWalkTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    if (HasFatalFailure()) return;
    paths::MakeDirs(root_->Path("DATA/TRN8"));
    port_ = nettest::FreePort();
    network::CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = 1;
    o.port = port_;
    o.mapEntry = [](int t) { return t == 1 || t == 2 || t == 3 || t == 9 ? "127.0.0." + std::to_string(t) : std::string(); };
    network::SetMasterTillOverride(1);
    ASSERT_EQ(master_.Start(o), 1);
    Registry().Bind(&master_, 1);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    ASSERT_TRUE(Registry().Init());
    for (int till : {2, 3}) {
      std::string root = (std::filesystem::temp_directory_path() / "brenloWalkXXXXXX").string();
      ASSERT_NE(::mkdtemp(root.data()), nullptr);
      const std::string map = "1 127.0.0.1\r\n2 127.0.0.2\r\n3 127.0.0.3\r\n9 127.0.0.9\r\n";
      ASSERT_TRUE(file::WriteFileAtomic(root + "/NetMap.TXT", map.data(), map.size()));
      ASSERT_TRUE(nettest::WriteTestSiteKey(root, till));
      roots_[till] = root;
    }
  }
  void TearDown() override {
    master_.Stop();
    Registry().Reset();
    Registry().Bind(nullptr, 0);
    Registry().SetLocalOverride(-1);
    network::SetMasterTillOverride(0);
    std::error_code ec;
    for (const auto& [till, root] : roots_) std::filesystem::remove_all(root, ec);
    OpdbTest::TearDown();
  }
  // One `tillnet` call as till 2 or 3: its exit code and what it printed.
  std::pair<int, std::string> Till(int till, const std::string& command) {
    std::vector<std::string> args = {"--root", roots_[till], "--till", std::to_string(till), "--port",
                                     std::to_string(port_), "--master", "1"};
    std::istringstream words(command);
    for (std::string w; words >> w;) args.push_back(w);
    process::ProcessOptions options;
    options.stdoutFile = roots_[till] + "/out.txt";
    int rc = -1;
    std::string error;
    EXPECT_TRUE(process::Run(BRENLO_TILLNET, args, rc, &error, options)) << error;
    std::vector<uint8_t> out;
    file::ReadWholeFile(options.stdoutFile, out);
    return {rc, std::string(out.begin(), out.end())};
  }
  std::string FileOf(int till, uint32_t number) {
    std::vector<uint8_t> bytes;
    const std::string name = text::Format("DATA/TRN8/%08x.TRN", number);
    file::ReadWholeFile(till == 1 ? root_->Path(name) : roots_[till] + "/" + name, bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  yqtrx_def Entry(int table, int split) {
    yqtrx_def e;
    EXPECT_TRUE(Registry().GetEntry(table, split, e));
    return e;
  }

  network::CYQNet master_;
  uint16_t port_ = 0;
  std::map<int, std::string> roots_;
};

TEST_F(RegistryWalkTest, ATableBillTravelsBetweenTwoTillsThroughTheMaster) {
  auto [rc, out] = Till(2, "open 7 0 5");
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("7.0 srv=5 trn="), std::string::npos) << out;
  EXPECT_NE(out.find("inuse=2"), std::string::npos) << out;
  const uint32_t number = Entry(7, 0).TrnNo;
  ASSERT_NE(number, 0u);

  std::tie(rc, out) = Till(2, "sell 7 0 5 101 250");
  ASSERT_EQ(rc, 0) << out;
  ASSERT_GT(FileOf(1, number).size(), 195u);
  EXPECT_EQ(FileOf(1, number), FileOf(2, number));   // the master's copy is till 2's, byte for byte
  std::tie(rc, out) = Till(3, "list");
  EXPECT_NE(out.find("inuse=2 savedby=2"), std::string::npos) << out;

  std::tie(rc, out) = Till(3, "open 7 0 5");
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find("error 90"), std::string::npos) << out;

  // Till 2 reopens its own table: its copy is current and stays as it is (a mark only it has shows it).
  std::string marked = FileOf(2, number);
  marked[161] = 0x5A;
  ASSERT_TRUE(file::WriteFileAtomic(roots_[2] + text::Format("/DATA/TRN8/%08x.TRN", number), marked.data(), marked.size()));
  std::tie(rc, out) = Till(2, "open 7 0 5");
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(FileOf(2, number), marked);

  std::tie(rc, out) = Till(2, "clear 7 0 5");
  ASSERT_EQ(rc, 0) << out;
  std::tie(rc, out) = Till(3, "open 7 0 5");
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("inuse=3"), std::string::npos) << out;
  EXPECT_EQ(FileOf(3, number), FileOf(1, number));
  std::tie(rc, out) = Till(3, "sell 7 0 5 102 180");
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(FileOf(1, number), FileOf(3, number));
  EXPECT_EQ(Entry(7, 0).SavedByTill, 3);

  // Till 2 takes the table over: it fetches the master's copy rather than keeping its own.
  const std::string before = FileOf(2, number);
  std::tie(rc, out) = Till(2, "open 7 0 5 force");
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(FileOf(2, number), before);
  EXPECT_EQ(FileOf(2, number), FileOf(1, number));
  std::tie(rc, out) = Till(2, "summary " + std::string(text::Format("%08x", number)));
  EXPECT_NE(out.find("total=430"), std::string::npos) << out;

  std::tie(rc, out) = Till(2, "close 7 0 5");
  ASSERT_EQ(rc, 0) << out;
  EXPECT_TRUE(Entry(7, 0).Closed());
  std::tie(rc, out) = Till(3, "list");
  EXPECT_NE(out.find("flags=0001"), std::string::npos) << out;
  CTillVars vars;
  EXPECT_EQ(static_cast<uint32_t>(vars.Value("TblnoRctTrnno", 7)), number);
  Registry().TrnnoMonitor();   // the master's 5-second job
  CClosedTran rows;
  ASSERT_TRUE(rows.FindTrnno(number));
  EXPECT_EQ(rows.m_Status, 1);
}

TEST_F(RegistryWalkTest, RawRequestsSplitsAndNextSplit) {
  // Sub-operation 120 for a number the master does not know, from till 9.
  nettest::RawTill till9(9, port_);
  ASSERT_TRUE(till9.open);
  // Header: magic, source 9, thread 5, destination 1, sequence 0, length 80, status 0; then command
  // 41, sub-operation 120 (0x78), one entry whose number is 0x09000099.
  std::vector<uint8_t> request = nettest::Hex("ef cd 09 05 00 00 00 01 00 50 00 00");
  request.resize(12 + 80, 0);
  request[12] = 41;
  request[12 + 6] = 120;
  request[12 + 8] = 1;
  network::PutU32(request.data() + 12 + 34, 0x09000099);
  ASSERT_TRUE(till9.Send(request, 1, port_));
  const std::vector<uint8_t> reply = till9.Receive(3000);
  ASSERT_EQ(reply.size(), 12u + 28u);
  EXPECT_EQ(nettest::HexOf(std::vector<uint8_t>(reply.begin() + 12, reply.begin() + 18)), "29 00 37 00 00 00");

  for (int s = 0; s < 16; ++s) {
    yqtrx_def e;
    e.TblNo = 20;
    e.Split = static_cast<uint16_t>(s);
    e.SrvNo = 5;
    Registry().Add(e, 1);
  }
  auto [rc, out] = Till(2, "nextsplit 20");
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find("error 22"), std::string::npos) << out;
  for (int s : {0, 1, 3}) {
    yqtrx_def e;
    e.TblNo = 21;
    e.Split = static_cast<uint16_t>(s);
    e.SrvNo = 5;
    e.TrnNo = 0x02000100u + static_cast<uint32_t>(s);
    e.StateFlags = s == 1 ? regflags::kClosed : 0;
    Registry().Add(e, 1);
  }
  std::tie(rc, out) = Till(3, "splits 21");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("count 2 mask 0x0009"), std::string::npos) << out;
}

TEST_F(RegistryWalkTest, AFailedRequestLeavesItsLineInTheToolsLog) {
  // Till 3 does not run: till 2's echo gets no reply (one retry of a second, to keep the wait short).
  const std::string settings = "[KWNET]\r\nTIMEOUT=1\r\nRETRIES=1\r\n[NETKEY]\r\nSITEKEY=" +
                               crypto::KeyToHex(nettest::TestSiteKey()) + "\r\n";
  ASSERT_TRUE(file::WriteFileAtomic(roots_[2] + "/DATA/Till002/Orvant.INI", settings.data(), settings.size()));
  auto [rc, out] = Till(2, "echo 3 hello");
  EXPECT_NE(out.find("error 161"), std::string::npos) << out;
  std::string log;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(roots_[2])) {
    if (text::EqualNoCase(entry.path().filename().string(), "CURRENT.TXT")) {
      std::vector<uint8_t> bytes;
      file::ReadWholeFile(entry.path().string(), bytes);
      log.assign(bytes.begin(), bytes.end());
    }
  }
  EXPECT_NE(log.find("YQNet::Send address 3 error 00a1 len="), std::string::npos) << log;
}

}  // namespace
