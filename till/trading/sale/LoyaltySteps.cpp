// The loyalty card's steps in the sale: the card asked for once at the subtotal, the scheme's subtotal
// promotions, and a promotion card's item promotion on each product sold.
#include "till/trading/sale/LoyaltySteps.h"

#include <string>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Settings.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/PromoApply.h"
#include "till/transaction/Transaction.h"

namespace {

// Set once the prompt has been shown and cleared only by LoyaltyCardAskReset, so later subtotals
// don't ask again.
bool g_CardAsked = false;

constexpr int kSchemeItemPromotion = 1;

bool CardOn(const CTransaction& tran) {
  return (tran.member.Flags & loycardflags::kAccepted) && tran.member.Card[0] != 0;
}

// ApplySubtotalPromo takes no promotion number, so the promotion must be made current first. Zero
// and negative numbers are skipped.
void ApplySchemePromotion(int promotion) {
  if (promotion <= 0) return;
  PromoCurrentSet(promotion);
  ApplySubtotalPromo();
}

}  // namespace

void LoyaltyCardAskReset() { g_CardAsked = false; }

bool LoyaltySubtotalCardAsk(CTransaction& tran) {
  const int type = CfgSysInt("LoyType");
  int ask = 0;
  IniGetInt(nullptr, "LOYSUBTOTALPROMPT", &ask);
  if (!ask || !CfgSysInt("Loyalty") || (type != 0 && type != 1 && type != 2) || CardOn(tran) || g_CardAsked)
    return false;
  // Set before the prompt opens, so a prompt that is cancelled also counts as asked.
  g_CardAsked = true;
  if (!LoyaltyCardPrompt() || !CardOn(tran)) return false;
  // The subtotal runs again, now with the card.
  PostInputEvent(0x105, 0, 0, 0);
  return true;
}

void LoyaltySubtotalPromotions(CTransaction& tran) {
  const memberblk_def& card = tran.member;
  // Kinds 2 and 4 both apply "Promotion"; only kind 4 goes on to the numbered fields.
  if (!CardOn(tran) || (card.PromoType != 2 && card.PromoType != 4)) return;
  CLoyalty5 scheme;
  if (!scheme.Equ(card.SchemeNo)) return;
  int promotion = 0;
  scheme.GetField("Promotion", promotion);
  ApplySchemePromotion(promotion);
  if (card.PromoType == 4) {
    for (int n = 2; n <= 4; ++n) {
      int next = 0;
      // The first missing or zero field ends the run: with Promotion2 = 5, Promotion3 = 0 and
      // Promotion4 = 7, only 5 is applied.
      if (!scheme.GetField(brenlo::text::Format("Promotion%d", n).c_str(), next) || next == 0) break;
      ApplySchemePromotion(next);
    }
  }
  tran.RecalcTotals();
}

void LoyaltyItemPromotion(CTransaction& tran, bool discount, bool discountStaff) {
  const memberblk_def& card = tran.member;
  if (!CardOn(tran) || card.PromoType != kSchemeItemPromotion) return;
  const bool staff = (card.Flags & loycardflags::kStaffCard) != 0;
  // A staff card looks only at discountStaff and a customer card only at discount;
  // GetPromoApplyAll lets the promotion through whatever the product says.
  if (!((!staff && discount) || (staff && discountStaff) || GetPromoApplyAll(card.Promotion))) return;
  PromoCurrentSet(card.Promotion);
  if (card.Promotion != 0) ApplyItemPromo(-1, 1);
}
