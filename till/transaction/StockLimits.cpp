#include "till/transaction/StockLimits.h"

#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/opdb/Products86.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

struct Limits {
  std::recursive_mutex lock;   // the operator's answer to a short stock is awaited under it
  bool initialised = false;
  bool keepsTable = false;     // the master (or a till without one) keeps the limits in its table
  int mode = 0;
  int doOnRefund = 1, doOnReverse = 1;
  int32_t nextNumber = 1;
  std::unordered_map<uint64_t, float> stock;   // base PLU -> stock; kRemoved: no longer controlled
  std::set<uint64_t> refused;
};

Limits& L() {
  static Limits* limits = new Limits;
  return *limits;
}

// The change of one PLU written to the table: a removal deletes its row.
void SaveChange(uint64_t plu, float stock, int32_t number) {
  CProducts86 row;
  const std::string sql = brenlo::text::Format("SELECT * FROM Products86 WHERE PluNo=%llu", static_cast<unsigned long long>(plu));
  const bool found = row.OpenGet(sql.c_str()) != 0;
  if (stock == C86Feature::kRemoved) {
    if (found) row.Delete();
  } else if (found || (row.IsOpen() && row.AddNew(1))) {
    row.PluNo = plu;
    row.Stock = 0;
    row.fStock = stock;
    row.UpdateID = number;
    if (!row.Update()) LogPrintf("C86Feature: stock of PLU %llu not saved", static_cast<unsigned long long>(plu));
  } else {
    LogPrintf("C86Feature: Products86 cannot be opened");
  }
  row.CloseRS();
}

void LoadTable(Limits& l) {
  CProducts86 row;
  int32_t highest = 0;
  for (int more = row.MoveFirst("SELECT * FROM Products86 ORDER BY UpdateID"); more; more = row.MoveNext(1)) {
    if (row.fStock == C86Feature::kRemoved) {
      row.Delete();
      continue;
    }
    l.stock[row.PluNo] = row.fStock;
    if (row.UpdateID > highest) highest = row.UpdateID;
  }
  l.nextNumber = highest + 1;
}

void EnsureInit() {
  if (!L().initialised) C86Feature::Init();
}

}  // namespace

void C86Feature::Init() {
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  if (l.initialised) return;
  l.initialised = true;
  ReadConfig();
  l.keepsTable = g_IsMaster != 0 || CfgSysNoMaster() != 0;
  if (l.keepsTable) LoadTable(l);
  else if (l.mode != kDisabled) LogPrintf("C86Feature: the stock-limit exchange with the master is not available");
}

void C86Feature::ReadConfig() {
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  CfgSysGetInt("Mode86", &l.mode);
  CfgSysGetInt("F86DoOnRefund", &l.doOnRefund);
  CfgSysGetInt("F86DoOnReverse", &l.doOnReverse);
}

int C86Feature::CurrentMode() {
  EnsureInit();
  return L().mode;
}

int C86Feature::ModifierBase(uint64_t plu, uint64_t& base, float& factor) {
  base = plu;
  factor = 1;
  const uint64_t digit = plu % 10;
  if (digit == 0 || !CfgSysInt("F86UseModifiers")) return 0;
  CProduct product;
  if (!product.Equ(plu - digit)) return 0;
  int allowModifier = 1;
  product.GetField("AllowModifier", allowModifier);
  CPLUModifier modifier;
  if (!allowModifier || !modifier.Equ(static_cast<int>(digit)) || !(modifier.m_Rec.Mult > 0)) return 0;
  base = plu - digit;
  factor = static_cast<float>(modifier.m_Rec.Mult);
  return 1;
}

int C86Feature::Lookup(uint64_t plu, float& stock) {
  EnsureInit();
  Limits& l = L();
  uint64_t base = plu;
  float factor = 1;
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  if (l.stock.empty()) return 0;
  ModifierBase(plu, base, factor);
  const auto it = l.stock.find(base);
  if (it == l.stock.end() || it->second == kRemoved) return 0;
  stock = it->second / factor;
  return 1;
}

int C86Feature::SetStock(uint64_t plu, float stock) {
  EnsureInit();
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  l.stock[plu] = stock;
  // The master writes each change at once, so that a stop of the till loses none.
  if (l.keepsTable) SaveChange(plu, stock, l.nextNumber++);
  return 1;
}

int C86Feature::CheckStock(uint64_t plu, double quantity) {
  EnsureInit();
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  if (l.mode != kNoOversell && l.mode != kAuthorisedOversell) return 1;
  float stock = 0;
  if (!Lookup(plu, stock) || !(quantity > stock)) return 1;
  const auto ask = brenlo::transaction::TranHooks().stockShortAsk;
  if (!ask) {
    brenlo::transaction::TranServiceMissing("StockShortAsk");
    return 0;
  }
  const bool authorise = l.mode == kAuthorisedOversell;
  const int granted = ask(plu, stock, authorise ? 1 : 0);
  return (granted && authorise) ? 2 : 0;
}

int C86Feature::BookDelta(uint64_t plu, double quantity, bool authorised) {
  EnsureInit();
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  if (l.stock.empty()) return 1;
  uint64_t base = plu;
  float factor = 1;
  ModifierBase(plu, base, factor);
  const auto it = l.stock.find(base);
  if (it == l.stock.end() || it->second == kRemoved) return 1;
  const float taken = factor * static_cast<float>(quantity);
  const float left = it->second - taken;
  if (left < 0 && !authorised) return 0;
  SetStock(base, left);
  return 1;
}

int C86Feature::CheckItem(CTransaction& tran, item5_def& item, int force) {
  EnsureInit();
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  const bool voidTran = (tran.head.StateFlags & trnflags::kVoid) != 0;
  if (l.mode == kDisabled) return 1;
  if (!(item.ItemFlags & itemflags::kStockPending) && !voidTran) return 1;
  if ((item.LineFlags & itemflags::kMixMatch) && !force) return 1;
  item.ItemFlags &= static_cast<uint16_t>(~itemflags::kStockPending);
  double quantity = item.QuantityOriginal;
  if (item.LineFlags & itemflags::kVoid) quantity = -quantity;
  if (tran.head.ModeFlags & trnflags::kReverse) {
    if (!l.doOnReverse) return 1;
    quantity = -quantity;
  }
  if (item.LineFlags & itemflags::kRefund) {
    if (!l.doOnRefund) return 1;
    quantity = -quantity;
  }
  if (voidTran) quantity = -quantity;
  const bool authorised = l.mode == kIndicative || (item.ItemFlags & itemflags::kOversellAuth) || voidTran;
  const int booked = BookDelta(item.PluID, quantity, authorised);
  if (!booked) item.ItemFlags |= itemflags::kStockPending;
  return booked;
}

int C86Feature::CheckItemOnce(CTransaction& tran, item5_def& item, int force) {
  if (item.ItemFlags & itemflags::kStockPending) return 1;
  item.ItemFlags |= itemflags::kStockPending;
  item.LineFlags ^= itemflags::kVoid;
  const int result = CheckItem(tran, item, force);
  item.LineFlags ^= itemflags::kVoid;
  return result;
}

int C86Feature::CheckItemAt(CTransaction& tran, int i, int force) {
  item5_def* item = tran.GetItem(i);
  return item ? CheckItem(tran, *item, force) : 1;
}

int C86Feature::CheckTransaction(CTransaction& tran) {
  EnsureInit();
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  if (tran.ItemCount() == 0 || (l.mode != kNoOversell && l.mode != kAuthorisedOversell)) return 1;
  const uint16_t pending = itemflags::kStockPending;
  // Lines that need no booking lose their mark; those that the stock allows are booked.
  for (int i = 0; i < tran.ItemCount(); ++i) {
    item5_def& it = *tran.GetItem(i);
    if (!(it.ItemFlags & pending)) continue;
    float stock = 0;
    if (IsVoid(it) || !Lookup(it.PluID, stock)) it.ItemFlags &= static_cast<uint16_t>(~pending);
    else if (!(it.QuantityOriginal > stock)) CheckItemAt(tran, i, 0);
  }
  for (int i = 0; i < tran.ItemCount(); ++i) {
    item5_def& it = *tran.GetItem(i);
    if (!(it.ItemFlags & pending) || CheckItemAt(tran, i, 0)) continue;
    float stock = 0;
    Lookup(it.PluID, stock);
    if (const auto tell = brenlo::transaction::TranHooks().stockShortAsk) tell(it.PluID, stock, 0);
    LogPrintf("C86Feature: line %d (PLU %llu) is over its stock", i + 1, static_cast<unsigned long long>(it.PluID));
    return 0;
  }
  return 1;
}

bool C86Feature::GuardedKey(int code) {
  static const std::set<int> kGuarded = {257, 258, 261, 262, 263, 264, 269, 270, 273, 294, 306, 308, 310, 311,
                                         313, 314, 315, 328, 329, 330, 331, 332, 334, 337, 338, 340, 345, 346,
                                         347, 348, 350, 351, 352, 354, 355, 386, 1546, 2400};
  return kGuarded.count(code) != 0;
}

void C86Feature::ClearAll() {
  EnsureInit();
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  if (l.keepsTable) {
    CProducts86 table;
    table.DeleteAll();
    l.nextNumber = 1;
  }
  l.stock.clear();
  l.refused.clear();
}

int C86Feature::ClearAtSOD(int force) {
  static int value = -1;
  std::lock_guard<std::recursive_mutex> hold(L().lock);
  if (value < 0 || force) {
    value = 0;
    IniGetInt(nullptr, "86CLEARATSOD", &value);
  }
  return value;
}

void C86Feature::ClearAtStartOfDay() {
  if (ClearAtSOD(1)) ClearAll();
}

void C86Feature::ClearRefused() {
  std::lock_guard<std::recursive_mutex> hold(L().lock);
  L().refused.clear();
}

void C86Feature::AddRefused(uint64_t plu) {
  std::lock_guard<std::recursive_mutex> hold(L().lock);
  L().refused.insert(plu);
}

int C86Feature::RefusedCount() {
  std::lock_guard<std::recursive_mutex> hold(L().lock);
  return static_cast<int>(L().refused.size());
}

void C86Feature::Reset() {
  Limits& l = L();
  std::lock_guard<std::recursive_mutex> hold(l.lock);
  l.initialised = false;
  l.keepsTable = false;
  l.mode = 0;
  l.doOnRefund = l.doOnReverse = 1;
  l.nextNumber = 1;
  l.stock.clear();
  l.refused.clear();
}
