// The two panels of a smart card's assignment to a loyalty member: the entry of the start of the
// names and the post code ("LOYUSERENTRY") and the pick from the matching members ("LOYUSERLIST").
#pragma once
#include <string>
#include <vector>

#include "till/dialogs/KWDlg.h"
#include "till/interfaces/LoyaltyHost.h"

// The search values on "LOYUSERENTRY": last name and first name (30 each), post code (8), labelled by
// the loyalty host's post code text ("PostCodeLoyalty").
class CYQLoyalty::CManEntryDlg : public CKWDlg {
 public:
  enum fld_enum : int { kLastName, kFirstName, kPostCode, kFields };
  explicit CManEntryDlg(CLoyUser& values);
  // True when ended by SEARCH, the values then taken back; false for CANCEL.
  bool Execute();

  KWDlgItem* Items() override { return items_; }
  int OnCellTouched(const std::string& cell, int number, int* item) override;

 private:
  CLoyUser& values_;
  KWDlgItem items_[kFields + 1];
  std::string texts_[kFields];
  bool searched_ = false;
};

namespace brenlo::dialogs {

// Rows of "LOYUSERLIST.GR_LIST" on a page (four cells a row: number, last name, first name, post code).
constexpr int kMemberListRows = 10;

// The members on "LOYUSERLIST", paged by "TOP", "PGUP", "PGDN": true with the member touched in
// `picked`, false for "CANCEL".
bool SelectMember(const std::vector<CYQLoyalty::CLoyUser>& members, CYQLoyalty::CLoyUser& picked);

}  // namespace brenlo::dialogs
