// What the hand-held tests share: request bytes from hex, a datagram around them, and the demo site as
// till 1, the master, its session open, with one request at a time through the processor.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillData.h"
#include "till/opdb/ToolSite.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/TableStates.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTransport.h"
#include "till/transaction/LeBytes.h"

namespace handheldtest {

using brenlo::le::Get;
using brenlo::le::Put;
using Partner = CYQExtTransport::Cxynetpartner;

inline std::vector<uint8_t> Bytes(const std::string& hex) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::vector<uint8_t> Packet(const std::vector<uint8_t>& payload, uint16_t dev = 4, uint16_t seq = 1,
                            const char* mark = "Y3", uint16_t dst = 0) {
  std::vector<uint8_t> p(12 + payload.size());
  p[0] = 1;
  p[1] = static_cast<uint8_t>(mark[0]);
  p[2] = static_cast<uint8_t>(mark[1]);
  Put<uint16_t>(p.data() + 3, dev);
  Put<uint16_t>(p.data() + 5, dst);
  Put<uint16_t>(p.data() + 7, seq);
  Put<uint16_t>(p.data() + 9, static_cast<uint16_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), p.begin() + 12);
  return p;
}

// A result reply: its result and text.
struct Result {
  int code = -1;
  int result = -1;
  std::string text;
  std::vector<uint8_t> payload;
};

// The demo site's databases on the root in use, opened as till 1, the master, with the registry and the
// print bodies installed (fatal failures stop the caller's set-up).
inline void OpenDemoSiteAsMaster(const char* program) {
  brenlo::registry::Install();
  brenlo::printing::Install();
  brenlo::registry::TrnnoResetRun();
  brenlo::registry::DaySeqNoForget();
  ASSERT_TRUE(ToolOpenSite(program, 1));
  ASSERT_EQ(DBExecSQLFile(BRENLO_SOURCE_DIR "/scripts/demo-site/DEMO.SQL"), 1);
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  CfgSysCacheLoad();
  CfgTillCacheLoad(1);
  g_TillNo = 1;
  g_IsMaster = 1;
  brenlo::network::SetMasterTillOverride(1);
}

// The demo site as till 1, the master, its session open.
class HandHeldSite : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    OpenDemoSiteAsMaster("HandHeldTest");
    if (HasFatalFailure()) return;
    SetTillStateCached(1, 1);
    SetTillStateCached(2, 1);
    TableStatesStart();
    ExtProcess().Init();
    partner_.id = 4;
    partner_.consoleProxy = partner_.printProxy = 1;
  }
  void TearDown() override {
    TableGroupMonitorStop();
    TableStatesStop();
    CSrvrWhere::Reset();
    brenlo::registry::Registry().Reset();
    SetTillStateCached(1, 0);
    SetTillStateCached(2, 0);
    brenlo::network::SetMasterTillOverride(0);
    g_IsMaster = 0;
    g_TillNo = 0;
    ToolCloseSite();
    root_.reset();
  }
  static void Settings(const std::string& text) {
    const std::string path = TillSettingsPath();
    brenlo::paths::MakeDirs(path.substr(0, path.find_last_of('/')));
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(path, text.data(), text.size())) << path;
  }
  // One request through the processor, as the transport hands it over.
  Result Ask(const std::string& hex, Partner* partner = nullptr) {
    Partner& p = partner ? *partner : partner_;
    std::vector<uint8_t> request = Packet(Bytes(hex), p.id);
    std::memset(p.pkt, 0, 12);
    ExtProcess().ProcessIn(request.data(), p);
    Result r;
    const int n = Get<uint16_t>(p.pkt + 9);
    r.payload.assign(p.pkt + 12, p.pkt + 12 + n);
    if (p.pkt[11] == 100) r.code = 100;
    if (n >= 4) {
      r.code = p.pkt[12];
      r.result = Get<uint16_t>(p.pkt + 13);
      r.text = reinterpret_cast<const char*>(p.pkt + 15);
    }
    return r;
  }
  // A request and the result and text it must be answered with.
  struct Answer {
    std::string hex;
    int result;
    std::string text;
  };
  void ExpectAnswers(const std::vector<Answer>& cases) {
    for (const Answer& c : cases) {
      Result r = Ask(c.hex);
      EXPECT_EQ(c.result, r.result) << c.hex.substr(0, 80);
      EXPECT_EQ(c.text, r.text) << c.hex.substr(0, 80);
    }
  }
  void LogOnAnna() {
    Result r = Ask("01 0200 0000");
    ASSERT_EQ(0, r.result) << r.text;
    ASSERT_EQ(35u, r.payload.size());
  }
  std::unique_ptr<brenlo::paths::TempRoot> root_;
  Partner partner_;
};

}  // namespace handheldtest
