#include "till/transaction/StockLimits.h"

#include <set>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/opdb/Products86.h"
#include "till/transaction/StockLimitsState.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::transaction::stock86 {

State& S() {
  static State* state = new State;
  return *state;
}

void EnsureInit() {
  if (!S().initialised) C86Feature::Init();
}

bool OffLine() { return network::g_OfflineFromMaster.load() != 0; }

}  // namespace brenlo::transaction::stock86

using namespace brenlo::transaction::stock86;

namespace {

// The change of one PLU written to the table: a removal deletes its row. False when it could not be
// written (it is tried again by the next save).
bool SaveChange(const C86Feature::SPlu86l& change) {
  CProducts86 row;
  const std::string sql =
      brenlo::text::Format("SELECT * FROM Products86 WHERE PluNo=%llu", static_cast<unsigned long long>(change.plu));
  const bool found = row.OpenGet(sql.c_str()) != 0;
  bool saved = true;
  if (change.stock == C86Feature::kRemoved) {
    if (found) saved = row.Delete() != 0;
  } else if (found || (row.IsOpen() && row.AddNew(1))) {
    row.PluNo = change.plu;
    row.Stock = 0;
    row.fStock = change.stock;
    row.UpdateID = change.number;
    saved = row.Update() != 0;
  } else {
    saved = false;
  }
  if (!saved) LogPrintf("C86Feature: stock of PLU %llu not saved", static_cast<unsigned long long>(change.plu));
  row.CloseRS();
  return saved;
}

// The master's change of a PLU, numbered after every earlier one (one per PLU: the newest).
void RecordChange(State& s, uint64_t plu, float stock, int32_t number) {
  const auto old = s.changeOf.find(plu);
  if (old != s.changeOf.end()) s.changes.erase(old->second);
  s.changes[number] = C86Feature::SPlu86l{plu, stock, number};
  s.changeOf[plu] = number;
  if (number >= s.nextNumber) s.nextNumber = number + 1;
}

// The master's limits from its table, oldest change first. Rows of removed products go; a row whose
// number is not above the one before (an old table) is numbered after it.
void LoadTable(State& s) {
  CProducts86 row;
  int32_t highest = 0;
  for (int more = row.MoveFirst("SELECT * FROM Products86 ORDER BY UpdateID"); more; more = row.MoveNext(1)) {
    if (row.fStock == C86Feature::kRemoved) {
      row.Delete();
      continue;
    }
    const int32_t number = row.UpdateID > highest ? row.UpdateID : highest + 1;
    s.stock[row.PluNo] = row.fStock;
    RecordChange(s, row.PluNo, row.fStock, number);
    highest = number;
  }
  s.nextNumber = highest + 1;
  s.lastSaved = highest;
}

}  // namespace

void C86Feature::Init() {
  State& s = S();
  Hold hold(s.lock);
  if (s.initialised) return;
  s.initialised = true;
  int debug = 0;
  IniGetInt(nullptr, "DEBUG86", &debug);
  s.debug = debug != 0;
  ReadConfig();
  ClearAtSOD(1);
  s.master = g_IsMaster != 0 || CfgSysNoMaster() != 0;
  if (s.master) LoadTable(s);
}

void C86Feature::ReadConfig() {
  State& s = S();
  Hold hold(s.lock);
  CfgSysGetInt("Mode86", &s.mode);
  CfgSysGetInt("F86DoOnRefund", &s.doOnRefund);
  CfgSysGetInt("F86DoOnReverse", &s.doOnReverse);
}

int C86Feature::CurrentMode() {
  EnsureInit();
  return S().mode;
}

bool C86Feature::IsMaster() {
  EnsureInit();
  return S().master;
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
  State& s = S();
  uint64_t base = plu;
  float factor = 1;
  Hold hold(s.lock);
  if (s.stock.empty()) return 0;
  ModifierBase(plu, base, factor);
  const auto it = s.stock.find(base);
  if (it == s.stock.end() || it->second == kRemoved) return 0;
  stock = it->second / factor;
  return 1;
}

int C86Feature::SetStock(uint64_t plu, float stock) {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  s.stock[plu] = stock;
  if (s.master) {
    RecordChange(s, plu, stock, s.nextNumber);
    // Written at once, so that a stop of the till loses no change; what fails is tried again by the
    // master's job.
    SaveToTable();
  }
  return 1;
}

int C86Feature::CheckStock(uint64_t plu, double quantity) {
  EnsureInit();
  State& s = S();
  std::unique_lock<std::recursive_mutex> hold(s.lock);
  if (OffLine() || (s.mode != kNoOversell && s.mode != kAuthorisedOversell)) return 1;
  float stock = 0;
  if (!Lookup(plu, stock) || !(quantity > stock)) return 1;
  const auto ask = brenlo::transaction::TranHooks().stockShortAsk;
  if (!ask) {
    brenlo::transaction::TranServiceMissing("StockShortAsk");
    return 0;
  }
  const bool authorise = s.mode == kAuthorisedOversell;
  // The operator may take minutes to answer: meanwhile the master books the other tills' deltas and
  // answers their status exchanges, so the lock is not held across the question.
  hold.unlock();
  const int granted = ask(plu, stock, authorise ? 1 : 0);
  hold.lock();
  // What was booked meanwhile counts: stock given back may now cover the sale.
  if (!Lookup(plu, stock) || !(quantity > stock)) return 1;
  return (granted && authorise) ? 2 : 0;
}

int C86Feature::BookDelta(uint64_t plu, double quantity, bool authorised) {
  EnsureInit();
  if (OffLine()) return 1;
  State& s = S();
  Hold hold(s.lock);
  if (s.stock.empty()) return 1;
  uint64_t base = plu;
  float factor = 1;
  ModifierBase(plu, base, factor);
  const auto it = s.stock.find(base);
  if (it == s.stock.end() || it->second == kRemoved) return 1;
  const float taken = factor * static_cast<float>(quantity);
  const float left = it->second - taken;
  if (left < 0 && !authorised) return 0;
  SetStock(base, left);
  if (!s.master) s.deltas.push_back(SPlu86d{base, taken, static_cast<uint16_t>(authorised ? kAuthorised : 0)});
  return 1;
}

int C86Feature::CheckItem(CTransaction& tran, item5_def& item, int force) {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  const bool voidTran = (tran.head.StateFlags & trnflags::kVoid) != 0;
  // Off-line the line keeps its mark, to be booked once the master can be reached again.
  if (s.mode == kDisabled || OffLine()) return 1;
  if (!(item.ItemFlags & itemflags::kStockPending) && !voidTran) return 1;
  if ((item.LineFlags & itemflags::kMixMatch) && !force) return 1;
  item.ItemFlags &= static_cast<uint16_t>(~itemflags::kStockPending);
  double quantity = item.QuantityOriginal;
  if (item.LineFlags & itemflags::kVoid) quantity = -quantity;
  if (tran.head.ModeFlags & trnflags::kReverse) {
    if (!s.doOnReverse) return 1;
    quantity = -quantity;
  }
  if (item.LineFlags & itemflags::kRefund) {
    if (!s.doOnRefund) return 1;
    quantity = -quantity;
  }
  if (voidTran) quantity = -quantity;
  const bool authorised = s.mode == kIndicative || (item.ItemFlags & itemflags::kOversellAuth) || voidTran;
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

int C86Feature::CheckVoidTransaction(CTransaction& tran) {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  if (s.mode == kDisabled || OffLine()) return 1;
  if (!(tran.head.StateFlags & trnflags::kVoid)) return 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    item5_def& it = *tran.GetItem(i);
    if (IsVoid(it)) continue;
    // A line whose booking never happened (refused, or sold off-line) has no stock to give back.
    if (it.ItemFlags & itemflags::kStockPending) it.ItemFlags &= static_cast<uint16_t>(~itemflags::kStockPending);
    else CheckItemAt(tran, i, 1);
  }
  return 1;
}

int C86Feature::CheckTransactionItems(CTransaction& tran, int& index, float& stock) {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  if (s.mode == kDisabled) return 1;
  // System lines and information products carry no stock.
  constexpr int16_t kInformationProduct = 31;
  auto counted = [](const item5_def& it) { return it.ProdType != itemflags::kProdTypeSystem && it.ProdType != kInformationProduct; };
  if (s.mode == kNoOversell || s.mode == kAuthorisedOversell) {
    for (int i = 0; i < tran.ItemCount(); ++i) {
      const item5_def& it = *tran.GetItem(i);
      float left = 0;
      if (!counted(it) || IsVoid(it) || (it.LineFlags & itemflags::kRefund) || !Lookup(it.PluID, left) ||
          !(left < it.QuantityOriginal) || !(it.ItemFlags & itemflags::kStockPending) ||
          (it.ItemFlags & itemflags::kOversellAuth))
        continue;
      index = i;
      stock = left;
      return 0;
    }
  }
  for (int i = 0; i < tran.ItemCount(); ++i)
    if (counted(*tran.GetItem(i))) CheckItemAt(tran, i, 0);
  return 1;
}

int C86Feature::CheckTransaction(CTransaction& tran) {
  EnsureInit();
  SweepDeltas();
  State& s = S();
  std::unique_lock<std::recursive_mutex> hold(s.lock);
  if (tran.ItemCount() == 0 || (s.mode != kNoOversell && s.mode != kAuthorisedOversell)) return 1;
  const uint16_t pending = itemflags::kStockPending;
  // Lines of products whose deltas the master refused are booked again against its stock.
  for (const auto& [plu, stock] : s.refused) {
    for (int i = tran.ItemCount() - 1; i >= 0; --i) {
      item5_def& it = *tran.GetItem(i);
      if (IsVoid(it)) continue;
      uint64_t base = it.PluID;
      float factor = 1;
      ModifierBase(it.PluID, base, factor);
      if (base == plu && it.QuantityOriginal > stock / factor) it.ItemFlags |= pending;
    }
  }
  s.refused.clear();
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
    const uint64_t plu = it.PluID;
    LogPrintf("C86Feature: line %d (PLU %llu) is over its stock", i + 1, static_cast<unsigned long long>(plu));
    hold.unlock();   // the operator is told without holding up the other tills
    if (const auto tell = brenlo::transaction::TranHooks().stockShortAsk) tell(plu, stock, 0);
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

void C86Feature::MasterJob() {
  EnsureInit();
  if (S().master) SaveToTable();
}

int C86Feature::SaveToTable() {
  State& s = S();
  Hold hold(s.lock);
  if (!s.master) return 0;
  int written = 0;
  for (auto it = s.changes.upper_bound(s.lastSaved); it != s.changes.end(); ++it) {
    if (!SaveChange(it->second)) break;
    s.lastSaved = it->first;
    ++written;
  }
  return written;
}

void C86Feature::ClearAll() {
  EnsureInit();
  State& s = S();
  Hold hold(s.lock);
  if (s.master) {
    CProducts86 table;
    table.DeleteAll();
    // Each limit goes as a removal that the other tills take like any change, numbered on from the
    // last, so that a till that keeps its limits over the start of the day drops them too.
    for (const auto& [plu, stock] : s.stock)
      if (stock != kRemoved) RecordChange(s, plu, kRemoved, s.nextNumber);
    s.lastSaved = s.nextNumber - 1;
  } else {
    s.lastReceived = 0;
    s.changes.clear();
    s.changeOf.clear();
  }
  s.stock.clear();
  s.refused.clear();
  s.deltas.clear();
}

int C86Feature::ClearAtSOD(int force) {
  static int value = -1;
  Hold hold(S().lock);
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
  Hold hold(S().lock);
  S().refused.clear();
}

void C86Feature::AddRefused(uint64_t plu, float stock) {
  Hold hold(S().lock);
  S().refused.emplace_back(plu, stock);
}

int C86Feature::RefusedCount() {
  Hold hold(S().lock);
  return static_cast<int>(S().refused.size());
}

void C86Feature::Reset() {
  State& s = S();
  Hold hold(s.lock);
  s.initialised = false;
  s.master = false;
  s.mode = 0;
  s.doOnRefund = s.doOnReverse = 1;
  s.debug = false;
  s.stock.clear();
  s.changes.clear();
  s.changeOf.clear();
  s.nextNumber = 1;
  s.lastSaved = 0;
  s.deltas.clear();
  s.refused.clear();
  s.lastReceived = 0;
  s.masterStart = 0;
  s.setStockMode = false;
}
