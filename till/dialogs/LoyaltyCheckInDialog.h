// The membership check-in at the front desk ("LoyType" 4, "Loyalty Stamps"), on the touch panel
// "SL_MAIN": an account found by its id or by a partial name and post code, its family shown with
// their entry groups, a paid or a free entry (against the account's points) chosen for each member,
// and the entries sold into the open sale and marked; the account's "LOYALTY STAMPS" slip printed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/dialogs/KWDlg.h"
#include "till/interfaces/LoyaltyCheckInSale.h"

class CTransaction;

namespace brenlo::dialogs {

class CSL_Control2 : public CKWDlg {
 public:
  enum item_enum : int { kId, kName, kPostCode, kItems };
  enum mode_enum : int { kSearch = 0, kAccounts = 1, kMembers = 2 };
  // Entry choices of a member (SL_FamilyMember::selection).
  static constexpr uint8_t kNotSelected = 0, kEntryToPay = 1, kEntryFree = 2;

  CSL_Control2();

  // The dialog on "SL_MAIN": with an account id it opens on that account's members, without one on
  // the search screen. 1 once it has run; 0 when the entry groups cannot be loaded.
  int Run(const std::string* id);
  // The entry groups, loaded once per object; each fault shown unless quiet. 1 when loaded.
  int LoadGroups(bool quiet);
  bool IsEntryPlu(uint64_t plu) const { return groupsLoaded_ && ::IsEntryPlu(groups_, plu); }

  KWDlgItem* Items() override { return items_; }
  int InitialItem() override { return kName; }
  int OnCellTouched(const std::string& cell, int number, int* item) override;
  int OnInput(const InputEvent* e) override;
  void OnLeaveItem(int item, int value) override;

  int Mode() const { return mode_; }
  int PointsUsed() const { return pointsUsed_; }
  int32_t AmountToPay() const { return toPay_; }
  bool Restored() const { return restored_; }
  const std::vector<SL_EntryGroup>& Groups() const { return groups_; }

  // The check-in data the open sale holds taken back: the member record, the amount to pay and the
  // points used, the sale's entries removed (to be posted again). 1 when taken.
  int RestoreFromTran();
  // Each member's group: the smallest age bound above the age (unsigned), -1 when none fits.
  void AssignGroups();
  // A member may enter free: the account's promotion flag, enough points, a free PLU of its own.
  bool FreeAllowed(int member) const;
  // The entry choice of a member as a touch of its row (column 5 the free entry) changes it.
  void TouchMember(int member, int column);
  // ".BUTCHECKIN": the entries posted into the sale; 0 ends the dialog.
  int DoCheckIn();
  // "BUTCANCEL" in the current mode; 0 ends the dialog.
  int Cancel();
  // ".BUTPRINT": the account's slip on this till's receipt printer; 0 ends the dialog (nothing loaded,
  // or no job could be opened).
  int PrintSlip();

 private:
  void ShowSearch();
  void ShowAccounts();
  void ShowMembers();
  void DrawMember(int member);
  void ShowPoints(bool shown);
  void ShowPageCell(int count);
  void Page(bool down);
  void SearchNow();
  void FetchAndShow(const std::string& id);
  void MemberScreenFromAccount();
  bool SaleValid() const;
  CTransaction* Sale() const;
  void KeyboardOpen();
  void KeyboardClose();

  KWDlgItem items_[kItems + 1];
  std::string texts_[kItems];
  std::vector<SL_EntryGroup> groups_;
  bool groupsLoaded_ = false;
  int memberRows_ = 0, memberCols_ = 0, accountRows_ = 0, accountCols_ = 0;
  int mode_ = kAccounts;
  int pageOffset_ = 0;
  int32_t pointsUsed_ = 0;
  int32_t toPay_ = 0;
  bool restored_ = false;
  int foreFree_ = 1, forePay_ = 46;
  bool noSoloFreeChild_ = false;
  bool ending_ = false;
};

}  // namespace brenlo::dialogs
