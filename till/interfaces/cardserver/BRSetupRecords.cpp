// The products and promotions the card operations put on a sale: the gratuity and top-up lines, the
// gift-card product, and the promotions of the card discount (99) and of the bonuses (98 percentage,
// 97 amount off each unit).
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/TrnRecords.h"

namespace {

int DefaultAnalysis() {
  auto& h = brenlo::interfaces::Hooks();
  return h.analysisDefault ? h.analysisDefault() : 0;
}

// Writes the product anew: a system product of the default analysis and no VAT band, then its name.
void SystemProductRewrite(uint64_t plu, const char* name) {
  prod_def rec{};
  rec.PLU = plu;
  rec.ProdType = itemflags::kProdTypeSystem;
  rec.ProdCat = static_cast<int8_t>(DefaultAnalysis());
  rec.VAT = 0xFFFF;
  CProduct product;
  product.Equ(plu);
  product.SetDescription(name);
  if (!product.AddUpdate(rec, 0)) {
    LogPrintf("BRSetup: product %llu \"%s\" not written", static_cast<unsigned long long>(plu), name);
    return;
  }
  ProductSetDescription(plu, name);
}

// Makes the gift-card product when missing; an existing one only gets the default analysis.
void GiftCardProduct() {
  CProduct product;
  if (!product.Equ(kBRGiftCardPlu)) {
    SystemProductRewrite(kBRGiftCardPlu, "GiftCard");
    return;
  }
  const int analysis = DefaultAnalysis();
  if (product.m_Rec.ProdCat == analysis) return;
  prod_def rec = product.m_Rec;
  rec.ProdCat = static_cast<int8_t>(analysis);
  if (!product.AddUpdate(rec, 0)) LogPrintf("BRSetup: analysis of product %llu not corrected",
                                            static_cast<unsigned long long>(kBRGiftCardPlu));
}

struct CardPromotion {
  int number;
  const char* name;
  int type;    // 0 percentage, 2 amount per unit
  int usage;   // 1 item promotion, 2 subtotal promotion
};

constexpr CardPromotion kCardPromotions[] = {
    {99, "Discount (%)", 0, 2},
    {98, "Discount (%)", 0, 1},
    {97, "Discount (-)", 2, 1},
};

// Makes the promotion when missing (true), or saves it again when it still has the old category flags.
bool CardPromotionMake(const CardPromotion& p) {
  CPromo2 existing;
  if (existing.Equ(p.number)) {
    if (existing.ConvertCategories()) {
      promdet_def rec = existing.m_Rec;
      if (!existing.AddUpdate(rec)) LogPrintf("BRSetup: promotion %d could not be saved", p.number);
    }
    return false;
  }
  promdet_def rec{};
  rec.PromNo = p.number;
  rec.Type = static_cast<uint16_t>(p.type);
  rec.Flags = PROM_VAT;
  std::strncpy(rec.Description, p.name, sizeof rec.Description - 1);
  rec.AnalysisNew = 1;
  std::memset(rec.AnalysisCats, 1, sizeof rec.AnalysisCats);
  CPromo& promo = existing;   // its look-up left the recordset open for the new row
  if (!promo.AddNew()) {
    LogPrintf("BRSetup: promotion %d could not be made", p.number);
    return false;
  }
  promo.m_Rec = rec;
  promo.SetField("Usage", p.usage);
  promo.SetField("AllowMyPromoOnPromo", 1);
  promo.SetField("AllowPromoOnMyPromo", 1);
  promo.SetField("TimeplanMode", 0);
  if (!promo.Update(0)) {
    LogPrintf("BRSetup: promotion %d could not be made", p.number);
    return false;
  }
  return true;
}

}  // namespace

void BRSetupRecords() {
  SystemProductRewrite(kBRGratuityPlu, "Gratuity");
  SystemProductRewrite(kBRAddFundsPlu, "Add funds");
  if (CfgSysInt("LoyType") != 3) return;
  GiftCardProduct();
  bool made = false;
  for (const CardPromotion& p : kCardPromotions) made = CardPromotionMake(p) || made;
  if (!made) return;
  if (auto refresh = brenlo::interfaces::Hooks().promotionProducts) {
    refresh();
    return;
  }
  LogPrintf("BRSetup: the promotion products are not available");
}
