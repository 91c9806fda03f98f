// The bookings manager: the menu that creates, finds, views and edits table bookings, and the booking
// dialog on "BOOKING2" in which one booking is shown and changed, its deals chosen, its deposits
// managed, and the booking cancelled, re-activated, used at the open table sale or released.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/accounts/Bookings.h"
#include "till/dialogs/KWDlg.h"

class CBookingControl1 : public CKWDlg {
 public:
  // Kinds of opening and the dialog's modes.
  enum : int { kNew = 1, kView = 2, kEdit = 3 };
  enum : int { kModeEditSearch = 1, kModeEdit = 2, kModeViewSearch = 3, kModeView = 4, kModeNew = 5 };
  // Items of the dialog.
  enum : int { kRef = 0, kCustId, kCustName, kDuration, kCovers, kLocation, kInfo, kDepReq, kItems };

  CBookingControl1();
  // Opens a booking (BookID 0: searched for in the dialog; a new one at `at` when given): false when refused
  // or given up at the start.
  bool Run(int kind, int32_t bookId, const std::time_t* at = nullptr);
  // Runs the dialog again as it was left for a deposit's payment.
  void Resume();
  // The dialog ended for a deposit sale of the booking: kept until the payment comes back.
  bool Suspended() const { return suspended_; }

  CBookingBase& Booking() { return booking_; }
  const CBookingBase& Saved() const { return saved_; }
  int Mode() const { return mode_; }
  int Kind() const { return kind_; }
  // A use or release of the booking at the table ended the dialog and the manager with it.
  bool UsedAtTable() const { return usedAtTable_; }
  // The saved copy takes the booking as it stands (after a load or a save).
  void KeepSaved() { saved_ = booking_; }
  void SetMode(int mode);
  void SetRef(int32_t bookId);

  KWDlgItem* Items() override { return items_; }
  int OnInput(const InputEvent* e) override;
  int OnCellTouched(const std::string& cell, int number, int* item) override;
  void OnRefresh() override;

 private:
  void ItemsToBooking();
  void BookingToItems();
  void ShowMode();
  void Next();
  void ChooseTime(bool date);
  void ViewDay();
  void ManageDeposits();
  void RunDialog();
  void UseOrRelease(bool use);

  KWDlgItem items_[kItems + 1];
  std::string values_[kItems][3];   // INFO has three lines
  CBookingBase booking_, saved_;
  int kind_ = kView, mode_ = kModeView, shownMode_ = -1;
  bool created_ = false;   // a new booking was saved and is being edited further
  bool ended_ = false;
  bool usedAtTable_ = false;
  bool suspended_ = false;
  int32_t shownCustomer_ = -1;
  std::string shown_;      // the last status, date, time and deposit texts, to redraw only what changed
};

// The checks before a save with the dialog's message; true when the booking may be saved.
bool BookingValidate(CBookingControl1& dialog);
// Saves the dialog's booking (as new in mode 5, MadeBy the server): true when saved, else its error shown.
bool BookingDialogSave(CBookingControl1& dialog);
// Cancels a pending booking or re-activates a cancelled one after the question; always true.
bool BookingCancelOrReactivate(CBookingControl1& dialog);
// True when the dialog may close (viewing, nothing changed, or the question answered).
bool BookingCloseCheck(CBookingControl1& dialog);
// A new booking's date (unless given), time by the day view and covers by the options (-1: BM_NEWOPTS):
// false when the server gave up choosing a date.
bool BookingNewStart(CBookingControl1& dialog, const std::time_t* at, int options);
// The manager's menu: 1 to 7, 0 on cancel.
int BookingMenu();
// The bookings manager, from its menu (preset 0) or a choice given.
void BookingsManager(int preset);
// The manager's dialog kept for a deposit's payment run again (the Booking Manager key after the payment
// screen); destroyed when it ends without a new deposit sale.
void BookingsManagerResume();
// Text of a booking status ("New", "Pending", "In use", "Used", "Cancelled").
const char* BookingStatusText(int32_t status);
