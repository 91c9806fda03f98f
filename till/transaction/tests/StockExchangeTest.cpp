// The stock limits between tills: the master books the deltas of command 94 and refuses what would
// take a stock below zero without authorisation; a till that is not the master books against its
// copy, queues deltas and sends them (stock given back first, 101 at most a request), takes the
// master's stock of refused products and marks their lines pending; the status exchange hands the
// master's numbered changes to the other tills. Tills on loopback in this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <mutex>
#include <vector>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/process/Process.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/StatusExchange.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/Products86.h"
#include "till/opdb/TillData.h"
#include "till/opdb/ToolSite.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TrnRecords.h"

namespace {

using brenlo::network::CYQNet;
namespace le = brenlo::le;
namespace net = brenlo::network;

struct Delta {
  uint64_t plu;
  float quantity;
  uint16_t flags;
};

std::vector<uint8_t> Request94(const std::vector<Delta>& deltas) {
  std::vector<uint8_t> r(net::kPayloadMax, 0);
  le::Put<uint16_t>(r.data(), 94);
  for (size_t k = 0; k < deltas.size(); ++k) {
    uint8_t* p = r.data() + 2 + 14 * k;
    le::Put<uint64_t>(p, deltas[k].plu);
    le::Put<float>(p + 8, deltas[k].quantity);
    le::Put<uint16_t>(p + 12, deltas[k].flags);
  }
  return r;
}

std::vector<Delta> Records94(const uint8_t* payload, int length) {
  std::vector<Delta> out;
  for (int at = 2; at + 12 <= length; at += 14) {
    const uint64_t plu = le::Get<uint64_t>(payload + at);
    if (plu == 0) break;
    out.push_back({plu, le::Get<float>(payload + at + 8), le::Get<uint16_t>(payload + at + 12)});
  }
  return out;
}

// What the stand-in master of the tests saw and answers.
struct FakeMaster {
  std::mutex lock;
  std::vector<std::vector<Delta>> requests;
  std::vector<int> lengths;
  std::vector<Delta> refuse;                        // its answer to every request
  std::vector<C86Feature::SPlu86l> changes;         // handed out by the status exchange
  std::vector<int32_t> positions;                   // the positions it was asked from
};
FakeMaster* g_Fake = nullptr;

uint16_t FakeStockDeltas(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  std::lock_guard<std::mutex> hold(g_Fake->lock);
  int length = 2;
  while (length + 14 <= net::kPayloadMax && le::Get<uint64_t>(request + length) != 0) length += 14;
  g_Fake->requests.push_back(Records94(request, net::kPayloadMax));
  g_Fake->lengths.push_back(length);
  const std::vector<uint8_t> r = Request94(g_Fake->refuse);
  std::copy(r.begin(), r.end(), reply);
  *replyLength = static_cast<uint16_t>(16 + 14 * g_Fake->refuse.size());
  return 0;
}

int FakeChangesTake(int32_t* position, uint8_t* records, int size) {
  std::lock_guard<std::mutex> hold(g_Fake->lock);
  g_Fake->positions.push_back(*position);
  int n = 0;
  for (const auto& c : g_Fake->changes) {
    if (c.number <= *position || (n + 1) * 16 > size) continue;
    le::Put<uint64_t>(records + 16 * n, c.plu);
    le::Put<float>(records + 16 * n + 8, c.stock);
    le::Put<int32_t>(records + 16 * n + 12, c.number);
    *position = c.number;
    ++n;
  }
  return n;
}

class StockExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    ASSERT_TRUE(ToolOpenSite("StockExchangeTest", 1));
    // The site's system row: two tills, till 1 the master, limits that refuse an oversell.
    ASSERT_EQ(DBExec("DELETE FROM [CfgSys]"), 1);
    ASSERT_EQ(DBExec("INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Vatv1],[Vatv2],[Vatv3],[Tills],[Master],[TblMax],"
                     "[Mode86]) VALUES (1, 'Site', '', 'ABCDEF', 20, 5, 0, 2, 1, 12, 3)"),
              1);
    CfgSysCacheLoad();
    TillStateCacheClear();
    C86Feature::Reset();
    StockLimitsInstall();
    port_ = nettest::FreePort();
  }
  void TearDown() override {
    for (auto& n : nets_) n->Stop();
    nets_.clear();
    net::TheYQNet().Stop();
    C86Feature::Reset();
    net::SetMasterTillOverride(0);
    net::g_MasterConnState = 0;
    net::NetHooks() = net::NetworkHooks{};
    g_Fake = nullptr;
    g_IsMaster = 0;
    g_TillNo = 0;
    CachedCfgSys = cfgsys_def{};   // the site's master would outlive it
    ToolCloseSite();
    root_.reset();
  }
  CYQNet::Options Till(int till) {
    CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port_;
    o.mapEntry = [](int t) { return t >= 1 && t <= 3 ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  }
  CYQNet& Start(int till) {
    nets_.push_back(std::make_unique<CYQNet>());
    EXPECT_EQ(nets_.back()->Start(Till(till)), 1);
    return *nets_.back();
  }
  // This process as till 2, whose master is till 1: a copy of the master's limits.
  void AsOtherTill(const std::vector<C86Feature::SPlu86l>& copy) {
    g_TillNo = 2;
    g_IsMaster = 0;
    net::SetMasterTillOverride(1);
    ASSERT_FALSE(C86Feature::IsMaster());
    std::vector<uint8_t> records(16 * copy.size());
    for (size_t i = 0; i < copy.size(); ++i) {
      le::Put<uint64_t>(&records[16 * i], copy[i].plu);
      le::Put<float>(&records[16 * i + 8], copy[i].stock);
      le::Put<int32_t>(&records[16 * i + 12], copy[i].number);
    }
    C86Feature::ApplyUpdates(static_cast<int>(copy.size()), records.data());
  }
  // This process as the master till 1.
  void AsMaster() {
    g_IsMaster = 1;
    net::SetMasterTillOverride(1);
    ASSERT_TRUE(C86Feature::IsMaster());
  }
  // A stand-in master (till 1) for a till 2 that this process is.
  void FakeMasterUp() {
    g_Fake = &fake_;
    CYQNet& master = Start(1);
    master.RegisterHandler(net::YQCMD_STOCK86, &FakeStockDeltas);
    net::NetHooks().stockChangesTake = &FakeChangesTake;
    ASSERT_EQ(net::TheYQNet().Start(Till(2)), 1);
  }
  float Left(uint64_t plu) {
    float stock = -12345;
    EXPECT_TRUE(C86Feature::Lookup(plu, stock)) << plu;
    return stock;
  }
  double Stored(unsigned long long plu) {
    CProducts86 row;
    const bool found = row.OpenGet(("SELECT * FROM Products86 WHERE PluNo=" + std::to_string(plu)).c_str());
    return found ? row.fStock : -1;
  }

  std::unique_ptr<brenlo::paths::TempRoot> root_;
  std::vector<std::unique_ptr<CYQNet>> nets_;
  uint16_t port_ = 0;
  FakeMaster fake_;
};

// Each case: the master's stock of 1230 before, one delta, the stock after and whether the reply
// refuses it (with the stock the master keeps).
TEST_F(StockExchangeTest, MasterBooksDeltasAndRefusesWhatWouldGoBelowZero) {
  struct Case {
    float before;
    Delta delta;
    float after;
    bool refused;
  } cases[] = {
      {2, {1230, 1, 0}, 1, false},     // taken
      {2, {1230, 2, 0}, 0, false},     // down to zero
      {1, {1230, 2, 0}, 1, true},      // below zero without authorisation
      {1, {1230, 3, 1}, -2, false},    // an authorised oversell
      {1, {1230, -3, 0}, 4, false},    // given back (a void on the other till)
      {1, {9990, 50, 0}, 1, false},    // a product not under control
      {1, {1230, std::numeric_limits<float>::quiet_NaN(), 0}, 1, false},   // no number: dropped
      {1, {1230, -std::numeric_limits<float>::infinity(), 0}, 1, false},
  };
  AsMaster();
  for (const Case& c : cases) {
    C86Feature::SetStock(1230, c.before);
    std::vector<uint8_t> reply(net::kPayloadMax, 0xEE);
    uint16_t length = 0;
    EXPECT_EQ(C86Feature::OnStockDeltas(2, Request94({c.delta}).data(), reply.data(), &length), 0);
    EXPECT_FLOAT_EQ(Left(1230), c.after) << c.delta.plu << " " << c.delta.quantity;
    EXPECT_FLOAT_EQ(static_cast<float>(Stored(1230)), c.after);
    const std::vector<Delta> refused = Records94(reply.data(), length);
    EXPECT_EQ(length, 16 + 14 * refused.size());
    ASSERT_EQ(refused.size(), c.refused ? 1u : 0u) << c.delta.quantity;
    if (c.refused) {
      EXPECT_EQ(refused[0].plu, 1230u);
      EXPECT_FLOAT_EQ(refused[0].quantity, c.before);
    }
  }
  // Several records in one request, booked in order.
  C86Feature::SetStock(1500, 1);
  std::vector<uint8_t> reply(net::kPayloadMax);
  uint16_t length = 0;
  C86Feature::OnStockDeltas(2, Request94({{1500, -1, 0}, {1500, 2, 0}, {1500, 1, 0}}).data(), reply.data(), &length);
  EXPECT_FLOAT_EQ(Left(1500), 0);
  EXPECT_EQ(Records94(reply.data(), length).size(), 1u);
}

TEST_F(StockExchangeTest, OnlyTheMasterAnswersCommand94) {
  AsOtherTill({{1230, 5, 1}});
  std::vector<uint8_t> reply(net::kPayloadMax);
  uint16_t length = 0;
  EXPECT_EQ(C86Feature::OnStockDeltas(3, Request94({{1230, 1, 0}}).data(), reply.data(), &length), 5);
  EXPECT_EQ(length, 0);
  EXPECT_FLOAT_EQ(Left(1230), 5);
}

// The master numbers its changes: one per product (the newest), handed out oldest first and 78 at a
// time; a removal is a change too.
TEST_F(StockExchangeTest, MasterHandsOutItsChangesInNumberOrder) {
  AsMaster();
  for (uint64_t plu = 1; plu <= 100; ++plu) C86Feature::SetStock(plu * 10, static_cast<float>(plu));
  C86Feature::SetStock(10, C86Feature::kRemoved);   // PLU 10 changes again: it becomes number 101
  std::vector<uint8_t> buffer(1260);
  int32_t position = 0;
  ASSERT_EQ(C86Feature::TakeDeltas(position, buffer.data(), 1260), 78);
  EXPECT_EQ(le::Get<uint64_t>(&buffer[0]), 20u);
  EXPECT_EQ(le::Get<int32_t>(&buffer[12]), 2);
  EXPECT_EQ(position, 79);
  ASSERT_EQ(C86Feature::TakeDeltas(position, buffer.data(), 1260), 22);
  EXPECT_EQ(le::Get<uint64_t>(&buffer[16 * 21]), 10u);
  EXPECT_FLOAT_EQ(le::Get<float>(&buffer[16 * 21 + 8]), C86Feature::kRemoved);
  EXPECT_EQ(position, 101);
  EXPECT_FALSE(C86Feature::HasNewer(101));
  EXPECT_TRUE(C86Feature::HasNewer(100));
  EXPECT_EQ(C86Feature::TakeDeltas(position, buffer.data(), 15), 0);   // room for no record
  EXPECT_EQ(Stored(10), -1);
}

// The master's status-exchange reply carries the changes newer than the asking till's position:
// 172 bytes and 16 for each; a till that wants none (-1) gets none.
TEST_F(StockExchangeTest, StatusReplyCarriesTheChangesNewerThanThePosition) {
  AsMaster();
  C86Feature::SetStock(1230, 2);
  C86Feature::SetStock(1500, 7);
  C86Feature::SetStock(1600, 1);
  ASSERT_EQ(net::TheYQNet().Start(Till(1)), 1);
  CYQNet& other = Start(2);
  struct Case {
    int32_t position;
    int count;
    int32_t advanced;
  } cases[] = {{0, 3, 3}, {1, 2, 3}, {3, 0, 3}, {-1, 0, -1}};
  for (const Case& c : cases) {
    uint8_t* request = other.GetSendBuffer();
    std::memset(request, 0, 172);
    le::Put<uint16_t>(request, net::YQCMD_STATUS);
    le::Put<int32_t>(request + 154, c.position);
    int length = 0, error = 0;
    const uint8_t* reply = other.SendWaitLen(1, 172, &length, &error);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(length, 172 + 16 * c.count) << c.position;
    EXPECT_EQ(le::Get<int16_t>(reply + 158), c.count);
    EXPECT_EQ(le::Get<int32_t>(reply + 154), c.advanced);
    if (c.count == 3) { EXPECT_EQ(le::Get<uint64_t>(reply + 160), 1230u); }
    if (c.count) { EXPECT_EQ(le::Get<uint64_t>(reply + 160 + 16 * (c.count - 1)), 1600u); }
  }
}

// A till that is not the master books against its copy and queues what it took; the sweep sends the
// stock given back first, and takes the master's stock of the refused product, whose lines become
// pending and hold up the sale.
TEST_F(StockExchangeTest, OtherTillQueuesDeltasAndTakesTheMastersRefusals) {
  AsOtherTill({{1230, 5, 1}, {1500, 1, 2}});
  FakeMasterUp();
  EXPECT_EQ(C86Feature::BookDelta(1230, 2, false), 1);
  EXPECT_EQ(C86Feature::BookDelta(1230, -1, false), 1);
  EXPECT_EQ(C86Feature::BookDelta(1500, 1, false), 1);
  EXPECT_EQ(C86Feature::BookDelta(1500, 1, false), 0);   // the copy refuses at once
  EXPECT_EQ(C86Feature::BookDelta(1500, 2, true), 1);    // authorised
  EXPECT_EQ(C86Feature::BookDelta(9990, 3, false), 1);   // not under control: nothing queued
  EXPECT_FLOAT_EQ(Left(1230), 4);
  EXPECT_FLOAT_EQ(Left(1500), -2);
  EXPECT_EQ(C86Feature::QueuedDeltas(), 4);

  CTransaction tran(0x02000001);
  tran.SetStarted(1);
  item5_def line;
  line.PluID = 1500;
  line.Quantity = line.QuantityOriginal = 1;
  tran.AppendItem(line);
  fake_.refuse = {{1500, 0, 0}};   // another till took the last one first
  EXPECT_EQ(C86Feature::CheckTransaction(tran), 0);
  ASSERT_EQ(fake_.requests.size(), 1u);
  const std::vector<Delta>& sent = fake_.requests[0];
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].plu, 1230u);
  EXPECT_FLOAT_EQ(sent[0].quantity, -1);
  EXPECT_FLOAT_EQ(sent[1].quantity, 2);
  EXPECT_EQ(sent[2].plu, 1500u);
  EXPECT_EQ(sent[2].flags, 0);
  EXPECT_EQ(sent[3].flags, 1);   // the authorised oversell
  EXPECT_EQ(C86Feature::QueuedDeltas(), 0);
  EXPECT_FLOAT_EQ(Left(1500), 0);   // the master's stock replaced the copy
  EXPECT_NE(tran.GetItem(0)->ItemFlags & itemflags::kStockPending, 0);
  // Once the master has stock again, the pending line is booked.
  C86Feature::ApplyUpdates(1, [] {
    static uint8_t r[16];
    le::Put<uint64_t>(r, 1500);
    le::Put<float>(r + 8, 3);
    le::Put<int32_t>(r + 12, 9);
    return r;
  }());
  fake_.refuse.clear();
  EXPECT_EQ(C86Feature::CheckTransaction(tran), 1);
  EXPECT_EQ(tran.GetItem(0)->ItemFlags & itemflags::kStockPending, 0);
  EXPECT_FLOAT_EQ(Left(1500), 2);
  EXPECT_EQ(C86Feature::LastReceived(), 9);
}

// 101 records and the end record fill 1430 bytes of a payload; 103 queued deltas go as 101 and 2.
TEST_F(StockExchangeTest, ARequestCarriesAtMost101Deltas) {
  AsOtherTill({{1230, 1000, 1}});
  FakeMasterUp();
  for (int i = 0; i < 103; ++i) C86Feature::BookDelta(1230, 1, false);
  C86Feature::SweepDeltas();
  EXPECT_EQ(C86Feature::QueuedDeltas(), 2);
  C86Feature::SweepDeltas();
  EXPECT_EQ(C86Feature::QueuedDeltas(), 0);
  ASSERT_EQ(fake_.requests.size(), 2u);
  EXPECT_EQ(fake_.requests[0].size(), 101u);
  EXPECT_EQ(fake_.requests[1].size(), 2u);
}

// While the master's operator is told of a short stock, the master still answers another till's command
// 94; after the answer the stock is looked at again, so stock given back meanwhile covers the sale.
struct QuestionOpen {
  CYQNet* till2 = nullptr;
  Delta delta{};
  int error = -1, status = -1;
};
QuestionOpen* g_Question = nullptr;

TEST_F(StockExchangeTest, TheMasterAnswersOtherTillsWhileItsOperatorIsAsked) {
  struct Case {
    Delta delta;    // what till 2 sends while the question is open
    int result;     // of the check of 2 units against a stock of 1
    float after;
  } cases[] = {{{1230, 1, 0}, 0, 0}, {{1230, -3, 0}, 1, 4}};
  AsMaster();
  ASSERT_EQ(net::TheYQNet().Start(Till(1)), 1);
  CYQNet& till2 = Start(2);
  till2.SetRetries(1);
  auto& hooks = brenlo::transaction::TranHooks();
  const auto saved = hooks.stockShortAsk;
  hooks.stockShortAsk = [](uint64_t, float, int) {
    const std::vector<uint8_t> r = Request94({g_Question->delta});
    uint8_t* request = g_Question->till2->GetSendBuffer();
    std::copy(r.begin(), r.end(), request);
    int length = 0;
    g_Question->till2->Exchange(1, static_cast<int>(r.size()), &length, &g_Question->status, &g_Question->error);
    return 0;
  };
  for (const Case& c : cases) {
    C86Feature::SetStock(1230, 1);
    QuestionOpen q;
    q.till2 = &till2;
    q.delta = c.delta;
    g_Question = &q;
    EXPECT_EQ(C86Feature::CheckStock(1230, 2), c.result) << c.delta.quantity;
    EXPECT_EQ(q.error, 0) << c.delta.quantity;
    EXPECT_EQ(q.status, 0);
    EXPECT_FLOAT_EQ(Left(1230), c.after);
  }
  hooks.stockShortAsk = saved;
  g_Question = nullptr;
}

TEST_F(StockExchangeTest, DeltasWaitWhileTheMasterCannotBeReached) {
  AsOtherTill({{1230, 5, 1}});
  ASSERT_EQ(net::TheYQNet().Start(Till(2)), 1);
  net::TheYQNet().SetRetries(1);
  C86Feature::BookDelta(1230, 2, false);
  C86Feature::SweepDeltas();
  EXPECT_EQ(C86Feature::QueuedDeltas(), 1);
  EXPECT_FLOAT_EQ(Left(1230), 3);   // the till's own copy holds its sale
  net::g_OfflineFromMaster = 1;     // an off-line till books nothing and refuses nothing
  EXPECT_EQ(C86Feature::BookDelta(1230, 50, false), 1);
  EXPECT_EQ(C86Feature::CheckStock(1230, 50), 1);
  net::g_OfflineFromMaster = 0;
  EXPECT_FLOAT_EQ(Left(1230), 3);
  EXPECT_EQ(C86Feature::QueuedDeltas(), 1);
}

// The status exchange of a till that is not the master: it asks from its last change and applies
// what comes back; a removal frees the product.
TEST_F(StockExchangeTest, StatusExchangeBringsTheMastersChanges) {
  AsOtherTill({});
  FakeMasterUp();
  fake_.changes = {{1230, 2, 4}, {1500, 6, 5}};
  ASSERT_EQ(net::YQNetStatusExchange(), 0);
  EXPECT_FLOAT_EQ(Left(1230), 2);
  EXPECT_FLOAT_EQ(Left(1500), 6);
  EXPECT_EQ(C86Feature::LastReceived(), 5);
  fake_.changes.push_back({1230, C86Feature::kRemoved, 6});
  ASSERT_EQ(net::YQNetStatusExchange(), 0);
  float stock = 0;
  EXPECT_FALSE(C86Feature::Lookup(1230, stock));
  EXPECT_EQ(C86Feature::BookDelta(1230, 9, false), 1);
  EXPECT_EQ(C86Feature::QueuedDeltas(), 0);
  EXPECT_EQ(fake_.positions, (std::vector<int32_t>{0, 5}));
  // With the limits off the till asks for nothing.
  ASSERT_EQ(DBExec("UPDATE [CfgSys] SET [Mode86]=0"), 1);
  C86Feature::ReadConfig();
  ASSERT_EQ(net::YQNetStatusExchange(), 0);
  EXPECT_EQ(fake_.positions.size(), 2u);
}

item5_def StockLine(uint64_t plu, float quantity, uint16_t itemFlags, uint16_t lineFlags = 0, int16_t type = 0) {
  item5_def it;
  it.PluID = plu;
  it.Quantity = it.QuantityOriginal = quantity;
  it.ItemFlags = itemFlags;
  it.LineFlags = lineFlags;
  it.ProdType = type;
  return it;
}

// A voided transaction gives back what its booked lines took; a pending line took nothing.
TEST_F(StockExchangeTest, VoidedTransactionGivesBackWhatItsLinesTook) {
  AsMaster();
  C86Feature::SetStock(1230, 5);
  ASSERT_EQ(C86Feature::BookDelta(1230, 2, false), 1);
  CTransaction tran(0x01000001);
  tran.SetStarted(1);
  tran.AppendItem(StockLine(1230, 2, 0));                                    // booked
  tran.AppendItem(StockLine(1230, 1, itemflags::kStockPending));             // refused, never booked
  tran.AppendItem(StockLine(1230, 4, 0, itemflags::kVoid));                  // voided before
  EXPECT_EQ(C86Feature::CheckVoidTransaction(tran), 0);   // not void yet
  EXPECT_FLOAT_EQ(Left(1230), 3);
  tran.head.StateFlags |= trnflags::kVoid;
  EXPECT_EQ(C86Feature::CheckVoidTransaction(tran), 1);
  EXPECT_FLOAT_EQ(Left(1230), 5);
  EXPECT_EQ(tran.GetItem(1)->ItemFlags & itemflags::kStockPending, 0);
}

// An order from a hand-held device stops at the first line its stock does not allow, unless the
// line's oversell was authorised; system lines count nothing.
TEST_F(StockExchangeTest, HandHeldOrderStopsAtTheFirstLineOverItsStock) {
  AsMaster();
  C86Feature::SetStock(1230, 1);
  CTransaction tran(0x01000002);
  tran.SetStarted(1);
  tran.AppendItem(StockLine(1230, 5, itemflags::kStockPending, 0, itemflags::kProdTypeSystem));
  tran.AppendItem(StockLine(1230, 2, itemflags::kStockPending));
  int index = -1;
  float stock = 0;
  EXPECT_EQ(C86Feature::CheckTransactionItems(tran, index, stock), 0);
  EXPECT_EQ(index, 1);
  EXPECT_FLOAT_EQ(stock, 1);
  tran.GetItem(1)->ItemFlags |= itemflags::kOversellAuth;
  EXPECT_EQ(C86Feature::CheckTransactionItems(tran, index, stock), 1);
  EXPECT_FLOAT_EQ(Left(1230), -1);
}

// Clearing the limits on the master (start of the day) hands a removal of each to the other tills,
// numbered on, so that a till that keeps its own limits over the clearing drops them as well.
TEST_F(StockExchangeTest, ClearingOnTheMasterHandsOutRemovals) {
  AsMaster();
  C86Feature::SetStock(1230, 2);
  C86Feature::SetStock(1500, 3);
  C86Feature::ClearAll();
  EXPECT_EQ(Stored(1230), -1);
  std::vector<uint8_t> buffer(1260);
  int32_t position = 2;
  ASSERT_EQ(C86Feature::TakeDeltas(position, buffer.data(), 1260), 2);
  EXPECT_FLOAT_EQ(le::Get<float>(&buffer[8]), C86Feature::kRemoved);
  EXPECT_FLOAT_EQ(le::Get<float>(&buffer[24]), C86Feature::kRemoved);
  EXPECT_EQ(position, 4);
  C86Feature::SetStock(1600, 1);
  EXPECT_EQ(C86Feature::TakeDeltas(position, buffer.data(), 1260), 1);
  EXPECT_EQ(le::Get<int32_t>(&buffer[12]), 5);
  EXPECT_EQ(Stored(1600), 1);
}

// A master that started again numbers its changes from its table: the other till drops its copy and
// asks for every change at the next exchange; its queued deltas still go to the master.
TEST_F(StockExchangeTest, MasterStartedAgainMeansEveryLimitIsFetchedAnew) {
  AsOtherTill({});
  uint8_t record[16];
  le::Put<uint64_t>(record, 1230);
  le::Put<float>(record + 8, 5);
  le::Put<int32_t>(record + 12, 40);
  C86Feature::OnExchangeChanges(1000, 1, record);
  EXPECT_FLOAT_EQ(Left(1230), 5);
  ASSERT_EQ(C86Feature::BookDelta(1230, 1, false), 1);
  C86Feature::OnExchangeChanges(1000, 0, nullptr);
  EXPECT_EQ(C86Feature::LastReceived(), 40);
  C86Feature::OnExchangeChanges(2000, 0, nullptr);
  float stock = 0;
  EXPECT_FALSE(C86Feature::Lookup(1230, stock));
  EXPECT_EQ(C86Feature::LastReceived(), 0);
  EXPECT_EQ(C86Feature::ExchangePosition(), 0);
  EXPECT_EQ(C86Feature::QueuedDeltas(), 1);
}

// The master poll and the trading screen sweep at the same time: each delta reaches the master once.
TEST_F(StockExchangeTest, SweepsAtTheSameTimeSendEachDeltaOnce) {
  AsOtherTill({{1230, 1000, 1}});
  FakeMasterUp();
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 20; ++i) C86Feature::BookDelta(1230, 1, false);
    std::thread poll([] { C86Feature::SweepDeltas(); });
    C86Feature::SweepDeltas();
    poll.join();
  }
  size_t sent = 0;
  for (const auto& request : fake_.requests) sent += request.size();
  EXPECT_EQ(sent, 100u);
  EXPECT_EQ(C86Feature::QueuedDeltas(), 0);
}

// Tills 2 and 3 as programs of their own (`stock86` on roots of their own), this process the master
// till 1: the limit of a product is shared by every till through the master.
class StockTillsTest : public StockExchangeTest {
 protected:
  void SetUp() override {
    StockExchangeTest::SetUp();
    if (HasFatalFailure()) return;
    AsMaster();
    ASSERT_EQ(net::TheYQNet().Start(Till(1)), 1);
    for (int till : {2, 3}) {
      std::string root = (std::filesystem::temp_directory_path() / "brenloStock86XXXXXX").string();
      ASSERT_NE(::mkdtemp(root.data()), nullptr);
      const std::string map = "1 127.0.0.1\r\n2 127.0.0.2\r\n3 127.0.0.3\r\n";
      ASSERT_TRUE(brenlo::file::WriteFileAtomic(root + "/NetMap.TXT", map.data(), map.size()));
      ASSERT_TRUE(nettest::WriteTestSiteKey(root, till));
      roots_[till] = root;
    }
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& [till, root] : roots_) std::filesystem::remove_all(root, ec);
    StockExchangeTest::TearDown();
  }
  // One run of till 2 or 3 through its steps: what it printed (its exit status checked).
  std::string Till(int till, const std::string& steps, int expectedExit = 0) {
    std::vector<std::string> args = {"--root", roots_[till], "--till", std::to_string(till), "--port",
                                     std::to_string(port_), "--master", "1", "mode", "3"};
    std::istringstream words(steps);
    for (std::string w; words >> w;) args.push_back(w);
    brenlo::process::ProcessOptions options;
    options.stdoutFile = roots_[till] + "/out.txt";
    int rc = -1;
    std::string error;
    EXPECT_TRUE(brenlo::process::Run(BRENLO_STOCK86, args, rc, &error, options)) << error;
    std::vector<uint8_t> out;
    brenlo::file::ReadWholeFile(options.stdoutFile, out);
    const std::string text(out.begin(), out.end());
    EXPECT_EQ(rc, expectedExit) << text;
    return text;
  }
  using StockExchangeTest::Till;

  std::map<int, std::string> roots_;
};

// More sales than one command 94 carries: the tool's sweep goes on as the master poll's passes would,
// until every delta that waits is sent.
TEST_F(StockTillsTest, ASweepSendsEveryDeltaThatWaits) {
  C86Feature::SetStock(1230, 300);
  std::string steps = "exchange";
  for (int i = 0; i < 205; ++i) steps += " sell 1230 1";
  const std::string out = Till(2, steps + " sweep");
  EXPECT_NE(out.find("sweep sent 205, 0 waiting, 0 refused\n"), std::string::npos) << out.substr(out.rfind("sold"));
  EXPECT_FLOAT_EQ(Left(1230), 95);
}

TEST_F(StockTillsTest, TwoTillsShareALimitOfTwo) {
  C86Feature::SetStock(1230, 2);   // set on the master
  std::string out = Till(2, "exchange show 1230 sell 1230 1 sweep");
  EXPECT_NE(out.find("PLU 1230 stock 2\nsold 1230 1\nsweep sent 1, 0 waiting, 0 refused\n"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(Left(1230), 1);

  out = Till(3, "exchange show 1230 sell 1230 2 sell 1230 1 sweep exchange show 1230");
  EXPECT_NE(out.find("PLU 1230 stock 1\nrefused 1230 2\nsold 1230 1\nsweep sent 1, 0 waiting, 0 refused\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("PLU 1230 stock 0\n"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(Left(1230), 0);
  EXPECT_EQ(Stored(1230), 0);

  // Removed from control on the master: every till sells it freely again.
  C86Feature::SetStock(1230, C86Feature::kRemoved);
  out = Till(2, "exchange show 1230 sell 1230 5 sweep");
  EXPECT_NE(out.find("PLU 1230 free\nsold 1230 5\nsweep sent 0, 0 waiting, 0 refused\n"), std::string::npos) << out;
}

// Till 2 sells the last one on its copy while another sale takes it on the master: the master refuses
// the delta and till 2 takes the master's stock.
TEST_F(StockTillsTest, TheMasterRefusesADeltaTheStockNoLongerAllows) {
  C86Feature::SetStock(1230, 1);
  std::string out;
  std::thread till2([&] { out = Till(2, "exchange touch ready await go sell 1230 1 sweep show 1230"); });
  const bool ready = [&] {
    for (int waited = 0; waited < 30000; waited += 20) {
      if (brenlo::paths::FileExists(roots_[2] + "/ready")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }();
  EXPECT_TRUE(ready);
  EXPECT_EQ(C86Feature::BookDelta(1230, 1, false), 1);   // the last one, sold on the master
  EXPECT_TRUE(brenlo::text::WriteTextFileAtomic(roots_[2] + "/go", {}));
  till2.join();
  EXPECT_NE(out.find("sold 1230 1\nsweep sent 1, 0 waiting, 1 refused\nPLU 1230 stock 0\n"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(Left(1230), 0);
}

}  // namespace
