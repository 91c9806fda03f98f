// Promotion packages on the current sale: the deals applied behind one package line and marked with
// its number, the refusals (unknown, used twice, a fifth package, no sale to be had) and the removal
// of everything a package added, with the authorisation a kitchen-sent package line needs.
#include "db/records/CatalogueRecords.h"
#include "till/transaction/PromoPackage.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;
using namespace itemflags;

namespace {

// Lets the capture-free hook lambdas reach the sale. It does not own it; sale_ does.
CTransaction* g_sale = nullptr;
// The answer to authorisation code 353. SetUp does not reset it, so a test that depends on it sets
// it first.
int g_authorised = 0;

class PromoPackage : public SaleTest {
 protected:
  // The base class must run first: it creates the databases and replaces the whole hook table,
  // which would wipe out the hooks set here.
  void SetUp() override {
    SaleTest::SetUp();
    Product(2100, "Cola", {250});
    Promo(5, 0, 1000, 0, 6);   // deferred subtotal promotion
    Sql("INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, OfferGroupID1, "
        "Count1) VALUES (3, 1, 2, '20000101', '99991231', 2, 400, 1, 2)");
    // Type 1 names a promotion, type 2 an offer and type 3 a product. The fourth entry points at
    // product 9999, which the fixture never adds.
    Sql("INSERT INTO PromoPackages (PackageNo, Description, Type1, TypeID1, Type2, TypeID2, Type3, TypeID3, Type4, "
        "TypeID4) VALUES (1, 'Party', 1, 5, 2, 3, 3, 2100, 3, 9999)");
    // Four more packages of one product each, enough to fill a sale and leave package 1 as the
    // fifth.
    for (int n = 2; n <= 5; ++n)
      Sql(brenlo::text::Format("INSERT INTO PromoPackages (PackageNo, Description, Type1, TypeID1) VALUES (%d, "
                               "'Cola %d', 3, 2100)",
                               n, n));
    auto& h = brenlo::transaction::TranHooks();
    h.currentTran = [] { return g_sale; };
    // Reports that no sale could be begun, so clearing g_sale is enough to test that refusal.
    h.createTran = [] { return 0; };
    h.sellPlu = [](uint64_t plu, float quantity) {
      return g_sale->AddProductItem(plu, static_cast<int>(quantity), 0, 0, 1, 0, 0, 0) ? 1 : 0;
    };
    h.checkAuthorisation = [](uint16_t code) { return code == 353 ? g_authorised : 0; };
    sale_ = Begun();
    g_sale = sale_.get();
  }
  void TearDown() override {
    // The pointer is cleared before the sale is destroyed so that no hook can reach a dead one,
    // and the sale goes before the base removes its hooks and databases.
    g_sale = nullptr;
    sale_.reset();
    SaleTest::TearDown();
  }
  // PLU and package number of each line in sale order, so one comparison checks both the order and
  // the marking.
  std::vector<std::pair<uint64_t, uint32_t>> Lines() const {
    std::vector<std::pair<uint64_t, uint32_t>> out;
    for (int i = 0; i < sale_->ItemCount(); ++i) out.emplace_back(sale_->GetItem(i)->PluID, sale_->GetItem(i)->PackageNo);
    return out;
  }
  std::unique_ptr<CTransaction> sale_;
};

TEST_F(PromoPackage, ItsDealsGoBehindItsLineAndCarryItsNumber) {
  ASSERT_TRUE(EnsurePackageProducts());
  CProduct product;
  ASSERT_TRUE(product.Equ(syspl::kPromoPackage + 1));
  EXPECT_EQ(90, product.m_Rec.ProdType);
  EXPECT_EQ("Party", product.GetDescription());

  // Sold outside the package: this line must keep package number 0 although the package adds the
  // same product.
  ASSERT_TRUE(sale_->AddProductItem(2100, 1, 0, 0, 1, 0, 0, 0));
  std::string message;
  ASSERT_TRUE(ApplyPromoPackage(1, &message)) << message;
  const std::vector<std::pair<uint64_t, uint32_t>> want = {{2100, 0},
                                                           {syspl::kPromoPackage + 1, 1},
                                                           {syspl::kDeferredPromo + 5, 1},
                                                           {syspl::kOffer + 3, 1},
                                                           {2100, 1}};   // product 9999 is passed over
  EXPECT_EQ(want, Lines());
  EXPECT_NE(0, sale_->GetItem(1)->PromoFlags & kPackageLine);
  EXPECT_EQ(255, sale_->GetItem(1)->VATBand);
}

TEST_F(PromoPackage, RefusedWhenUnknownUsedAlreadyTheFifthOrNoSaleCanBeBegun) {
  std::string message;
  EXPECT_FALSE(ApplyPromoPackage(9, &message));
  EXPECT_EQ("Invalid promo package (9)", message);
  for (int n = 2; n <= 5; ++n) ASSERT_TRUE(ApplyPromoPackage(n, &message)) << n << message;
  EXPECT_FALSE(ApplyPromoPackage(1, &message));
  EXPECT_EQ("This transaction already contains 4 Promo packages (max)", message);
  // The sale is full here as well, so the message shows that a repeated package is reported ahead
  // of the limit of 4.
  EXPECT_FALSE(ApplyPromoPackage(3, &message));
  EXPECT_EQ("Promo Package 3 is already used\nin this transaction", message);
  // A voided package line no longer counts.
  sale_->GetItem(0)->LineFlags |= kVoid;
  EXPECT_TRUE(ApplyPromoPackage(1, &message)) << message;

  g_sale = nullptr;   // no sale open and none to be begun
  EXPECT_FALSE(ApplyPromoPackage(1, &message));
  EXPECT_EQ("Create Transaction failed", message);
}

TEST_F(PromoPackage, RemovingItsLineTakesEverythingItAddedAKitchenSentOneOnlyWhenAuthorised) {
  ASSERT_TRUE(sale_->AddProductItem(2100, 1, 0, 0, 1, 0, 0, 0));
  std::string message;
  ASSERT_TRUE(ApplyPromoPackage(2, &message));
  ASSERT_TRUE(ApplyPromoPackage(1, &message));
  EXPECT_FALSE(RemovePromoPackage(0));   // not a package line
  sale_->GetItem(3)->ItemFlags |= kSentKitchen;
  g_authorised = 0;
  EXPECT_FALSE(RemovePromoPackage(3));
  // One cola, two lines of package 2 and four of package 1 make 7, so the refusal removed nothing.
  EXPECT_EQ(7, sale_->ItemCount());
  g_authorised = 1;
  ASSERT_TRUE(RemovePromoPackage(3));
  const std::vector<std::pair<uint64_t, uint32_t>> want = {
      {2100, 0}, {syspl::kPromoPackage + 2, 2}, {2100, 2}};
  EXPECT_EQ(want, Lines());
}

}  // namespace
