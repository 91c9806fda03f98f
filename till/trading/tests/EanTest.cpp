#include <gtest/gtest.h>

#include <string>

#include "platform/text/Text.h"
#include "till/screen/NumPad.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/EanLookup.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

// The demo site's rows, with a price template for codes beginning 21 (product digits 3 to 7, price
// digits 8 to 12), one for 22 without price digits, and in-store codes of both embedded-price forms in
// the barcode table with their price digits blanked.
class EanTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Modes() = TradingModes{};
    Template(21, "xxPPPPPCCCCCx");
    Template(22, "xxPPPPP");
    Exec("INSERT [Barcodes] ([PLU],[Barcode]) VALUES (2002, '00212345000000')");
    Exec("INSERT [Barcodes] ([PLU],[Barcode]) VALUES (2020, '02012345600000')");
    Product(12345, 0, 1, 0, 0);   // sold by weight: not priced, the label carries the price
  }
  void TearDown() override {
    Modes() = TradingModes{};
    SaleTest::TearDown();
  }
  void Template(int index, const char* layout) {
    Exec(brenlo::text::Format("INSERT [SysValues] ([FieldName],[FieldIndex],[iValue],[fValue],[sValue]) "
                              "VALUES ('EAN', %d, 0, 0, '%s')",
                              index, layout)
             .c_str());
  }
};

TEST_F(EanTest, LookupTurnsACodeIntoItsProductAndPrice) {
  struct Case {
    const char* name;
    const char* settings;
    const char* barcode;
    bool found;
    uint64_t plu;
    int32_t price;
  } cases[] = {
      {"template with product and price digits", "", "2112345004993", true, 12345, 499},
      {"template positions past the code's end give no digits", "", "21123", true, 123, 0},
      {"in-store code 002, price and check digit blanked", "", "00212345678901", true, 2002, 0},
      {"in-store code 020, price and check digit blanked", "", "02012345678901", true, 2020, 0},
      {"embedded prices off: 002 code looked up as scanned", "EANEMBEDDEDPRICE=0\r\n", "00212345000000", true, 2002,
       0},
      {"barcode table", "", "5012345000114", true, 1011, 0},
      {"plain product number", "", "1234", true, 1234, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(c.settings);
    uint64_t plu = 0;
    int32_t price = -1;
    EXPECT_EQ(EanLookup(c.barcode, plu, price), c.found);
    EXPECT_EQ(plu, c.plu);
    EXPECT_EQ(price, c.price);
  }
}

// A template with product digits but none for the price is no template: the code is read as it is.
TEST_F(EanTest, TemplateWithoutPriceDigitsIsNotUsed) {
  uint64_t plu = 0;
  int32_t price = 0;
  EXPECT_FALSE(EanTemplateDecode("2201234", plu, price));
  EXPECT_EQ(plu, 1234u);   // read before the missing price digits were noticed
  Product(2201234, 100);
  EXPECT_TRUE(EanLookup("2201234", plu, price));
  EXPECT_EQ(plu, 2201234u);
  EXPECT_EQ(price, 0);
}

TEST_F(EanTest, CodesNotOnFileAreRefused) {
  struct Case {
    const char* name;
    const char* settings;
    const char* barcode;
    const char* message;
  } cases[] = {
      {"unknown number", "", "987654321", "Barcode not on file"},
      {"embedded prices off: 020 code not in the table", "EANEMBEDDEDPRICE=0\r\n", "02012345678901",
       "Barcode not on file"},
      {"not a number", "", "AB12", "Barcode not on file"},
      {"longer than a product number", "", "123456789012345678", "Barcode not on file"},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(c.settings);
    fake().Touch("MSGBOX.BUTS", 1);
    uint64_t plu = 0;
    int32_t price = 0;
    EXPECT_FALSE(EanLookup(c.barcode, plu, price));
    EXPECT_EQ(fake().Pending(), c.message[0] ? 0u : 1u);   // a message was answered
    if (c.message[0]) {
      EXPECT_EQ(Message(), c.message);
      EXPECT_EQ(fake().Text("MSGBOX.TITLE", 0), "EAN handling");
    }
    fake().events.clear();
  }
}

// In PLU edit mode an unknown code is taken: the product key opens the editor on it.
TEST_F(EanTest, PluEditModeTakesAnUnknownCode) {
  Modes().pluEdit = true;
  uint64_t plu = 0;
  int32_t price = 0;
  EXPECT_TRUE(EanLookup("987654321", plu, price));
  EXPECT_EQ(plu, 987654321u);
}

// The EAN key sells the product of the code in the numeric entry at the code's price, or at the
// product's own price when the code carries none; an unknown code sells nothing.
TEST_F(EanTest, ScannedCodeIsSoldAtItsPrice) {
  NumPad().SetText("2112345004993");
  EanCommand();
  EXPECT_TRUE(NumPad().text.empty());
  NumPad().SetText("5012345000114");
  EanCommand();
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 12345u);
  EXPECT_EQ(Tran().GetItem(0)->Price, 499);
  EXPECT_EQ(Tran().GetItem(1)->PluID, 1011u);
  EXPECT_EQ(Tran().GetItem(1)->Price, 450);   // Bottled Lager's own price

  fake().Touch("MSGBOX.BUTS", 1);
  NumPad().SetText("987654321");
  EanCommand();
  EXPECT_EQ(Message(), "Barcode not on file");
  EXPECT_EQ(Tran().ItemCount(), 2);
  EXPECT_TRUE(NumPad().text.empty());
}

// A quantity entered before the scan sells that many; a preset-priced product keeps its own price
// whatever the code says.
TEST_F(EanTest, QuantityKeyBeforeTheScan) {
  Template(23, "xxPPPPCCCC");
  g_TradingQuantity = 3;
  NumPad().SetText("2312340999");
  EanCommand();
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 1234u);
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 3.0f);
  EXPECT_EQ(Tran().GetItem(0)->Price, 250);
}

}  // namespace
