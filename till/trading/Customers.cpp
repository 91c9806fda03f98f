#include "till/trading/Customers.h"

#include <cstdlib>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/Customer.h"
#include "till/accounts/RoomControl.h"
#include "till/base/Log.h"
#include "till/base/SaleStamp.h"
#include "till/dialogs/AccountReceived.h"
#include "till/dialogs/AccountStatement.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/interfaces/Reservation.h"
#include "till/payments/Payments.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

constexpr const char* kCustomerTitle = "${N} Customer Management";
constexpr const char* kCustomerKeysTitle = "${N} Trading";
constexpr uint16_t kCodeCustomers = 387, kCodeReceived = 388, kCodeAccount = 389, kCodeRoom = 390;
constexpr uint16_t kCodeSubtotalNext = 261;

// What "CUSTSHOW" shows now (-1: nothing drawn since the entry).
int64_t g_ShownCustomer = -1;
int g_ShownRoom = -1;
std::string g_ShownBooking;   // the booking shown while the reservation link owns the panel
constexpr int kVipColour = 3;

std::string MoneyText2(int32_t pence) { return Format("%.2f", pence / 100.0); }

// The customer (and room) into the open transaction, which is saved; the current customer in any case.
void TranCustomerSet(uint32_t customer) {
  CurrentCustomerSet(customer);
  if (!TranIsOpen()) return;
  CurrentTran().head.CustomerID = customer;
  CurrentTran().Save(0);
}

// The two marks the host's closing exchange sets once the sale is done with it.
constexpr uint16_t kMemberClosed = loycardflags::kLogAnswered | loycardflags::kSpentAwarded;
int g_LoyaltyPromptColour = 15;

uint64_t Packed(int room, uint32_t customer) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(room)) << 32) | customer;
}

// While the reservation service's link is up it owns the panel: the booking the open sale is seated for
// (its name in the reservation colour when seated in part, "*VIP* " for a VIP), else nothing.
void ReservationShow(bool force) {
  ReservationBooking booking;
  const bool booked = TranIsOpen() && CRD_Control::TranBooking(CurrentTran(), &booking);
  const std::string shown = booked ? Format("%d|%d|%s", booking.partial, booking.vip, booking.name.c_str()) : "";
  if (!force && g_ShownCustomer == 0 && g_ShownRoom == 0 && shown == g_ShownBooking) return;
  static const int reservationColour = IniOr("RD_PARTIAL_COL", 28) - 1;
  ScreenTouch& t = TouchApi();
  CellPrintf("CUSTSHOW.NAME", 0, "%s", booked ? booking.name.c_str() : "");
  if (booked && booking.partial) t.KWTCellForeColor("CUSTSHOW.NAME", 0, reservationColour);
  CellPrintf("CUSTSHOW.LIMIT", 0, "%s", booked && booking.vip ? "*VIP* " : "");
  if (booked && booking.vip) t.KWTCellForeColor("CUSTSHOW.LIMIT", 0, kVipColour);
  g_ShownCustomer = 0;
  g_ShownRoom = 0;
  customerpanel::g_shown.packed = 0;
  g_ShownBooking = shown;
}

}  // namespace

customerpanel::Shown customerpanel::g_shown{customerpanel::kNotWorkedOut, false, 0};

void CustomerShowForget() {
  g_ShownCustomer = -1;
  g_ShownRoom = -1;
  customerpanel::g_shown.packed = 0;
  g_ShownBooking.clear();
  customerpanel::g_shown.stamp = customerpanel::kNotWorkedOut;
}

uint64_t customerpanel::Refresh(bool force, bool fromTransaction) {
  // Read before the values: a write after this read moves the stamp past it, so the next show sees it.
  const uint64_t stamp = SaleStampNow();
  // The reservation link's bookings do not move the stamp: while it is up the panel is worked out each time.
  g_shown.stamp = kNotWorkedOut;
  if (CRD_Control::Active()) {
    ReservationShow(force);
    return 0;
  }
  uint32_t customer;
  int room;
  if (fromTransaction && TranIsOpen()) {
    const trnhead_def& h = CurrentTran().head;
    customer = h.CustomerID;
    room = h.RoomID;
  } else {
    customer = CurrentCustomerGet();
    room = PendingTran().room;
  }
  g_shown.stamp = stamp;
  g_shown.fromTransaction = fromTransaction;
  if (!force && customer == g_ShownCustomer && room == g_ShownRoom) return customerpanel::g_shown.packed;
  std::string name, limit;
  if (customer) {
    CCustomer1 c;
    if (c.Equ(static_cast<int32_t>(customer))) {
      name = c.GetDisplayName(0, 0);
      const int32_t creditLimit = c.m_Rec.CreditLimit;
      limit = MoneyText2(creditLimit - CustomerBalance(static_cast<int32_t>(customer))) + "/" + MoneyText2(creditLimit);
    } else {
      name = "????";
    }
    if (room) name += Format("[%d]", room);
  } else if (room) {
    name = Format(" ROOM %d", room);
  }
  CellPrintf("CUSTSHOW.NAME", 0, "%s", name.c_str());
  CellPrintf("CUSTSHOW.LIMIT", 0, "%s", limit.c_str());
  g_ShownCustomer = customer;
  g_ShownRoom = room;
  customerpanel::g_shown.packed = Packed(room, customer);
  return customerpanel::g_shown.packed;
}

int LoyaltyPromptMode(bool reload) {
  static bool read = false;
  static int mode = 0;
  if (!read || reload) {
    mode = IniOr("LOYSHOWASPROMPT", 0);
    g_LoyaltyPromptColour = IniOr("LOYSHOWASPROMPTBG", 16) - 1;
  }
  read = true;
  return mode;
}

int LoyaltyPrompt() {
  if (!LoyaltyPromptMode(false)) return 0;
  // The open sale's member, else the card held for the next sale.
  if (!TranIsOpen() && !LoyaltyCardPending()) return 0;
  const memberblk_def& m = TranIsOpen() ? CurrentTran().member : LoyaltyPendingCard();
  const std::string card = FixedGet(m.Card);
  if (!(m.Flags & loycardflags::kAccepted) || (m.Flags & kMemberClosed) == kMemberClosed || card.empty()) return 0;
  std::string text = " " + card;
  CLoyalty5 scheme;
  std::string name;
  if (scheme.Equ(m.SchemeNo) && scheme.GetField("Name", name) && !name.empty()) text += " (" + name + ")";
  ShowStatusPrompt(text.c_str(), g_LoyaltyPromptColour);
  return 1;
}

bool CustomerAssign(int customer) {
  if (TranIsOpen() && CurrentTran().head.CustomerID) {
    CCustomer1 old;
    const uint32_t oldNumber = CurrentTran().head.CustomerID;
    const std::string oldName = old.Equ(static_cast<int32_t>(oldNumber)) ? old.GetDisplayName(0, 0) : Format("%u", oldNumber);
    if (!GlobalMsgBox().AskYesNo(kCustomerTitle, "%s", ("Already assigned to\n" + oldName + "\nReplace?").c_str())) return false;
  }
  if (customer == 0) {
    const uint32_t before = CurrentCustomerGet();
    const uint32_t picked = static_cast<uint32_t>(CustomerPick());
    if (picked == before) return false;
    TranCustomerSet(picked);
    CustomerShow(false, true);
    return true;
  }
  CCustomer1 c;
  if (customer < 0 || !c.Equ(customer)) {
    GlobalMsgBox().MessageOk(kCustomerTitle, "Customer no. %d not found!", customer);
    return false;
  }
  TranCustomerSet(static_cast<uint32_t>(customer));
  CustomerShow(true, true);   // the credit left may have changed since it was shown
  return true;
}

void CustomersCommand() {
  CNumPad& pad = NumPad();
  const std::string text = pad.text;
  pad.Clear();
  const int number = std::atoi(text.c_str());
  int option = 0;
  const size_t dot = text.find('.');
  if (dot != std::string::npos) option = std::atoi(text.c_str() + dot + 1);
  int chosen = number;
  switch (option) {
    case 0:
      CustomerAssign(number);
      return;
    case 1:
    case 2:
    case 3:
    case 6: {
      static const int kModes[] = {0, 1, 3, 5, 0, 0, 7};
      if (CustomerDialog(kModes[option], chosen) && chosen > 0) TranCustomerSet(static_cast<uint32_t>(chosen));
      break;
    }
    case 5:
      CustomerBalanceReport(true);
      return;
    case 7:
      chosen = static_cast<int>(CurrentCustomerGet());
      if (CustomerDialog(CCustomerControl1::kEdit, chosen) && chosen > 0) TranCustomerSet(static_cast<uint32_t>(chosen));
      break;
    default:
      return;
  }
  CustomerShow(false, true);
}

void RoomAccountAssign() {
  CNumPad& pad = NumPad();
  int room = pad.text.find('.') == std::string::npos ? std::atoi(pad.text.c_str()) : 0;
  pad.Clear();
  if (room <= 0 && !RoomPrompt(room, "Enter Room Number")) return;
  if (room <= 0 || room > 0xFFFF || !RoomInSystem(room)) {
    GlobalMsgBox().MessageOk(kCustomerKeysTitle, "Room %d not in system", room);
    return;
  }
  PendingTran().room = room;
  if (TranIsOpen()) {
    CurrentTran().head.RoomID = static_cast<uint16_t>(room);
    CurrentTran().Save(0);
  }
  RoomCurrentSet(room);
  CustomerShow(false, true);
}

bool CustomerCardSwipe() {
  int customer = 0;
  if (CustomerSwipeParse(customer) != 1) return false;
  CustomerAssign(customer);
  TradingItemDisplay().Refresh();
  return true;
}

bool CustomerKeyCommand(const InputEvent& e) {
  if (e.code != kCodeCustomers && e.code != kCodeReceived && e.code != kCodeAccount && e.code != kCodeRoom) return false;
  const DispatchOptions& o = DispatchOptionsGet();
  if (e.code == kCodeRoom) {
    if (o.accountsEnable && o.hotelPexonPOSEnable) {
      RoomAccountAssign();
      return true;
    }
    NumPad().Clear();
    GlobalMsgBox().MessageOk(kCustomerKeysTitle, "%s", o.accountsEnable ? "Pexon POS Hotel not enabled" : "Accounts not enabled");
    return true;
  }
  if (!CustomersEnabled()) {
    NumPad().Clear();
    LogPrintf("TradingKeyDispatch: code %d needs customers (CustomersEnable)", e.code);
    GlobalMsgBox().MessageOk(kCustomerKeysTitle, "%s", "Function not available");
    return true;
  }
  const int32_t current = static_cast<int32_t>(CurrentCustomerGet());
  if (e.code == kCodeCustomers) {
    CustomersCommand();
  } else if (e.code == kCodeReceived) {
    if (!OrderOnlyTillCheck("Accounts", 1)) return true;
    if (!o.accountsEnable) GlobalMsgBox().MessageOk(kCustomerKeysTitle, "%s", "Accounts not enabled");
    else if (CustomerReceiveOnAccount(current)) KWTouch().pendingKeyCode = kCodeSubtotalNext;
    TradingItemDisplay().RefreshAll();
  } else {
    if (!o.accountsEnable) GlobalMsgBox().MessageOk(kCustomerKeysTitle, "%s", "Accounts not enabled");
    else if (current == 0) GlobalMsgBox().MessageOk(kCustomerKeysTitle, "%s", "Customer not entered");
    else CustomerStatement(current, kStatementView, false, nullptr);
  }
  return true;
}
