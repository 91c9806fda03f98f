// The deposit store on the data master: the record's columns, statuses, uses and their errors, the
// reservation map, the purge's bounds, request 98 as the data master answers it, and the voucher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/tests/DepositTestSupport.h"
#include "till/network/Packet.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::network::GetU16;
using brenlo::network::GetU32;
using brenlo::network::PutU16;
using brenlo::network::PutU32;
using brenlo::text::Format;

namespace {

// Drives the deposit control against a test database, with till 3 as data master and the time
// taken from a variable the tests can move. Most tests store a deposit through the fixture, change
// it by a control call or by direct SQL, then read the row back and look at the last error code.
// The handler test goes in one layer higher, building request bytes and reading the reply at fixed
// offsets. Deposit numbers are taken to start at 1 in each test, so several checks name a row by
// number.
std::time_t g_depositNow = 1767225600;   // 2026-01-01 00:00 UTC
// Reads the variable at each call, so a test that moves g_depositNow need not install the clock
// again.
std::time_t DepositFixedNow() { return g_depositNow; }

// Resets what outlives a single test: the clock, the last error and the reservations. The tests
// also lean on an empty deposit table, since the first deposit stored must get number 1.
class DepositStore : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    DepositClockSet(&DepositFixedNow);
    g_depositNow = 1767225600;
    CDepositControl::SetLastError(0);
  }
  void TearDown() override {
    DepositClockSet(nullptr);
    // Reservations are freed by number, whether or not one is held. A test that reserves a number
    // above 19 must release it itself or widen this loop.
    for (int id = 1; id < 20; ++id) CDepositControl::Release(id);
    SaleTest::TearDown();
  }
  // A failed ASSERT here leaves only this function; the calling test runs on with its data
  // unchanged.
  static void OpSql(const std::string& sql) { ASSERT_EQ(TillDBExec(sql.c_str()), 0) << sql; }
  // Stores an unpaid deposit and returns the number RequestNew wrote into the record. It checks
  // with EXPECT because ASSERT cannot be used in a function that returns a value.
  static int32_t New(int32_t value, const char* name = "Ann Lee") {
    deposit_def d = DepositEmpty();
    d.Value = value;
    d.SrvNo = 7;
    DepositSetText(d.CustomerName, name);
    DepositSetText(d.Description, "Table for 6\nWindow");
    EXPECT_EQ(CDepositControl::RequestNew(d), 1);
    return d.ID;
  }
  static deposit_def Get(int32_t id) { return DepositReadBack(id); }
  // Runs the handler on a request packet of `length` payload bytes.
  static std::string Handle(const uint8_t* payload, int length, uint16_t& status) {
    brenlo::network::YQNetPkt_def packet;
    brenlo::network::YQNetPktHeader h;
    h.length = static_cast<uint16_t>(length);
    // The handler is given no length argument, so the payload has to sit in a real packet whose
    // header already states it.
    packet.setHeader(h);
    std::memcpy(packet.payload(), payload, static_cast<size_t>(length));
    uint8_t reply[1500] = {};
    uint16_t replyLength = 0;
    status = DepositsNetHandler(2, packet.payload(), reply, &replyLength);
    // Built with an explicit length, since the reply is binary and its zero bytes would otherwise
    // end the string.
    return std::string(reinterpret_cast<const char*>(reply), replyLength);
  }
};

TEST_F(DepositStore, ANewDepositIsStoredUnpaidWithItsColumns) {
  deposit_def d = DepositEmpty();
  d.Value = 2500;
  d.SrvNo = 7;
  d.CustomerID = 0;
  d.IssueType = 1;
  // Larger than 32 bits can hold, so a product number narrowed on its way to or from the column
  // would show.
  d.Plu = 100000000000100ull;
  d.VatRate = 20.0f;
  d.VatBand = 2;
  DepositSetText(d.CustomerName, std::string(45, 'N'));   // cut to its field
  DepositSetText(d.Description, "Table for 6\nWindow");
  ASSERT_EQ(CDepositControl::RequestNew(d), 1);
  EXPECT_EQ(d.ID, 1);
  EXPECT_EQ(d.Status, kDepositUnpaid);
  EXPECT_EQ(d.CreationTime.wYear, 2026);
  const deposit_def s = Get(1);
  EXPECT_EQ(s.Value, 2500);
  EXPECT_EQ(std::string(s.CustomerName), std::string(40, 'N'));   // the column's 40
  EXPECT_EQ(std::string(s.Description), "Table for 6\nWindow");
  EXPECT_EQ(s.IssueType, 1);
  EXPECT_EQ(s.Plu, 100000000000100ull);
  EXPECT_EQ(s.VatBand, 2);
  EXPECT_FLOAT_EQ(s.VatRate, 20.0f);
  EXPECT_EQ(s.UseTime.wYear, 0);

  // A zero customer number leaves the stored one.
  OpSql("UPDATE CustomerDeposits SET CustomerID=44 WHERE ID=1");
  ASSERT_EQ(CDepositControl::SetStatus(1, kDepositConfirmed, 0x03000012), 1);
  EXPECT_EQ(Get(1).CustomerID, 44);
  deposit_def missing = DepositEmpty();
  missing.ID = 99;
  EXPECT_EQ(CDepositControl::Query(missing), 0);
  EXPECT_EQ(CDepositControl::GetLastError(), kDepositErrQuery);
}

TEST_F(DepositStore, StatusesStampTheirTimesAndKeepTheSaleUnlessGiven) {
  const int32_t id = New(1000);
  ASSERT_EQ(CDepositControl::SetStatus(id, kDepositConfirmed, 0x03000012), 1);
  // Sale number 0 means none given: 0x03000012 from the call before must survive.
  ASSERT_EQ(CDepositControl::SetStatus(id, kDepositConfirmed, 0), 1);
  deposit_def d = Get(id);
  EXPECT_EQ(d.ParentTrnno, 0x03000012u);
  EXPECT_EQ(d.UseTime.wYear, 0);   // confirming stamps nothing
  g_depositNow += 3600;
  // Cancelling stamps UseTime although nothing was used; the purge counts a finished deposit's age
  // from that column.
  ASSERT_EQ(DepositSetCancelled(id), 1);
  d = Get(id);
  EXPECT_EQ(d.Status, kDepositCancelled);
  EXPECT_EQ(d.UseTime.wYear, 2026);
  // An update that finds no row must be reported as a failure, not pass as a change of nothing.
  EXPECT_EQ(CDepositControl::SetStatus(77, kDepositConfirmed, 0), 0);
  EXPECT_EQ(CDepositControl::GetLastError(), kDepositErrMissing);
  EXPECT_EQ(CDepositControl::SetBookingID(77, 5), 0);
  EXPECT_EQ(CDepositControl::GetLastError(), kDepositErrMissing);
  ASSERT_EQ(CDepositControl::SetBookingID(id, 5), 1);
  EXPECT_EQ(Get(id).BookID, 5);
}

// A deposit must be confirmed before use, and may then be used in parts until its value is gone.
// No sale number is passed, so repeated calls count as separate uses.
TEST_F(DepositStore, AUseTakesAtMostWhatIsLeftAndAddsToWhatWasUsed) {
  const int32_t id = New(2500);
  struct Case {
    uint32_t amount;
    int result, error, used;
  } before[] = {{100, 0, 601, 0}};   // unpaid: not usable yet
  for (const Case& c : before) {
    EXPECT_EQ(CDepositControl::Use(id, c.amount), c.result);
    EXPECT_EQ(CDepositControl::GetLastError(), c.error);
  }
  ASSERT_EQ(CDepositControl::SetStatus(id, kDepositConfirmed, 0x0200000C), 1);
  // The rows build on each other. Of 2500, a use of 1500 leaves 1000, so 1001 is refused with 505
  // and 1000 is taken. Once nothing is left, even 1 gets 604 instead of 505. A refusal must leave
  // the used amount as it was.
  const Case cases[] = {
      {0, 0, 504, 0}, {2501, 0, 505, 0}, {1500, 1, 0, 1500}, {1001, 0, 505, 1500}, {1000, 1, 0, 2500}, {1, 0, 604, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // Cleared for each row because a success is expected to show 0, and the 1500 row comes
    // straight after a refusal.
    CDepositControl::SetLastError(0);
    EXPECT_EQ(CDepositControl::Use(id, c.amount), c.result);
    EXPECT_EQ(CDepositControl::GetLastError(), c.error);
    EXPECT_EQ(Get(id).ValueUsed, c.used);
  }
  EXPECT_EQ(Get(id).Status, kDepositUsed);
  EXPECT_EQ(CDepositControl::Use(55, 1), 0);
  EXPECT_EQ(CDepositControl::GetLastError(), kDepositErrUseMissing);
  const int32_t refunded = New(500);
  ASSERT_EQ(DepositSetRefunded(refunded), 1);
  EXPECT_EQ(CDepositControl::Use(refunded, 1), 0);
  EXPECT_EQ(CDepositControl::GetLastError(), 605);
}

// No deposit 4 is stored here: a reservation is kept by number alone and does not need the record.
TEST_F(DepositStore, AReservationIsHeldUntilReleasedAndNeverTwice) {
  int holder = 0;
  EXPECT_EQ(CDepositControl::IsReserved(4, 2, holder), 0);
  EXPECT_EQ(CDepositControl::Reserve(4, 2, holder), 1);
  EXPECT_EQ(holder, 2);
  // Zeroed so that the next check proves a refused Reserve fills in the holder itself.
  holder = 0;
  EXPECT_EQ(CDepositControl::Reserve(4, 2, holder), 0);   // also for the till that holds it
  EXPECT_EQ(holder, 2);
  EXPECT_EQ(CDepositControl::Reserve(4, 5, holder), 0);
  EXPECT_EQ(holder, 2);
  EXPECT_EQ(CDepositControl::IsReserved(4, 5, holder), 1);
  // Release names no till, so it frees the deposit whoever holds it.
  EXPECT_EQ(CDepositControl::Release(4), 1);
  EXPECT_EQ(CDepositControl::Reserve(4, 5, holder), 1);
  EXPECT_EQ(holder, 5);
}

TEST_F(DepositStore, ThePurgeTakesOnlyFinishedDepositsPastTheirLifetime) {
  // UseTime days before now, status: kept or not after a purge of 60 days.
  struct Case {
    int daysAgo, status;
    bool kept;
  } cases[] = {{59, kDepositUsed, true},      {61, kDepositUsed, false},     {61, kDepositCancelled, false},
               {61, kDepositRefunded, false}, {400, kDepositUnpaid, true},   {400, kDepositConfirmed, true}};
  for (const Case& c : cases) {
    // Rows are numbered in the order of the cases, which lets the check below find case i as
    // deposit i + 1.
    const int32_t id = New(100);
    const std::time_t at = g_depositNow - static_cast<std::time_t>(c.daysAgo) * 86400;
    std::tm tm{};
    // UseTime is written in local time, so the ages are laid out the same way here.
    localtime_r(&at, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    OpSql(Format("UPDATE CustomerDeposits SET Status=%d, UseTime='%s' WHERE ID=%d", c.status, when, id));
  }
  // The result is a success flag and not a count: three rows go, and it is still 1.
  ASSERT_EQ(CDeposits().Purge(60), 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    CDeposits row;
    EXPECT_EQ(row.SelectByID(static_cast<int32_t>(i + 1)), cases[i].kept) << i;
  }
  WriteSettings("DEPOSITLIFETIME=10\r\n");   // raised to 60: the 59-day one stays
  DepositsPurgeOld();
  CDeposits row;
  EXPECT_TRUE(row.SelectByID(1));
}

TEST_F(DepositStore, TheHandlerAnswersRequestsOfTheRightLengthOnTheDataMaster) {
  const int32_t id = New(2500);
  // The layout is a 10-byte header, with the request number at 0, the error at 2 and the
  // sub-operation at 6, followed by the 324-byte deposit record: 10 + 324 = 334.
  uint8_t request[334] = {};
  PutU16(request, 98);
  PutU32(request + 6, kDepositOpQuery);
  PutU32(request + 10, static_cast<uint32_t>(id));
  uint16_t status = 0;
  std::string reply = Handle(request, 334, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(reply.size(), 334u);
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(reply.data())), 98);
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(reply.data()) + 2), 0u);
  deposit_def d;
  // The record travels as its bytes in memory, so moving or resizing a field of deposit_def
  // changes the message between tills.
  std::memcpy(&d, reply.data() + 10, sizeof d);
  EXPECT_EQ(d.ID, id);
  EXPECT_EQ(d.Value, 2500);

  // A use refused: the bare header with the error.
  PutU32(request + 6, kDepositOpUse);
  std::memset(request + 10, 0, 324);
  PutU32(request + 10, static_cast<uint32_t>(id));
  // The amount lies 278 bytes into the record, byte 288 of the request. The deposit is still
  // unpaid, so the answer is the same 601 that a direct Use gives.
  PutU32(request + 10 + 278, 100);
  reply = Handle(request, 334, status);
  ASSERT_EQ(reply.size(), 10u);
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(reply.data()) + 2), 601u);

  // Reserve: holder at 14, result at 18.
  uint8_t reserve[22] = {};
  PutU16(reserve, 98);
  PutU32(reserve + 6, kDepositOpReserve);
  PutU32(reserve + 10, static_cast<uint32_t>(id));
  PutU32(reserve + 14, 2);
  reply = Handle(reserve, 22, status);
  ASSERT_EQ(reply.size(), 22u);
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(reply.data()) + 14), 2u);
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(reply.data()) + 18), 1u);

  // Wrong lengths get the bare header and a log line; an unknown sub-operation the bare header.
  reply = Handle(reserve, 30, status);
  EXPECT_EQ(reply.size(), 10u);
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(reply.data()) + 2), 0u);
  // Back to a valid sub-operation, so that only the length of 200 can be the reason for the
  // refusal.
  PutU32(request + 6, kDepositOpQuery);
  reply = Handle(request, 200, status);
  EXPECT_EQ(reply.size(), 10u);
  EXPECT_NE(LogText().find("DepositsNetHandler: request 2 of 200 bytes refused"), std::string::npos);
  PutU32(reserve + 6, 9);
  EXPECT_EQ(Handle(reserve, 22, status).size(), 10u);

  // A till that is not the data master answers 151.
  SysSetting("DataMasterTill", 4);
  // The same query at its full 334 bytes was answered earlier; only the setting has changed, and
  // it takes effect without a restart.
  Handle(request, 334, status);
  EXPECT_EQ(status, 151);
}

// Codes 5, 57 and 151 in the high byte all become 151 << 8 = 38656, so callers have one value to
// test for. Others pass unchanged, such as 161 in the low byte or 58 << 8.
TEST(DepositNet, TillsWithoutTheHandlerOrRefusingAreNotTheDataMaster) {
  EXPECT_EQ(DepositNetError(57 << 8), 38656);
  EXPECT_EQ(DepositNetError(5 << 8), 38656);
  EXPECT_EQ(DepositNetError(151 << 8), 38656);
  EXPECT_EQ(DepositNetError(161), 161);
  EXPECT_EQ(DepositNetError(0), 0);
  EXPECT_EQ(DepositNetError(58 << 8), 58 << 8);
}

TEST_F(DepositStore, TheVoucherHasItsCopyLinesAndTheBarcodeAndNoneOnASlipPrinter) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  // Fills numbers 1 to 41 under another name, so the voucher below is for 42 and must show that
  // deposit's own customer.
  for (int i = 1; i < 42; ++i) New(100, "Other");
  ASSERT_EQ(New(2500, "Ann Lee"), 42);
  // The first argument picks the copy, 0 for the store and 1 for the customer. Jobs are numbered
  // in print order, so swapping these calls would swap the two files read below.
  ASSERT_EQ(CDepositControl::PrintVoucher(0, 42, 5), 1);
  ASSERT_EQ(CDepositControl::PrintVoucher(1, 42, 5), 1);
  const std::string store = root_->Read("SPOOL/003/RECEIPT/030001.SP1");
  const std::string customer = root_->Read("SPOOL/003/RECEIPT/030002.SP1");
  EXPECT_NE(store.find("****** Not valid for payment ******\r\n"), std::string::npos) << store;
  EXPECT_EQ(customer.find("Not valid"), std::string::npos);
  EXPECT_NE(store.find("  Store Copy"), std::string::npos);
  EXPECT_NE(customer.find("Customer Copy"), std::string::npos);
  EXPECT_NE(store.find("\x1b!hex 1D 68 40\x1b!hex 1D 77 03\x1b!hex 1D 6B 04 30 30 30 30 30 34 32 00\r\n"), std::string::npos);
  EXPECT_NE(store.find("DEPOSIT VOUCHER"), std::string::npos);
  EXPECT_NE(store.find("ID Ref: 42\r\n"), std::string::npos);
  EXPECT_NE(store.find("\r\nPaid in by:\r\nAnn Lee\r\n"), std::string::npos);
  EXPECT_NE(store.find("Server 7"), std::string::npos);

  OpSql("UPDATE CustomerDeposits SET IssueType=1 WHERE ID=42");
  WriteSettings("DEPOSITVOUCHERWITHBARCODE=0\r\n");
  ASSERT_EQ(CDepositControl::PrintVoucher(1, 42, 5), 1);
  const std::string change = root_->Read("SPOOL/003/RECEIPT/030003.SP1");
  EXPECT_NE(change.find("Issued as change for:"), std::string::npos);
  EXPECT_EQ(change.find("!hex"), std::string::npos);

  Sql("UPDATE CfgTills SET PrRct='01slip' WHERE TillNo=3");
  EXPECT_EQ(CDepositControl::PrintVoucher(0, 42, 5), 0);
  // Three jobs were spooled before this, so a voucher wrongly sent to the slip printer's till
  // would appear as number 4.
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("SPOOL/003/RECEIPT/030004.SP1")));
  EXPECT_EQ(CDepositControl::PrintVoucher(0, 43, 5), 0);   // no such deposit
  EXPECT_NE(LogText().find("CDepositControl::PrintVoucher error 2 502"), std::string::npos);
}

}  // namespace
