// Fixture of the payments tests: the sale fixture (a fresh root with both databases and recording
// transaction services), the headless screen for the message boxes, and recording fakes of every
// payment service above the payments, with the live transaction the tender pays.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "till/base/Config.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenServices.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace paytest {

inline CTransaction*& Live() {
  static CTransaction* tran = nullptr;
  return tran;
}

inline int64_t& FakeNow() {
  static int64_t now = 1000000;
  return now;
}

// Recording fakes of the payment services: each call appends its name to saletest::Calls().
inline void InstallPaymentFakes() {
  PaymentHooks& h = PaymentHooksGet();
  h = PaymentHooks{};
  h.liveTransaction = [] { return Live(); };
  h.openDrawer = [](int d) { saletest::Calls().push_back("OpenDrawer(" + std::to_string(d) + ")"); };
  h.openDrawerAndWait = [](int d) { saletest::Calls().push_back("OpenDrawerAndWait(" + std::to_string(d) + ")"); };
  h.removePayGuide = [] { saletest::Calls().push_back("RemovePayGuide"); };
  h.printerChooseClear = [] { saletest::Calls().push_back("PrinterChooseClear"); };
  h.loyaltyTranPostLog = [](CTransaction&) { saletest::Calls().push_back("TranPostLog"); };
  h.canteenPaymentStamp = [](payment3_def&) { saletest::Calls().push_back("CanteenPaymentStamp"); };
  h.remoteDisplayUpdate = [](int, int) { saletest::Calls().push_back("RemoteDisplay"); };
  h.billboardRepaint = [] { saletest::Calls().push_back("BillboardRepaint"); };
  h.cashRspPostNoSale = [](int, int, const char*) { saletest::Calls().push_back("CashRspPostNoSale"); return 1; };
}

class PaymentTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    saletest::SaleTest::SetUp();
    using brenlo::screen::testing::Fake;
    Fake().Install();
    Fake().AddTradingScreen();
    KWTouch().Reset();
    // Waits run on a fake clock; a wait with no input left closes the screen instead of hanging.
    InputClockSet([] { return FakeNow(); }, [](int ms) {
      FakeNow() += ms;
      if (FakeNow() > 600000000) KWTouch().closing = true;
    });
    NumEntryClear();
    InstallPaymentFakes();
    tranenv::SetCurrentShift(1);
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    // Sessions ask no float and no declaration unless a test wants them.
    Sql("UPDATE CfgTills SET AutoRect=1, UseFloat=0, CashDecl=0, Drawers=1 WHERE TillNo=3");
    Sql("DELETE FROM PayMeths");
    Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer, RctPrint) VALUES (1, 'Cash', 0, 1, 1, 1, 1)");
    Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (2, 'Card', 2, 0, 0, 0)");
    Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (3, 'Cheque', 1, 0, 0, 0)");
  }
  void TearDown() override {
    Live() = nullptr;
    PaymentHooksGet() = PaymentHooks{};
    InputClockSet(nullptr, nullptr);
    TouchApiReset();
    saletest::SaleTest::TearDown();
  }

  // A begun sale of server 7 with one "Fish" at `price`, made the live transaction.
  CTransaction& Sale(int32_t price = 1250) {
    sale_ = Begun();
    item5_def it;
    it.PluID = 2010;
    it.Amount = it.Price = price;
    it.Quantity = it.QuantityOriginal = 1;
    EXPECT_TRUE(sale_->AddItem(it));
    Live() = sale_.get();
    return *sale_;
  }
  int CallCount(const std::string& name) const {
    int n = 0;
    for (const std::string& c : saletest::Calls()) n += c == name;
    return n;
  }

  std::unique_ptr<CTransaction> sale_;
};

}  // namespace paytest
