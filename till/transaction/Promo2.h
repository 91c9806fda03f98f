// The till's promotion record: the Promos row (type, rate or amount, minimum total, usage, VAT split,
// product filter, flexible percentages) with the columns the till reads by name (time-plan mode, gate),
// the price-band permissions and export switches of the promotion options, and the offer-group filter.
#pragma once
#include <cstdint>
#include <vector>

#include "db/records/SalesRuleRecords.h"
#include "till/transaction/TrnRecords.h"

class CTransaction;

// The members of one offer group (OfferGroupEntries): PLUs, excluded PLUs, departments and groups.
class CPromoOfferGroup {
 public:
  // Reads the group's rows; a row whose ID or type cannot be read is skipped with a log line. True
  // when any row was read.
  bool Load(int group);
  bool Loaded() const { return loaded_; }
  // True when the PLU is listed, or (withDepartments) its product's department or that department's
  // group is; an excluded PLU is out whatever else lists it. False while not loaded.
  bool Contains(uint64_t plu, bool withDepartments) const;
  bool HasDepartment(int number) const;
  bool HasGroup(int number) const;

 private:
  bool loaded_ = false;
  std::vector<uint64_t> plus_, excluded_;
  std::vector<int> depts_, groups_;
};

class CPromo2 : public CPromo {
 public:
  // Selects promotion `number`; nonzero when its row exists.
  int Equ(int number);

  int Type() const { return m_Rec.Type & 3; }          // 0 discount %, 1 surcharge %, 2 amount off
  int32_t GetPercent() const { return m_Rec.Value; }   // the record's own value (flexible ones aside)
  // The current percentage (hundredths of a per cent) or amount: by the bill's value or covers for a
  // flexible promotion, else the record's value.
  int32_t GetPercent(CTransaction& tran);
  int32_t Trip() const { return m_Rec.Trip; }          // minimum total (minor units)
  bool SplitsByVat() const { return (m_Rec.Flags & PROM_VAT) != 0; }
  // Usage bit 1: the promotion may be entered by hand on a subtotal (deferred entry included).
  bool ManualEntry() const { return (m_Rec.Usage & 2) != 0; }
  int TimeplanMode() const { return timeplanMode_; }
  int UseGate() const { return useGate_; }
  int FlexPromoType() const { return m_Rec.FlexPromoType; }
  bool IsManual() const;

  // True when the promotion may apply to a line of this analysis category (0-based), PLU and price
  // band (1 to 10; 0 none). The band's permission decides alone when it has one.
  bool ItemInFilter(int analysis, uint64_t plu, int band) const;
  bool ItemInFilterItem(const item5_def& item) const;
  // The filter of a bare record: the category test, or the promotion read by number for an offer group.
  static bool ItemInFilter(const promdet_def& promo, const item5_def& item);
  // False only when the band's permission table refuses this promotion.
  bool IsPermittedInBand(int band) const;
  // Fills the category table from the old 16 category flags; true when the record was converted.
  bool ConvertCategories();

 private:
  void LoadFlex();

  int timeplanMode_ = 0;
  int useGate_ = 0;
  bool flexLoaded_ = false;
  int32_t boundByVal_[4] = {}, boundByCov_[4] = {}, flexPercent_[5] = {};
  // The offer group of FilterType 2, read at the first test.
  mutable CPromoOfferGroup offerGroup_;
  mutable bool offerGroupTried_ = false;
};

// The analysis-category test of a record (category 0-based).
bool PromoCategoryFilter(const promdet_def& promo, int category);
// FilterType 1: the category test of the record; otherwise the filter of the promotion read by number.
bool PromoItemInFilter(const promdet_def& promo, int analysis, uint64_t plu, int band);
// CPromo2::GetPercent of promotion `number`; 0 when it does not exist.
int32_t PromoPercentByNo(int number, CTransaction& tran);
// The value is entered when the promotion is used: a fixed promotion of value 0.
bool PromoIsManual(const promdet_def& promo);
// The Reasons column of a promotion; 0 when it does not exist.
int GetPromoReasons(int number);
// The price-band permissions ("PromoPriceBand%d") and export switches ("EXPORT_PROMO..._AS_PLU").
void LoadPromoOptions();
// The export switch of promotion 1..99; 0 otherwise.
int GetPromoExportPlu(int number);
// Converts every promotion that still uses the old category flags; true when any row was converted.
bool PromoConvertAllCategories();
