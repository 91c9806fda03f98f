/*
 * Sells products directly by number, quantity and optional typed price, and checks the result
 * code, the message shown and the item stored. Limits, sold-out and follow-on refusals, price
 * entry, refunds, consolidation and age checks are covered. The current transaction, the sale
 * values and the till modes are shared between sales, so a test resets them wherever an earlier
 * sale would change the next result. Box answers and typed keys are queued before the call that
 * asks for them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/NetSettings.h"
#include "till/trading/Gates.h"
#include "till/trading/SalesLog.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

using SellPluTest = SaleTest;

TEST_F(SellPluTest, BarSaleOfTwoFillsTheItemAndTheSalesLog) {
  // Writing a file makes the SALES folder exist before the log is pointed at it.
  root_.Write("SALES/keep", "");
  g_NetSettings.plSal1 = "SALES";
  SalesLogReset();
  ASSERT_EQ(Sell(1234, 2.0), sellplu::kSold);
  ASSERT_TRUE(TranIsOpen());
  ASSERT_TRUE(Tran().Save(0));
  // Loading the saved file into a second object proves that the values survive on disk, not just
  // in memory.
  CTransaction saved(Tran().FileName());
  ASSERT_TRUE(saved.Load());
  ASSERT_EQ(saved.ItemCount(), 1);
  const item5_def& it = *saved.GetItem(0);
  EXPECT_EQ(it.QuantityOriginal, 2.0f);   // Qty
  EXPECT_EQ(it.Quantity, 2.0f);           // OrderQty
  EXPECT_EQ(it.Price, 250);
  EXPECT_EQ(it.Amount, 500);              // Value
  EXPECT_EQ(it.PriceBandIx, 0);
  EXPECT_EQ(it.SplitByD, 1);              // SplitParts
  EXPECT_EQ(it.SplitByN, 1);              // SplitPart
  EXPECT_EQ(it.PluID, 1234u);
  EXPECT_EQ(it.dptno, 1);
  EXPECT_EQ(saved.head.SrvNo, 7);
  EXPECT_EQ(saved.head.TblNo, 0);
  // Closed before reading so that the line is in the file; the check compares only how the line
  // starts.
  SalesLogClose();
  EXPECT_EQ(root_.Read("SALES/PLUSALES.001").rfind("$PLS,7,00001234,N,2,250,", 0), 0u);
  // The path is global, so it is cleared and the log reset to keep later tests from logging there.
  g_NetSettings.plSal1.clear();
  SalesLogReset();
}

TEST_F(SellPluTest, QuantityAndValueLimits) {
  Product(2001, 0, 1, 0, 1);   // a price-check product sold at a typed price
  Exec("INSERT [Depts] ([DptNo],[GrpNo],[Name],[QtyDP]) VALUES (20, 1, 'By weight', 1)");
  Product(3201, 100, 20, 32);   // external processing
  struct Case {
    const char* name;
    unsigned long long plu;
    double quantity;
    int32_t price;
    int result;
    const char* message;
  };
  // Values are in pence: 9999999 is 99999.99 and still sells, 10000000 is 100000.00 and is
  // refused. A quantity of 1.0004 passes for external processing, while 1.002 below does not.
  const Case cases[] = {
      {"fraction without QtyDP", 1234, 1.5, 0, sellplu::kFractionalQty, nullptr},
      {"largest line value", 2001, 1.0, 9999999, sellplu::kSold, nullptr},
      {"line value too large", 2001, 1.0, 10000000, sellplu::kValueTooLarge,
       "Item cost 100000.00 greater than 99999.99"},
      {"external processing just over 1", 3201, 1.0004, 0, sellplu::kSold, nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts on an empty transaction, so no earlier item affects its result.
    CurrentTranReset();
    // Queued only when a box is expected; an unused answer would be taken by a later box.
    if (c.message) fake().Touch("MSGBOX.BUTS", 1);
    EXPECT_EQ(Sell(c.plu, c.quantity, c.price), c.result) << c.name;
    if (c.message) { EXPECT_EQ(Message(), c.message) << c.name; }
  }
  CurrentTranReset();
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(Sell(3201, 1.002), sellplu::kExtQuantity);
  EXPECT_EQ(Message(), "External Processing items may not have a quantity greater than 1");
}

TEST_F(SellPluTest, TheThousandthItemIsTheLast) {
  ASSERT_EQ(Sell(1234), sellplu::kSold);
  // Copies of one sold item fill the transaction to one below the limit without a full sale each.
  // The next sale makes it exactly 1000, and the one after is refused with the count unchanged.
  item5_def filler = *Tran().GetItem(0);
  while (Tran().ItemCount() < CTransaction::kMaxItems - 1) ASSERT_TRUE(Tran().AppendItem(filler));
  EXPECT_EQ(Sell(1234), sellplu::kSold);
  EXPECT_EQ(Tran().ItemCount(), CTransaction::kMaxItems);
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(Sell(1234), sellplu::kNotSold);
  EXPECT_EQ(Message(), "Transaction is full! (1000 items)");
  EXPECT_EQ(Tran().ItemCount(), CTransaction::kMaxItems);
}

TEST_F(SellPluTest, SoldOutProductIsRefused) {
  Exec("UPDATE [Products] SET [V$SoldOut]=1 WHERE [PLU]=1234");
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(Sell(1234), sellplu::kSoldOut);
  EXPECT_EQ(Message(), "Product 1234 is sold out!");
  EXPECT_FALSE(TranIsOpen());
}

TEST_F(SellPluTest, FollowOnFirstItemIsRefusedOnlyWithTheCheck) {
  Product(1500, 50);
  Exec("UPDATE [Products] SET [ProdCat]=-1 WHERE [PLU]=1500");
  EXPECT_EQ(Sell(1500), sellplu::kSold);   // no check set
  // Without the reset the follow-on item just sold would still be there, and the next sale would
  // not be the first.
  CurrentTranReset();
  Settings("ITEMFOLLOWONCHECK=1\r\n");
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(Sell(1500), sellplu::kFollowOnAlone);
  EXPECT_EQ(Message(), "Follow on product, item can't be sold on own");
  // The refusal leaves the sale usable: a general product goes in, and the follow-on product is
  // then accepted.
  EXPECT_EQ(Sell(1234), sellplu::kSold);
  EXPECT_EQ(Sell(1500), sellplu::kSold);   // after a general product
}

TEST_F(SellPluTest, TypedPriceOnlyForProductsWithoutPresetPrice) {
  Product(2002, 300, 1, 0, 1);   // price check
  // The typed 999 is ignored and the price stays 250, whereas product 2002 takes the typed 120
  // over its own 300 and is flagged as priced by hand.
  EXPECT_EQ(Sell(1234, 1.0, 999), sellplu::kSold);   // preset price keeps its price
  EXPECT_EQ(Tran().GetLastItem()->Price, 250);
  EXPECT_EQ(Sell(2002, 1.0, 120), sellplu::kSold);
  EXPECT_EQ(Tran().GetLastItem()->Price, 120);
  EXPECT_NE(Tran().GetLastItem()->ItemFlags & itemflags::kPriceByHand, 0);
}

// The price entry asks until a price other than 0 is confirmed: a shown price is offered first, a
// typed one is (value + 0.001) x 100 cut to pence, an empty entry is 0 and asks again, the pad takes 8
// characters (the last two are pence without a point) and Cancel gives up.
TEST_F(SellPluTest, PriceEntryAsksUntilAPriceIsConfirmed) {
  // Worked entries: 3.50 gives 350.1, cut to 350; 200 has no point, so it is 2.00; nine digits are
  // cut to 12345678, or 123456.78. The small addition keeps a product just under a whole penny
  // from losing one. That last text is split after the pound sign because the digits would
  // otherwise be read as part of the hex escape.
  struct Case {
    const char* name;
    int32_t shown;
    std::vector<std::string> steps;   // "keys:..." typed with Enter after it, else a box answer
    bool taken;
    int32_t price;
    const char* prompt;   // the last prompt shown
    const char* confirm;  // the last confirmation asked
  } cases[] = {
      {"unpriced", 0, {"keys:3.50", "YES"}, true, 350, "Open food\nUnpriced item. Enter price (\xA3)",
       "Open food\nConfirm price \xA3   3.50"},
      {"shown price taken", 250, {"YES"}, true, 250, nullptr, "Open food\nConfirm price \xA3   2.50"},
      {"shown price refused, another typed", 250, {"NO", "keys:1.29", "YES"}, true, 129,
       "Open food\nPrice required. Enter price (\xA3)", "Open food\nConfirm price \xA3   1.29"},
      {"empty entry asks again", 0, {"keys:", "keys:200", "YES"}, true, 200, nullptr, nullptr},
      {"nine characters", 0, {"keys:123456789", "YES"}, true, 12345678, nullptr,
       "Open food\nConfirm price \xA3" "123456.78"},
      {"cancelled", 250, {"NO", "Cancel"}, false, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Drops what the previous case wrote, so the prompts found below belong to this case.
    fake().TakeWrites();
    // The whole conversation is queued first, because PriceEntry returns only once a price is
    // confirmed or given up.
    for (const std::string& step : c.steps) {
      if (step.rfind("keys:", 0) == 0)
        fake().Keys(step.substr(5) + "\r");
      else
        fake().Answer(step);
    }
    int32_t price = 0;
    EXPECT_EQ(PriceEntry(c.shown, "Open food", &price), c.taken) << c.name;
    if (c.taken) { EXPECT_EQ(price, c.price) << c.name; }
    std::string prompt, confirm;
    int prompts = 0;
    for (const std::string& w : fake().TakeWrites()) {
      // 17 and 14 are the lengths of the two prefixes, so a write with no text after its prefix is
      // skipped and the last real text is kept.
      if (w.rfind("PROMPTBOX.MSG[0] ", 0) == 0 && w.size() > 17) {
        prompt = w.substr(17);
        ++prompts;
      }
      if (w.rfind("MSGBOX.MSG[0] ", 0) == 0 && w.size() > 14) confirm = w.substr(14);
    }
    if (c.prompt) { EXPECT_EQ(prompt, c.prompt) << c.name; }
    if (c.confirm) { EXPECT_EQ(confirm, c.confirm) << c.name; }
    // One prompt for the empty entry and one for the entry of 200.
    if (std::string(c.name) == "empty entry asks again") { EXPECT_EQ(prompts, 2) << c.name; }
    // An answer left over would mean the entry ended too soon, and it would also feed the next
    // case.
    EXPECT_FALSE(fake().InputToTake()) << c.name << ": every answer was used";
  }
}

// The price enquiry mode asks with the site's currency symbol.
TEST_F(SellPluTest, PriceEnquiryAsksWithTheCurrencySymbol) {
  SaleValuesGet().confirmPrice = true;
  fake().Answer("NO");
  EXPECT_EQ(Sell(1234), sellplu::kRefused);
  EXPECT_EQ(Message(), " Product 1234 \xA3 2.50. Accept?");
}

TEST_F(SellPluTest, RefundModeNegatesThePriceAndEndsAfterTheSale) {
  SaleValuesGet().refundMode = 1;
  SaleValuesGet().refundServer = 1;
  ASSERT_EQ(Sell(1234), sellplu::kSold);
  const item5_def& it = *Tran().GetLastItem();
  EXPECT_EQ(it.Price, -250);
  EXPECT_NE(it.LineFlags & itemflags::kRefund, 0);
  // The mode steps from 1 to 2 with the refunded item and reaches 0 only with the next sale, which
  // is back at 250.
  EXPECT_EQ(SaleValuesGet().refundMode, 2);
  ASSERT_EQ(Sell(1234), sellplu::kSold);
  EXPECT_EQ(Tran().GetLastItem()->Price, 250);
  EXPECT_EQ(SaleValuesGet().refundMode, 0);
}

TEST_F(SellPluTest, ConsolidationMergesTheSameProduct) {
  Exec("UPDATE [CfgTills] SET [AutoItemConsolidate]=1 WHERE [TillNo]=1");
  CfgTillCacheLoad(1);
  ASSERT_EQ(Sell(1234), sellplu::kSold);
  CProduct product;
  ASSERT_TRUE(product.Equ(1234));
  int consolidated = 0;
  item5_def item;
  // SellPlu is called directly to get at the consolidated count: the second sale joins the first
  // item, giving 2 and 2 x 250 = 500 on one line.
  ASSERT_EQ(SellPlu(product, 0, &consolidated, &item, 0, 0), sellplu::kSold);
  EXPECT_EQ(consolidated, 2);
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().GetItem(0)->Amount, 500);
}

TEST_F(SellPluTest, AgeVerificationAsksOnceAndRecordsTheAnswer) {
  Exec("UPDATE [Products] SET [AgeVerify]=18 WHERE [PLU]=1234");
  Exec("INSERT [SysValues] VALUES ('AgeVerify', 18, 18, 0, '')");
  fake().Touch("MSGBOX.BUTS", 0);   // Yes
  EXPECT_EQ(Sell(1234), sellplu::kSold);
  EXPECT_EQ(Message(), "Is the customer 18 or more?");
  // No answer is queued here, and the single event file found below shows that the question was
  // put once.
  EXPECT_EQ(Sell(1234), sellplu::kSold);   // confirmed on this transaction: not asked again
  std::vector<std::string> events;
  for (const auto& e : std::filesystem::directory_iterator(root_.Path("DATA/QLocal")))
    events.push_back(root_.Read("DATA/QLocal/" + e.path().filename().string()));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "AGEVERIFY 7 1 18\r\n");
  CurrentTranReset();
  // The confirmed age is reset by its own call besides the transaction, so that the question is
  // asked again.
  AgeVerifiedReset();
  // Two boxes follow each other: No to the age question, then OK to the notice that the item will
  // not be sold.
  fake().Touch("MSGBOX.BUTS", 2);   // No
  fake().Touch("MSGBOX.BUTS", 1);   // OK
  EXPECT_EQ(Sell(1234), sellplu::kAgeNotVerified);
  EXPECT_EQ(Message(), "Item will not be sold");
  EXPECT_FALSE(TranIsOpen());
}

TEST_F(SellPluTest, AgeWithoutItsSettingSellsWithoutAsking) {
  // No AgeVerify setting exists for 19, so the sale goes through unasked and the log records the
  // invalid age.
  Exec("UPDATE [Products] SET [AgeVerify]=19 WHERE [PLU]=1234");
  EXPECT_EQ(Sell(1234), sellplu::kSold);
  EXPECT_NE(LogText().find("exAgeVerify: invalid AgeVerify 19"), std::string::npos);
}

TEST_F(SellPluTest, WastageSellsWithoutTheAgeCheck) {
  Exec("UPDATE [Products] SET [AgeVerify]=18 WHERE [PLU]=1234");
  Exec("INSERT [SysValues] VALUES ('AgeVerify', 18, 18, 0, '')");
  // The age and its setting are both in place, so only the wastage mode explains a sale with no
  // question. It is switched off again because the modes outlive the sale.
  Modes().wastage = true;
  EXPECT_EQ(Sell(1234), sellplu::kSold);
  Modes().wastage = false;
}

TEST_F(SellPluTest, OpenPriceTextReplacesItsMarkersAsText) {
  // The price is passed in pence, 125, and shown as 1.25; it is the unit price, not the total of
  // the 3.
  EXPECT_EQ(OpenPriceText(3, 125), "3 QTY @1.25");
}

}  // namespace
