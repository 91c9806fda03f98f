// Item and header marks that the trading screens set and read beyond those the transaction names, and
// the item fields kept inside the record's reserved bytes (list mark, pre-order slot, authoriser).
#pragma once
#include <cstdint>

#include "till/transaction/LeBytes.h"
#include "till/transaction/TrnRecords.h"

namespace salebits {
constexpr uint16_t kTraitDiscountable = 1u << 1;     // PluFlags: the product has Discount
constexpr uint16_t kTraitHidden = 1u << 2;           // PluFlags: hidden on receipts
constexpr uint16_t kKindVatShifted = 1u << 3;        // VoidFlags
constexpr uint16_t kOptionAutoQuantity = 1u << 4;    // PromoFlags
constexpr uint16_t kOptionWastageVoid = 1u << 8;     // PromoFlags
constexpr uint16_t kOptionKeepOpenPrice = 1u << 9;   // PromoFlags
constexpr uint16_t kLastSale = 1u << 1;             // ItemFlags: changed by the last replacement from a list
constexpr uint16_t kDummyFromList = 1u << 9;         // ItemFlags: a dummy product sold from a key list
constexpr uint16_t kHeaderVatShift = 1u << 11;       // StateFlags2: PLU shift or whole-order VAT shift
}  // namespace salebits

inline void SaleItemSetListMark(item5_def& it, uint16_t mark) { brenlo::le::Put<uint16_t>(it.Rsv33.data(), mark); }
inline uint16_t SaleItemListMark(const item5_def& it) { return brenlo::le::Get<uint16_t>(it.Rsv33.data()); }
inline void SaleItemSetPreOrderSlot(item5_def& it, uint16_t slot) { brenlo::le::Put<uint16_t>(it.Rsv132.data(), slot); }
inline uint16_t SaleItemPreOrderSlot(const item5_def& it) { return brenlo::le::Get<uint16_t>(it.Rsv132.data()); }
inline void SaleItemSetAuthServer(item5_def& it, int server) {
  brenlo::le::Put<uint16_t>(it.Rsv176.data(), static_cast<uint16_t>(server));
}
inline int SaleItemAuthServer(const item5_def& it) { return brenlo::le::Get<uint16_t>(it.Rsv176.data()); }
// The prepayment marks of a line (item byte 178), set by the deposit prepayment that adds the line:
// a prepayment line stands for the prepayments of its deposit, the line of all prepayments for every
// flagged one; a gift-card prepayment line for those of its free text.
namespace prepaymarks {
constexpr uint8_t kLine = 1u << 0, kAllLine = 1u << 1;
}
inline uint8_t SaleItemPrepayMarks(const item5_def& it) { return it.Rsv176[2]; }
inline void SaleItemSetPrepayMarks(item5_def& it, uint8_t marks) { it.Rsv176[2] = marks; }

// Product types (ProdType) that the sale treats apart.
namespace prodtype {
constexpr int kGeneral = 0, kExtras = 1, kCondiment = 20, kDeposit = 30, kInformation = 31, kExtProcess = 32,
              kTopUp = 33, kDummy = 40, kQualifier = 41, kSystem = 90;
}
