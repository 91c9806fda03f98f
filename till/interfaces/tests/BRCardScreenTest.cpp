// The card screen's modes and zones, its message arrows and address panel, the gift-card checks and
// payment choice, the top-up line and the card lines of the receipt.
#include <cstring>

#include "till/base/NetSettings.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/tools/BRPanels.h"
#include "till/peripherals/SCControl.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using brenlo::screen::testing::Fake;

class BRCardScreenTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Fake().Install();
    Fake().AddTradingScreen();
    AddCardServerPanels();
    KWTouch().Reset();
    c_.flags = CBR_Control::kLoaded;
    std::strcpy(c_.card.cardNumber, "6001");
    std::strcpy(c_.card.name, "Ann Lee");
    std::strcpy(c_.card.town, "Leeds");
    c_.card.balance = 2500;
    c_.card.points = 40;
    c_.card.cardType = 2;
    // The printers' pound (code page 437) as a till has it by default: the screen shows its own.
    g_CurrencyChars.printer1 = 0x9C;
  }
  void TearDown() override {
    g_CurrencyChars = CurrencyChars{};
    brenlo::transaction::TranHooks().currentTran = nullptr;
    SaleTest::TearDown();
  }
  void Ok(int n = 5) {
    for (int i = 0; i < n; ++i) Fake().Touch("MSGBOX.BUTS", 0);
  }
  std::vector<std::string> Boxes() { return Fake().TakeBoxTexts(); }
  CBR_Control c_;
};

TEST(BRCardMode, ZonesOfTheSixModes) {
  const struct {
    int mode;
    bool topUp;
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    std::vector<int> values;
  } cases[] = {
      {1, true, {"Accept", "Add\nfunds", "more...", "Cancel"}, {true, true, true, true}, {1, 10, 0, -1}},
      {1, false, {"Accept", "Add\nfunds", "more...", "Cancel"}, {true, false, true, true}, {1, 10, 0, -1}},
      {2, false, {"O K", "Add\nfunds", "more...", "Clear &\n Cancel"}, {true, false, true, true}, {1, 10, 0, -1}},
      {3, true, {"Full\npayment", "Part\npayment", "", "Cancel"}, {true, true, false, true}, {2, 3, 0, -1}},
      {4, true, {"Accept", "", "more...", "Cancel"}, {true, false, true, true}, {1, 0, 0, -1}},
      {5, true, {"O K", "", "more...", ""}, {true, false, true, false}, {1, 0, 0, 0}},
      {6, true, {"Accept\nGift Card", "", "more...", "Cancel"}, {true, false, true, true}, {2, 0, 0, -1}},
      {7, true, {"", "", "", ""}, {false, false, false, false}, {0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    const CBR_CardMode m = CBR_CardModeOf(k.mode, k.topUp);
    EXPECT_EQ(std::vector<std::string>(m.texts, m.texts + 4), k.texts) << k.mode;
    EXPECT_EQ(std::vector<bool>(m.enabled, m.enabled + 4), k.enabled) << k.mode;
    EXPECT_EQ(std::vector<int>(m.values, m.values + 4), k.values) << k.mode;
  }
}

TEST_F(BRCardScreenTest, TopUpIsAllowedOnlyWithoutASaleUnlessForced) {
  c_.card.topUpAllowed = 1;
  EXPECT_TRUE(c_.TopUpAllowed(false));
  EXPECT_FALSE(c_.TopUpAllowed(true)) << "a sale is open";
  c_.card.topUpAllowed = 0;
  EXPECT_FALSE(c_.TopUpAllowed(false));
  WriteSettings("BR_FORCEALLOWTOPUP=1\r\n");
  EXPECT_TRUE(c_.TopUpAllowed(true));
}

TEST_F(BRCardScreenTest, MessageArrowsFollowTheLineShown) {
  c_.messageLines = {"one", "two", "three"};
  const struct {
    size_t line;
    bool previous, next;
  } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
  for (const auto& k : cases) {
    c_.ShowMessageLine(k.line);
    EXPECT_EQ(Fake().Text("BRCUST.TXTMSG", 0), c_.messageLines[k.line]);
    EXPECT_EQ(Fake().Cell("BRCUST.MSGPREV", 0)->visible, k.previous) << k.line;
    EXPECT_EQ(Fake().Cell("BRCUST.MSGNEXT", 0)->visible, k.next) << k.line;
  }
  c_.messageLines.clear();
  c_.ShowMessageLine(0);
  EXPECT_FALSE(Fake().Cell("BRCUST.MSGPREV", 0)->visible);
  EXPECT_FALSE(Fake().Cell("BRCUST.MSGNEXT", 0)->visible);
}

TEST_F(BRCardScreenTest, TheScreenShowsTheCardAndAnswersTheZoneTouched) {
  c_.messageLines = {"Welcome", "Gold"};
  // A disabled zone (Add funds without top-up) does nothing; "more..." shows the address until Close;
  // the next line arrow steps; "Accept\nGift Card" ends with 2.
  Fake().Touch("BRCUST.BUTS", 1);
  Fake().Touch("BRCUST.BUTS", 2);
  Fake().Touch("BRCUSTMORE.BUTS", 0);
  Fake().Touch("BRCUST.MSGNEXT", 0);
  Fake().Touch("BRCUST.BUTS", 0);
  EXPECT_EQ(c_.UIShowCard(6), 2);
  EXPECT_EQ(Fake().Text("BRCUST.TXTNO", 0), "6001");
  EXPECT_EQ(Fake().Text("BRCUST.TXTNAME", 0), "Ann Lee");
  EXPECT_EQ(Fake().Text("BRCUST.TXTBAL", 0), "\xA3" "25.00");
  EXPECT_EQ(Fake().Text("BRCUST.TXTMSG", 0), "Gold");
  EXPECT_EQ(Fake().Text("BRCUSTMORE.TXTTOWN", 0), "Leeds");
  EXPECT_EQ(Fake().Text("BRCUSTMORE.BUTS", 0), "Close");
  EXPECT_EQ(Fake().Text("BRCUST.BUTS", 0), "Accept\nGift Card");
  // A gift card shows its balance, not its points (the defaults); a loyalty card neither.
  EXPECT_TRUE(Fake().Cell("BRCUST.TXTBAL", 0)->visible);
  EXPECT_FALSE(Fake().Cell("BRCUST.TXTPOINTS", 0)->visible);
  EXPECT_FALSE(Fake().Visible("BRCUST"));
  c_.card.cardType = 1;
  Fake().Touch("BRCUST.BUTS", 3);
  EXPECT_EQ(c_.UIShowCard(1), -1);
  EXPECT_FALSE(Fake().Cell("BRCUST.TXTBAL", 0)->visible);
  // Not loaded: a box, 0.
  CBR_Control none;
  Ok(1);
  Fake().TakeWrites();
  EXPECT_EQ(none.UIShowCard(1), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Invalid data"}));
}

TEST_F(BRCardScreenTest, GiftPaymentAsksAgainUntilTheChoiceFitsTheAmount) {
  auto t = Begun();
  const struct {
    const char* typed;   // before the touch
    int zone;
    const char* box;     // the answer, or the message that sends the screen back
  } steps[] = {
      {"", 1, "You must enter a value for\npart payment"},
      {"5", 0, "You must not enter a value\nfor full payment"},
      {"\x18" "30", 1, "Amount may not exceed balance!"},   // the pad cleared first
      {"\x18" "12.5", 1, nullptr},
  };
  for (const auto& s : steps) {
    Fake().Keys(s.typed);
    Fake().Touch("BRCUST.BUTS", s.zone);
    if (s.box) Ok(1);
  }
  int32_t amount = 0;
  Fake().TakeWrites();
  ASSERT_EQ(c_.UIGiftPay(amount, *t), 1);
  EXPECT_EQ(amount, 1250);
  std::vector<std::string> boxes = Boxes();
  EXPECT_EQ(boxes, (std::vector<std::string>{"You must enter a value for\npart payment",
                                             "You must not enter a value\nfor full payment",
                                             "Amount may not exceed balance!"}));
  // A preset amount with "Full\npayment" is refused; Cancel then gives 0 and leaves the amount.
  Fake().Touch("BRCUST.BUTS", 0);
  Ok(1);
  Fake().Touch("BRCUST.BUTS", 3);
  amount = 700;
  Fake().TakeWrites();
  EXPECT_EQ(c_.UIGiftPay(amount, *t), 0);
  EXPECT_EQ(amount, 700);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"You must not enter a value\nfor full payment"}));
  // A card already paid with in this sale is refused at once.
  payment3_def paid;
  paid.pymtype = 12;
  std::strcpy(paid.Text.data(), "6001");
  ASSERT_TRUE(t->AppendPayment(paid));
  Ok(1);
  EXPECT_EQ(c_.UIGiftPay(amount, *t), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"This card has already been used in this transaction"}));
}

TEST_F(BRCardScreenTest, GiftTenderChecksAndTheCardUsedOnce) {
  const struct {
    int32_t tender, due;
    int result;
    int32_t after;
  } cases[] = {{3000, 4000, 0, 3000}, {0, 4000, 1, 2500}, {0, 1200, 1, 1200}, {2000, 4000, 1, 2000}};
  for (const auto& k : cases) {
    payment3_def p;
    p.Tender = k.tender;
    p.Amount = k.due;
    Ok(1);
    Fake().TakeWrites();
    EXPECT_EQ(c_.CheckGiftTender(p), k.result) << k.tender;
    EXPECT_EQ(p.Tender, k.after) << k.tender;
    if (k.result) {
      EXPECT_STREQ(p.Text.data(), "6001");
    } else {
      const std::vector<std::string> boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "Tender amount may not be greater than card value \xA3" "25.00");
      Fake().events.clear();
    }
  }
  // Taking the card's value into a sale twice: the second time is refused.
  PayMeth(7, false, false, 12);
  Product(kBRGiftCardPlu, "GiftCard", {0}, 2, 5, 90);
  auto t = Begun();
  ASSERT_EQ(c_.UseGiftCard(*t), 1);
  ASSERT_EQ(t->PrepaymentCount(), 1);
  const payment3_def& pre = *t->GetPrepayment(0);
  EXPECT_EQ(pre.PayMeth, 6);
  EXPECT_EQ(pre.Tender, 2500);
  EXPECT_EQ(pre.pymtype, 12);
  EXPECT_EQ(pre.VatCreditBand, -1);
  EXPECT_STREQ(pre.Text.data(), "6001");
  ASSERT_EQ(t->ItemCount(), 1);
  EXPECT_EQ(t->GetItem(0)->PluID, kBRGiftCardPlu);
  EXPECT_EQ(t->GetItem(0)->Amount, 2500);
  EXPECT_STREQ(t->GetFreeText(t->GetItem(0)->FreeText), "6001");
  EXPECT_EQ(c_.IsCardUnused(*t), 0) << "its prepayment holds the number";
  Ok(1);
  Fake().TakeWrites();
  EXPECT_EQ(c_.UseGiftCard(*t), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"You may only use a gift card once!"}));
  EXPECT_EQ(t->PrepaymentCount(), 1);
  // A payment holding the number in other letters counts too; another card is unused.
  auto u = Begun();
  payment3_def paid;
  paid.pymtype = 12;
  std::strcpy(paid.Text.data(), "6001");
  ASSERT_TRUE(u->AppendPayment(paid));
  EXPECT_EQ(c_.IsCardUnused(*u), 0);
  std::strcpy(c_.card.cardNumber, "7002");
  EXPECT_EQ(c_.IsCardUnused(*u), 1);
}

TEST_F(BRCardScreenTest, WithoutAGiftCardMethodNothingIsTaken) {
  Sql("DELETE FROM PayMeths WHERE PaymentType=12");
  auto t = Begun();
  Ok(1);
  Fake().TakeWrites();
  EXPECT_EQ(BRGiftPayMeth(), 0);
  Ok(1);
  EXPECT_EQ(c_.UseGiftCard(*t), 0);
  EXPECT_EQ(t->PrepaymentCount(), 0);
  EXPECT_EQ(t->ItemCount(), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"No GiftCard payment method found!", "No GiftCard payment method found!"}));
}

TEST_F(BRCardScreenTest, AddFundsLineOnlyIntoAnOpenSale) {
  auto t = Begun();
  ASSERT_EQ(c_.AddFundsItem(*t, 1500), 1);
  ASSERT_EQ(t->ItemCount(), 1);
  const item5_def& it = *t->GetItem(0);
  EXPECT_EQ(it.PluID, kBRAddFundsPlu);
  EXPECT_EQ(it.Amount, 1500);
  EXPECT_EQ(it.ProdType, 90);
  EXPECT_EQ(it.VATBand, 255);
  EXPECT_EQ(BRHasAddFunds(*t), 1);
  t->head.StateFlags |= trnflags::kClosed;
  EXPECT_EQ(c_.AddFundsItem(*t, 1500), 0);
  EXPECT_EQ(c_.card.errorCode, 312);
  // "Add funds" with a sale open is refused before any entry.
  static CTransaction* open;
  open = t.get();
  brenlo::transaction::TranHooks().currentTran = [] { return open; };
  Ok(1);
  Fake().TakeWrites();
  EXPECT_EQ(c_.UIAddFunds(), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Add funds is only allowed with new transaction"}));
}

TEST_F(BRCardScreenTest, ReceiptCardLinesBySelection) {
  auto t = Begun();
  std::string out;
  EXPECT_EQ(BRPrintCardSection(*t, out, 40), 0) << "no card attached";
  EXPECT_EQ(out, "");
  c_.card.newPoints = 12;
  c_.card.redeemedPoints = 3;
  c_.card.newPointsValue = 120;
  c_.card.cardType = 1;
  t->member.CardFlags = 3;
  BRSetCard(t->member, c_.card);
  const struct {
    const char* settings;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"BALANCE:", "POINTS EARNED:", "POINTS REDEEMED:"}},   // the default "100101"
      {"BR_RECEIPTSEL=011000\r\n", {"POINTS BALANCE:", "NEW POINTS VALUE:"}},
      {"BR_RECEIPTSELGIFT=000001\r\n", {"BALANCE:", "POINTS EARNED:", "POINTS REDEEMED:"}},   // not a gift card
  };
  for (const auto& k : cases) {
    WriteSettings(k.settings);
    out.clear();
    ASSERT_EQ(BRPrintCardSection(*t, out, 10), 1);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(out.substr(at, end - at));
    ASSERT_GE(lines.size(), 4u) << out;
    EXPECT_EQ(lines[0], std::string(10, ' '));
    EXPECT_EQ(lines[1], "CARD: 6001");
    std::vector<std::string> picked;
    for (size_t i = 3; i + 1 < lines.size(); ++i) picked.push_back(lines[i].substr(0, lines[i].find(':') + 1));
    EXPECT_EQ(picked, k.lines) << k.settings;
    EXPECT_EQ(lines.back(), "");
  }
  WriteSettings("");
  out.clear();
  BRPrintCardSection(*t, out, 0);
  EXPECT_NE(out.find("POINTS EARNED:           12\n"), std::string::npos) << out;
}

TEST(BRSmartCard, NumberOfTheCardOnTheReader) {
  std::string number;
  CDevSCControl::SimPresentUID({});
  EXPECT_EQ(BRSmartCardNumber(number), 0);
  CDevSCControl::SimPresentUID({0x04, 0xA2, 0x1B, 0x7C, 0x55, 0x66, 0x77});
  ASSERT_EQ(BRSmartCardNumber(number), 1);
  EXPECT_EQ(number, "7C556677") << "BR_SC_UIDMODE 1 by default: the UID last byte first, its first four little-endian";
  CDevSCControl::SimPresentUID({0x01, 0x02});
  EXPECT_EQ(BRSmartCardNumber(number), 0) << "too short for a number";
  CDevSCControl::SimPresentUID({});
}

}  // namespace
