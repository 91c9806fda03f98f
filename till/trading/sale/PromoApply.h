// Promotions at the till: the item promotion (on the last item or a chosen line) and the subtotal
// promotions. These decide whether the current promotion may be applied now; the transaction makes the
// promotion lines. Refusals show their box and leave the transaction unchanged.
#pragma once
#include <string>

// The promotion the next promotion operation applies (1 to 99; 0 none), chosen by the promotion keys.
int PromoCurrent();
void PromoCurrentSet(int promo);

// Shows line n of the tagged text "PromoErr" (title "${N} Trading"); n back.
int PromoErr(int n);
// 0 when the current promotion may be applied now, else an error number after its message: kind 0 an
// item promotion on item `index` (-1 the last), 1 and 2 the two subtotal promotions, 5 a deferred one;
// `noItem` skips the item checks.
int PromoCheck(int kind, int index, int noItem);
// Applies the current promotion to an item (-1 the last); `withCheck` asks it to be active now.
// Nonzero when the promotion line was added.
int ApplyItemPromo(int index, int withCheck);
// The current promotion on the subtotal (kind 1; kind 2 compares the minimum with the total's
// magnitude and records no reason). Nonzero when added.
int ApplySubtotalPromo();
int ApplySubtotalPromo2();
// 1 without an open transaction; 0 when a live item carries a subtotal promotion of a kind in `mask`
// (bit 0 discounts, bit 1 loyalty lines); else 2.
int SubtotalAdjustCheck(int mask);
// -1 when "SALEAFTERPROMO" lets every sale go on; else SubtotalAdjustCheck(3), refused (0) with
// "<name> not allowed after subtotal adjustment".
int SaleAfterSubtotalCheck(const char* name);
// The value of "PROMOAPPLYALL<n>": promotion n may discount products that are not discountable.
int GetPromoApplyAll(int promo);

// The item promotion's choice on the entry text: "n" promotion n on the last item (line -1); "1.n"
// promotion n on a line touched for it (the current promotion is left as n). 1 when chosen.
int ItemPromotionSelect(const std::string& entry, int& line);
// The ITM_PROM key on the entry text: the choice above applied. Nonzero when applied.
int ItemPromotionCommand(const std::string& entry);
// The SUB_PROM key on the entry text: "n" the promotion on the subtotal ("2.n" the alternative one).
int SubtotalPromotionCommand(const std::string& entry);

// Records the current promotion as deferred on the sale (a sale is begun when none is open); it is
// applied when its time plan starts. Nonzero when added.
int ApplyDeferredPromo();
// Differential discounts: DiffST closes a group of items with the "Differ subtotal" marker line; DiffDisc
// then discounts the items of that group by the current promotion, one line per VAT code.
int DifferentialSubtotal();
int DifferentialDiscount();
// 1 when `DiffDiscMax` is set and the sale holds that many differential discounts.
int DiffDiscLimitReached();
