// The system products of the promotions: every promotion n has the product 100000000000900 + n for its
// discount lines (discountable) and 100000000003000 + n for its deferred line, both named after it;
// 100000000000800 "Differ subtotal" is the marker of a differential discount group.
#pragma once
#include <string>

class CTransaction;

// From the Promos rows 1 to 99.
void PromoProductsBuild();
// From the loaded promotion table (the promotions with a name), and the "Differ subtotal" product.
void PromoProductsBuildFromMemory();
// The text of the subtotal adjustment lines of a kind (2 the loyalty lines; 1 the subtotal discounts
// and differential discounts): "10% Name" for one promotion of fixed rate, its name for another, and
// "LOYALTY", "DISCOUNT" or "SURCHARGE" when several lines take part; "" when no promotion line names it.
std::string DiscountLineText(const CTransaction& t, int kind);
// The same for the current transaction ("" when none is open).
std::string DiscountLineText(int kind);
