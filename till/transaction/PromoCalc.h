// The work record of one promotion's calculation under the 2017/2018 rules and the detail that a
// promotion line keeps of it: what each product gave to the base and took of the discount. A record
// covers one VAT slot (band 0 to 5, or 255 for any band); its value is its discount total plus its
// rounding adjustment. The consolidation merges the details of a closed sale into one entry per product
// and promotion for its net product totals.
#pragma once
#include <cstdint>
#include <vector>

#include "till/transaction/TrnRecords.h"

class CTransaction;
class CPromo2;

struct PromoCalcEntry {
  uint64_t plu = 0;
  int32_t base = 0;       // the Amount the discount was taken from
  int32_t discount = 0;
  int32_t percent = 0;    // percentage (hundredths of a per cent) or amount used
  int32_t promo = 0;
  int32_t band = 0;       // price band index of the line
  int16_t analysis = 0, dept = 0, group = 0;
  double quantity = 0;
  uint16_t flags = 0;     // bit 0: merged already
  int32_t type = 0;       // promotion type 0 to 2
  uint8_t vat = 255;      // VAT band, 255 none
};

class PromoCalc {
 public:
  // Empties the record (promotion 0, slot 255) and binds it to a transaction; a record without one
  // ignores every add.
  void Attach(CTransaction* owner);
  // An entry for the item: base its Amount, discount the promotion's percentage of it (`percent` 0:
  // the promotion's current one); both go into the totals.
  void Add(CPromo2& promo, const item5_def& item, int percent);
  // An entry for the item's share of an amount promotion: `amount` (0: the promotion's value) times
  // the item's Amount over the discountable total, rounded, at most what is left of the amount; the
  // discount is minus the share, and `given` grows by it.
  void AddShare(CPromo2& promo, const item5_def& item, int32_t discountable, int32_t& given, int32_t amount);
  // For each entry of another record of this slot's band (any band for slot 255) that the promotion
  // applies to: an entry whose base is that entry's discount, discounted by the promotion.
  void AddFromDetail(CPromo2& promo, const PromoCalc& other, int percent);
  // The owner's mix-and-match records of the offer line's offer and this slot's band that the promotion
  // applies to, each an entry of base minus its share; none matched: one entry for the line itself.
  void AddFromMM(CPromo2& promo, const item5_def& offerLine, int percent);
  // An entry of base the item's Amount with discount and percent `value`; the totals stay.
  void AddRaw(int promo, const item5_def& item, int32_t value);
  // Copies the record with its entries into `target` and empties this one.
  void MoveTo(PromoCalc& target);
  // The export's copy: entries of one PLU, promotion type and VAT band merged (those whose discount
  // comes to 0 dropped), then the adjustment spread one minor unit at a time over them without turning
  // a discount into a surcharge or the reverse.
  void CopyMerged(PromoCalc& target) const;

  int32_t Value() const { return adjustment + discountTotal; }
  bool Empty() const { return entries.empty() && discountTotal == 0 && adjustment == 0; }

  CTransaction* owner = nullptr;
  std::vector<PromoCalcEntry> entries;
  int32_t discountTotal = 0;
  int32_t adjustment = 0;
  int32_t baseTotal = 0;
  uint8_t slot = 255;
  int32_t promo = 0;

 private:
  PromoCalcEntry& Append(int promo, const item5_def& item);
};

// a x b / c rounded half away from zero; 0 when c is 0.
int32_t RoundedShare(int64_t a, int64_t b, int64_t c);
