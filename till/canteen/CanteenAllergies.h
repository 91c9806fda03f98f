// The allergy check of canteen sales: the identified user's allergens against each product sold. A
// sale keeps one state per allergen code 1 to 99 (0 not asked, 1 being asked, 2 accepted for the sale):
// an allergen accepted once passes the sale's later products without a question.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CTransaction;

using CanteenAllergyStates = std::array<uint16_t, 100>;   // by allergen code; element 0 unused

// The states of a sale are kept beside its file, in "DATA\TRN8\%08x.ALG" (the sale's number): the
// states of codes 1 to 99 as little-endian 16-bit values, 198 bytes, written whole at each change, so
// that a till started again asks nothing already answered. A short or damaged file is no answers.
inline constexpr size_t kAllergyFileBytes = 198;
std::string CanteenAllergyFilePath(uint32_t trnNo);

// A copy of the states of the sale (by its number), read from its file at the first look after a start.
CanteenAllergyStates CanteenSaleAllergyStates(const CTransaction& sale);
// The sale's states changed: kept and written to its file.
void CanteenSaleAllergyStatesSet(const CTransaction& sale, const CanteenAllergyStates& states);
// The sale's states forgotten and its file removed (the sale ended); 0 forgets every sale's (their
// files stay, for the sales still open).
void CanteenForgetAllergyStates(uint32_t trnNo);

// The product's allergens that the user has and the sale has not accepted are asked about ("%s
// contains %s\nAccept?"); a Yes needs the authorisation of function 147. 0 refuses the product.
int CanteenCheckAllergiesPLU(CTransaction& sale, uint64_t plu);

// Every product line of the sale checked as above; the first refusal gives 0. Product lines: not voided,
// no subtotal kind (0x0600), line flags below 0x2000, a product type not negative, no mix-and-match
// number and not an offer line.
int CanteenCheckSaleAllergens(CTransaction& sale);
// Before subtotal and payment: the sale's allergens, then the user's allergy text asked about once
// ("ALLERGYWARN2": also after it was shown); 0 stops.
int CanteenAllergyCheck(CTransaction& sale);
// Each trading cycle: the user's allergy text shown once per identification.
void CanteenAllergyTextWarning();
