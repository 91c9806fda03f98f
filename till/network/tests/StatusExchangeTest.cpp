// The slave's side of command 11: its transaction files reported nine at a time, and what it does
// with the master's status of each.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/StatusExchange.h"
#include "till/network/TrnPath.h"
#include "till/network/tests/NetTestSupport.h"

namespace {

using namespace nettest;

std::map<uint32_t, int> g_days;          // age of each loadable file; missing: does not load
std::map<uint32_t, int> g_statuses;      // the master's answer per number
std::vector<std::vector<uint32_t>> g_asked;

class StatusExchangeTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    StatusExchangeRestart();
    g_days.clear();
    g_statuses.clear();
    g_asked.clear();
    NetworkHooks& h = NetHooks();
    h.trnFileDays = [](const char* path) {
      uint32_t number = 0;
      const std::string name = std::string(path).substr(std::string(path).size() - 12);
      if (!TrnNumberOfName(name, &number)) return -1;
      auto it = g_days.find(number);
      return it == g_days.end() ? -1 : it->second;
    };
  }
  void TearDown() override {
    NetHooks() = NetworkHooks{};
    StatusExchangeSetStarted(false);
    SetMasterTillOverride(0);
    NetFixture::TearDown();
  }
  void MakeTrn(uint32_t number, int days = 1) {
    paths::MakeDirs(paths::Map(TrnFolder()));
    const std::string path = paths::Map(TrnPath(number));
    ASSERT_TRUE(static_cast<bool>(file::WriteFileAtomic(path, "x", 1)));
    g_days[number] = days;
  }
  bool Exists(uint32_t number) { return file::IsRegularFile(paths::Map(TrnPath(number))); }
};

TEST_F(StatusExchangeTest, TwentyFiveFilesAreReportedNineNineSevenThenAgain) {
  for (uint32_t n = 1; n <= 25; ++n) MakeTrn(0x02000000 + n);
  std::set<uint32_t> seen;
  std::vector<int> counts;
  uint32_t numbers[9];
  for (int exchange = 0; exchange < 4; ++exchange) {
    const int count = StatusExchangeListTrn(numbers, 9);
    counts.push_back(count);
    if (exchange < 3) seen.insert(numbers, numbers + count);
  }
  EXPECT_EQ(counts, (std::vector<int>{9, 9, 7, 9}));
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_EQ(numbers[0], 0x02000001u);   // the fourth started again from the first file
  // The open sale and numbers the registry holds in payment or lodged are not reported.
  NetHooks().openSaleTrnno = [] { return uint32_t{0x02000002}; };
  NetHooks().trnHeldHere = [](uint32_t number) { return number == 0x02000003; };
  StatusExchangeRestart();
  ASSERT_EQ(StatusExchangeListTrn(numbers, 9), 9);
  EXPECT_EQ(numbers[0], 0x02000001u);
  EXPECT_EQ(numbers[1], 0x02000004u);
}

TEST_F(StatusExchangeTest, MastersStatusDecidesWhichFilesGo) {
  const struct {
    uint32_t number;
    int status, days;
    bool kept;
  } cases[] = {
      {0x02000010, 0, 40, true},     // open on the master
      {0x02000011, 1, 1, false},     // closed
      {0x02000012, 2, 1, false},     // last saved by another till
      {0x02000013, 3, 40, true},     // open, last saved by the master itself
      {0x02000014, 4, 1, false},     // void
      {0x02000015, -1, 30, true},    // unknown, young
      {0x02000016, -1, 31, false},   // unknown, more than 30 days back
      {0x02000017, 1, -1, true},     // does not load: never taken on the master's word
      {0x02000018, 1, 1, true},      // the sale open here
  };
  for (const auto& c : cases) {
    MakeTrn(c.number, c.days);
    if (c.days < 0) g_days.erase(c.number);
  }
  for (const auto& c : cases) TrnStatusApply(c.number, c.status, 0x02000018);
  for (const auto& c : cases) EXPECT_EQ(Exists(c.number), c.kept) << std::hex << c.number << " status " << c.status;
  EXPECT_EQ(CountInLog("02000011.TRN deleted (status 1)"), 1);
  EXPECT_EQ(CountInLog("02000016.TRN deleted (status -1)"), 1);
  EXPECT_EQ(CountInLog(".TRN deleted"), 4);
}

TEST_F(StatusExchangeTest, ExchangesWithTheMasterCoverTheFilesAndDeleteTheClosed) {
  g_TillNo = 2;
  SetMasterTillOverride(1);
  for (uint32_t n = 1; n <= 12; ++n) MakeTrn(0x02000000 + n);
  g_statuses[0x02000005] = 1;
  g_statuses[0x02000006] = 3;
  NetworkHooks& h = NetHooks();
  h.trxStatus = [](int till, uint32_t number) {
    if (g_asked.empty() || g_asked.back().size() >= 9) g_asked.emplace_back();
    g_asked.back().push_back(number);
    auto it = g_statuses.find(number);
    return till == 2 && it != g_statuses.end() ? it->second : 0;
  };
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  ASSERT_EQ(TheYQNet().Start(TillOptions(2)), 1);
  StatusExchangeSetStarted(true);
  EXPECT_EQ(YQNetStatusExchange(), 0);
  g_asked.emplace_back();
  EXPECT_EQ(YQNetStatusExchange(), 0);
  TheYQNet().Stop();
  ASSERT_EQ(g_asked.size(), 2u);
  EXPECT_EQ(g_asked[0].size(), 9u);
  EXPECT_EQ(g_asked[1].size(), 3u);
  EXPECT_FALSE(Exists(0x02000005));
  EXPECT_TRUE(Exists(0x02000006));
  EXPECT_TRUE(Exists(0x02000007));
}

// The master's manual offer counter rides at +148 and reaches the other till's offers; without a
// counter (-1) nothing is handed on.
std::vector<int> g_manualVersions;

TEST_F(StatusExchangeTest, TheMastersManualOfferCounterReachesTheOtherTill) {
  g_TillNo = 2;
  SetMasterTillOverride(1);
  g_manualVersions.clear();
  NetworkHooks& h = NetHooks();
  h.manualMMCounter = [] { return 12; };
  h.manualMMVersion = [](int version) { g_manualVersions.push_back(version); };
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  ASSERT_EQ(TheYQNet().Start(TillOptions(2)), 1);
  EXPECT_EQ(YQNetStatusExchange(), 0);
  h.manualMMCounter = nullptr;
  EXPECT_EQ(YQNetStatusExchange(), 0);
  TheYQNet().Stop();
  EXPECT_EQ(std::vector<int>{12}, g_manualVersions);
}

}  // namespace
