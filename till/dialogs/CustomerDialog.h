// The customer maintenance screen "CUSTDET": staff make, change, delete, find, view and pick customers
// in one of seven modes; and the management menu's customer menu.
#pragma once
#include <map>
#include <string>

#include "db/records/CustomerRecord.h"
#include "till/accounts/CustomerChanges.h"
#include "till/dialogs/KWDlg.h"

class CCustomerControl1::Dialog : public CKWDlg {
 public:
  enum fld_enum : int { kIdNo, kLastName, kFirstName, kTitle, kCreditLimit, kAddress, kPostcode, kTel, kEmail, kInfo, kFields };
  enum State : int { kFindEdit = 1, kEditing = 2, kFindView = 3, kViewing = 4, kNewNumber = 5, kNewDetails = 6, kOneOff = 7 };

  Dialog();
  // The screen in `mode` for `number` (0: none); true when it ended other than by cancel, the customer's
  // number then in `number`.
  bool Execute(int mode, int& number);

  KWDlgItem* Items() override { return items_; }
  int InitialItem() override { return firstItem_; }
  int OnCellTouched(const std::string& cell, int number, int* item) override;
  void OnLeaveItem(int item, int value) override;
  void OnRefresh() override;
  int OnInput(const InputEvent* e) override;

  int State() const { return state_; }
  const customer_def& Record() const { return record_; }

 private:
  void ResetRecord();
  void ShowRecord();
  void ToEntries();
  void FromEntries();
  void LayOut(int state);
  bool Load(int number);
  bool Changed();
  // The save question of Cancel and New: false to stay.
  bool SaveAsked();
  bool DoUpdate();
  void Buttons(const char* const captions[4], const char* const tags[4]);

  KWDlgItem items_[kFields + 1];
  std::string values_[kFields][3];
  customer_def record_, loaded_;
  int mode_ = 0;
  int state_ = 0, laidOut_ = 0;
  int number_ = 0, lastLoaded_ = -1;
  int32_t creditLimit_ = 0;
  int firstItem_ = kLastName;
  bool right420_ = false;
  bool cancelled_ = true;
  bool ended_ = false;
  bool nextUsable_ = false;
};

// The screen in a mode for a customer; true when not cancelled, the customer's number in `number`.
bool CustomerDialog(int mode, int& number);
// "Edit, select or new": the customer chosen becomes the current customer; the current one when cancelled.
int CustomerPick();
// A given customer shown; when it ends normally that customer becomes the current one.
bool CustomerView(int number);
// The management menu's customer menu: New, Edit, View, (the accounts report), Exit.
int CustomerMenu();
// Whether the last customer menu found accounts switched on.
bool CustomerAccountsSwitch();
