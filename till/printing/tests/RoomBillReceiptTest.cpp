// The receipt of a room's combined bill: a sale with the room-bill mark prints the stay's events with
// each charged sale's lines, the total due and the feed and cut, instead of the normal receipt.
#include <cstdlib>
#include <ctime>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/printing/Receipt.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class RoomBillReceiptTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    // The C library picks up the changed TZ only once tzset runs, so local times then come out as
    // UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    SysSetting("DataMasterTill", 3);
    AccountEventsReset();
    // The row is inserted only when absent, so the UPDATE that follows has a till 3 row to change.
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
    Product(2002, "Ale", {350}, 2);
    // The loop counts from 0 but the index is c + 1, so categories 1 to 10 are written.
    for (int c = 0; c < 10; ++c)
      Sql(brenlo::text::Format("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', %d, 3, 0, '')", c + 1));
    // The closed sales are read back from their files.
    brenlo::accounts::AccountsHooksGet().loadSale = [](uint32_t trnno, CTransaction& sale) {
      // The file name is the sale number as eight hex digits; 0 reports a loaded sale and 2010 a
      // failed load.
      return sale.LoadFrom(brenlo::text::Format("%s\\DATA\\TRN8\\%08x.TRN", brenlo::paths::InstallRoot().c_str(), trnno)) ? 0 : 2010;
    };
    brenlo::transaction::TranHooks().tranOpen = [](CTransaction& t, int, int, int) {
      t.SetTrnNo(0);
      return true;
    };
  }
  void TearDown() override {
    // Assigning an empty value drops the loader lambda, so it does not carry over into later
    // tests.
    brenlo::accounts::AccountsHooksGet() = {};
    AccountEventsReset();
    SaleTest::TearDown();
  }
};

TEST_F(RoomBillReceiptTest, TheCombinedBillPrintsTheStaysSalesAndTheTotalDue) {
  auto sale = Begun();
  ASSERT_TRUE(sale->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(sale->Save(1));
  ASSERT_TRUE(RoomOpen(21, 0));
  // The charge equals the saved sale, 2 x 350 = 700, and is posted after Save so that the sale can
  // be read back by its number.
  ASSERT_TRUE(RoomAddCharge(21, 700, sale->head.TrnNo));
  ASSERT_TRUE(RoomPostReceived(21, 200, 0));

  CTransaction bill(1);
  std::string error;
  ASSERT_TRUE(CAccounts::RoomAggregate(bill, 21, error, nullptr)) << error;
  bill.head.ExtraFlags |= trnflags::kRoomAccountSettle;
  EXPECT_EQ(1, CTransaction::CReceipt(bill).Print());
  EXPECT_TRUE(bill.head.StateFlags2 & trnflags::kReceipted);
  const std::string job = root_->Read("SPOOL/003/RECEIPT/030001.SP1");
  // The top 8 bits of the number print as three digits and the low 24 bits as six, so 0x03000001
  // gives 003000001.
  const std::string number = brenlo::text::Format("%03u%06u  ", sale->head.TrnNo >> 24, sale->head.TrnNo & 0xFFFFFFu);
  // 700 charged less 200 received leaves 500, printed as 5.00. The literal is split after \xa3
  // because a hex escape would otherwise take in the digit 5.
  const size_t head = job.find(number), ale = job.find("  2 Ale"), received = job.find("RECEIVED ON A/C"),
               total = job.find("TOTAL DUE       \xa3" "5.00\r\n"), cut = job.find("\x1b!logo2\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x1b!cut\r\n");
  ASSERT_NE(std::string::npos, head) << job;
  EXPECT_LT(head, ale) << job;
  EXPECT_LT(ale, received) << job;
  EXPECT_LT(received, total) << job;
  EXPECT_LT(total, cut) << job;
}

}  // namespace
