/*
 * Ties a booking to a sale and undoes that tie. UseBooking first checks the status, then gets a
 * sale from OpenSaleTakes or TableOpened, writes the booking number into its head, rings the
 * deals, adds the deposits and saves; the booking record changes last, and only in memory. The
 * kBookingMark flag that ApplyBookingDeals puts on new lines is how ReleaseBooking finds them
 * again. BookingsPaymentReturn and BookingManagerKey link the payment screen and the key to the
 * bookings manager.
 */
#include "till/trading/sale/BookingUse.h"

#include <cstdlib>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/accounts/Deposits.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/dialogs/BookingsManager.h"
#include "till/network/MasterState.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/PromoPackage.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

constexpr const char* kBookingTitle = "${N} Booking Manager";

// The dispatch hook may be unset; the sale is then saved and nothing more happens.
void SaveAndHandOver(CTransaction& t) {
  t.Save();
  if (auto dispatch = brenlo::transaction::TranHooks().tranDispatch) dispatch(t);
}

// Customer 0, or one that cannot be read, is shown by number alone, so the message still names
// something.
std::string CustomerText(int number) {
  CCustomer1 c;
  if (number == 0 || !c.Equ(number)) return Format("%d ", number);
  return Format("%d %s", number, CustomerDisplayName(c.m_Rec, 0, 0).c_str());
}

// The open sale may take the booking: a table's, the operator agreeing, no other customer or booking.
bool OpenSaleTakes(const CBookingBase& booking) {
  CTransaction& t = CurrentTran();
  if (t.head.TblNo == 0) {
    // Both an unset text hook and an empty text fall back to "Bar".
    auto text = brenlo::transaction::TranHooks().getText;
    std::string bar = text ? text("BARinTradingScreen") : std::string();
    if (bar.empty()) bar = "Bar";
    GlobalMsgBox().MessageOk(kBookingTitle, "%s transaction is open\nAssign it to a table before using booking",
                             bar.c_str());
    return false;
  }
  if (!GlobalMsgBox().AskYesNo(kBookingTitle, "Proceed using current table %d?", static_cast<int>(t.head.TblNo))) return false;
  // A sale without a customer passes, and so does one that already has the booking's customer;
  // only a different one is refused. The booking number below follows the same rule, with 0
  // meaning none.
  if (t.head.CustomerID != 0 && static_cast<int32_t>(t.head.CustomerID) != booking.CustomerID) {
    GlobalMsgBox().MessageOk(kBookingTitle, "Current transaction is assigned to another customer\n%s",
                             CustomerText(static_cast<int>(t.head.CustomerID)).c_str());
    return false;
  }
  if (t.head.BookingID != 0 && static_cast<int32_t>(t.head.BookingID) != booking.BookID) {
    GlobalMsgBox().MessageOk(kBookingTitle, "Current transaction is assigned to another booking (%s)",
                             std::to_string(t.head.BookingID).c_str());
    return false;
  }
  return true;
}

// A free table asked for on the pad, opened with the booking's covers and its sale begun.
bool TableOpened(const CBookingBase& booking) {
  // Goes round again only when a table was refused and the operator answers 1; every other path
  // returns.
  for (;;) {
    PromptBox().Set(kBookingTitle, "Cancel", nullptr, nullptr, "%s", "Enter table number");
    CNumPad& pad = NumPad();
    const int entered = pad.InputStringScannerOff(3, false);
    // Copied because the pad is cleared before the text is parsed.
    const std::string typed = pad.text;
    PromptBox().Close();
    pad.Clear();
    long long table = 0;
    // No entry, text that is not a number, or a table of 0 or less gives up without a message.
    if (!entered || pad.cancelled || !brenlo::text::ParseInt(typed, table) || table <= 0) return false;
    CTable row;
    uint32_t splits = 0;
    std::string refusal;
    // The table must exist before its splits are looked up. Either a positive result or a bit left
    // in the mask counts as in use.
    if (!row.Equ(static_cast<int>(table)))
      refusal = Format("No such table (%d)!", static_cast<int>(table));
    else if (brenlo::registry::Registry().GetTableSplits(0, static_cast<int>(table), splits) > 0 || splits != 0)
      refusal = Format("This table (%d) is currently in use", static_cast<int>(table));
    if (!refusal.empty()) {
      if (GlobalMsgBox().AskChoice(kBookingTitle, "Cancel", "OK", nullptr, "%s", refusal.c_str()) == 1) continue;
      return false;
    }
    CurrentCustomerSet(static_cast<uint32_t>(booking.CustomerID));
    // The sale is created only once the table has opened; if either step fails, the booking is not
    // used.
    return OpenTable(static_cast<int>(table), -1, false, booking.Covers, false) && CreateTran();
  }
}

}  // namespace

// Deals are taken in order up to the first type 0, eight at most: types 1, 3, 0, 2 apply just the
// first two. A deal that fails does not stop those after it.
void ApplyBookingDeals(const CBookingBase& booking) {
  CTransaction& t = CurrentTran();
  const int before = t.ItemCount();
  for (int d = 0; d < 8 && booking.DealType[d] != 0; ++d) {
    const int64_t id = booking.DealID[d];
    switch (booking.DealType[d]) {
      case 1:
        t.AddDeferredPromo(static_cast<int>(id));
        break;
      case 3: {
        CProduct product;
        // A product that cannot be found is passed over without a log entry, unlike a failed offer
        // or package.
        if (product.Equ(static_cast<uint64_t>(id))) SellPlu(product, 0, nullptr, nullptr, 0, 0);
        break;
      }
      case 2: {
        // The offer switched on for this sale; one that cannot be (on already, the sale full) is passed over.
        std::string message;
        if (!MMControlSingle(t, static_cast<int>(id), 1, &message))
          LogPrintf("ApplyBookingDeals: offer %lld not switched on: %s", static_cast<long long>(id), message.c_str());
        break;
      }
      case 4: {
        std::string message;
        // Mix and match runs again only after a package has been applied.
        if (ApplyPromoPackage(static_cast<int>(id), &message))
          RunMixMatch(t, 0);
        else
          LogPrintf("ApplyBookingDeals: package %lld not applied: %s", static_cast<long long>(id), message.c_str());
        break;
      }
      default:
        LogPrintf("ApplyBookingDeals: deal type %d is not known", booking.DealType[d]);
        break;
    }
  }
  for (int i = before; i < t.ItemCount(); ++i) t.GetItem(i)->PromoFlags |= kBookingMark;
  SaveAndHandOver(t);
}

bool UseBooking(CBookingBase& booking) {
  const char* refusal = nullptr;
  switch (booking.Status) {
    case 0: refusal = "Booking not stored"; break;
    case kBookingBooked: break;
    case kBookingInUse: refusal = "Booking already in use"; break;
    case kBookingUsed: refusal = "Booking has been used"; break;
    case kBookingCancelled: refusal = "Booking has been cancelled"; break;
    // An empty text is still a refusal, because the test below is for null: an unknown status is
    // turned away with a blank message.
    default: refusal = ""; break;
  }
  if (refusal) {
    GlobalMsgBox().MessageOk(kBookingTitle, "%s", refusal);
    return false;
  }
  if (TranIsOpen() ? !OpenSaleTakes(booking) : !TableOpened(booking)) return false;
  CTransaction& t = CurrentTran();
  // Set before the deals, so the save inside ApplyBookingDeals already carries the booking number.
  t.head.BookingID = static_cast<uint32_t>(booking.BookID);
  ApplyBookingDeals(booking);
  AddBookingDeposits(booking, t);
  // A second save is needed because the deposits were added after the one in ApplyBookingDeals.
  SaveAndHandOver(t);
  // Changed only after the last point of refusal, so a false return leaves the booking's status
  // and TrnnoUse as they were.
  booking.Status = kBookingInUse;
  booking.TrnnoUse = t.head.TrnNo;
  return true;
}

bool ReleaseBooking(CBookingBase& booking) {
  if (booking.Status != kBookingInUse) {
    GlobalMsgBox().MessageOk(kBookingTitle, "%s", "Booking is not in use!");
    return false;
  }
  if (!GlobalMsgBox().AskYesNo(kBookingTitle, "%s", "Set status to 'pending'\navailable for re-use?")) return false;
  // With no sale open, only the booking record is reset.
  if (TranIsOpen()) {
    CTransaction& t = CurrentTran();
    t.head.BookingID = 0;
    for (int i = 0; i < t.ItemCount();) {
      if (t.GetItem(i)->PromoFlags & kBookingMark)
        t.RemoveItem(i);
      else
        ++i;
    }
    t.RemovePrepaymentsByKey(0);
    t.head.CustomerID = 0;
    CurrentCustomerSet(0);
    t.RecalcTotals();
    if (t.ItemCount() > 0)
      SaveAndHandOver(t);
    else
      t.Cancel();
  }
  booking.Status = kBookingBooked;
  booking.TrnnoUse = 0;
  return true;
}

void BookingsPaymentReturn(bool paid) {
  CTransaction& t = CurrentTran();
  if (!paid && t.Started() && t.ItemCount() > 0) {
    t.RemoveItem(t.ItemCount() - 1);
    if (t.ItemCount() == 0) {
      // Read out first: CurrentTranReset destroys the transaction that t refers to, so t must not
      // be used after it.
      const int table = t.head.TblNo, split = t.head.Split, covers = t.head.ncovers;
      t.Discard();
      CurrentTranReset();
      // A bar sale has table 0 and nothing to reopen.
      if (table) OpenTable(table, split, false, covers, false);
    } else {
      SaveAndHandOver(t);
    }
  }
  // Queued whether or not the deposit was paid.
  QueueInputEvent(378);
}

void BookingManagerKey(const std::string& typed) {
  // After a deposit's payment: back to the manager that sold it.
  if (BookingManagerActive()) {
    // Tested before the off-line and open-sale checks, since the deposit's sale may still be open
    // and would otherwise block the way back.
    BookingsManagerResume();
    return;
  }
  if (brenlo::network::g_OfflineFromMaster.load() != 0 && !g_IsMaster) {
    GlobalMsgBox().MessageOk(kBookingTitle, "%s", "Cannot be started in off-line mode");
    return;
  }
  if (TranIsOpen()) {
    const uint32_t booking = CurrentTran().head.BookingID;
    // The sale's booking is shown only when nothing was typed; a menu choice typed during a sale
    // is refused even if the sale has a booking.
    if (booking == 0 || !typed.empty()) {
      GlobalMsgBox().MessageOk(kBookingTitle, "%s", "Cannot be started during ordering");
      return;
    }
    CBookingControl1 dialog;
    dialog.Run(CBookingControl1::kView, static_cast<int32_t>(booking));
    return;
  }
  const int choice = typed.empty() ? 0 : std::atoi(typed.c_str());
  // Typed "3" opens choice 3, while "9" or text that is not a number becomes 0, the same as typing
  // nothing.
  BookingsManager(choice >= 1 && choice <= 7 ? choice : 0);
}
