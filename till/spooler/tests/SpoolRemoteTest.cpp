// Jobs for another till's printer over the inter-till network (tills 1 and 3 on loopback, one root):
// handed over as .SP0 then .SP1, or parked while that till is down and delivered once it is up.
#include "platform/net/UdpSocket.h"
#include "till/base/Settings.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/spooler/SpoolLocal.h"
#include "till/spooler/tests/SpoolTestSupport.h"
#include "till/network/tests/TestSiteKey.h"

using namespace brenlo::spooler;
using brenlo::network::CYQNet;
using spooltest::SpoolTest;

namespace {

// Runs two tills in one process: till 1 is the process-wide network object the spooler sends
// through, till 3 a member that a test starts when that till is to be up. Both use one port number
// on different loopback addresses and share one root, so what till 3 receives can be read directly
// from its folder. A job is either sent while it is closed or parked in SPOOL/SpoolLocal, from
// where DeliverRound sends it later.
class SpoolRemoteTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    brenlo::net::UdpSocket probe;
    probe.Open((127u << 24) | 1, 0);
    port_ = probe.LocalPort();
    probe.Close();
    ASSERT_EQ(1, brenlo::network::TheYQNet().Start(Options(1)));
    // Till 3's spooler has made the folder of its printer on its first scan.
    ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path("SPOOL/003/KITCHEN1")));
  }
  void TearDown() override {
    CSpoolLocal::Instance().Reset();
    till3_.Stop();
    brenlo::network::TheYQNet().Stop();
    SetTillSettingsPath("");
    SpoolTest::TearDown();
  }
  CYQNet::Options Options(int till) {
    CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port_;
    // An empty entry means that a till has no address; only 1 and 3 have one.
    o.mapEntry = [](int t) -> std::string { return t == 1 || t == 3 ? "127.0.0." + std::to_string(t) : ""; };
    return o;
  }
  std::vector<std::string> JobsOf(const std::string& folder) {
    std::vector<std::string> names;
    brenlo::file::FileList(root_->Path(folder), "*", [&](const std::string& n, uint32_t) { names.push_back(n); });
    // Sorted, so that the comparisons do not depend on the order of the directory listing.
    std::sort(names.begin(), names.end());
    return names;
  }
  uint16_t port_ = 0;
  CYQNet till3_;
};

TEST_F(SpoolRemoteTest, AJobForAnotherTillArrivesWholeInItsPrinterFolder) {
  ASSERT_EQ(1, till3_.Start(Options(3)));
  // The job number shows in the file name as hexadecimal: till 01 and 17 = 0x0011 give "010011".
  ASSERT_EQ(1, CTillVars().SetValue("SpoolNo", 0, 17));
  SpoolJob* job = spoolw_open("03KITCHEN1");
  ASSERT_NE(nullptr, job);
  SpoolWrite(job, "2 Fish\n");
  ASSERT_EQ(0, spoolw_close(job, 1)) << LogText();
  EXPECT_EQ(std::vector<std::string>{"010011.SP1"}, JobsOf("SPOOL/003/KITCHEN1"));
  EXPECT_EQ("\x1b!init\r\n2 Fish\r\n\x1b!reset\r\n", root_->Read("SPOOL/003/KITCHEN1/010011.SP1"));
}

TEST_F(SpoolRemoteTest, ParkedJobsWaitForTheirTillAndArriveWhenItIsUp) {
  ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\nSPOOL_LOCAL=1\r\n"));
  SetTillSettingsPath(root_->Path("Orvant.INI"));
  CSpoolLocal::Instance().Reset();
  ASSERT_TRUE(CSpoolLocal::Instance().Enabled());
  ASSERT_EQ(1, CTillVars().SetValue("SpoolNo", 0, 17));
  SpoolJob* job = spoolw_open1("03KITCHEN1");
  ASSERT_NE(nullptr, job);
  SpoolWrite(job, "1 Soup\n");
  ASSERT_EQ(0, spoolw_close(job, 1)) << "parked counts as handed over, without waiting for till 3";
  // The parked name carries the number in decimal, 17; on delivery it becomes 0011.
  EXPECT_EQ(std::vector<std::string>{"SPLOC_3_3_KITCHEN1_17.SPZ"}, JobsOf("SPOOL/SpoolLocal"));

  // A job for this till's own printer is never parked.
  job = spoolw_open1("00RECEIPT");
  ASSERT_EQ(0, spoolw_close(job, 1));
  EXPECT_EQ(1u, Jobs("RECEIPT").size());

  // Keeps the round that must fail short.
  brenlo::network::TheYQNet().SetRetries(1);
  // The result counts delivered jobs; a failed one keeps its parked file for the next round.
  EXPECT_EQ(0, CSpoolLocal::Instance().DeliverRound()) << "till 3 is down";
  EXPECT_EQ(1u, JobsOf("SPOOL/SpoolLocal").size());

  ASSERT_EQ(1, till3_.Start(Options(3)));
  EXPECT_EQ(1, CSpoolLocal::Instance().DeliverRound());
  EXPECT_TRUE(JobsOf("SPOOL/SpoolLocal").empty());
  // No init or reset lines surround the text, as the job was opened without the frame.
  EXPECT_EQ("1 Soup\r\n", root_->Read("SPOOL/003/KITCHEN1/010011.SP1"));
}

}  // namespace
