// The loyalty scheme editor "Loyalty": one row of Loyalty5 (key SchemeNo) on four tabs. "Card": the
// range and format of the scheme's card numbers (or, with an external loyalty system choosing the
// scheme, a note saying so) and whether it is active; "Actions": what a till does when a member's card
// is presented (a promotion, up to five subtotal promotions or a price band, a key macro) and the
// points rate; "Staff Limits" (staff cards only): the spending limits by day, week and month;
// "Payments": the payment methods allowed with the scheme. "Configure interface..." opens the external
// interface settings on their loyalty page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/KeyedTabs.h"

namespace brenlo::manager {

// The payment rule of a scheme as the tills read it: whether method n may be used under a stored rule.
// "A," allows exactly the listed methods; any other text ("D," and its list, empty, NULL) refuses the
// listed ones and allows the rest.
bool LoyaltyPaymentAllowed(const std::string& rule, int32_t method);
// The rule the editor stores: "D," then each refused method and a comma.
std::string LoyaltyPaymentRule(const std::vector<int32_t>& refused);
// A card-number limit as stored: padded with leading zeros to 19 characters (longer as it stands).
std::string LoyaltyPaddedLimit(const std::string& text);

class frmLoyalty5Form : public DetailForm {
 public:
  static constexpr int kMaxPromotions = 5;
  frmLoyalty5Form();
  BoundControl& labSchemeNo;
  BoundControl& txtName;
  BoundControl& cmdLoyInterface;
  BoundControl& txtLowerID;
  BoundControl& txtUpperID;
  BoundControl& labTip1;
  BoundControl& txtFormat;
  BoundControl& chkCheckDigit;
  BoundControl& chkStaffCard;
  BoundControl& chkStaffCreditEnable;
  BoundControl& chkActive;
  BoundControl& labSchemeExternal;
  BoundControl& dcActionType;
  BoundControl& labLoyAction;
  BoundControl& dcPromo;
  BoundControl& dcPriceBand;
  BoundControl& labPromos;
  BoundControl& lvPromos;
  BoundControl& txtPoints;
  BoundControl& dcLoyMacro;
  BoundControl& txtLimitDay;
  BoundControl& txtLimitWeek;
  BoundControl* txtLimitMonth[13] = {};   // 1 January to 12 December
  BoundControl& cmdJanToAll;
  BoundControl& lvPayPermissions;
  BoundControl& cmdPaymentsSetAll;
  BoundControl& cmdPaymentsClearAll;
  KeyedTabs tabs;
  int16_t SchemeNo = 0;

  // The controls of the record's action type (PromoType): its promotion list, price bands or the
  // subtotal promotions; another code leaves them as they are.
  void ApplyActionType();
  // The action rule, then both check lists filled again from their tables and ticked from the record.
  void ShowLists();
  // The padded card-number limits, the subtotal promotions (action type 4) and the payment rule into
  // the record; run before every command and on closing. Only what differs is written.
  void PrepareRecord();
  // The new scheme's number (three digits); false when cancelled, empty or taken (then said so).
  bool AskNewSchemeNumber();
  // "Staff Limits" and "Staff credit enable:" offered while "Staff card" is set.
  void StaffCardRule();
  // The first five ticked subtotal promotions in list order stay ticked; any further one is cleared.
  void FivePromotionRule();
  void CopyJanuaryToAll();

 protected:
  std::string TableName() const override { return "Loyalty5"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdDelete() override;
  void CmdRestore() override;
  void PendingIntoRow() override { PrepareRecord(); }

 private:
  int32_t RowI4(const char* column) const;
  // The row's controls, the staff-card rule and the lists shown again (after new, cancel, restore).
  void ShowScheme();
  void PutIfChanged(const std::string& column, const ado::Variant& value);
};

}  // namespace brenlo::manager
