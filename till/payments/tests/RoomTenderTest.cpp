// The room route of the tender: which of the four hotel kinds takes a room payment, and what an
// accepted or refused charge leaves in the sale.
#include <algorithm>
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/Micros.h"
#include "till/interfaces/tools/HotelPanels.h"
#include "till/payments/tests/PaymentTestSupport.h"
#include "till/screen/MsgBox.h"
#include "till/screen/testing/FakeTouch.h"

using namespace paytest;
using brenlo::screen::testing::Fake;

namespace {

class RoomTender : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    SysSetting("DataMasterTill", 3);
    Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (4, 'Room', 4, 0, 0, 0)");
    Sql("INSERT INTO Rooms (RoomNo, Description) VALUES (12, 'Twelve')");
    AccountEventsReset();
    AccountReservationsClear();
    CHotelStd::Instance().Reset();
    CMicros::Instance().Reset();
    AddHotelPanels();
    brenlo::interfaces::Hooks() = {};
    brenlo::interfaces::Hooks().checkAuthorisation = [](int) { return 1; };
    brenlo::interfaces::Hooks().voucherJob = [] { return static_cast<brenlo::spooler::SpoolJob*>(nullptr); };
    MsgBoxesPanelsReloaded();
  }
  void TearDown() override {
    brenlo::interfaces::Hooks() = {};
    CHotelStd::Instance().Reset();
    CMicros::Instance().Reset();
    AccountReservationsClear();
    AccountEventsReset();
    PaymentTest::TearDown();
  }
  void Kinds(int own, int innsite, int micros) {
    SysSetting("HotelPexonPOSEnable", own);
    SysSetting("InnEnable", innsite);
    SysSetting("InnTill", innsite ? 2 : 0);
    SysSetting("MFEnable", micros);
    SysSetting("MFTill", micros ? 2 : 0);
  }
};

TEST_F(RoomTender, PrecedenceOfTheFourKinds) {
  const struct {
    int own, innsite, micros, kind;
  } cases[] = {
      {1, 1, 1, kRoomKindOwnAccounts}, {0, 1, 1, kRoomKindInnsite}, {0, 0, 1, kRoomKindMicros},
      {0, 0, 0, kRoomKindStandard},
  };
  for (const auto& c : cases) {
    Kinds(c.own, c.innsite, c.micros);
    EXPECT_EQ(c.kind, RoomTenderKind()) << c.own << c.innsite << c.micros;
  }
  SysSetting("InnEnable", 1);
  SysSetting("InnTill", 0);
  EXPECT_EQ(kRoomKindStandard, RoomTenderKind()) << "a link without its owning till is off";
}

TEST_F(RoomTender, OwnRoomAccountChargeIsThePayment) {
  Kinds(1, 1, 0);
  ASSERT_TRUE(RoomOpen(12, 0));
  ASSERT_TRUE(RoomAddCharge(12, 100, 1));   // a room with a balance: no question of closing it
  CTransaction& t = Sale(1250);
  Fake().Keys("12\r");
  Fake().Answer("Confirm");
  ASSERT_EQ(1, doPayment0(3, 0, nullptr, 0, 0));
  EXPECT_EQ(0, RoomTenderLastResult());
  ASSERT_EQ(1, t.PaymentCount());
  EXPECT_EQ(12u, t.GetPayment(0)->AccountID);
  EXPECT_EQ(4, t.GetPayment(0)->pymtype);
  EXPECT_TRUE(t.head.ModeFlags & trnflags::kRoomAccountCharged);
  EXPECT_FALSE(t.head.ModeFlags & trnflags::kHotelCharged);
  EXPECT_EQ(1350, RoomBalance(12));
}

TEST_F(RoomTender, RefusedChargesTakeNoPayment) {
  Kinds(0, 0, 1);
  CTransaction& t = Sale(1250);
  Fake().Touch("HOTELACC.CANCEL", 0);   // the Micros link's account entry, cancelled
  EXPECT_EQ(0, doPayment0(3, 0, nullptr, 0, 0));
  EXPECT_EQ(-1, RoomTenderLastResult());
  EXPECT_EQ(0, t.PaymentCount());

  Kinds(1, 0, 0);
  Fake().Touch("PROMPTBOX.BUTS", 0);
  EXPECT_EQ(0, doPayment0(3, 0, nullptr, 0, 0));
  EXPECT_EQ(1, RoomTenderLastResult());
  EXPECT_EQ(0, t.PaymentCount());
  EXPECT_FALSE(t.head.ModeFlags & (trnflags::kRoomAccountCharged | trnflags::kHotelCharged));
}

TEST_F(RoomTender, StandardChargeMarksTheSaleHotelCharged) {
  Kinds(0, 0, 0);
  CTransaction& t = Sale(1250);
  Fake().Keys("105\r");
  Fake().Answer("YES");
  ASSERT_EQ(1, doPayment0(3, 0, nullptr, 0, 0)) << "voucher-only: the interface is off";
  EXPECT_EQ(105u, t.GetPayment(0)->AccountID);
  EXPECT_TRUE(t.head.ModeFlags & trnflags::kHotelCharged);
  EXPECT_FALSE(t.head.ModeFlags & trnflags::kRoomAccountCharged);
}

}  // namespace
