// The customer deposits dialog ("DEPOSIT"): a new deposit entered with its customer and booking, a
// deposit chosen for payment or refund, one deposit shown, a deposit queried by number; and what the
// dialog makes of the name typed.
#pragma once
#include <cstdint>
#include <string>

#include "db/records/CustomerRecord.h"
#include "till/accounts/Bookings.h"
#include "till/accounts/Deposits.h"
#include "till/dialogs/KWDlg.h"

class CDepositDialog : public CKWDlg {
 public:
  enum Mode : int { kEnter = 0, kForPayment = 1, kShow = 2, kQuery = 3, kForRefund = 4 };
  enum Field : int { kName, kAmount, kDetails, kId, kFields };

  CDepositDialog();
  // The dialog in `mode`; `customer` and `booking` (0 none) given to a new deposit; `product` the
  // deposit product whose VAT and PLU a new deposit takes. 1 when completed, the deposit in `number`.
  int Execute(int mode, int32_t& number, int customer, int booking, const deposit_def& product);

  KWDlgItem* Items() override { return items_; }
  int InitialItem() override;
  int OnCellTouched(const std::string& cell, int number, int* item) override;
  void OnRefresh() override;
  int OnInput(const InputEvent* e) override;

  // Stores a new deposit from the fields (status 1); true when stored, its number in the id field.
  bool CreateFromDialog();
  // Looks up the number typed in the id field; in payment mode a deposit held by a till is refused.
  bool LookUp();
  // Fills the fields from stored deposit `number`.
  bool LoadToDialog(int32_t number);
  // With deposits tied to bookings and no customer chosen: an existing customer of the typed name
  // taken when the operator accepts it; false to stay in the dialog.
  bool CustomerCheck();
  // Whether the deposit may go on without a booking (DEPOSITWITHBOOKING 2 asks, 3 refuses).
  bool BookingCheck();
  // With deposits tied to bookings and still no customer: one made from the typed name.
  void CustomerCreate();
  // The booking cells for a stored deposit, or (null) for the pending booking or the dialog's number.
  void ShowBooking(const deposit_def* record);

  const deposit_def& Deposit() const { return deposit_; }
  int Stage() const { return stage_; }
  int Customer() const { return customer_; }
  int Booking() const { return booking_; }

 private:
  void LayOut();
  void ShowCustomer();
  void Next();
  bool StatusChecked();
  void Back();
  void BookingCreate();
  std::string JoinedDetails();

  KWDlgItem items_[kFields + 1];
  std::string values_[kFields][4];
  std::string savedDetails_[4];
  bool detailsCleared_ = false;
  deposit_def deposit_{};
  deposit_def product_{};
  CBookingBase pending_;
  bool hasPending_ = false;
  int mode_ = 0, stage_ = 0, laidOut_ = -1;
  int customer_ = 0, shownCustomer_ = -1, booking_ = 0;
  bool ended_ = false;
};

// The dialog without a product, customer or booking.
int DepositDialog(int mode, int32_t& number, int customer, int booking);
int DepositDialogRun(int mode, int32_t& number);
// The payment screen's deposit chosen in the dialog (a confirmed deposit no till holds) and reserved for
// this till: 1 with its full value in `amount` and its number in `number`.
int DepositReserveForPayment(int32_t& amount, int32_t& number);

// The name typed cut at commas and spaces into title, first and last name. With DEPOSITCUSTOMEROLD the
// first word is the first name and the second the last; otherwise a leading title is recognised, one
// word is the last name, and three words without a title give the first name and a last name of two.
void DepositSplitName(const std::string& name, std::string& title, std::string& first, std::string& last);
// Forgets the setting read, so the next split reads it again.
void DepositSplitNameReset();
