// The stock counters of DATA\STOCK.DAT: each movement code with its check, refunds, damaged records,
// the line bookings of voids with the operator's messages, the end of day's reset by mode, and command
// 84 between a master and another till on loopback.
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
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/ToolSite.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/StockCounters.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TrnRecords.h"

namespace {

using brenlo::network::CYQNet;
namespace net = brenlo::network;
namespace le = brenlo::le;

// What the two operator hooks were told, and the answer the second one gives. The lambdas capture
// nothing and so reach the running test's copy through g_Told.
struct Told {
  std::vector<std::pair<int, int>> short_;   // STK1: quantity, current
  std::vector<int> asked;                    // STK2: result
  // False means the operator does not go on, and the booking then returns the failure it was asked
  // about.
  bool answer = false;
};
// The hooks use this without a null check, so TearDown takes the hooks out before it clears the
// pointer.
Told* g_Told = nullptr;

class StockCountersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    ASSERT_TRUE(ToolOpenSite("StockCountersTest", 1));
    ASSERT_EQ(DBExec("UPDATE [CfgSys] SET [Master]=1, [Tills]=2"), 1);
    // The cached system row has to be loaded again after the UPDATE for the master and the number
    // of tills to take effect.
    CfgSysCacheLoad();
    g_TillNo = 1;
    // This process begins as till 1 and its own master, so movements are booked on its own file
    // until MasterUp makes it till 2.
    net::SetMasterTillOverride(1);
    // Forgets settings read earlier, such as the STKOFF of another test.
    StockSettingsReset();
    g_Told = &told_;
    auto& hooks = brenlo::transaction::TranHooks();
    hooks.stockCounterShort = [](int quantity, int current) { g_Told->short_.emplace_back(quantity, current); };
    hooks.stockCounterAsk = [](int result) {
      g_Told->asked.push_back(result);
      return g_Told->answer;
    };
  }
  // The networks stop first, so that no handler is still running while the hooks, the till numbers
  // and the site are taken away. The temporary root goes last, after the site that uses it is
  // closed.
  void TearDown() override {
    for (auto& n : nets_) n->Stop();
    nets_.clear();
    net::TheYQNet().Stop();
    auto& hooks = brenlo::transaction::TranHooks();
    hooks.stockCounterShort = nullptr;
    hooks.stockCounterAsk = nullptr;
    g_Told = nullptr;
    net::SetMasterTillOverride(0);
    g_TillNo = 0;
    g_IsMaster = 0;
    ToolCloseSite();
    root_.reset();
  }
  // Builds a record in memory only; StockRecSet writes it, and adds the listed bit to the flags
  // itself.
  static stock_def Counter(int id, int par, int current, char mode, uint16_t flags, int used = 0, int held = 0) {
    stock_def rec;
    rec.id = static_cast<int16_t>(id);
    std::snprintf(rec.name, sizeof rec.name, "Counter %d", id);
    rec.par = static_cast<int16_t>(par);
    rec.current = static_cast<int16_t>(current);
    rec.used = static_cast<int16_t>(used);
    rec.held = static_cast<int16_t>(held);
    rec.resetMode = mode;
    rec.flags = flags;
    return rec;
  }
  static stock_def Read(int id) {
    stock_def rec;
    rec.id = static_cast<int16_t>(id);
    EXPECT_EQ(StockRecGet(rec), 0) << id;
    return rec;
  }
  static stkmove_def Move(int id, int quantity, char code, uint16_t flags = 0) {
    stkmove_def m;
    m.id = static_cast<int16_t>(id);
    m.quantity = static_cast<int16_t>(quantity);
    m.code = code;
    m.flags = flags;
    return m;
  }
  // A product of counter `id` and a line of it (quantity, void, refund) as a sale holds it.
  static item5_def Line(uint64_t plu, int id, float quantity, bool isVoid, bool refund = false) {
    // The product is inserted only when its PLU is missing, so a later call with another id would
    // keep the first counter. That is why the tests take a new PLU (1001, 1002, 1003) for each
    // counter.
    const std::string p = std::to_string(plu);
    EXPECT_EQ(DBExec(("IF NOT EXISTS (SELECT * FROM Products WHERE PLU=" + p + ") BEGIN INSERT INTO Products (PLU, "
                      "Description, [V$StockID]) VALUES (" + p + ", 'Item', " + std::to_string(id) + ") END")
                         .c_str()),
              1);
    item5_def line{};
    line.PluID = plu;
    line.QuantityOriginal = quantity;
    line.Quantity = quantity;
    line.ItemFlags = itemflags::kStockTracked;
    if (isVoid) line.LineFlags |= itemflags::kVoid;
    if (refund) line.LineFlags |= itemflags::kRefund;
    return line;
  }
  CYQNet::Options Till(int till) {
    CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port_;
    o.mapEntry = [](int t) { return t >= 1 && t <= 2 ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  }
  // A master till 1 on loopback, answering command 84 with `handler` (none: not registered); this
  // process then is till 2.
  void MasterUp(net::YQNetHandler handler) {
    // The port must be chosen before Till() is called, which copies it into the options of both
    // sides.
    port_ = nettest::FreePort();
    nets_.push_back(std::make_unique<CYQNet>());
    ASSERT_EQ(nets_.back()->Start(Till(1)), 1);
    if (handler) nets_.back()->RegisterHandler(net::YQCMD_STOCK, handler);
    // The master lives in nets_ and till 2 in TheYQNet(), both in this process and over the same
    // DATA folder, so Read() shows what the master booked.
    g_TillNo = 2;
    g_IsMaster = 0;
    ASSERT_FALSE(net::IsMasterTill());
    ASSERT_EQ(net::TheYQNet().Start(Till(2)), 1);
    // Keeps an exchange that fails from being tried over and over.
    net::TheYQNet().SetRetries(1);
  }

  std::unique_ptr<brenlo::paths::TempRoot> root_;
  std::vector<std::unique_ptr<CYQNet>> nets_;
  uint16_t port_ = 0;
  Told told_;
};

// Record 3 starts at byte 3 * 48 = 144, and 1000 records of 48 bytes make the 48000. The flags
// were given as 2 and are stored as 3, since saving adds the listed bit. Ids run to 999, so 1000
// is refused.
TEST_F(StockCountersTest, RecordsLieLittleEndianAtTheirIdsPosition) {
  ASSERT_EQ(StockRecSet(Counter(3, 10, 0x0102, 'E', 2)), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(root_->Path("DATA/STOCK.DAT"), bytes));
  ASSERT_EQ(bytes.size(), 48000u);   // a new file has all its records
  const uint8_t* r = bytes.data() + 3 * 48;
  EXPECT_EQ(r[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 2)), "Counter 3");
  EXPECT_EQ(r[24], 0x02);
  EXPECT_EQ(r[25], 0x01);
  EXPECT_EQ(r[30], 'E');
  EXPECT_EQ(le::Get<uint16_t>(r + 32), 3);   // listed (bit 0) and refunds (bit 1)
  ASSERT_EQ(StockRecSet(Counter(3, 12, 4, 'E', 2)), 0);   // again: listed once
  std::vector<uint8_t> index;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(root_->Path("DATA/STOCK.IX"), index));
  EXPECT_EQ(index, (std::vector<uint8_t>{3, 0, 0, 0}));
  EXPECT_EQ(StockRecSet(Counter(1000, 1, 1, 'E', 0)), -1);
}

// From current 5, used 1, held 3: S moves current to used, R current to held, V held to used, C
// held back to current, and X adds to current while it lowers held. S and R are checked against
// current, V and C against held. So R 5 gives 0, 1, 8, and R 6 is refused with the record
// unchanged. A negative S gives back and may take used below zero.
TEST_F(StockCountersTest, EachMovementCodeWithItsCheck) {
  struct Case {
    char code;
    int quantity;
    int result;
    int current, used, held;   // after; before: current 5, used 1, held 3
  } cases[] = {
      {'S', 2, 0, 3, 3, 3},  {'S', 6, 9000, 5, 1, 3},  {'S', -2, 0, 7, -1, 3}, {'R', 5, 0, 0, 1, 8},
      {'R', 6, 9000, 5, 1, 3}, {'V', 3, 0, 5, 4, 0},   {'V', 4, 9000, 5, 1, 3}, {'C', 2, 0, 7, 1, 1},
      {'C', 4, 9000, 5, 1, 3}, {'X', 3, 0, 8, 1, 0},
  };
  for (const Case& c : cases) {
    // Written anew for each row, so that no row builds on the result of another.
    ASSERT_EQ(StockRecSet(Counter(7, 10, 5, 'E', 0, 1, 3)), 0);
    stkmove_def m = Move(7, c.quantity, c.code);
    EXPECT_EQ(StockMove(m), c.result) << c.code << c.quantity;
    // The out fields report the counter as it stood before the movement, on a refusal as well.
    EXPECT_EQ(m.currentOut, 5) << c.code;
    EXPECT_EQ(m.heldOut, 3) << c.code;
    const stock_def after = Read(7);
    EXPECT_EQ(after.current, c.current) << c.code << c.quantity;
    EXPECT_EQ(after.used, c.used) << c.code << c.quantity;
    EXPECT_EQ(after.held, c.held) << c.code << c.quantity;
    EXPECT_STREQ(after.name, "Counter 7");
  }
}

// Both calls return 0, so only the record tells whether the refund was booked. The refund flag
// does not turn the sign: 2 units take counter 5 from 5 to 3.
TEST_F(StockCountersTest, RefundsMoveOnlyCountersThatTakeThem) {
  ASSERT_EQ(StockRecSet(Counter(4, 10, 5, 'E', 0)), 0);
  ASSERT_EQ(StockRecSet(Counter(5, 10, 5, 'E', kStockRefunds)), 0);
  stkmove_def m = Move(4, 2, 'S', kMoveRefund);
  EXPECT_EQ(StockMove(m), 0);
  EXPECT_EQ(Read(4).current, 5);   // nothing moved
  m = Move(5, 2, 'S', kMoveRefund);
  EXPECT_EQ(StockMove(m), 0);
  EXPECT_EQ(Read(5).current, 3);
}

TEST_F(StockCountersTest, MissingFileBadIdsAndDamagedRecords) {
  stkmove_def m = Move(4, 1, 'S');
  EXPECT_EQ(StockMove(m), kStockNotOpened);
  EXPECT_EQ(StockResetDay(), kStockResetNoData);
  // The first save creates the file; until then a movement and the reset each have their own code
  // for the missing data.
  ASSERT_EQ(StockRecSet(Counter(4, 10, 5, 'E', 0)), 0);
  m = Move(0, 1, 'S');
  EXPECT_EQ(StockMove(m), -1);
  m = Move(9, 1, 'S');
  EXPECT_EQ(StockMove(m), 1);   // never written: not in use
  // A record whose id does not match its position is damaged: read as not in use, never written over.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(root_->Path("DATA/STOCK.DAT"), bytes));
  // Overwrites the id at the start of record 4, byte 192, with 44.
  le::Put<int16_t>(bytes.data() + 4 * 48, 44);
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(root_->Path("DATA/STOCK.DAT"), bytes.data(), bytes.size()));
  m = Move(4, 1, 'S');
  EXPECT_EQ(StockMove(m), 1);
  std::vector<uint8_t> after;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(root_->Path("DATA/STOCK.DAT"), after));
  // Comparing the whole file shows that the refused movement wrote nothing, neither in the damaged
  // record nor elsewhere.
  EXPECT_EQ(after, bytes);
  // A file cut short reads as records not in use.
  bytes.resize(4 * 48 + 20);
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(root_->Path("DATA/STOCK.DAT"), bytes.data(), bytes.size()));
  stock_def rec;
  rec.id = 4;
  EXPECT_EQ(StockRecGet(rec), 1);
}

TEST_F(StockCountersTest, VoidingALineGivesItsStockBackAndUnvoidingTakesIt) {
  ASSERT_EQ(StockRecSet(Counter(6, 10, 5, 'E', 0, 4)), 0);
  // A live line of 2 being voided: current 5 -> 7, used down by 2.
  EXPECT_EQ(StockBookLine(Line(1001, 6, 2.0f, false)), 0);
  EXPECT_EQ(Read(6).current, 7);
  EXPECT_EQ(Read(6).used, 2);
  // Unvoiding a line of 3 needs 3: with 2 left it is refused, the operator told, nothing written.
  ASSERT_EQ(StockRecSet(Counter(6, 10, 2, 'E', 0, 4)), 0);
  // 3.7 is booked as 3, cut and not rounded, as the pair told to the operator shows: 3 wanted, 2
  // there.
  EXPECT_EQ(StockBookLine(Line(1001, 6, 3.7f, true)), kStockNotEnough);
  ASSERT_EQ(told_.short_.size(), 1u);
  EXPECT_EQ(told_.short_[0], std::make_pair(3, 2));
  EXPECT_EQ(Read(6).current, 2);
  // A refund line against a counter that does not take refunds moves nothing.
  EXPECT_EQ(StockBookLine(Line(1001, 6, 1.0f, false, true)), 0);
  EXPECT_EQ(Read(6).current, 2);
  // Lines that are not booked: not stock-tracked, a product without a counter.
  item5_def untracked = Line(1001, 6, 1.0f, false);
  untracked.ItemFlags = 0;
  EXPECT_EQ(StockBookLine(untracked), 0);
  EXPECT_EQ(StockBookLine(Line(1002, 0, 1.0f, false)), 0);
  EXPECT_EQ(Read(6).current, 2);
  // A counter that is not there: the operator is asked whether to go on.
  told_.answer = true;
  // Counter 8 was never written, so the movement ends with 1 and the operator is asked. A yes
  // turns that into 0 and the line may go on; a no hands the 1 back to the caller.
  EXPECT_EQ(StockBookLine(Line(1003, 8, 1.0f, false)), 0);
  told_.answer = false;
  EXPECT_EQ(StockBookLine(Line(1003, 8, 1.0f, false)), 1);
  EXPECT_EQ(told_.asked, (std::vector<int>{1, 1}));
}

// With the day set to 3, mode 3 resets and mode 4 does not; E resets too, while M and x are left
// alone. A reset puts current back to par (4 becomes 10) and clears used and held.
TEST_F(StockCountersTest, ResetModesAtTheEndOfDay) {
  CTillVars().SetValue("DayOfWeek", 0, 3);   // a Wednesday
  struct Case {
    int id;
    char mode;
    bool reset;
  } cases[] = {{1, 'E', true}, {2, '3', true}, {3, '4', false}, {4, 'M', false}, {5, 'x', false}};
  for (const Case& c : cases) ASSERT_EQ(StockRecSet(Counter(c.id, 10, 4, c.mode, 0, 6, 1)), 0);
  EXPECT_EQ(StockResetDay(), 0);
  for (const Case& c : cases) {
    const stock_def rec = Read(c.id);
    EXPECT_EQ(rec.current, c.reset ? 10 : 4) << c.mode;
    EXPECT_EQ(rec.used, c.reset ? 0 : 6) << c.mode;
    EXPECT_EQ(rec.held, c.reset ? 0 : 1) << c.mode;
  }
  // The records are still there, but without the index the reset does not run and reports so.
  std::remove(root_->Path("DATA/STOCK.IX").c_str());
  EXPECT_EQ(StockResetDay(), kStockResetNoIndex);
}

TEST_F(StockCountersTest, SwitchedOffByTheSetting) {
  ASSERT_EQ(StockRecSet(Counter(6, 10, 5, 'E', 0)), 0);
  const std::string ini = "[KWNET]\r\nSTKOFF=1\r\n";
  const std::string path = TillSettingsPath();
  // The settings file's folder may not exist yet in the fresh root.
  brenlo::paths::MakeDirs(path.substr(0, path.find_last_of('/')));
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(path, ini.data(), ini.size()));
  // Makes the new file count, as the settings may have been read before it was written.
  StockSettingsReset();
  EXPECT_FALSE(StockEnabled());
  // Switched off, the booking still reports success so that the void can go on; with counters on,
  // current would have become 7.
  EXPECT_EQ(StockBookLine(Line(1001, 6, 2.0f, false)), 0);
  EXPECT_EQ(Read(6).current, 5);
}

TEST_F(StockCountersTest, Command84BetweenAnotherTillAndTheMaster) {
  ASSERT_EQ(StockRecSet(Counter(6, 10, 5, 'E', 0, 4)), 0);
  MasterUp(&OnStockRequest);
  stock_def rec;
  rec.id = 6;
  ASSERT_EQ(StockRecGetAnywhere(rec), 0);
  EXPECT_EQ(rec.current, 5);
  EXPECT_STREQ(rec.name, "Counter 6");
  stkmove_def m = Move(6, 2, 'S');
  EXPECT_EQ(StockMoveAnywhere(m), 0);
  // The master's value before the movement travels back to the asking till: 5 here, then 3 on the
  // refusal of 9.
  EXPECT_EQ(m.currentOut, 5);
  m = Move(6, 9, 'S');
  EXPECT_EQ(StockMoveAnywhere(m), kStockNotEnough);
  EXPECT_EQ(m.currentOut, 3);
  EXPECT_EQ(Read(6).current, 3);
  // A line voided on this till books through the master.
  EXPECT_EQ(StockBookLine(Line(1001, 6, 1.0f, false)), 0);
  // Voiding a live line of 1 gives it back, so the master's 3 becomes 4.
  EXPECT_EQ(Read(6).current, 4);
}

TEST_F(StockCountersTest, AnUnknownSubCommandIsAnsweredWithZeroAndReportedAs3301) {
  uint8_t request[kStockPayload] = {}, reply[kStockPayload];
  // A request starts with the command, followed by the sub-command at byte 2; 3 is one the handler
  // does not know.
  le::Put<uint16_t>(request, net::YQCMD_STOCK);
  le::Put<uint16_t>(request + 2, 3);
  uint16_t length = 0;
  EXPECT_EQ(OnStockRequest(2, request, reply, &length), 0);
  EXPECT_EQ(le::Get<uint16_t>(reply), 0);
  // A master that knows no sub-command 2 answers the movement so; the till reports 3301.
  MasterUp([](uint16_t source, const uint8_t* req, uint8_t* out, uint16_t* outLength) -> uint16_t {
    // The request is const, so its sub-command is changed in a copy. The real handler then gives
    // its answer for an unknown sub-command to a proper movement.
    uint8_t copy[kStockPayload];
    std::memcpy(copy, req, sizeof copy);
    le::Put<uint16_t>(copy + 2, 3);
    return OnStockRequest(source, copy, out, outLength);
  });
  stkmove_def m = Move(6, 1, 'S');
  EXPECT_EQ(StockMoveAnywhere(m), kStockWrongReply);
}

// Till 1 is up and can be reached but has no handler for command 84. The movement must come back
// as a "not master" status and not look like a stock result.
TEST_F(StockCountersTest, ATillThatIsNotTheMasterDoesNotAnswer) {
  MasterUp(nullptr);
  stkmove_def m = Move(6, 1, 'S');
  EXPECT_TRUE(net::IsNotMasterStatus(StockMoveAnywhere(m)));
}

}  // namespace
