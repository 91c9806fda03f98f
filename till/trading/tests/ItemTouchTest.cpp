// The item-list touch modes: a touched line sold again, its quantity changed by a step, its time and
// product information shown, its analysis shifted; and the plus and minus keys on the last line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "till/base/AppServices.h"
#include "till/base/Config.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/MenuLists.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

class ItemTouchTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    ItemTouchModesOff();
    LastSaleSet(0);
  }
  void TearDown() override {
    ItemTouchModesOff();
    ItemTouch().shiftPending = 0;
    LastSaleSet(0);
    SaleTest::TearDown();
  }
  static InputEvent LineTouch(int line) { return InputEvent{EventCode(kClassItemList, line), 1, 0, line}; }
  // The message of the box answered next, after `action`.
  std::string Shown(const std::function<void()>& action) {
    fake().Touch("MSGBOX.BUTS", 1);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    action();
    fake().events.clear();
    return Message();
  }
};

TEST_F(ItemTouchTest, AgeOfAnItem) {
  struct Case {
    uint32_t seconds;
    const char* text;
  } cases[] = {
      {90, "1 mins 30 secs "},
      {3600, "1 hrs 0 mins 0 secs "},
      {86400 + 5, "1 days 0 hrs 0 mins 5 secs "},
      {7, "7 secs "},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemAgeText(c.seconds), c.text) << c.seconds;
  ASSERT_EQ(Sell(1234), 0);
  EXPECT_EQ(Shown([] { ItemTimeShow(1); }).rfind("Item created at\n", 0), 0u);
  EXPECT_EQ(Shown([] { ItemTimeShow(2); }), "");   // no such line
}

// In item-time mode a touched line shows its own time; "1" shows the first line's without the mode.
TEST_F(ItemTouchTest, ItemTimeModeShowsTheTouchedLine) {
  ASSERT_EQ(Sell(1234), 0);
  Tran().GetItem(0)->DateTime = static_cast<uint32_t>(time(nullptr) - 3 * 86400);
  Product(1500, 120);
  ASSERT_EQ(Sell(1500), 0);
  ItemTimeCommand("");
  ASSERT_TRUE(ItemTouch().itemTime);
  EXPECT_NE(Shown([] { ItemTouchLine(LineTouch(1), 0); }).find("age: 3 days "), std::string::npos);
  const std::string second = Shown([] { ItemTouchLine(LineTouch(2), 0); });
  EXPECT_EQ(second.rfind("Item created at\n", 0), 0u);
  EXPECT_EQ(second.find("days"), std::string::npos);
  EXPECT_EQ(Shown([] { ItemTimeShowSelected(InputEvent{EventCode(kClassProduct, 1), 1234, 0, 1}); }), "");
  ItemTimeCommand("");
  EXPECT_FALSE(ItemTouch().itemTime);
  EXPECT_NE(Shown([] { ItemTimeCommand("1"); }).find("age: 3 days "), std::string::npos);
}

// A touched line in sell-again mode sells its product once more as the last sale, which CORRECT
// takes back.
TEST_F(ItemTouchTest, SellAgainSellsTheTouchedLinesProduct) {
  Product(1500, 120);
  ASSERT_EQ(Sell(1500, 2), 0);
  ASSERT_EQ(Sell(1234), 0);
  SellAgainModeToggle();
  EXPECT_TRUE(ItemTouch().sellAgain);
  EXPECT_STREQ(ItemTouchPrompt(), " Touch item to sell");
  ItemTouchLine(LineTouch(1), 0);
  ASSERT_EQ(Tran().ItemCount(), 3);
  EXPECT_EQ(Tran().GetItem(2)->PluID, 1500u);
  EXPECT_EQ(Tran().GetItem(2)->Quantity, 1.0f);
  EXPECT_EQ(Tran().head.TotValue, 240 + 250 + 120);
  CorrectCommand();
  EXPECT_EQ(Tran().ItemCount(), 2);
  SellAgainModeToggle();
  EXPECT_FALSE(ItemTouch().sellAgain);
}

TEST_F(ItemTouchTest, QuantityChangeOfALine) {
  using namespace itemflags;
  struct Case {
    const char* name;
    std::function<void(CTransaction&)> arrange;
    int step;
    bool result;
    float quantity;   // of line 1 afterwards
    const char* message;
  } cases[] = {
      {"down", [](CTransaction&) {}, -1, true, 2, ""},
      {"up", [](CTransaction&) {}, 1, true, 4, ""},
      {"step beyond 5", [](CTransaction&) {}, 6, false, 3, ""},
      {"to nothing", [](CTransaction&) {}, -3, false, 3, "Cannot change quantity to 0 or less"},
      {"condiment", [](CTransaction& t) { t.GetItem(0)->LineFlags |= kCondiment; }, 1, false, 3,
       "Invalid use of Quantity Change"},
      {"voided", [](CTransaction& t) { t.GetItem(0)->LineFlags |= kVoid; }, 1, false, 3, "Invalid use of Quantity Change"},
      {"combined", [](CTransaction& t) { t.GetItem(1)->ItemFlags |= kSecondary; }, 1, false, 3,
       "Cannot change quantity of combined item"},
      {"discounted", [](CTransaction& t) { t.GetItem(1)->Promotion = 2; }, 1, false, 3, "Not allowed with discounted item"},
  };
  Product(1500, 120);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentTranReset();
    ASSERT_EQ(Sell(1234, 3), 0);
    ASSERT_EQ(Sell(1500), 0);
    c.arrange(Tran());
    bool result = false;
    EXPECT_EQ(Shown([&] { result = LineQuantityChange(0, c.step); }), c.message);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Tran().GetItem(0)->Quantity, c.quantity);
    if (c.result) {
      EXPECT_EQ(Tran().GetItem(0)->Amount, static_cast<int32_t>(250 * c.quantity));
      EXPECT_EQ(Tran().head.TotValue, static_cast<int32_t>(250 * c.quantity) + 120);
    }
  }
}

// A printed line keeps what the kitchen has: it is voided with its reduction and a new unprinted line
// of the new quantity follows it.
TEST_F(ItemTouchTest, QuantityChangeOfAPrintedLine) {
  ASSERT_EQ(Sell(1234, 3), 0);
  Tran().GetItem(0)->DspDone |= 1u << 2;
  ASSERT_TRUE(LineQuantityChange(0, -1));
  ASSERT_EQ(Tran().ItemCount(), 2);
  const item5_def& old = *Tran().GetItem(0);
  EXPECT_TRUE(IsVoid(old));
  EXPECT_EQ(brenlo::le::Get<uint16_t>(old.Rsv152.data()), 1);
  EXPECT_EQ(SaleItemAuthServer(old), 7) << "put down to the server who changed it";
  EXPECT_TRUE(old.DspMask & itemflags::kDspKitchen) << "the kitchen hears of the void";
  const item5_def& fresh = *Tran().GetItem(1);
  EXPECT_FALSE(IsVoid(fresh));
  EXPECT_EQ(fresh.Quantity, 2.0f);
  EXPECT_EQ(fresh.DspDone & itemflags::kDspPrinters, 0);
  EXPECT_EQ(Tran().head.TotValue, 500);
}

// In quantity-change mode the first line touched (and touched again) changes by the step; another
// line ends the mode.
TEST_F(ItemTouchTest, QuantityChangeModeFollowsTheFirstLine) {
  Product(1500, 120);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(1500), 0);
  QtyChangeModeToggle(".");
  EXPECT_EQ(ItemTouch().qtyStep, 1);
  ItemTouchLine(LineTouch(1), 0);
  ItemTouchLine(LineTouch(1), 0);
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 3.0f);
  ItemTouchLine(LineTouch(2), 0);
  EXPECT_FALSE(ItemTouch().qtyChange);
  EXPECT_EQ(Tran().GetItem(1)->Quantity, 1.0f);
  QtyChangeModeToggle("");
  EXPECT_EQ(ItemTouch().qtyStep, -1);
  SellAgainModeToggle();   // one mode at a time
  EXPECT_FALSE(ItemTouch().qtyChange);
}

TEST_F(ItemTouchTest, PlusAndMinusOnTheLastLine) {
  ASSERT_EQ(Sell(1234), 0);
  EXPECT_TRUE(LastItemQuantityKey(1));
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 2.0f);
  EXPECT_EQ(Tran().head.TotValue, 500);
  EXPECT_TRUE(LastItemQuantityKey(-1));
  EXPECT_FALSE(LastItemQuantityKey(-1));
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 1.0f);
  Tran().GetItem(0)->DspDone |= 1u << 1;   // printed
  EXPECT_FALSE(LastItemQuantityKey(1));
}

TEST_F(ItemTouchTest, AnalysisShift) {
  Product(1500, 120);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(1500), 0);
  EXPECT_EQ(AnalysisShiftCommand("5"), 1);
  EXPECT_TRUE(ItemTouch().analysisShift);
  EXPECT_EQ(SaleValuesGet().analysisShift, 5);
  ItemTouchLine(LineTouch(1), 0);
  EXPECT_EQ(Tran().GetItem(0)->ProdCat, 4);
  EXPECT_TRUE(Tran().GetItem(0)->PluFlags & itemflags::kPrintCatReplaced);
  EXPECT_FALSE(ItemTouch().analysisShift);
  EXPECT_EQ(Tran().GetItem(1)->ProdCat, 1);

  fake().Touch("MSGBOX.BUTS", 0);   // Change all items in order to ...? Yes
  EXPECT_EQ(AnalysisShiftCommand("3*"), 1);
  EXPECT_EQ(Tran().GetItem(0)->ProdCat, 2);
  EXPECT_EQ(Tran().GetItem(1)->ProdCat, 2);
  EXPECT_EQ(AnalysisShiftCommand("*"), 0);
  int result = 1;
  EXPECT_EQ(Shown([&] { result = AnalysisShiftCommand("100"); }), "Invalid analysis! (100)");
  EXPECT_EQ(result, 0);
  Exec("DELETE FROM SysValues WHERE FieldName='Category' AND FieldIndex=98");
  EXPECT_EQ(Shown([&] { result = AnalysisShiftCommand("98*"); }), "Invalid analysis value 98");
  EXPECT_EQ(result, 0);
  for (int i = 0; i < 2; ++i) Tran().GetItem(i)->DspDone |= 1u << 1;
  fake().Touch("MSGBOX.BUTS", 0);   // Change all? Yes
  fake().Touch("MSGBOX.BUTS", 0);   // There are no available items, continue? Yes
  EXPECT_EQ(Shown([&] { result = AnalysisShiftCommand("4*"); }), "No items to shift!");
  EXPECT_EQ(result, 0);
  AnalysisShiftCommand("6");
  EXPECT_EQ(Shown([] { AnalysisShiftLine(1); }), "Analysis shift not valid for a printed item");
  EXPECT_EQ(AnalysisShiftCommand("6"), 1);   // the same number again: off
  EXPECT_FALSE(ItemTouch().analysisShift);
  EXPECT_EQ(SaleValuesGet().analysisShift, 0);
}

// ".N" waits for a touched line and shifts it to N; "." shows the analysis of a touched line.
TEST_F(ItemTouchTest, AnalysisOfTouchedLines) {
  Product(1500, 120);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(1500), 0);
  fake().Touch("ITEMLIST1", 2);
  EXPECT_EQ(AnalysisShiftCommand(".7"), 1);
  EXPECT_EQ(Tran().GetItem(1)->ProdCat, 6);
  EXPECT_EQ(Tran().GetItem(0)->ProdCat, 1);
  EXPECT_FALSE(ItemTouch().analysisShift);
  Exec("UPDATE SysValues SET sValue='Wines' WHERE FieldName='Category' AND FieldIndex=7");
  fake().Touch("ITEMLIST1", 2);
  EXPECT_EQ(Shown([] { AnalysisShiftCommand("."); }), "Product 1500\nAnalysis shifted\nWines");
}

// The key that switched a mode on stays marked until the mode ends.
TEST_F(ItemTouchTest, ModeKeyStaysMarked) {
  CYQList2* list = ProductList(74, 1, 3);
  ASSERT_NE(list, nullptr);
  list->Display(-1);
  MenuLists().Select(list);
  InputEvent key;
  int listNo = 0;
  ASSERT_TRUE(ListTouchToEvent(list->PagePanel().c_str(), "K", 1, key, &listNo));
  KWTouch().fromList = true;
  KWTouch().lastList = listNo;
  SellAgainModeToggle();
  EXPECT_EQ(list->CellAt(1)->highlighted, 1);
  ItemTouchModesOff();
  EXPECT_EQ(list->CellAt(1)->highlighted, 0);
  KWTouch().fromList = false;
  MenuLists().BackToTop();
}

// The product's pages are looked for by kind, one of each, and posted to the viewer with the title,
// then the opening; without a viewer nothing is shown.
std::vector<std::string>& ViewerPosts() {
  static std::vector<std::string> posts;
  return posts;
}

TEST_F(ItemTouchTest, ProductInformationPages) {
  ASSERT_TRUE(root_.Write("DATA/ProdInfo/YQX_PLU1234.htm", "<p>Lager</p>"));
  ASSERT_TRUE(root_.Write("DATA/ProdInfo/YQX_PLU1234.html", "<p>Lager</p>"));
  ASSERT_TRUE(root_.Write("DATA/ProdInfo/YQX_PLU1234.jpg", "jpg"));
  const auto pages = ProductInfoPages(1234);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].first, 1);
  EXPECT_NE(pages[0].second.find("YQX_PLU1234.htm"), std::string::npos);
  EXPECT_EQ(pages[1].first, 3);
  EXPECT_TRUE(ProductInfoPages(1500).empty());
  ASSERT_EQ(Sell(1234), 0);
  auto& post = brenlo::base::App().postAppMessage;
  const auto kept = post;
  post = nullptr;
  EXPECT_EQ(Shown([] { ProductInfoByLine(0); }), "");
  ViewerPosts().clear();
  post = [](int msg, long wParam, const std::string& text) {
    const size_t slash = text.find_last_of("/\\");
    ViewerPosts().push_back(std::to_string(msg) + " " + std::to_string(wParam) + " " +
                            (slash == std::string::npos ? text : text.substr(slash + 1)));
  };
  EXPECT_EQ(Shown([] { ProductInfoByLine(0); }), "");
  post = kept;
  EXPECT_EQ(ViewerPosts(), (std::vector<std::string>{"1834 1 YQX_PLU1234.htm", "1834 3 YQX_PLU1234.jpg",
                                                     "1834 0 PLU 1234 - Product 1234", "1834 0 "}));
}

}  // namespace
