/*
 * Decides whether a promotion may apply to a line and at what rate. A line test asks the
 * price-band table first and falls back to the product filter, by analysis category or by offer
 * group, when the band has no rule. The band table and export switches are shared by all
 * promotions under g_optionsLock and replaced together by LoadPromoOptions. A CPromo2 must be
 * selected with Equ before its tests mean anything; its offer group and flexible bounds are read
 * on first need.
 */
#include "till/transaction/Promo2.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/transaction/Transaction.h"

namespace {

// Price-band permissions: bands 1..10 by promotion 0..99; 255 no rule, 0 refused, 1 permitted (the
// product filter is then skipped). Until the options are first loaded every band has no rule, so that
// a till that has not loaded them yet follows the product filters instead of refusing every promotion.
std::mutex g_optionsLock;
uint8_t g_bandPermission[10][100];
int g_exportPlu[100];
bool g_optionsLoaded = false;
// -1 means not read yet; An100Old then fetches the setting, and LoadPromoOptions refreshes it.
std::atomic<int> g_an100Old{-1};

// Anything outside the table, including band 0 for a line without a band, counts as no rule rather
// than a refusal.
int BandPermission(int band, int promo) {
  std::lock_guard<std::mutex> hold(g_optionsLock);
  if (!g_optionsLoaded) return 255;
  if (band < 1 || band > 10 || promo < 0 || promo > 99) return 255;
  return g_bandPermission[band - 1][promo];
}

bool An100Old() {
  int v = g_an100Old.load();
  if (v < 0) {
    v = 0;
    IniGetInt(nullptr, "PARAM_AN100_OLD", &v);
    g_an100Old = v;
  }
  return v != 0;
}

template <class T>
bool Listed(const std::vector<T>& list, T value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

bool CPromoOfferGroup::Load(int group) {
  loaded_ = false;
  plus_.clear();
  excluded_.clear();
  depts_.clear();
  groups_.clear();
  COfferGroupEntry rows;
  const std::string sql = brenlo::text::Format("SELECT * FROM OfferGroupEntries WHERE OfferGroupID=%d", group);
  for (int ok = rows.MoveFirst(sql.c_str()); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
    uint64_t id = 0;
    int type = 0;
    if (!rows.GetField("ID", id) || !rows.GetField("OfferGroupType", type)) {
      LogPrintf("CPromoOfferGroup::Load group %d: a row of OfferGroupEntries could not be read", group);
      continue;
    }
    // Set by any readable row, even one of an unknown type, so a group can be loaded and still
    // list nothing.
    loaded_ = true;
    // Each row goes to the head of its list.
    switch (type) {
      case 1: plus_.insert(plus_.begin(), id); break;
      case 4: excluded_.insert(excluded_.begin(), id); break;
      case 2: depts_.insert(depts_.begin(), static_cast<int>(id)); break;
      case 3: groups_.insert(groups_.begin(), static_cast<int>(id)); break;
      default: break;
    }
  }
  return loaded_;
}

bool CPromoOfferGroup::Contains(uint64_t plu, bool withDepartments) const {
  if (!loaded_) return false;
  // Exclusion is tested first so that it beats a listing by PLU, department or group. The product
  // and department records are read last, only when the PLU lists have not settled the answer.
  if (Listed(excluded_, plu)) return false;
  if (Listed(plus_, plu)) return true;
  if (!withDepartments || (depts_.empty() && groups_.empty())) return false;
  CProduct product;
  if (!product.Equ(plu)) return false;
  const int dept = product.m_Rec.Dept;
  if (Listed(depts_, dept)) return true;
  if (groups_.empty()) return false;
  CDept d;
  return d.Equ(dept) && Listed(groups_, static_cast<int>(d.m_Rec.GrpNo));
}

bool CPromoOfferGroup::HasDepartment(int number) const { return loaded_ && Listed(depts_, number); }
bool CPromoOfferGroup::HasGroup(int number) const { return loaded_ && Listed(groups_, number); }

// ---------------------------------------------------------------------------------------------------

int CPromo2::Equ(int number) {
  // Cleared before the lookup, so that an object used for a second promotion cannot answer with
  // the first one's offer group or flexible bounds, even when the new number does not exist.
  timeplanMode_ = useGate_ = 0;
  flexLoaded_ = false;
  offerGroupTried_ = false;
  offerGroup_ = CPromoOfferGroup();
  if (!CPromo::Equ(number)) return 0;
  GetField("TimeplanMode", timeplanMode_);
  GetField("UseGate", useGate_);
  return 1;
}

// With the new table, a category outside 0 to 99 passes. With the old flags, 0 means no
// restriction; otherwise the category wraps modulo 32 and only bits 0 to 15 can match: 33 tests
// bit 1, while 20 and -1 (bit 31) are refused.
bool PromoCategoryFilter(const promdet_def& promo, int category) {
  if (promo.FilterType != 1) return true;
  if (category == 99 && An100Old()) return true;
  if (promo.AnalysisNew) return category < 0 || category > 99 || promo.AnalysisCats[category] != 0;
  if (promo.CatFlags == 0) return true;
  const int bit = ((category % 32) + 32) % 32;
  return bit < 16 && (promo.CatFlags & (1u << bit)) != 0;
}

bool CPromo2::ItemInFilter(int analysis, uint64_t plu, int band) const {
  if (band >= 1 && band <= 10) {
    const int permission = BandPermission(band, m_Rec.PromNo);
    if (permission == 0) return false;
    if (permission == 1) return true;
  }
  if (m_Rec.PromNo == 0) return false;
  if (m_Rec.FilterType == 1) return PromoCategoryFilter(m_Rec, analysis);
  if (m_Rec.FilterType == 2) {
    // Marks the attempt, not the success, so a group without rows is not queried again for every
    // line; Contains then answers false until Equ selects anew.
    if (!offerGroupTried_) {
      offerGroupTried_ = true;
      offerGroup_.Load(m_Rec.FilterOfferGroup);
    }
    return offerGroup_.Contains(plu, true);
  }
  return true;
}

bool CPromo2::ItemInFilterItem(const item5_def& item) const {
  return ItemInFilter(item.ProdCat, item.PluID, item.PriceBandIx + 1);
}

// Category promotions are settled from the record alone, without the band permission; for other
// filter types the promotion is read by number, and ItemInFilter applies the band first.
bool PromoItemInFilter(const promdet_def& promo, int analysis, uint64_t plu, int band) {
  if (promo.FilterType == 1) return PromoCategoryFilter(promo, analysis);
  CPromo2 read;
  if (!read.Equ(promo.PromNo)) return false;
  return read.ItemInFilter(analysis, plu, band);
}

bool CPromo2::ItemInFilter(const promdet_def& promo, const item5_def& item) {
  // Avoids a database read per line for promotions without an offer group. PromoCategoryFilter
  // passes every line when FilterType is not 1.
  if (promo.FilterType != 2) {
    // No offer group to read: the band permission and the category test of the record itself.
    const int permission = BandPermission(item.PriceBandIx + 1, promo.PromNo);
    if (permission != 255) return permission == 1;
    if (promo.PromNo == 0) return false;
    return PromoCategoryFilter(promo, item.ProdCat);
  }
  return PromoItemInFilter(promo, item.ProdCat, item.PluID, item.PriceBandIx + 1);
}

bool CPromo2::IsPermittedInBand(int band) const { return BandPermission(band, m_Rec.PromNo) != 0; }

bool CPromo2::IsManual() const { return PromoIsManual(m_Rec); }

bool PromoIsManual(const promdet_def& promo) { return promo.FlexPromoType == 0 && promo.Value == 0; }

void CPromo2::LoadFlex() {
  if (flexLoaded_) return;
  CPromo row;
  if (!row.Equ(m_Rec.PromNo)) return;
  // Set only once the row is found, so a failed read is tried again at the next call.
  flexLoaded_ = true;
  for (int i = 0; i < 4; ++i) {
    int amount = 0, covers = 0;
    row.GetFieldAmt(brenlo::text::Format("FlexBoundByVal%d", i + 1).c_str(), amount);
    row.GetField(brenlo::text::Format("FlexBoundByCov%d", i + 1).c_str(), covers);
    boundByVal_[i] = amount;
    boundByCov_[i] = covers;
  }
  for (int i = 0; i < 5; ++i) {
    int hundredths = 0;   // the column is a percentage with two decimals: hundredths of a per cent
    row.GetFieldAmt(brenlo::text::Format("FlexpcValue%d", i + 1).c_str(), hundredths);
    flexPercent_[i] = hundredths;
  }
}

// The index counts the bounds reached, so four bounds select among five percentages; the first
// bound of 0 or less ends the list. With cover bounds 4 and 8, 6 covers give index 1, the
// FlexpcValue2 column.
int32_t CPromo2::GetPercent(CTransaction& tran) {
  if (m_Rec.FlexPromoType == 0) return m_Rec.Value;
  if (m_Rec.FlexPromoType != 1 && m_Rec.FlexPromoType != 2) return 0;
  LoadFlex();
  int i = 0;
  if (m_Rec.FlexPromoType == 2) {
    const int covers = tran.head.ncovers;
    while (i < 4 && boundByCov_[i] > 0 && covers >= boundByCov_[i]) ++i;
  } else {
    // The bill's value must be current before it is compared, which is why the transaction is not
    // const.
    tran.RecalcTotals();
    const int64_t total = tran.head.TotValue;
    const int ways = tran.head.SplitWays;
    for (; i < 4; ++i) {
      int64_t bound = boundByVal_[i];
      if (bound <= 0) break;
      // A part of a divided bill is measured against its share of the bound: with bounds 5000 and
      // 10000 and 2 ways, a part of 3000 passes 2500 but not 5000 and gets the second percentage.
      if (ways >= 2) bound /= ways;
      if (total < bound) break;
    }
  }
  return flexPercent_[i];
}

int32_t PromoPercentByNo(int number, CTransaction& tran) {
  CPromo2 promo;
  if (!promo.Equ(number)) return 0;
  return promo.GetPercent(tran);
}

int GetPromoReasons(int number) {
  CPromo row;
  if (!row.Equ(number)) return 0;
  int reasons = 0;
  row.GetField("Reasons", reasons);   // a bit column: true may read as -1
  return reasons != 0 ? 1 : 0;
}

// Changes only the record in memory; saving is left to the caller. Flags of 5 switch on categories
// 0 and 2, and flags of 0 switch on all of 0 to 15.
bool CPromo2::ConvertCategories() {
  if (m_Rec.AnalysisNew) return false;
  std::memset(m_Rec.AnalysisCats, 0, sizeof m_Rec.AnalysisCats);
  for (int c = 0; c < 16; ++c)
    if (m_Rec.CatFlags == 0 || (m_Rec.CatFlags & (1u << c))) m_Rec.AnalysisCats[c] = 1;
  m_Rec.AnalysisNew = 1;
  return true;
}

bool PromoConvertAllCategories() {
  std::vector<int> numbers;
  {
    // Numbers are collected first and the row set goes out of scope before any promotion is
    // rewritten, so the updates do not run under an open scan.
    CPromo rows;
    for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext())
      if (!rows.m_Rec.AnalysisNew) numbers.push_back(rows.m_Rec.PromNo);
  }
  bool any = false;
  for (int n : numbers) {
    CPromo2 promo;
    if (!promo.Equ(n) || !promo.ConvertCategories()) continue;
    promdet_def rec = promo.m_Rec;
    if (promo.AddUpdate(rec)) any = true;
    else LogPrintf("PromoConvertAllCategories: promotion %d could not be saved", n);
  }
  return any;
}

// Everything is read into local tables and copied under the lock at the end, so readers wait only
// for the copy and see either the old options or the new ones, not a mixture.
void LoadPromoOptions() {
  uint8_t bands[10][100];
  std::memset(bands, 255, sizeof bands);
  for (int n = 1; n <= 10; ++n) {
    std::string text;
    IniGetString(nullptr, brenlo::text::Format("PromoPriceBand%d", n).c_str(), text);
    size_t at = 0;
    while (at <= text.size() && !text.empty()) {
      // The separator is a comma and a space. In "3,7" the number stops at the comma, so the whole
      // token is ignored.
      const size_t next = text.find(", ", at);
      const std::string token = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
      char* end = nullptr;
      const long v = std::strtol(token.c_str(), &end, 10);
      if (end != token.c_str() && *end == 0) {
        // A 0 refuses the whole band and wipes permissions given earlier in the text, so order
        // counts: "0, 5" permits only promotion 5, while "5, 0" permits none. Without a 0,
        // unlisted promotions stay at 255 and follow their product filter.
        if (v == 0) std::memset(bands[n - 1], 0, 100);
        else if (v >= 1 && v <= 99) bands[n - 1][v] = 1;
      }
      if (next == std::string::npos) break;
      at = next + 2;
    }
  }
  int exports[100] = {};
  int all = 0;
  IniGetInt(nullptr, "EXPORT_PROMO_AS_PLU", &all);
  // A nonzero general switch becomes the value for every promotion, and the individual settings
  // are then not read.
  if (all) {
    for (int& e : exports) e = all;
  } else {
    CPromo rows;
    for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
      const int n = rows.m_Rec.PromNo;
      if (n < 1 || n > 99) continue;
      int v = 0;
      IniGetInt(nullptr, brenlo::text::Format("EXPORT_PROMO%d_AS_PLU", n).c_str(), &v);
      exports[n] = v;
    }
  }
  int an100 = 0;
  IniGetInt(nullptr, "PARAM_AN100_OLD", &an100);
  g_an100Old = an100;
  std::lock_guard<std::mutex> hold(g_optionsLock);
  std::memcpy(g_bandPermission, bands, sizeof bands);
  std::memcpy(g_exportPlu, exports, sizeof exports);
  g_optionsLoaded = true;
}

int GetPromoExportPlu(int number) {
  if (number < 1 || number > 99) return 0;
  std::lock_guard<std::mutex> hold(g_optionsLock);
  return g_exportPlu[number];
}
