/*
 * Brings a till to the point where a test can sell and puts the shared state back afterwards.
 * SetUp builds on TradingTest and then resets the registry and the sale's globals; TearDown clears
 * them again and leaves the base until last. The helpers write product and key list rows by SQL,
 * and Sell reads such a row back and passes it to SellPlu.
 */
#include "till/trading/tests/SaleFixture.h"

#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"
#include "till/screen/ScreenState.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/KeyList.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace tradingtest {

void SaleTest::SetUp() {
  TradingTest::SetUp();
  brenlo::registry::Install();
  brenlo::registry::Registry().SetLocalOverride(1);   // this till keeps the registry of open sales
  brenlo::registry::Registry().Reset();
  brenlo::registry::TrnnoResetRun();
  brenlo::registry::DaySeqNoForget();
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));   // as the registry's start makes it
  Exec("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 1)");
  Product(1234, 250);
  CurrentServerSet(CurrentServer{7, "Seven", 1});
  SaleValuesReset();
  AgeVerifiedReset();
  CurrentTranReset();
  g_TradingQuantity = 1.0;
}

// The override goes back to -1 and the hooks to an empty set, so neither carries over into the
// next test.
void SaleTest::TearDown() {
  CurrentTranReset();
  brenlo::registry::Registry().Reset();
  brenlo::registry::Registry().SetLocalOverride(-1);
  SaleValuesReset();
  brenlo::transaction::TranHooks() = brenlo::transaction::TransactionHooks{};
  TradingTest::TearDown();
}

// Deleting first lets a second call for the same number replace the product. 250 pence is stored
// as 2.50. The extra texts are appended directly after the last column and value, so each must
// begin with a comma.
void SaleTest::Product(unsigned long long plu, int32_t price, int dept, int type, int priceType,
                       const std::string& extraColumns, const std::string& extraValues) {
  const std::string sql = brenlo::text::Format(
      "INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]%s) "
      "VALUES (%llu, 'Product %llu', %.2f, %d, 'A', %d, 1, %d%s)",
      extraColumns.c_str(), plu, plu, price / 100.0, dept, type, priceType, extraValues.c_str());
  Exec(brenlo::text::Format("DELETE FROM [Products] WHERE [PLU]=%llu", plu).c_str());
  Exec(sql.c_str());
}

// The quantity reaches SellPlu through g_TradingQuantity, not as an argument, and is set back to
// 1.0 so that it does not multiply a later sale. A missing product returns before the global is
// touched.
int SaleTest::Sell(unsigned long long plu, double quantity, int32_t enteredPrice) {
  CProduct product;
  if (!product.Equ(plu)) return -1;
  g_TradingQuantity = quantity;
  item5_def item;
  int consolidated = 0;
  const int result = SellPlu(product, enteredPrice, &consolidated, &item, 0, 0);
  g_TradingQuantity = 1.0;
  return result;
}

CYQList2* SaleTest::ProductList(int listNo, int selMax, int keys) {
  Exec(brenlo::text::Format("INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[SelMax],[Location]) "
                            "VALUES (%d, 'Choice', 2, 3, 1, %d, 'L')",
                            listNo, selMax)
           .c_str());
  // Key 3, for example, sells product 4003 at 3.00; the 2 by 3 page has room for six keys.
  for (int k = 1; k <= keys; ++k) {
    Product(4000 + k, 100 * k);
    Exec(brenlo::text::Format("INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText]) "
                              "VALUES (%d, 1, %d, 21, %d, 'Key %d')",
                              listNo, k, 4000 + k, k)
             .c_str());
  }
  return CYQList2::Get(listNo, nullptr, 1);
}

std::string SaleTest::Message() { return fake().Text("MSGBOX.MSG", 0); }

CTransaction& SaleTest::Tran() { return CurrentTran(); }

}  // namespace tradingtest
