// A till of the demo site ready to sell: the trading fixture with transaction numbers from the
// registry, server 7 logged on at the bar, and product 1234 (preset price 2.50 in band 1) on the
// draught department.
#pragma once
#include <string>

#include "till/trading/tests/TradingFixture.h"

class CProduct;
class CYQList2;
class CTransaction;

namespace tradingtest {

class SaleTest : public TradingTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Sells a product by number at a quantity; the SellPlu result (-1 when the product is missing).
  int Sell(unsigned long long plu, double quantity = 1.0, int32_t enteredPrice = 0);
  // A product row: its number, price in pence, department and type (and more columns by SQL).
  void Product(unsigned long long plu, int32_t price, int dept = 1, int type = 0, int priceType = 2,
               const std::string& extraColumns = "", const std::string& extraValues = "");
  // A one-page key list of `keys` product keys (products 4001... priced 1.00 per key number) with SelMax.
  CYQList2* ProductList(int listNo, int selMax, int keys);
  // The text of the message box shown last, after answering it with its first button.
  std::string Message();
  CTransaction& Tran();
};

}  // namespace tradingtest
