/*
 * Puts a promotion package into the current sale and takes it out again. ApplyPromoPackage adds
 * the package line first, lets the deals add their lines behind it and then stamps the package
 * number on them. RemovePromoPackage finds what belongs together by that number alone, so a line
 * without it stays in the sale. EnsurePackageProducts writes the product rows for the package
 * lines' PLUs through SaveSystemProduct.
 */
#include "till/transaction/PromoPackage.h"

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using namespace itemflags;

namespace {

constexpr int kMaxPackages = 4;
constexpr uint16_t kVoidAfterCode = 353;   // the key code of function 97 "Void after"

brenlo::transaction::TransactionHooks& H() { return brenlo::transaction::TranHooks(); }

int PackageCategory() {
  if (H().defaultAnalysis) return H().defaultAnalysis();
  brenlo::transaction::TranServiceMissing("GetDefaultAnalysis");
  return 0;
}

CTransaction* Current() {
  if (!H().currentTran) {
    brenlo::transaction::TranServiceMissing("CurrentTran");
    return nullptr;
  }
  return H().currentTran();
}

// An offer PLU without the kMixMatch flag; the offer number is the PLU minus syspl::kOffer, so
// kOffer + 12 switches offer 12.
bool IsActivationLine(const item5_def& it) {
  return !(it.LineFlags & kMixMatch) && it.PluID >= syspl::kOffer && it.PluID <= syspl::kOffer + 999;
}

}  // namespace

bool SaveSystemProduct(uint64_t plu, int category, int discount, const std::string& description) {
  CProduct product;
  prod_def rec{};
  rec.PLU = plu;
  rec.ProdType = kProdTypeSystem;
  rec.ProdCat = static_cast<decltype(rec.ProdCat)>(category);
  rec.Discount = static_cast<decltype(rec.Discount)>(discount);
  if (!product.AddUpdate(rec, 0)) {
    LogPrintf("System product %llu could not be saved", static_cast<unsigned long long>(plu));
    return false;
  }
  ProductSetDescription(plu, description.c_str());
  return true;
}

bool EnsurePackageProducts() {
  const int category = PackageCategory();
  CPromoPackage rows;
  // A row that cannot be read is logged and passed over, while a product that cannot be saved ends
  // the run with false.
  for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
    int number = 0;
    if (!rows.GetField("PackageNo", number) || number < 1) {
      LogPrintf("EnsurePackageProducts: a row of PromoPackages could not be read");
      continue;
    }
    std::string description;
    rows.GetField("Description", description);
    if (!SaveSystemProduct(syspl::kPromoPackage + static_cast<uint64_t>(number), category, 0, description))
      return false;
  }
  return true;
}

bool ApplyPromoPackage(int number, std::string* message) {
  auto fail = [&](const std::string& text) {
    if (message) *message = text;
    return false;
  };
  CPromoPackage package;
  if (number < 1 || !package.Equ(number)) return fail(brenlo::text::Format("Invalid promo package (%d)", number));
  const uint64_t plu = syspl::kPromoPackage + static_cast<uint64_t>(number);
  CTransaction* tran = Current();
  if (tran && tran->Started()) {
    int packages = 0;
    for (int i = 0; i < tran->ItemCount(); ++i) {
      const item5_def& it = *tran->GetItem(i);
      // Voided package lines count neither as a repeat nor towards kMaxPackages, so a package can
      // be applied again once its line is void.
      if (IsVoid(it) || !(it.PromoFlags & kPackageLine)) continue;
      if (it.PluID == plu) return fail(brenlo::text::Format("Promo Package %d is already used\nin this transaction", number));
      ++packages;
    }
    if (packages >= kMaxPackages)
      return fail(brenlo::text::Format("This transaction already contains %d Promo packages (max)", kMaxPackages));
  }
  item5_def line;
  line.PluID = plu;
  line.PromoFlags = kPackageLine;
  line.PackageNo = static_cast<uint32_t>(number);
  line.ProdType = kProdTypeSystem;
  line.ProdCat = static_cast<int16_t>(PackageCategory());
  line.VATBand = 255;
  line.SplitByD = line.SplitByN = 1;
  line.Quantity = line.QuantityOriginal = 1.0f;
  // A transaction may exist without being started. Creating one can change which sale is current,
  // so the pointer is fetched again.
  if (!tran || !tran->Started()) {
    if (!H().createTran || !H().createTran() || !(tran = Current())) return fail("Create Transaction failed");
  }
  if (!tran->AddItem(line)) return fail("Too many items");
  // Taken after the package line went in: that line has its number already, and the deals' lines
  // start at this index.
  const int first = tran->ItemCount();
  bool ok = true;
  // Only a refused deferred promotion ends the loop and fails the package; an offer's message is
  // dropped.
  for (int d = 0; d < 10 && ok; ++d) {
    const promopackage_entry& deal = package.m_Rec.Entry[d];
    switch (deal.Type) {
      case 1:
        if (!tran->AddDeferredPromo(static_cast<int>(deal.TypeID))) {
          ok = false;
          if (message) *message = tran->PromoErrorText.empty() ? tran->LastErrorText : tran->PromoErrorText;
        }
        break;
      case 2: {
        CMixMatchControl control(*tran);
        std::string ignored;
        control.SetTranActivation(static_cast<int>(deal.TypeID), true, &ignored, -1);
        break;
      }
      case 3: {
        CProduct product;
        if (!product.Equ(deal.TypeID)) break;   // a missing product is passed over
        if (H().sellPlu) H().sellPlu(deal.TypeID, 1.0f);
        else brenlo::transaction::TranServiceMissing("SellPlu");
        break;
      }
      default: break;
    }
  }
  // Runs after a refused promotion too, so that RemovePromoPackage can still find the lines the
  // earlier deals added.
  for (int i = first; i < tran->ItemCount(); ++i) tran->GetItem(i)->PackageNo = static_cast<uint32_t>(number);
  return ok;
}

bool RemovePromoPackage(int index) {
  CTransaction* tran = Current();
  if (!tran) return false;
  const item5_def* line = tran->GetItem(index);
  if (!line || !(line->PromoFlags & kPackageLine) || line->PackageNo < 1) return false;
  // Once the package line has gone to the kitchen, removal needs authorisation; with no hook to
  // ask, it is refused.
  if (line->ItemFlags & kSentKitchen) {
    if (!H().checkAuthorisation || !H().checkAuthorisation(kVoidAfterCode)) return false;
  }
  // Kept by value, since `line` must not be read after RemoveItem.
  const uint32_t number = line->PackageNo;
  tran->RemoveItem(index);
  for (int i = 0; i < tran->ItemCount();) {
    const item5_def it = *tran->GetItem(i);
    if (it.PackageNo != number) {
      ++i;
      continue;
    }
    if (IsActivationLine(it)) {
      // Switching the offer off takes its every activation line and its deal lines: start again.
      CMixMatchControl control(*tran);
      if (control.SetTranActivation(static_cast<int>(it.PluID - syspl::kOffer), false, nullptr, 0)) {
        i = 0;
        continue;
      }
    }
    tran->RemoveItem(i);
  }
  // The offers are worked out again, as the removed products may have been part of a deal.
  RunMixMatch(*tran, 0);
  return true;
}
