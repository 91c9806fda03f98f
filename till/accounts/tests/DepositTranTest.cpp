// Deposits in a sale: which items carry sold deposits, their confirmation with vouchers, refund and
// cancellation, the deposit payment method, deposit prepayments and their items, the availability of
// a deposit tendered by number, and change given as a new deposit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/Bookings.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/DepositClose.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/tests/DepositTestSupport.h"
#include "till/accounts/DepositUse.h"
#include "till/base/testing/StepCut.h"
#include "till/opdb/TillDBConn.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::text::Format;

namespace {

class DepositTran : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    CDepositControl::SetLastError(0);
    DepositPrepaySplitMoveReset();
    MsgBoxAnswerUnattended("accounts_tests");   // boxes answer at once, into the log
  }
  void TearDown() override {
    MsgBoxAnswerUnattended(nullptr);
    for (int id = 1; id < 20; ++id) CDepositControl::Release(id);
    DepositPrepaySplitMoveReset();
    SaleTest::TearDown();
  }
  static int32_t New(int32_t value, int32_t status = kDepositConfirmed, int32_t used = 0) {
    deposit_def d = DepositEmpty();
    d.Value = value;
    d.SrvNo = 7;
    DepositSetText(d.CustomerName, "Ann Lee");
    EXPECT_EQ(CDepositControl::RequestNew(d), 1);
    EXPECT_EQ(TillDBExec(Format("UPDATE CustomerDeposits SET Status=%d, ValueUsed=%d.%02d WHERE ID=%d", status,
                                used / 100, used % 100, d.ID)
                             .c_str()),
              0);
    return d.ID;
  }
  static deposit_def Get(int32_t id) { return DepositReadBack(id); }
  static item5_def Line(uint64_t plu, int32_t value, uint32_t deposit, uint16_t lineFlags = 0) {
    item5_def it;
    it.PluID = plu;
    it.Quantity = it.QuantityOriginal = 1;
    it.Price = it.Amount = value;
    it.DepositID = deposit;
    it.LineFlags = lineFlags;
    return it;
  }
  void ReceiptPrinter() {
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  }
  std::string Job(int n) { return root_->Read(Format("SPOOL/003/RECEIPT/03%04d.SP1", n)); }
};

// Only a live item with a deposit number that is not a prepayment item is a sold deposit.
TEST_F(DepositTran, TheDepositItemIsALiveNumberedItemThatIsNoPrepaymentItem) {
  struct Case {
    uint32_t deposit;
    uint16_t flags;
    bool found;
    bool refund;
  } cases[] = {
      {0, 0, false, false},
      {4, 0, true, false},
      {4, itemflags::kRefund, true, true},
      {4, itemflags::kVoid, false, false},
      {4, kDepositPrepayLine, false, false},
  };
  for (const Case& c : cases) {
    auto t = Begun();
    t->AddItem(Line(2000, 500, 0));
    t->AddItem(Line(2001, 500, c.deposit, c.flags));
    bool refund = !c.refund;
    EXPECT_EQ(c.found, TranFindDepositItem(*t, &refund)) << c.deposit << " " << c.flags;
    if (c.found) {
      EXPECT_EQ(c.refund, refund);
    }
  }
}

// Confirmation takes each live sold deposit to status 2 with the sale's number and prints its customer
// copy, then its store copy; refunds and cancellations take voided items too; prepayment items and
// deposits that the store cannot update are left alone.
TEST_F(DepositTran, ConfirmRefundAndCancelByItemKind) {
  ReceiptPrinter();
  struct Case {
    int (*run)(CTransaction&);
    int32_t live, voided, prepay;
  } cases[] = {
      {&DepositsConfirmTran, kDepositConfirmed, kDepositUnpaid, kDepositConfirmed},
      {&DepositsRefundTran, kDepositRefunded, kDepositRefunded, kDepositConfirmed},
      {&DepositsCancelTran, kDepositCancelled, kDepositCancelled, kDepositConfirmed},
  };
  int jobs = 0;
  for (const Case& c : cases) {
    const int32_t live = New(2500, kDepositUnpaid), voided = New(1000, kDepositUnpaid), prepay = New(700);
    auto t = Begun();
    t->AddItem(Line(2000, 2500, static_cast<uint32_t>(live)));
    t->AddItem(Line(2000, 1000, static_cast<uint32_t>(voided), itemflags::kVoid));
    t->AddItem(Line(syspl::kDeposit, 700, static_cast<uint32_t>(prepay), kDepositPrepayLine));
    t->AddItem(Line(2000, 300, 99));   // no such deposit
    ASSERT_EQ(1, c.run(*t));
    EXPECT_EQ(c.live, Get(live).Status);
    EXPECT_EQ(c.voided, Get(voided).Status);
    EXPECT_EQ(c.prepay, Get(prepay).Status);
    if (c.run == &DepositsConfirmTran) {
      EXPECT_EQ(t->head.TrnNo, Get(live).ParentTrnno);
      const std::string customer = Job(++jobs), store = Job(++jobs);
      EXPECT_NE(customer.find("Customer Copy"), std::string::npos) << customer;
      EXPECT_NE(store.find("Store Copy"), std::string::npos) << store;
      EXPECT_NE(store.find(Format("ID Ref: %d\r\n", live)), std::string::npos);
    } else {
      EXPECT_NE(0, Get(live).UseTime.wYear);
    }
    EXPECT_FALSE(brenlo::paths::FileExists(root_->Path(Format("SPOOL/003/RECEIPT/03%04d.SP1", jobs + 1))));
  }
}

TEST_F(DepositTran, ThePaymentMethodIsTheFirstOfTypeEight) {
  EXPECT_EQ(0, DepositPayMethod(true));
  PayMeth(6, true, true, 8);
  PayMeth(4, true, true, 8);
  PayMeth(1, true, true, 0);
  EXPECT_EQ(4, DepositPayMethod(true));
}

// A prepayment is refused twice and without a deposit method; linked ones share one booking item while
// prepayments stay with their bill, else each has an item with its deposit number.
TEST_F(DepositTran, PrepaymentsAndTheirItemsUnderBothSplitSettings) {
  for (int splitMove : {0, 1}) {
    WriteSettings(Format("DEPOSITPREPAYSPLITMOVE2018=%d\r\n", splitMove));
    DepositPrepaySplitMoveReset();
    Sql("DELETE FROM PayMeths");
    auto t = Begun(12);
    EXPECT_EQ(0, DepositPrepaymentAdd(5, 2000, *t, true));
    EXPECT_EQ(0, t->PrepaymentCount());
    EXPECT_EQ(splitMove + 1, LogCount("Question: No Deposit payment method found! -> OK"));
    PayMeth(3, true, true, 8);
    ASSERT_EQ(1, DepositPrepaymentAdd(5, 2000, *t, true));
    EXPECT_EQ(0, DepositPrepaymentAdd(5, 2000, *t, true)) << "already assigned";
    ASSERT_EQ(1, DepositPrepaymentAdd(6, 1500, *t, true));
    ASSERT_EQ(1, DepositPrepaymentAdd(7, 800, *t, false));
    ASSERT_EQ(3, t->PrepaymentCount());
    const payment3_def& linked = *t->GetPrepayment(0);
    EXPECT_EQ(2, linked.PayMeth);
    EXPECT_EQ(8, linked.pymtype);
    EXPECT_EQ(2000, linked.Amount);
    EXPECT_EQ(5u, linked.DepositID);
    EXPECT_EQ(-1, linked.VatCreditBand);
    EXPECT_EQ(0x60, linked.PayFlags);
    EXPECT_EQ(0x40, t->GetPrepayment(2)->PayFlags);
    EXPECT_TRUE(DepositPrepaymentExists(6, *t));
    EXPECT_FALSE(DepositPrepaymentExists(8, *t));

    std::vector<item5_def> items;
    for (int i = 0; i < t->ItemCount(); ++i) items.push_back(*t->GetItem(i));
    ASSERT_EQ(splitMove ? 3u : 2u, items.size()) << splitMove;
    for (const item5_def& it : items) {
      EXPECT_EQ(syspl::kDeposit, it.PluID);
      EXPECT_EQ(kDepositPrepayLine, it.LineFlags & kDepositPrepayLine);
      EXPECT_EQ(kDepositPrepayItem, it.ItemFlags & kDepositPrepayItem);
      EXPECT_EQ(42, it.ProdType);
    }
    if (splitMove) {
      EXPECT_EQ(5u, items[0].DepositID);
      EXPECT_EQ(6u, items[1].DepositID);
      EXPECT_EQ(1500, items[1].Amount);
    } else {
      EXPECT_EQ(0u, items[0].DepositID);
      EXPECT_FLOAT_EQ(2.0f, items[0].Quantity);
      EXPECT_EQ(3500, items[0].Amount);
      EXPECT_EQ(kBookingMark, items[0].PromoFlags & kBookingMark);
    }
    EXPECT_EQ(7u, items.back().DepositID);
    EXPECT_EQ(0, items.back().PromoFlags & kBookingMark);
  }
}

// The sync drops owned prepayments whose item went and adds one for each item that has none.
TEST_F(DepositTran, TheSyncBringsPrepaymentsAndItemsIntoLine) {
  auto t = Begun(12);
  t->AddItem(Line(2000, 900, 0));
  DepositPrepaymentsSync(*t);
  EXPECT_EQ(0, t->PrepaymentCount()) << "no deposit method: nothing to do";
  PayMeth(2, true, true, 8);
  ASSERT_EQ(1, DepositPrepaymentAdd(5, 2000, *t, false));
  ASSERT_EQ(1, DepositPrepaymentAdd(6, 1000, *t, false));
  payment3_def foreign;
  foreign.pymtype = 8;
  foreign.DepositID = 9;
  foreign.Amount = 100;
  t->AddPrepayment(foreign);   // not owned by an item: kept
  t->SetItemVoid(1, true);     // the item of deposit 5
  item5_def bare = Line(syspl::kDeposit, 400, 0, kDepositPrepayLine);
  t->AddItem(bare);
  item5_def numbered = Line(syspl::kDeposit, 300, 11, kDepositPrepayLine);
  t->AddItem(numbered);
  DepositPrepaymentsSync(*t);
  std::vector<std::pair<uint32_t, int>> got;
  for (int i = 0; i < t->PrepaymentCount(); ++i)
    got.emplace_back(t->GetPrepayment(i)->DepositID, t->GetPrepayment(i)->PayFlags);
  const std::vector<std::pair<uint32_t, int>> want = {{6, 0x40}, {9, 0}, {0, 0x60}, {11, 0x40}};
  EXPECT_EQ(want, got);
  EXPECT_EQ(400, t->GetPrepayment(2)->Amount);
  DepositPrepaymentsSync(*t);
  EXPECT_EQ(4, t->PrepaymentCount()) << "a second pass changes nothing";
}

TEST_F(DepositTran, AvailabilityByStatusAndWhatIsLeft) {
  struct Case {
    int32_t status, used;
    int available;
  } cases[] = {
      {kDepositUnpaid, 0, 0},   {kDepositConfirmed, 0, 1}, {kDepositUsed, 1500, 1},
      {kDepositUsed, 2000, 0},  {kDepositCancelled, 0, 0}, {kDepositRefunded, 0, 0},
  };
  for (const Case& c : cases) {
    const int32_t id = New(2000, c.status, c.used);
    std::string reason;
    EXPECT_EQ(c.available, CDepositControl::IsAvailable(id, reason)) << c.status << " " << c.used;
    EXPECT_EQ(c.available ? std::string() : Format("Deposit %d is not available for use(%d)", id, c.status), reason);
    EXPECT_EQ(c.available, DepositAvailable(static_cast<uint32_t>(id), &reason));
  }
  std::string reason;
  EXPECT_EQ(0, CDepositControl::IsAvailable(77, reason));
  EXPECT_EQ("Deposit 77 could not obtain status", reason);
}

// Claimed by number, a deposit stays reserved for this till only when it can be used; one held by
// another till stays with that till.
TEST_F(DepositTran, ClaimingByNumberReservesOnlyAUsableFreeDeposit) {
  const int32_t good = New(2000), spent = New(2000, kDepositUsed, 2000), held = New(2000);
  int holder = 0;
  ASSERT_EQ(1, CDepositControl::Reserve(held, 2, holder));

  EXPECT_EQ(1, CDepositControl::UIDoClaimPrepay(good));
  EXPECT_EQ(1, CDepositControl::IsReserved(good, 3, holder));
  EXPECT_EQ(3, holder);

  EXPECT_EQ(0, CDepositControl::UIDoClaimPrepay(spent));
  EXPECT_EQ(0, CDepositControl::IsReserved(spent, 3, holder));
  EXPECT_EQ(1, LogCount(Format("CDepositControl::UIDoClaimPrepay : Deposit %d is not available for use(4)", spent)));

  EXPECT_EQ(0, CDepositControl::UIDoClaimPrepay(held));
  EXPECT_EQ(1, CDepositControl::IsReserved(held, 3, holder));
  EXPECT_EQ(2, holder);
  EXPECT_EQ(1, LogCount(Format("Deposit %d in use at till 2", held)));
  EXPECT_EQ(1, LogCount(Format("Question: Deposit %d is in use at till 2! -> OK", held)));

  EXPECT_EQ(0, CDepositControl::UIDoClaimPrepay(good)) << "already held by this till";
  EXPECT_EQ(1, LogCount(Format("Question: Deposit %d is in use at this till! -> OK", good)));
}

// A booking's confirmed deposits are what it holds: counted, summed and brought to its table as linked
// prepayments whose lines carry the booking's mark.
TEST_F(DepositTran, ABookingsConfirmedDepositsAreCountedAndBroughtToItsBill) {
  const int32_t first = New(2000), second = New(1500), cancelled = New(900, kDepositCancelled), other = New(700);
  for (int32_t id : {first, second, cancelled})
    ASSERT_EQ(0, TillDBExec(Format("UPDATE CustomerDeposits SET BookID=7 WHERE ID=%d", id).c_str()));
  ASSERT_EQ(0, TillDBExec(Format("UPDATE CustomerDeposits SET BookID=8 WHERE ID=%d", other).c_str()));
  int count = -1;
  int32_t total = -1;
  ASSERT_TRUE(BookingDepositTotals(7, count, total));
  EXPECT_EQ(2, count);
  EXPECT_EQ(3500, total);
  ASSERT_TRUE(BookingDepositTotals(0, count, total));
  EXPECT_EQ(0, count);
  EXPECT_EQ(0, total);

  PayMeth(5, true, true, 8);
  auto t = Begun(12);
  CBookingBase booking;
  booking.BookID = 7;
  EXPECT_EQ(2, AddBookingDeposits(booking, *t));
  ASSERT_EQ(2, t->PrepaymentCount());
  ASSERT_EQ(2, t->ItemCount());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(0x60, t->GetPrepayment(i)->PayFlags);
    EXPECT_EQ(syspl::kDeposit, t->GetItem(i)->PluID);
    EXPECT_EQ(kBookingMark, t->GetItem(i)->PromoFlags & kBookingMark);
  }
  EXPECT_EQ(static_cast<uint32_t>(first), t->GetPrepayment(0)->DepositID);
  EXPECT_EQ(1500, t->GetItem(1)->Amount);
  EXPECT_EQ(0, AddBookingDeposits(booking, *t)) << "already assigned";
}

// A use the data master could not be asked for at a sale's end is kept and asked for again until it is
// answered; one the data master refuses is not asked for again.
TEST_F(DepositTran, AUseTheDataMasterDidNotHearIsAskedForAgain) {
  const int32_t id = New(2000), spent = New(500, kDepositUsed, 500);
  SysSetting("DataMasterTill", 2);   // a till that does not answer
  EXPECT_EQ(0, CDepositControl::DoPayComplete(1500, static_cast<uint32_t>(id)));
  EXPECT_EQ(0, CDepositControl::DoPayComplete(100, static_cast<uint32_t>(spent)));
  EXPECT_EQ(2, DepositUsesRetry());
  EXPECT_EQ(1, LogCount(Format("use of 1500 of deposit %d kept", id)));
  SysSetting("DataMasterTill", 3);
  EXPECT_EQ(0, DepositUsesRetry());
  const deposit_def d = Get(id);
  EXPECT_EQ(kDepositUsed, d.Status);
  EXPECT_EQ(1500, d.ValueUsed);
  EXPECT_EQ(1, LogCount(Format("DepositUsesRetry: deposit %d refused the use of 100 (604)", spent)));
  EXPECT_EQ(0, DepositUsesRetry()) << "nothing left to ask for";
  EXPECT_EQ(1500, Get(id).ValueUsed);
}

// The data master takes a sale's use of a deposit once however often the sale asks, and makes one
// change deposit per sale; a use for no sale is taken each time.
TEST_F(DepositTran, TheDataMasterTakesASalesUseAndMakesItsChangeOnce) {
  const int32_t id = New(3000);
  struct Case {
    uint32_t trnno;
    int32_t usedAfter;
  } uses[] = {{0x03000010, 500}, {0x03000010, 500}, {0x03000011, 1000}, {0, 1500}, {0, 2000}};
  for (const Case& c : uses) {
    EXPECT_EQ(1, CDepositControl::Use(id, 500, c.trnno)) << std::hex << c.trnno;
    EXPECT_EQ(c.usedAfter, Get(id).ValueUsed) << std::hex << c.trnno;
  }
  const auto change = [](uint32_t trnno) {
    deposit_def d = DepositEmpty();
    d.Value = 500;
    d.IssueType = 1;
    d.ParentTrnno = trnno;
    EXPECT_EQ(1, CDepositControl::RequestNew(d));
    EXPECT_EQ(0u, d.ParentTrnno) << "stored unsold";
    return d.ID;
  };
  const int32_t first = change(0x03000010);
  EXPECT_EQ(first, change(0x03000010));
  EXPECT_NE(first, change(0x03000011));
  deposit_def plain = DepositEmpty();
  plain.Value = 100;
  ASSERT_EQ(1, CDepositControl::RequestNew(plain));
  deposit_def again = DepositEmpty();
  again.Value = 100;
  ASSERT_EQ(1, CDepositControl::RequestNew(again));
  EXPECT_NE(plain.ID, again.ID) << "a deposit of no sale is new each time";
}

class ChangeDeposit : public DepositTran {
 protected:
  void SetUp() override {
    DepositTran::SetUp();
    PayMeth(1, true, true, 0);
    Product(555, "Booking deposit", {0}, 2, 1, 30);
    auto& h = brenlo::transaction::TranHooks();
    h.tranOpen = [](CTransaction& t, int table, int split, int server) {
      saletest::Calls().push_back(Format("TranOpen %d %d %d", table, split, server));
      t.SetTrnNo(0);
      return true;
    };
    h.depositsClosing = &DepositCloseBegin;
    h.depositsClosed = &DepositCloseEnd;
  }
  // A closed sale paid with deposit `used`, its change `change` to be a new deposit.
  std::unique_ptr<CTransaction> Paid(uint32_t used, int32_t change, uint16_t flags = payflags::kChangeDeposit) {
    auto t = Begun();
    t->AddItem(Line(2000, 1500, 0));
    payment3_def p;
    p.pymtype = 8;
    p.DepositID = used;
    p.Amount = 1500;
    p.Tender = 1500 + change;
    p.Change = change;
    p.PayFlags = flags;
    t->AppendPayment(p);
    t->head.StateFlags |= trnflags::kClosed;
    return t;
  }
};

TEST_F(ChangeDeposit, TheChangeBecomesADepositSoldAndPaidInASaleOfItsOwn) {
  SysSetting("BookingDepositPLU", 555);
  const int32_t used = New(2000);
  ASSERT_EQ(0, TillDBExec(Format("UPDATE CustomerDeposits SET CustomerID=9, BookID=4 WHERE ID=%d", used).c_str()));
  auto t = Paid(static_cast<uint32_t>(used), 500);
  saletest::Calls().clear();
  ASSERT_EQ(1, CDepositControl::SpawnChangeDeposit(*t));
  const deposit_def fresh = Get(used + 1);
  EXPECT_EQ(500, fresh.Value);
  EXPECT_EQ(1, fresh.IssueType);
  EXPECT_EQ(kDepositConfirmed, fresh.Status);
  EXPECT_EQ(9, fresh.CustomerID);
  EXPECT_EQ(4, fresh.BookID);
  EXPECT_EQ(7, fresh.SrvNo);
  EXPECT_EQ(0, std::count(saletest::Calls().begin(), saletest::Calls().end(), std::string("PrintReceipt")));
  EXPECT_EQ(1, std::count(saletest::Calls().begin(), saletest::Calls().end(), std::string("TranOpen 0 -1 7")));
  CTransaction spawned(fresh.ParentTrnno);
  ASSERT_TRUE(spawned.Load(0));
  EXPECT_TRUE(spawned.IsComplete());
  ASSERT_EQ(1, spawned.ItemCount());
  EXPECT_EQ(555u, spawned.GetItem(0)->PluID);
  EXPECT_EQ(500, spawned.GetItem(0)->Amount);
  EXPECT_EQ(static_cast<uint32_t>(fresh.ID), spawned.GetItem(0)->DepositID);
  ASSERT_EQ(1, spawned.PaymentCount());
  EXPECT_EQ(0, spawned.GetPayment(0)->PayMeth);
}

// A sale paid with a deposit, its change made a deposit, killed at each step of its close in turn and
// the till started again: the deposit is used once if and only if the sale is closed, and the change
// is one deposit, confirmed, sold in one closed sale.
TEST_F(ChangeDeposit, ACloseKilledAtAnyStepUsesTheDepositAndMakesTheChangeOnce) {
  SysSetting("BookingDepositPLU", 555);
  Product(2000, "Plain", {1500});
  // The closed sales on file that sold deposit `id` (lines) or were paid with it (payments).
  const auto salesWith = [this](int32_t id, bool paid) {
    std::vector<std::string> names;
    brenlo::file::FileList(root_->Path("DATA/TRN8"), "*.TRN", [&](const std::string& name, uint32_t) { names.push_back(name); });
    int n = 0;
    for (const std::string& name : names) {
      CTransaction t(0);
      t.SetNoSave(1);
      if (!t.LoadFrom(root_->Path("DATA/TRN8/" + name), 0) || !(t.head.StateFlags & trnflags::kClosed)) continue;
      bool with = false;
      for (int i = 0; i < (paid ? t.PaymentCount() : t.ItemCount()); ++i)
        with = with || (paid ? t.GetPayment(i)->DepositID : t.GetItem(i)->DepositID) == static_cast<uint32_t>(id);
      n += with;
    }
    return n;
  };
  std::string step;
  std::vector<std::string> cuts;
  for (int n = 1; n < 60; ++n) {
    const int32_t used = New(2000);
    auto t = Begun();
    t->AddItem(Line(2000, 1500, 0));
    payment3_def p;
    p.pymtype = 8;
    p.DepositID = static_cast<uint32_t>(used);
    p.Amount = 1500;
    p.Tender = 2000;
    p.Change = 500;
    p.PayFlags = payflags::kChangeDeposit;
    t->AppendPayment(p);
    step = brenlo::base::testing::RunCutAt(n, [&] { t->Close(); });
    cuts.push_back(step);
    SCOPED_TRACE(step.empty() ? "not cut" : "cut at " + step);
    DepositClosesForgetForTest();
    CDepositControl::Release(used);
    EXPECT_EQ(0, DepositUsesRetry());
    EXPECT_EQ(0, DepositUsesRetry()) << "done twice, nothing changes";
    const bool closed = salesWith(used, true) == 1;
    const deposit_def d = Get(used);
    EXPECT_EQ(closed ? 1500 : 0, d.ValueUsed);
    EXPECT_EQ(closed ? kDepositUsed : kDepositConfirmed, d.Status);
    CDeposits change;
    const std::string sql = Format("SELECT * FROM CustomerDeposits WHERE IssueType=1 AND ID>%d", used);
    int changes = 0;
    for (int ok = change.MoveFirst(sql.c_str()); ok; ok = change.MoveNext(1)) {
      ++changes;
      EXPECT_EQ(500, change.Value);
      EXPECT_EQ(kDepositConfirmed, change.Status);
      EXPECT_EQ(1, salesWith(change.ID, false));
    }
    EXPECT_EQ(closed ? 1 : 0, changes);
    if (step.empty()) break;
  }
  EXPECT_TRUE(step.empty()) << "the close ran through";
  // Both sales' steps were cut: the listing, the save, the confirmation and the use, the change sale.
  for (const char* seen : {"deposits:listed", "close:saved", "deposits:confirmed", "deposits:used", "deposits:change-sale"})
    EXPECT_EQ(2 - (std::string(seen) == "deposits:change-sale"), std::count(cuts.begin(), cuts.end(), seen)) << seen;
}

TEST_F(ChangeDeposit, EachRefusalIsLoggedAndStoresNothing) {
  const int32_t used = New(2000);
  struct Case {
    uint32_t deposit;
    uint16_t flags;
    uint64_t plu;
    const char* line;
  } cases[] = {
      {static_cast<uint32_t>(used), 0, 555, "invalid tran 1"},
      {0, payflags::kChangeDeposit, 555, "invalid tran 2"},
      {88, payflags::kChangeDeposit, 555, "invalid tran 3"},
      {static_cast<uint32_t>(used), payflags::kChangeDeposit, 0, "deposit PLU not configured"},
      {static_cast<uint32_t>(used), payflags::kChangeDeposit, 556, "deposit PLU does not exist"},
      {static_cast<uint32_t>(used), payflags::kChangeDeposit, 2000, "deposit PLU incorrect type"},
  };
  Product(2000, "Plain", {100});
  for (const Case& c : cases) {
    SysSetting("BookingDepositPLU", static_cast<int>(c.plu));
    auto t = Paid(c.deposit, 500, c.flags);
    EXPECT_EQ(0, CDepositControl::SpawnChangeDeposit(*t)) << c.line;
    EXPECT_EQ(1, LogCount(std::string("CDepositControl::SpawnChangeDeposit ") + c.line)) << c.line;
  }
  deposit_def none = DepositEmpty();
  none.ID = used + 1;
  EXPECT_EQ(0, CDepositControl::Query(none));
}

}  // namespace
