/*
 * Runs the paid in and paid out dialog, its reason products and its item records against a test
 * database and a headless screen. A dialog test queues its keys and touches first and then calls
 * PaidInOut, which takes them from the queue until it closes, so the order of the queued events is
 * the order of the operator's actions. What happened is read afterwards from the panel cells,
 * which keep their last texts once the panel is hidden, and from the transaction files and the
 * spooled job. The reason rows come from SetUp, and the products follow from them through
 * PaidIOProductsCreate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/records/CatalogueRecords.h"
#include "devices/DevPanel5/BuzzerRecord.h"
#include "till/base/Config.h"
#include "till/base/BackgroundTick.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/PaidInOut.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/opdb/TillVars.h"
#include "till/payments/PaymentHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/dialogs/tests/SiteFixture.h"

namespace {

using brenlo::screen::testing::Fake;
namespace fs = std::filesystem;

class PaidInOutTest : public dialogstest::SiteTest {
 protected:
  // Three of the reasons get a text here; the others stay without a row, which the tests use as
  // the case of a reason without text. Paid out reason 4 is set apart by its iValue of 1 and is
  // the one that asks the operator for a text.
  void SetUp() override {
    dialogstest::SiteTest::SetUp();
    Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, sValue) VALUES ('PAIDIO.OUT', 3, 0, 'Petty cash')");
    Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, sValue) VALUES ('PAIDIO.OUT', 4, 1, 'Tips')");
    Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, sValue) VALUES ('PAIDIO.IN', 1, 0, 'Float')");
  }
};

// The start makes the forty reason products: once they stand as made, a start writes none of them;
// each change to a product or to a reason's text is put right at the next start, and nothing else.
TEST_F(PaidInOutTest, ReasonProductsAreMadeAndPutRightWithoutRewritingTheRest) {
  // A new CProduct for each call, so the answer comes from the row as it stands now. "(none)"
  // keeps a missing product apart from one whose description is empty, as that of reason 20 is.
  auto description = [](uint64_t plu) {
    CProduct product;
    return product.Equ(plu) ? product.GetDescription() : std::string("(none)");
  };
  auto prodType = [](uint64_t plu) {
    CProduct product;
    return product.Equ(plu) ? int(product.m_Rec.ProdType) : -1;
  };
  // A product's PLU is the base of its direction plus the reason's number, so reason 3 and reason
  // 20 are found without a lookup.
  const uint64_t out3 = kPaidOutPluBase + 3, out4 = kPaidOutPluBase + 4, in1 = kPaidInPluBase + 1,
                 in20 = kPaidInPluBase + 20;
  Sql("UPDATE Products SET Price1=2.5 WHERE PLU=" + std::to_string(out3));   // none yet
  ASSERT_EQ(PaidIOProductsCreate(), 1);
  EXPECT_EQ(description(out3), "Petty cash");
  EXPECT_EQ(description(in1), "Float");
  // Reason 20 has no row in SysValues, yet its product is made, with an empty description and the
  // same type 90.
  EXPECT_EQ(description(in20), "");
  EXPECT_EQ(prodType(in20), 90);
  // The stamp is taken after the products were made, so the second call has nothing left to do and
  // any write by it would show as a changed stamp.
  const uint64_t before = CfgChangeStamp();
  ASSERT_EQ(PaidIOProductsCreate(), 1);
  EXPECT_EQ(CfgChangeStamp(), before) << "a start over products that stand wrote to the database";
  struct Step {
    const char* what;
    std::string sql;
    uint64_t plu;
    std::string wantText;
    int wantType;
  };
  const std::string fifty(50, 'x');
  // The steps run on one database and build on each other. Step two still expects "Float" for the
  // paid in reason 1, because its text is replaced only in the last step. That step stores 50
  // characters and expects the first 40.
  const Step steps[] = {
      {"a reason's text changed", "UPDATE SysValues SET sValue='Gratuities' WHERE FieldName='PAIDIO.OUT' AND FieldIndex=4",
       out4, "Gratuities", 90},
      {"a product's type changed", "UPDATE Products SET ProdType=1 WHERE PLU=" + std::to_string(in1), in1, "Float", 90},
      {"a product removed", "DELETE FROM Products WHERE PLU=" + std::to_string(out3), out3, "Petty cash", 90},
      {"a description changed", "UPDATE Products SET Description='Other' WHERE PLU=" + std::to_string(in20), in20, "", 90},
      {"a text longer than a description", "UPDATE SysValues SET sValue='" + fifty + "' WHERE FieldName='PAIDIO.IN' AND FieldIndex=1",
       in1, fifty.substr(0, 40), 90},
  };
  // Each step calls the creation twice: the first call has to repair the change, the second has to
  // write nothing. For the text of 50 characters this also shows that it is cut before it is
  // compared; compared at full length it would differ from the stored 40 at every start.
  for (const Step& step : steps) {
    Sql(step.sql);
    ASSERT_EQ(PaidIOProductsCreate(), 1);
    EXPECT_EQ(description(step.plu), step.wantText) << step.what;
    EXPECT_EQ(prodType(step.plu), step.wantType) << step.what;
    const uint64_t stamp = CfgChangeStamp();
    ASSERT_EQ(PaidIOProductsCreate(), 1);
    EXPECT_EQ(CfgChangeStamp(), stamp) << step.what << ": written again";
  }
}

TEST_F(PaidInOutTest, ItemRecordOfAReason) {
  CTransaction t(1);
  // The number has 3 in the bits from 24 up and 9 below them, which makes 50331657.
  t.SetTrnNo((3u << 24) | 9);
  ASSERT_TRUE(t.Begin(1));
  ASSERT_EQ(AddPaidIOItem(&t, 0, 3, 250, 2, "for milk"), 1);
  const item5_def* it = t.GetLastItem();
  ASSERT_NE(it, nullptr);
  // The amount is the sum for the item and is not multiplied by the quantity: 250 with quantity 2
  // gives -250, not -500. Paid out turns the sign, in the price as well.
  EXPECT_EQ(it->Amount, -250);
  EXPECT_EQ(it->Price, -250);
  EXPECT_EQ(it->PluID, 100000000030003ull);
  EXPECT_FLOAT_EQ(it->Quantity, 2.0f);
  EXPECT_EQ(it->SplitByD, 1);
  EXPECT_EQ(it->VATBand, 255);
  EXPECT_EQ(it->ProdType, 90);
  EXPECT_EQ(it->VoidFlags, 4);
  // The second argument gives the direction. With 1 for paid in the amount keeps its sign and
  // VoidFlags is 2 instead of 4; a null text is accepted.
  ASSERT_EQ(AddPaidIOItem(&t, 1, 1, 250, 1, nullptr), 1);
  EXPECT_EQ(t.GetLastItem()->Amount, 250);
  EXPECT_EQ(t.GetLastItem()->VoidFlags, 2);
}

TEST_F(PaidInOutTest, PaidOutSavedWithAReceipt) {
  WriteSettings("PAIDIO_RECEIPT=2\r\n");
  // The UPDATE that follows changes nothing unless the till has its row, so the row is made first
  // where it is missing.
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  // "250" without a point and "2.5" with one both stand for 2.50, so two touches on the same
  // reason add up to 5.00. The cells count from 0, which puts reason 3 at cell 2.
  Fake().Keys("250");
  Fake().Touch("PAIDIO_NEW.COL1", 2);   // reason 3
  Fake().Keys("2.5");
  Fake().Touch("PAIDIO_NEW.COL1", 2);
  Fake().Touch("PAIDIO_NEW.CLOSE", 0);
  Fake().Touch("MSGBOX.BUTS", 0);       // Save and Exit? Yes
  PaidInOut(0);
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.TITLE", 0), "Paid Out Drawer 1");
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL1", 2), "Petty cash");
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL2", 2), "     5.00");
  EXPECT_FALSE(Fake().Visible("PAIDIO_NEW"));
  bool found = false;
  for (auto& t : Files()) {
    // Files() gives every transaction below the root, so those of other kinds are passed over by
    // their state flag.
    if (!(t->head.StateFlags & trnflags::kPaidInOut)) continue;
    found = true;
    // The two entries for one reason end in one item: the amount is their sum, 250 + 250 = 500
    // with the sign turned, and the quantity counts the entries.
    ASSERT_EQ(t->ItemCount(), 1);
    EXPECT_EQ(t->GetItem(0)->Amount, -500);
    EXPECT_EQ(t->GetItem(0)->PluID, 100000000030003ull);
    EXPECT_FLOAT_EQ(t->GetItem(0)->Quantity, 2.0f);
  }
  EXPECT_TRUE(found);
  // The receipt job on the receipt printer of this till.
  std::string job;
  // The job is found by "SPOOL" in its path, so the test does not depend on the name the spooler
  // gives the file.
  for (auto& e : fs::recursive_directory_iterator(root_->Path("")))
    if (e.path().string().find("SPOOL") != std::string::npos && e.is_regular_file()) {
      std::ifstream in(e.path());
      job.assign(std::istreambuf_iterator<char>(in), {});
    }
  EXPECT_NE(job.find("             PAID OUT RECEIPT\r\n"), std::string::npos) << job;
  // The byte 9C is the pound sign in the printer's code page 437. The literal is split after it
  // because the 5 is a hex digit too and would otherwise be read as part of the escape.
  EXPECT_NE(job.find("Petty cash          :   \x9c" "5.00*"), std::string::npos) << job;
}

TEST_F(PaidInOutTest, AnEmptyPadChangesNothingAndCloseAsksNothing) {
  // With no amount on the pad the touch adds nothing to reason 3. CLOSE then has nothing to save,
  // so no answer is queued for a question.
  Fake().Touch("PAIDIO_NEW.COL1", 2);
  Fake().Touch("PAIDIO_NEW.CLOSE", 0);
  PaidInOut(0);
  EXPECT_FALSE(Fake().Visible("MSGBOX"));
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL2", 2), "     0.00");
}

// Twenty reasons at six a page make four pages: 1 to 6, 7 to 12, 13 to 18, and 19 with 20. Three
// touches reach the last one and the fourth has to leave it standing.
TEST_F(PaidInOutTest, PagesOfSixRows) {
  Fake().Touch("PAIDIO_NEW.PAGE", 1);
  Fake().Touch("PAIDIO_NEW.PAGE", 1);
  Fake().Touch("PAIDIO_NEW.PAGE", 1);
  Fake().Touch("PAIDIO_NEW.PAGE", 1);   // past the last page: stays on page 4
  Fake().Touch("PAIDIO_NEW.CANCEL", 0);
  PaidInOut(0);
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL0", 0), "19");
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL0", 1), "20");
  // The last page fills two of its six rows. The third is blank and also disabled, so that it
  // cannot be picked as a reason.
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL0", 2), "");
  EXPECT_FALSE(Fake().Cell("PAIDIO_NEW.COL1", 2)->enabled);
  EXPECT_TRUE(Fake().Cell("PAIDIO_NEW.PAGE", 0)->visible);
  // Cell 1 pages forward and is hidden on the last page, while cell 0 stays.
  EXPECT_FALSE(Fake().Cell("PAIDIO_NEW.PAGE", 1)->visible);
}

TEST_F(PaidInOutTest, ManualReasonAsksForItsTextOnce) {
  Fake().Keys("100");
  Fake().Touch("PAIDIO_NEW.COL1", 3);   // reason 4 asks for a text
  // The character 7F empties the text line before "Cab" is typed. The literal is split because C,
  // a and b are hex digits and would run into the escape.
  Fake().Keys("\x7f" "Cab\r");
  Fake().Keys("100");
  Fake().Touch("PAIDIO_NEW.COL1", 3);   // the text was entered: only the amount
  Fake().Touch("PAIDIO_NEW.CANCEL", 0);
  Fake().Touch("MSGBOX.BUTS", 0);       // Abandon? Yes
  PaidInOut(0);
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL1", 3), "Cab");
  EXPECT_EQ(Fake().Text("PAIDIO_NEW.COL2", 3), "     2.00");
  std::string text;
  int32_t value = 0;
  // The text is kept in the till variables under the reason's number as soon as it was entered. It
  // outlives the abandoned dialog, although no transaction file is written.
  EXPECT_EQ(CTillVars().GetText("PAIDIO.OUT_MANENTRY", 4, text, value), 1);
  EXPECT_EQ(text, "Cab");
  EXPECT_TRUE(Files().empty());
}

TEST_F(PaidInOutTest, RefusedInRefundModeAndWithoutDrawers) {
  DialogHooksGet().refundMode = [] { return true; };
  Fake().Touch("MSGBOX.BUTS", 0);
  PaidInOut(1);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "Not permitted in refund mode");
  // The refund hook is taken away again, since its refusal would otherwise come before the check
  // of the drawers. Each refusal shows a message box, so each call needs its own queued touch.
  DialogHooksGet().refundMode = nullptr;
  g_DrawerCount = 0;
  Fake().Touch("MSGBOX.BUTS", 0);
  PaidInOut(1);
  EXPECT_EQ(Fake().Text("MSGBOX.MSG", 0), "No drawers are configured for this till!");
  EXPECT_FALSE(Fake().Visible("PAIDIO_NEW"));
}

// The drawer chosen (1 on a till of one drawer) is opened and then waited for under the same number:
// the device layer counts drawers from 0.
TEST_F(PaidInOutTest, OpensAndWaitsForTheSameDrawer) {
  // Static, so that lambdas without a capture can write them. The -9 is no drawer number and would
  // show that a hook was not called.
  static int opened = -9, waited = -9;
  opened = waited = -9;
  PaymentHooks& ph = PaymentHooksGet();
  // The payment hooks are shared by the whole program, so they are saved and put back before the
  // checks; SiteTest::SetUp renews the dialog hooks, not these.
  const PaymentHooks saved = ph;
  ph.openDrawer = [](int d) { opened = d; };
  ph.openDrawerAndWait = [](int d) { waited = d; };
  Fake().Touch("PAIDIO_NEW.CANCEL", 0);
  PaidInOut(0);
  ph = saved;
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(waited, 0);
}

}  // namespace
