// Promotion packages: a PromoPackages row names up to ten deals (deferred promotions, mix-and-match
// offers switched on for the sale, products) that one key applies to the current sale together, behind
// a package line, and that removing the package line takes away together. The current sale and the
// sale of a product come through the transaction hooks.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;

// The product rows of the packages (PLU 100000000040000 + package number, type 90, the package's
// description); false when a row could not be written.
bool EnsurePackageProducts();
// Applies package `number` to the current sale (begun when none is open); false with the message.
bool ApplyPromoPackage(int number, std::string* message);
// Removes the package whose package line is at `index` of the current sale, with every line it added;
// true when removed.
bool RemovePromoPackage(int index);
// A system product row (type 90) with its analysis category, Discount flag and description; false
// when it could not be saved.
bool SaveSystemProduct(uint64_t plu, int category, int discount, const std::string& description);
