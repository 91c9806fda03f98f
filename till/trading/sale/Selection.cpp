// Product selection through key lists: a touched product key is marked with its quantity (and a
// price), a complete selection posts the marked products one by one into the sale, and a product may
// name up to three follow-on lists that are shown next, forming a chain of lists.
#include <cmath>
#include <map>
#include <memory>

#include "db/records/CatalogueRecords.h"
#include "platform/lock/KWOwnerLock.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/exchange/SoldOut.h"
#include "till/base/Settings.h"
#include "till/dialogs/ProductPick.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/DepositSell.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemReplace.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/sale/SellPlu.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint16_t kCodeListEnter = 0x605, kCodePluKey = 0x103;
constexpr int kMaxDeposits = 10;

// The chain of follow-on lists: the stack position of the list that started it, and the number of
// items the follow-on lists must supply.
struct Chain {
  bool running = false;
  double minimum = 0;
  int listNo = 0;   // the list the chain started from (0 the proxy list)
};
Chain g_Chain;

// The product each list posted last, whose follow-on lists are offered in turn.
std::map<const CYQList2*, uint64_t>& PostedPlu() {
  static std::map<const CYQList2*, uint64_t> posted;
  return posted;
}


int ProductColumn(CProduct& p, const char* column, int fallback = 0) {
  int v = fallback;
  p.GetField(column, v);
  return v;
}

bool PluShiftOn() {
  if (TranIsOpen()) return (CurrentTran().head.StateFlags2 & salebits::kHeaderVatShift) != 0;
  return SaleValuesGet().pluShift;
}

// The product of a cell number after PLU shift and the pending modifier: 1 found, 0 refused (shown),
// -1 not on file (`plu` then holds the number looked up last).
int FindProduct(uint64_t& plu, CProduct& product) {
  if (product.Equ(plu) && PluShiftOn()) {
    const int type = product.m_Rec.ProdType;
    if (type != prodtype::kInformation && type != prodtype::kDummy && type != prodtype::kQualifier && type != prodtype::kSystem) {
      plu += static_cast<uint64_t>(CfgTillInt("PLUShift"));
    }
  }
  if (product.Equ(plu)) {
    const int modifier = ModifierSelected();
    if (modifier) {
      if (!ProductColumn(product, "AllowModifier", 1)) {
        GlobalMsgBox().MessageOk("PLU selection", "Illegal modifier (%d) used", modifier);
        ModifierSelect(0);
        return 0;
      }
      const uint64_t base = plu / 10 * 10;
      if (modifier == -1) plu = base;
      else if (SaleIni("MODIFIERMODE", 1)) plu = base + static_cast<uint64_t>(modifier);
      else plu += static_cast<uint64_t>(modifier);
      ModifierSelect(0);
      if (product.Equ(plu)) return 1;
    } else {
      return 1;
    }
  }
  return -1;
}

// The same, an unknown number offered to the PLU learn dialog or reported.
bool LookUpProduct(uint64_t plu, CProduct& product) {
  const int found = FindProduct(plu, product);
  if (found < 0 && !PluLearnOffered(plu))
    GlobalMsgBox().MessageOk("PLU selection", "PLU %llu not found", static_cast<unsigned long long>(plu));
  return found > 0;
}

// The follow-on list of a product for a posting step 1 to 3.
int FollowOnList(const CProduct& product, int step) {
  switch (step) {
    case 1: return product.m_Rec.ListMenu;
    case 2: return product.m_Rec.ListQual;
    case 3: return product.m_Rec.ListExtra;
    default: return 0;
  }
}

// Posting steps 1 to 3: the product's next follow-on list after the current step (0 none left).
int NextFollowOnList(const CProduct& product, int& step) {
  int next = 0;
  while (next == 0 && step >= 1 && step < 3) next = FollowOnList(product, ++step);
  return next;
}

bool g_Repriced = false;   // the last posting re-priced a line instead of selling

// Condiment mode lasts while the list it started on is being chosen from: once that list is done,
// further products are priced again.
const CYQList2* g_CondimentList = nullptr;

void CondimentModeEnd() {
  SaleValues& v = SaleValuesGet();
  v.condimentChain = v.condimentPricedSold = false;
  g_CondimentList = nullptr;
}

bool FollowOnAllowsQuantity(const CProduct& product) {
  for (int step = 1; step <= 3; ++step) {
    const int listNo = FollowOnList(product, step);
    CYQList2* list = listNo ? CYQList2::Get(listNo, nullptr, 1) : nullptr;
    if (list && list->SelMax() > 1) return false;
  }
  return true;
}

// The line of the product just sold: the last line, or when the product brought its tied products
// (a set), the set's main line before them. The stock checked for the product is booked on it and
// it records the list it came from.
item5_def* MainItemOfLast(CTransaction& t) {
  int i = t.ItemCount() - 1;
  while (i > 0 && (t.GetItem(i)->PluFlags & itemflags::kTiedLine)) --i;
  return t.GetItem(i);
}

}  // namespace

int CheckFollowOnQuantity(CProduct& product) { return FollowOnAllowsQuantity(product) ? 1 : 0; }

void SelectionChainEnd() {
  g_Chain = Chain{};
  g_SelectionStartList = 0;
  CondimentModeEnd();
}

bool SelectionChainRunning() { return g_Chain.running; }

// Called before every input: a chain whose lists were left without finishing it is over once the
// operator is back on the trading list or on the list it started from.
void ListSelectionReset() {
  const CYQList2* current = MenuLists().GetCurrent();
  if (current && current->ListNo() != ScreenSet().TradingList() &&
      !(g_Chain.running && g_Chain.listNo && current->ListNo() == g_Chain.listNo))
    return;
  if (g_Chain.running) {
    g_Chain = Chain{};
    g_SelectionStartList = 0;
  }
  ModifierFollowEnd();
}

CYQList2* CYQList2::BuildProxyList() {
  static std::unique_ptr<CYQList2> proxy;
  if (!proxy) proxy = std::make_unique<CYQList2>();
  if (proxy->pages_ == 0) {
    proxy->description_ = "Proxy list";
    proxy->pages_ = 1;
    proxy->perPage_ = 1;
    proxy->rows_ = proxy->cols_ = 1;
    proxy->selMax_ = 1;
    proxy->cells_.assign(1, PItem_def{});
    proxy->proxy_ = true;
    proxy->loaded_ = true;
  }
  return proxy.get();
}

int CYQList2::TouchCell(int cell) { return TouchSelectionCell(cell, 0); }

int CYQList2::TouchSelectionCell(int cell, int32_t price) {
  CKWOwnerLocker hold(lock_, 1);
  PItem_def* c = CellAt(cell);
  if (!c) return 0;
  CNumPad& pad = NumPad();
  const uint16_t code = c->Code();
  if (code == kCodeListEnter) {
    selComplete_ = true;
    return 1;
  }
  if (c->FuncType == kClassPreset) {
    const preset2_def* preset = PresetGet(0, static_cast<int>(c->value));
    c->value = preset ? static_cast<int64_t>(preset->PLU) : 0;
  } else if (code == kCodePluKey) {
    c->value = pad.text.empty() ? 0 : static_cast<int64_t>(std::llround(pad.number));
    pad.Clear();
  } else if (c->FuncType != kClassProduct) {
    return 1;
  }
  if (Modes().stockSet) {   // set-stock mode: the touch chooses the product; the pad keeps its quantity
    c->selectionFlags |= 1;
    selComplete_ = true;
    return 1;
  }
  const bool selected = (c->selectionFlags & 1) != 0;
  if (Modes().pluEdit) {   // PLU edit mode: the touch chooses the product at once
    c->selectionFlags |= 1;
    selComplete_ = true;
    return 1;
  }
  if (!(selMax_ == 0 || selTotal_ < selMax_ || selected)) {
    pad.Clear();
    return 0;
  }
  if (selected) {
    selTotal_ -= c->selectedQuantity;
    c->selectedQuantity = 0;
    if (price) c->selectedPrice = price;
    c->selectionFlags &= static_cast<uint16_t>(~1u);
  } else {
    double quantity = 1.0;
    const bool priceAhead = CfgTillInt("PriceAheadEnable") != 0;
    if (priceAhead) {
      quantity = g_TradingQuantity;
      g_TradingQuantity = 1.0;
    } else if (g_TradingQuantity > 1.001) {
      quantity = g_TradingQuantity;
      g_TradingQuantity = 1.0;
    } else if (!pad.text.empty() && pad.number > 0) {
      quantity = pad.number;
    }
    if (selMax_ > 1 && selTotal_ + quantity > selMax_ + 0.001) {
      GlobalMsgBox().MessageOk("${N} Trading", "Maximum quantity is %d", selMax_);
      return 0;
    }
    if (priceAhead || price) {
      if (price) c->selectedPrice = price;
      else if (!pad.text.empty() && !pad.amountEntry) c->selectedPrice = pad.value;
    }
    const bool firstMark = selTotal_ < 0.0005;
    c->selectedQuantity = quantity;
    selTotal_ += quantity;
    if (selMax_ == 1 && firstMark) selTotal_ = 1.0;
    c->selectionFlags |= 1;
  }
  if (!proxy_ && pageDisplayed_ == page_) DrawCell(cell);
  if (selMax_ && selTotal_ >= selMax_ - 0.001) {
    selComplete_ = true;
    pad.Clear();
    return 1;
  }
  return 0;
}

void CYQList2::ResetSelection() {
  CKWOwnerLocker hold(lock_, 1);
  for (size_t i = 0; i < cells_.size(); ++i) {
    PItem_def& c = cells_[i];
    if (c.keyFlags & 1) c.value = 0;
    if (!(c.selectionFlags & 1)) continue;
    c.selectionFlags &= static_cast<uint16_t>(~1u);
    c.selectedQuantity = 0;
    c.selectedPrice = 0;
    const int cell = static_cast<int>(i) % std::max(perPage_, 1);
    if (!proxy_ && pageDisplayed_ == page_ && static_cast<int>(i) / std::max(perPage_, 1) == page_) DrawCell(cell);
  }
  selNext_ = selStep_ = 0;
  selTotal_ = 0;
  selComplete_ = false;
}

int CYQList2::CompleteSelection(int* next) {
  CKWOwnerLocker hold(lock_, 1);
  int dummy = 0;
  if (!next) next = &dummy;
  *next = 0;
  if (!selComplete_) return 0;
  const int total = static_cast<int>(cells_.size());
  bool followOn = false;
  for (; selNext_ < total; ++selNext_, selStep_ = 0) {
    PItem_def& c = cells_[static_cast<size_t>(selNext_)];
    if (!(c.selectionFlags & 1)) continue;
    int listNo = 0;
    doPostPlu(selNext_, &listNo);
    g_TradingQuantity = 1.0;
    if (g_Repriced) {
      g_Repriced = false;
      ResetSelection();
      return 1;
    }
    if (listNo) {
      *next = listNo;
      followOn = true;
      break;
    }
    c.selectionFlags &= static_cast<uint16_t>(~1u);
    c.selectedQuantity = 0;
    c.selectedPrice = 0;
    const int per = std::max(perPage_, 1);
    if (!proxy_ && pageDisplayed_ == page_ && selNext_ / per == page_) DrawCell(selNext_ % per);
  }
  if (!followOn && g_CondimentList == this) CondimentModeEnd();
  if (!followOn && g_Chain.running && g_SelectionStartList == stackPosition) SelectionChainEnd();
  if (followOn) return 0;
  ResetSelection();
  if (!Modes().pluEdit && g_Chain.running && selPosted_ + 0.0005 < g_Chain.minimum) return 0;
  if (link_) {
    *next = link_;
    if (GetListMode(0) == 0) return 1;
  }
  return staydown_ ? 0 : 1;
}

int CYQList2::doPostPlu(int cell, int* next) {
  int dummy = 0;
  if (!next) next = &dummy;
  *next = 0;
  if (cell < 0 || cell >= static_cast<int>(cells_.size())) return 0;
  PItem_def& c = cells_[static_cast<size_t>(cell)];
  SaleValues& v = SaleValuesGet();
  const int testCondimentQty = SaleIni("TESTCONDIMENTQTY", 0);
  CProduct product;
  if (selStep_ == 0 && Modes().stockSet) {
    const uint64_t plu = c.value ? static_cast<uint64_t>(c.value) : ProductPick();
    if (plu) C86Feature::SetStockDialog(plu);
    return 0;
  }
  if (selStep_ == 0 && Modes().pluEdit) {
    // The product goes to its editor (an unknown number makes a new one); nothing is sold. Its
    // follow-on lists are offered next, so that their products can be edited as well.
    uint64_t plu = static_cast<uint64_t>(c.value);
    if (plu == 0 && CfgTillInt("PLUText")) plu = ProductPick();
    if (plu == 0) return 0;
    c.value = static_cast<int64_t>(plu);
    if (FindProduct(plu, product) == 0) return 0;
    PluEditSelect(plu);
    if (!product.Equ(plu)) return 0;   // read again: the editor may have changed its lists
    PostedPlu()[this] = plu;
    selStep_ = 1;
    *next = product.m_Rec.ListMenu ? product.m_Rec.ListMenu : NextFollowOnList(product, selStep_);
    if (*next && !g_Chain.running) {
      g_Chain.running = true;
      g_Chain.minimum = 1;
      g_SelectionStartList = stackPosition;
      g_Chain.listNo = proxy_ ? 0 : listNo_;
    }
    return 1;
  }
  if (selStep_ == 0) {
    if (c.value == 0) {
      // A key without a number: the product is asked for by its description, when the till allows.
      const uint64_t chosen = CfgTillInt("PLUText") ? ProductPick() : 0;
      if (chosen == 0) {
        LogPrintf("CYQList2::doPostPlu: key without a product number");
        return 0;
      }
      c.value = static_cast<int64_t>(chosen);
    }
    if (!LookUpProduct(static_cast<uint64_t>(c.value), product)) return 0;
    const int type = product.m_Rec.ProdType;
    // Condiment mode.
    if (v.condimentChain) {
      if (!testCondimentQty && c.selectedQuantity > 1 && c.selectedQuantity > selMax_) {
        GlobalMsgBox().MessageOk("${N} Condiments", "Choose maximum %d items", selMax_);
        return 0;
      }
    } else if (type == prodtype::kCondiment || ItemReplace().followLine) {
      v.condimentChain = true;
      v.condimentPricedSold = false;
      if (type == prodtype::kCondiment || !SaleIni("CONDIMENTMODESIMPLE", 0)) g_CondimentList = this;
    }
    // Quantity.
    double quantity = c.selectedQuantity > 0 ? c.selectedQuantity : 1.0;
    if (ProductColumn(product, "AutoQuantity")) {
      const int covers = TranIsOpen() ? CurrentTran().head.ncovers : v.tillCovers;
      if (covers <= 0) {
        GlobalMsgBox().MessageOk("${N} Trading", "%s", "Covers must be set for this product!");
        return 0;
      }
      quantity = covers;
    } else if (type == prodtype::kCondiment && !testCondimentQty) {
      quantity = 1.0;
    }
    if (quantity > 1.001 && !FollowOnAllowsQuantity(product)) {
      GlobalMsgBox().MessageOk("${N}", "%s", "Quantity not allowed with this product!");
      return 0;
    }
    g_TradingQuantity = quantity;
    // Deposits.
    if (type == prodtype::kDeposit && !CfgSysInt("ApplicationCanteen")) {
      const char* title = "${N} Customer Deposits";
      if (v.refundMode && TranIsOpen() && CurrentTran().ItemCount() > 0) {
        GlobalMsgBox().MessageOk(title, "%s", "A refund deposit must be the only item\nin a transaction");
        return 0;
      }
      if (quantity > 1.001) {
        if (quantity > kMaxDeposits) {
          GlobalMsgBox().MessageOk(title, "Maximum quantity for deposits is %d", kMaxDeposits);
          return 0;
        }
        if (!GlobalMsgBox().AskYesNo(title, "You have requested %d deposits\nProceed?", static_cast<int>(quantity)))
          return 0;
      }
      g_TradingQuantity = 1.0;
      DepositSellFromKey(product.m_Rec.PLU, static_cast<int>(quantity + 0.5));
      return 0;
    }
    // Price, sold-out mode, the sale.
    const int32_t price = c.selectedPrice;
    if (CfgTillInt("PriceAheadEnable") && product.m_Rec.PriceType == 2 && price) {
      GlobalMsgBox().MessageOk("${N} Trading", "%s", "Price entry not allowed for\npreset priced items");
      return 0;
    }
    if (v.soldOutMode) {
      // Without a data monitor to run the change script the master writes the flag itself.
      const int soldOut = (product.m_Rec.ProdFlags & PROD_SOLDOUT) ? 0 : 1;
      if (SoldOutExec(product.m_Rec.PLU, soldOut) == 1) {
        product.m_Rec.ProdFlags ^= PROD_SOLDOUT;
        prod_def rec = product.m_Rec;
        product.UpdateCurrent(rec, 1);
      }
      v.soldOutMode = false;
      return 0;
    }
    // The stock limit of the product must allow the quantity (2: sold as an authorised oversell).
    const int stockAnswer = C86Feature::CheckStock(product.m_Rec.PLU, quantity);
    if (!stockAnswer) return 0;
    selPosted_ += quantity;
    item5_def item;
    int merged = 0;
    CTransaction& t = CurrentTran();
    item5_def* added = nullptr;
    const ItemReplaceState replace = ItemReplace();
    if (ItemReplaceActive()) {
      // A touched line: the product replaces it (and the next ones follow it), or re-prices it.
      const int at = replace.followLine ? ItemReplaceFollow(t, product, quantity) : ItemReprice(t, product);
      if (at < 0) return 0;
      added = t.GetItem(at);
      if (replace.followLine && SaleIni("CONDIMENTMODESIMPLE", 0)) {
        ItemReplaceEnd();
        CondimentModeEnd();
      }
      t.RecalcPromos();
      g_Repriced = replace.repriceLine != 0;
      LastSaleSet(0);   // corrected through the lines it marked
    } else {
      LastSaleMarksClear();
      if (SellPlu(product, price, &merged, &item, g_Chain.running ? 1 : 0, PluShiftOn() ? 1 : 0) != 0) return 0;
      LastSaleSet(merged ? 1 : -1);
      added = merged == 2 ? nullptr : MainItemOfLast(t);
      if (!added && merged != 2) {
        LogPrintf("CYQList2::doPostPlu %08x %d.%d", t.head.TrnNo, static_cast<int>(t.head.TblNo), t.head.Split);
        return 0;
      }
    }
    if (added) {
      added->ItemFlags |= itemflags::kStockPending;
      if (stockAnswer == 2) added->ItemFlags |= itemflags::kOversellAuth;
      if (type == prodtype::kDummy) added->ItemFlags |= salebits::kDummyFromList;
      brenlo::le::Put<uint32_t>(added->Rsv64.data(), static_cast<uint32_t>(listNo_));
      C86Feature::CheckItem(t, *added, 0);
    } else {
      // Merged into a line whose stock was booked already: the added quantity is booked on its own.
      C86Feature::BookDelta(product.m_Rec.PLU, quantity,
                            stockAnswer == 2 || C86Feature::CurrentMode() == C86Feature::kIndicative);
    }
    // The offers that the new line takes part in, and the bonus of a customer's card on the sale.
    const item5_def& line = added ? *added : item;
    if (CMixMatchControl(t).ItemQualifies(line)) RunMixMatch(t, 0, 0);
    if ((t.member.CardFlags & 1) && CBR_Control::FindItemBonus(t, line)) CBR_Control::ApplyBonuses(t);
    if (g_Repriced) return 1;
    PostedPlu()[this] = product.m_Rec.PLU;
    selStep_ = 1;
    *next = product.m_Rec.ListMenu;
    if (*next && !g_Chain.running) {
      g_Chain.running = true;
      g_Chain.minimum = quantity;
      g_SelectionStartList = stackPosition;
      g_Chain.listNo = proxy_ ? 0 : listNo_;
    }
  } else if (!product.Equ(PostedPlu()[this])) {
    return 1;
  }
  if (*next == 0) *next = NextFollowOnList(product, selStep_);
  if (*next) return 1;
  if (v.refundMode == 2 && !g_Chain.running) v.refundMode = 0;
  return 1;
}
