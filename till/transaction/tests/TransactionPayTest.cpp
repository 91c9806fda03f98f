// Paying, finalising and closing a sale: tenders under the method's rules, settlement, the payment
// limit, training mode, the order of the finalisation's calls, till variables and the queued copy.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/opdb/ConsolQueue.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

using TransactionPay = SaleTest;

namespace {
std::unique_ptr<CTransaction> SaleOf(int32_t amount) {
  auto t = SaleTest::Begun();
  item5_def it;
  it.PluID = 2002;
  it.Amount = it.Price = amount;
  it.Quantity = it.QuantityOriginal = 1;
  EXPECT_TRUE(t->AddItem(it));
  return t;
}
}  // namespace

TEST_F(TransactionPay, TendersUnderTheMethodsRules) {
  struct Case {
    const char* name;
    bool overTender, change;
    int paymentType;
    bool cashback, oldMode;
    int method;
    int32_t tender, gratuity;
    int32_t amount, change_, surplus, cashbackAmount;
  } cases[] = {
      {"cash with change", true, true, 0, false, false, 2, 2000, 0, 1250, 750, 0, 0},
      {"card type with change", true, true, 2, false, false, 2, 2000, 0, 2000, 750, 0, 0},
      {"old over-tender mode", true, true, 2, false, true, 2, 2000, 0, 1250, 750, 0, 0},
      {"over-tender kept as surplus", true, false, 0, false, false, 2, 2000, 100, 2000, 0, 650, 0},
      {"no over-tender allowed", false, true, 0, false, false, 2, 2000, 0, 1250, 750, 0, 0},
      {"change as cashback", true, true, 99, true, false, 2, 2000, 0, 2000, 0, 0, 750},
      {"unknown method", false, false, 0, false, false, 40, 2000, 0, 1250, 750, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayMeth(2, c.overTender, c.change, c.paymentType, c.cashback);
    WriteSettings(c.oldMode ? "OVERTENDEROLDMODE=1\r\n" : "");
    auto t = SaleOf(1250);
    ASSERT_TRUE(t->AddPayment(c.method, c.tender, c.gratuity, 0));
    ASSERT_EQ(1, t->PaymentCount());
    const payment3_def& p = *t->GetPayment(0);
    EXPECT_EQ(c.method - 1, p.PayMeth);
    EXPECT_EQ(c.amount, p.Amount);
    EXPECT_EQ(c.tender, p.Tender);
    EXPECT_EQ(c.change_, p.Change);
    EXPECT_EQ(c.surplus, p.Surplus);
    EXPECT_EQ(c.cashbackAmount, p.Cashback);
    EXPECT_EQ(7, p.PaySrvNo);
    EXPECT_NE(0u, p.DateTime);
    EXPECT_TRUE(t->IsComplete());
  }
  EXPECT_EQ(1, LogCount("unknown payment method 40"));
}

TEST_F(TransactionPay, PartPaymentsThenTheBalanceSettles) {
  auto t = SaleOf(1250);
  ASSERT_TRUE(t->AddPayment(1, 500, 0, 0));
  EXPECT_FALSE(t->IsComplete());
  EXPECT_EQ(0u, t->head.DateTimeEnd);
  EXPECT_EQ(0, t->head.StateFlags2 & trnflags::kCashedOff);
  ASSERT_TRUE(t->AddPayment(1, 750, 0, 0));
  EXPECT_TRUE(t->IsComplete());
  EXPECT_NE(0, t->head.StateFlags2 & trnflags::kCashedOff);
  EXPECT_NE(0u, t->head.DateTimeEnd);
  EXPECT_EQ(1, t->head.LastPayMeth);
}

TEST_F(TransactionPay, TrainingSaleSettlesWithoutStoringPayments) {
  auto t = SaleOf(1250);
  t->head.ModeFlags |= trnflags::kTraining;
  ASSERT_TRUE(t->AddPayment(1, 1250, 0, 0));
  EXPECT_EQ(0, t->PaymentCount());
  EXPECT_TRUE(t->IsComplete());
}

TEST_F(TransactionPay, APaymentThatCannotBeStoredSettlesNothing) {
  auto t = SaleOf(100000);
  for (int i = 0; i < CTransaction::kMaxPayments; ++i) ASSERT_TRUE(t->AddPayment(1, 1, 0, 0));
  Calls().clear();
  EXPECT_FALSE(t->AddPayment(1, 100000, 0, 0));
  EXPECT_EQ(trnerr::kListFull, t->LastError);
  EXPECT_FALSE(t->LastErrorText.empty());
  EXPECT_EQ(CTransaction::kMaxPayments, t->PaymentCount());
  EXPECT_FALSE(t->IsComplete());
  EXPECT_TRUE(Calls().empty());
  payment3_def card;
  card.PayMeth = 2;
  card.Amount = card.Tender = 100000;
  EXPECT_FALSE(t->AddExternalPayment(card));
  EXPECT_EQ(trnerr::kListFull, t->LastError);
  EXPECT_FALSE(t->IsComplete());
}

TEST_F(TransactionPay, FinaliseAndCloseCallInOrderAndQueueTheFile) {
  auto t = SaleOf(1250);
  t->head.StateFlags2 |= trnflags::kReceiptAtFinal;
  Calls().clear();
  ASSERT_TRUE(t->AddPayment(1, 1250, 0, 0));
  const std::vector<std::string> order = {"PrintReceipt", "Sports",  "Innsite",      "Micros",    "CashRsp",
                                          "SetServerTab", "TRN_CLS", "TranDispatch", "PayDisplay"};
  EXPECT_EQ(order, Calls());
  EXPECT_NE(0, t->head.StateFlags2 & trnflags::kReceipted);
  EXPECT_EQ(0, t->head.RegWord);
  EXPECT_EQ(0, t->head.TillActive);

  CTillVars vars;
  EXPECT_EQ(static_cast<int32_t>(t->head.TrnNo), vars.Value("ServersLast", 7));
  EXPECT_EQ(static_cast<int32_t>(t->head.TrnNo), vars.Value("LastClose", 0));
  const std::string queued = root_->Read("DATA/QLocal/03000001.TRQ");
  EXPECT_EQ(root_->Read("DATA/TRN8/03000001.TRN"), queued);
  EXPECT_FALSE(queued.empty());

  // Closing again and cancelling a closed bill change nothing.
  Calls().clear();
  t->Close();
  t->Cancel();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(0, t->head.ExportFlags & trnflags::kExportCancelled);
  EXPECT_EQ(queued, root_->Read("DATA/TRN8/03000001.TRN"));
}

// A close whose save fails (a full disk, a disk error, half a file written) does not close the sale: it
// stays open and whole on the till, its file on disk as it was, nothing queued and nothing counted as the
// last close; once the disk takes the file, the next close saves and queues it, without posting the
// server's tab a second time.
TEST_F(TransactionPay, ACloseWhoseSaveFailsLeavesTheSaleOpenUntilASaveSucceeds) {
  struct Case {
    const char* name;
    long long after;   // bytes written before the failure
    int error;
  } cases[] = {
      {"a full disk", 0, ENOSPC},
      {"a disk that fills halfway", 40, ENOSPC},
      {"a hard disk error", 0, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = SaleOf(1250);
    ASSERT_TRUE(t->Save(0));
    const std::string name = brenlo::text::Format("%08x", t->head.TrnNo);
    const std::string open = root_->Read("DATA/TRN8/" + name + ".TRN");
    const auto tillActive = t->head.TillActive;
    CTillVars vars;
    const int32_t lastBefore = vars.Value("LastClose", 0);
    const int said = LogCount("not saved");
    Calls().clear();

    brenlo::file::SetWriteFailureForTest(c.after, c.error);
    EXPECT_TRUE(t->AddPayment(1, 1250, 0, 0));   // the payment is taken
    brenlo::file::SetWriteFailureForTest(-1, 0);
    EXPECT_TRUE(t->CloseRefused());
    EXPECT_FALSE(t->IsComplete());
    EXPECT_EQ(0, t->head.StateFlags & trnflags::kClosed);
    EXPECT_EQ(tillActive, t->head.TillActive);
    EXPECT_EQ(1, t->PaymentCount());
    EXPECT_EQ(1, t->ItemCount());
    EXPECT_EQ(open, root_->Read("DATA/TRN8/" + name + ".TRN"));
    EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/QLocal/" + name + ".TRQ")));
    EXPECT_EQ(lastBefore, vars.Value("LastClose", 0));
    EXPECT_EQ(0, std::count(Calls().begin(), Calls().end(), "TranDispatch"));
    EXPECT_EQ(said + 1, LogCount("not saved"));

    // Room again: the close is done now, once.
    Calls().clear();
    ASSERT_TRUE(t->Close());
    EXPECT_FALSE(t->CloseRefused());
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(0, std::count(Calls().begin(), Calls().end(), "SetServerTab"));
    EXPECT_EQ(1, std::count(Calls().begin(), Calls().end(), "TranDispatch"));
    const std::string queued = root_->Read("DATA/QLocal/" + name + ".TRQ");
    EXPECT_EQ(root_->Read("DATA/TRN8/" + name + ".TRN"), queued);
    CTransaction back(t->head.TrnNo);
    ASSERT_TRUE(back.Load(0));
    EXPECT_TRUE(back.IsComplete());
    EXPECT_EQ(static_cast<int32_t>(t->head.TrnNo), vars.Value("LastClose", 0));
  }
}

TEST_F(TransactionPay, CancelClosesWithoutFinalising) {
  auto t = SaleOf(1250);
  Calls().clear();
  t->Cancel();
  EXPECT_EQ(std::vector<std::string>{"TranDispatch"}, Calls());
  EXPECT_TRUE(t->IsComplete());
  EXPECT_NE(0, t->head.ExportFlags & trnflags::kExportCancelled);
  CTransaction back(t->head.TrnNo);
  ASSERT_TRUE(back.Load(0));
  EXPECT_TRUE(back.IsComplete());
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/QLocal/03000001.TRQ")));
}

TEST_F(TransactionPay, AQueuedFileOfTheSameNameIsNotQueuedAgain) {
  root_->Write("DATA/QLocal/0300002a.TRQ", "older");
  root_->Write("DATA/TRN8/0300002a.TRN", "closed bytes");
  const std::string file = CTransaction::TrnFileName((3u << 24) | 42u);
  EXPECT_FALSE(TrnConsolDispatch(file));
  EXPECT_EQ("older", root_->Read("DATA/QLocal/0300002a.TRQ"));
  EXPECT_EQ(1, LogCount("TrnConsolDispatch MoveFile error"));
  // A copy cut short (a zero-byte file under the sale's name, as earlier versions left one) is no
  // queued file: it keeps no sale from being queued.
  std::remove(root_->Path("DATA/QLocal/0300002a.TRQ").c_str());
  root_->Write("DATA/QLocal/0300002a.TRN", "");
  const mode_t umask = ::umask(022);
  EXPECT_TRUE(TrnConsolDispatch(file));
  ::umask(umask);
  EXPECT_EQ("closed bytes", root_->Read("DATA/QLocal/0300002a.TRQ"));
  struct stat st {};
  ASSERT_EQ(0, ::stat(root_->Path("DATA/QLocal/0300002a.TRQ").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u) << "the sale's copy is the till user's alone";
}

// A close whose copy into the queue fails keeps the file on the pending list; a later pass queues it. A
// file whose name the queue holds already is dropped from the list, never queued twice.
TEST_F(TransactionPay, AFailedQueueCopyIsKeptAndQueuedByALaterPass) {
  root_->Write("DATA/QLocal", "a file where the queue folder belongs");
  auto t = SaleOf(1250);
  ASSERT_TRUE(t->AddPayment(1, 1250, 0, 0));
  ASSERT_TRUE(t->IsComplete());
  const std::string file = CTransaction::TrnFileName(t->head.TrnNo);
  EXPECT_EQ(ConsolPendingList(), std::vector<std::string>{file});
  EXPECT_EQ(1, ConsolPendingRetry());   // the queue is still blocked
  std::remove(root_->Path("DATA/QLocal").c_str());
  EXPECT_EQ(0, ConsolPendingRetry());
  EXPECT_EQ(root_->Read("DATA/TRN8/03000001.TRN"), root_->Read("DATA/QLocal/03000001.TRQ"));
  EXPECT_TRUE(ConsolPendingList().empty());
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/QPENDING.TXT")));

  root_->Write("DATA/QLocal/0300002a.TRQ", "older");
  root_->Write("DATA/TRN8/0300002a.TRN", "closed bytes");
  const std::string other = CTransaction::TrnFileName((3u << 24) | 42u);
  EXPECT_FALSE(TrnConsolDispatchOrKeep(other));
  EXPECT_EQ(ConsolPendingList(), std::vector<std::string>{other});
  EXPECT_EQ(0, ConsolPendingRetry());
  EXPECT_EQ(1, LogCount("is in the queue already; dropped from the pending list"));
  EXPECT_EQ("older", root_->Read("DATA/QLocal/0300002a.TRQ"));
}

TEST_F(TransactionPay, ExternalPaymentSettlesAndReverses) {
  auto t = SaleOf(1250);
  t->head.ModeFlags |= trnflags::kReverse;
  payment3_def card;
  card.PayMeth = 2;
  card.Amount = card.Tender = 1000;
  card.CardData211[3] = 0x5A;   // driver bytes travel untouched
  EXPECT_FALSE(t->AddExternalPayment(card));
  EXPECT_NE(0, t->head.StateFlags2 & trnflags::kExtPayDone);
  EXPECT_EQ(1000, t->head.ExtPaidTotal);
  card.Amount = card.Tender = 250;
  Calls().clear();
  EXPECT_TRUE(t->AddExternalPayment(card));
  EXPECT_EQ("POFinal", Calls().front());
  EXPECT_TRUE(t->IsComplete());
  EXPECT_NE(0, t->head.ModeFlags & trnflags::kReverseApplied);
  EXPECT_EQ(-1250, t->head.TotValue);
  EXPECT_EQ(-1000, t->GetPayment(0)->Amount);
  EXPECT_EQ(0x5A, t->GetPayment(1)->CardData211[3]);
  EXPECT_NE(0, t->GetItem(0)->LineFlags & itemflags::kRefund);
}

// A card terminal reports a refund's money paid back as a negative amount: the refund sale takes it as
// the money it pays out and settles, where a negative payment would have doubled what it still owed.
TEST_F(TransactionPay, ACardRefundsNegativeAmountSettlesTheRefundSale) {
  auto t = SaleOf(1250);
  t->head.ModeFlags |= trnflags::kReverse;
  payment3_def card;
  card.PayMeth = 2;
  card.Amount = card.Tender = -1250;
  EXPECT_TRUE(t->AddExternalPayment(card));
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(0, t->GetBalanceDue());
  EXPECT_EQ(-1250, t->GetPayment(0)->Amount);   // turned round with the sale's lines
  EXPECT_EQ(1250, t->head.ExtPaidTotal);
}

TEST_F(TransactionPay, ReverseAndUndoAreInverse) {
  auto t = SaleOf(1250);
  payment3_def p;
  p.Amount = 500, p.Tender = 600, p.Change = 100, p.Gratuity = 5, p.Surplus = 7, p.tndrAlt = 9, p.chngAlt = 11;
  p.fbasetndr = 6.0;
  p.ForexUsed = 1;
  p.ForexTndr = 3.5;
  ASSERT_TRUE(t->AppendPayment(p));
  t->ApplyReverse();   // not a reversal: nothing
  EXPECT_EQ(1250, t->head.TotValue);
  t->head.ModeFlags |= trnflags::kReverse;
  t->ApplyReverse();
  const payment3_def& r = *t->GetPayment(0);
  EXPECT_EQ(-500, r.Amount);
  EXPECT_EQ(-600, r.Tender);
  EXPECT_EQ(-100, r.Change);
  EXPECT_EQ(-5, r.Gratuity);
  EXPECT_EQ(-7, r.Surplus);
  EXPECT_EQ(9, r.tndrAlt);
  EXPECT_EQ(-11, r.chngAlt);
  EXPECT_DOUBLE_EQ(-6.0, r.fbasetndr);
  EXPECT_DOUBLE_EQ(-3.5, r.ForexTndr);
  EXPECT_EQ(-1250, t->head.TotValue);
  t->ApplyReverse();   // once only
  EXPECT_EQ(-1250, t->head.TotValue);
  t->UndoReverse();
  EXPECT_EQ(1250, t->head.TotValue);
  EXPECT_EQ(500, t->GetPayment(0)->Amount);
  EXPECT_EQ(0, t->head.ModeFlags & trnflags::kReverseApplied);
}

// The management menu's test sales: each opened through the registry, rung up with two lines, paid and
// dispatched; a registry that refuses the opening ends the run.
TEST_F(TransactionPay, TestTransactionsAreOpenedRungUpPaidAndDispatched) {
  Product(2010, "Test one", {150});
  Product(2020, "Test two", {200});
  PayMeth(1, true, true);
  auto& hooks = brenlo::transaction::TranHooks();
  hooks.tranOpen = [](CTransaction& t, int table, int split, int server) {
    Calls().push_back(brenlo::text::Format("TranOpen %d %d %d", table, split, server));
    t.SetTrnNo(0);
    return true;
  };
  CTransaction menu;
  EXPECT_EQ(2, menu.MakeTestTransactions(2));
  EXPECT_EQ(2, std::count(Calls().begin(), Calls().end(), std::string("TranOpen 0 -1 1")));
  for (uint32_t seq : {1u, 2u}) {
    CTransaction sale((3u << 24) | seq);
    ASSERT_TRUE(sale.Load(0)) << seq;
    EXPECT_TRUE(sale.IsComplete());
    ASSERT_EQ(2, sale.ItemCount());
    EXPECT_EQ(2u * 150 + 3u * 200, static_cast<uint32_t>(sale.head.TotValue));
    ASSERT_EQ(1, sale.PaymentCount());
    EXPECT_EQ(0, sale.GetPayment(0)->PayMeth);
    EXPECT_EQ(900, sale.GetPayment(0)->Amount);
    EXPECT_EQ(1, sale.head.SrvNo);
    EXPECT_EQ(1, sale.head.Shift);
  }
  hooks.tranOpen = [](CTransaction&, int, int, int) { return false; };
  EXPECT_EQ(0, menu.MakeTestTransactions(3));
}

// With "LoyType" 2 and 4 the settled sale's loyalty log is queued, and its answer awaited after the
// payment only when the queue took it: a log that did not go waits for no answer (the wait would
// look for a request never made).
namespace {
bool g_payTestLogQueues = true;
}  // namespace

TEST_F(TransactionPay, TheSaleKnowsWhetherItsLoyaltyLogWasQueued) {
  const struct {
    int loyType;
    bool queues, external;
    bool queued;
  } cases[] = {
      {4, true, false, true}, {4, false, false, false}, {2, true, true, true},
      {4, false, true, false},
  };
  brenlo::transaction::TranHooks().loyaltyQueueLog = [](CTransaction&) { return g_payTestLogQueues; };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "LoyType " << c.loyType << " queues " << c.queues << " external " << c.external);
    SysSetting("LoyType", c.loyType);
    g_payTestLogQueues = c.queues;
    auto t = SaleOf(1250);
    t->loyaltyLogQueued = !c.queued;   // each payment path sets it afresh
    if (c.external) {
      payment3_def card;
      card.PayMeth = 2;
      card.Amount = card.Tender = 1250;
      ASSERT_TRUE(t->AddExternalPayment(card));
    } else {
      ASSERT_TRUE(t->AddPayment(1, 1250, 0, 0));
    }
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(c.queued, t->loyaltyLogQueued);
    t->Clear();
    EXPECT_FALSE(t->loyaltyLogQueued);
  }
  SysSetting("LoyType", 0);
  g_payTestLogQueues = true;
}
