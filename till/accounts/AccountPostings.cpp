// The posting operations on customer and room accounts, the readers of their balances, the scoped
// reservation of an account and the credit limit of a room's stay.
#include <utility>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/opdb/TotTable.h"

namespace {

// Stamps the event with the master till's number before posting it. `eventID` may be null;
// otherwise it gets the new event's ID, or 0 when Post fails, so a caller can't take a stale
// number for a posted event.
bool PostNew(CAccountEvents& ev, int32_t* eventID) {
  ev.TrnTill = brenlo::network::MasterTill();
  const bool done = ev.Post();
  if (eventID) *eventID = done ? ev.ID : 0;
  return done;
}

bool PostCustomer(int32_t customer, int32_t eventType, int32_t amount, uint32_t trnno, int32_t* eventID) {
  CCustomerEvents ev;
  ev.AccountID = customer;
  ev.EventType = eventType;
  ev.Amount = amount;
  ev.Trnno = static_cast<int32_t>(trnno);
  return PostNew(ev, eventID);
}

// A charge or money received on the room's current stay: its newest event, changed.
bool PostRoom(int32_t room, int32_t eventType, int32_t amount, uint32_t trnno, int32_t* eventID) {
  // Cleared here because the refusal below returns without reaching PostNew, which would otherwise
  // set it.
  if (eventID) *eventID = 0;
  CRoomEvents ev;
  // Status 1 is what RoomOpen writes and 0 what Close writes, so a room whose newest event is a
  // closing one takes no postings. The fields not overwritten below, such as XInfo1 with the
  // customer, carry over from that newest event.
  if (!ev.FetchLast(room) || ev.Status != 1) return false;
  ev.EventType = eventType;
  ev.Amount = amount;
  ev.Trnno = static_cast<int32_t>(trnno);
  return PostNew(ev, eventID);
}

}  // namespace

bool CustomerPostCharge(int32_t customer, int32_t amount, uint32_t trnno, int32_t* eventID) {
  return PostCustomer(customer, kEventCharge, amount, trnno, eventID);
}

bool CustomerPostReceived(int32_t customer, int32_t amount, uint32_t trnno, int32_t* eventID) {
  // Callers pass the amount received as a positive figure and the sign is turned here: 1500
  // received is posted as -1500, while a charge of 1500 goes in as 1500.
  return PostCustomer(customer, kEventReceived, -amount, trnno, eventID);
}

bool RoomOpen(int32_t room, int32_t customer, int32_t* eventID) {
  CRoomEvents ev;
  ev.AccountID = room;
  ev.EventType = kEventRoomOpened;
  ev.Status = 1;
  ev.XInfo1 = customer;
  return PostNew(ev, eventID);
}

bool RoomAddCharge(int32_t room, int32_t amount, uint32_t trnno, int32_t* eventID) {
  return PostRoom(room, kEventCharge, amount, trnno, eventID);
}

bool RoomPostReceived(int32_t room, int32_t amount, uint32_t trnno, int32_t* eventID) {
  return PostRoom(room, kEventReceived, -amount, trnno, eventID);
}

int32_t CustomerBalance(int32_t customer) { return CAccountEvents::getBalance(kAccountCustomer, customer); }
int32_t RoomBalance(int32_t room) { return CAccountEvents::getBalance(kAccountRoom, room); }

bool CRoomEvents::FetchLast(int32_t room) {
  AccountType = kAccountRoom;
  AccountID = room;
  return FetchLastEvent(Record());
}

bool CRoomEvents::Close() {
  // Only an exact zero lets the stay close; a credit of -200 blocks it just as 200 owing does.
  if (BalanceAfter != 0) return false;
  CRoomEvents ev;
  // The closing event is built in a copy, so this object keeps its values when the post fails. It
  // takes over the closing event, Status 0 included, only after PostNew has succeeded.
  static_cast<accountEvent_def&>(ev) = Record();
  ev.ID = 0;
  ev.EventType = kEventRoomClosed;
  ev.Status = 0;
  ev.Amount = 0;
  ev.EventTime = AccountEventsNow();
  if (!PostNew(ev, nullptr)) return false;
  static_cast<accountEvent_def&>(*this) = ev.Record();
  return true;
}

// --- Reservations ----------------------------------------------------------------------------------

AccountReservation::AccountReservation(int32_t type, int32_t account) : Type(type) {
  // On refusal `holder` names the till that has the account, and a negative value means that the
  // master till could not be reached; AccountReservationRefusal words its message from this.
  int holder = 0;
  Reserved = CAccountEvents::Reserve(type, account, g_TillNo, &holder);
  Account = Reserved ? account : 0;
  Holder = Reserved ? g_TillNo : holder;
}

AccountReservation::AccountReservation(AccountReservation&& other) noexcept
    : Reserved(std::exchange(other.Reserved, false)),
      Account(std::exchange(other.Account, 0)),
      Type(other.Type),
      Holder(other.Holder) {}

void AccountReservation::Release() {
  if (!Reserved) return;
  CAccountEvents::Release(Type, Account);
  Reserved = false;
  Account = 0;
}

std::string AccountReservationRefusal(const AccountReservation& reservation) {
  if (reservation.Holder < 0) return "Master till inaccessible";
  return brenlo::text::Format(reservation.Type == kAccountRoom ? "Room is already active at till %d"
                                                              : "Customer is already active at till %d",
                              reservation.Holder);
}

int32_t RoomCreditLimit(int32_t, int32_t customer) {
  if (customer != 0) {
    CCustomer1 c;
    // A customer limit of 0 counts as none set, so the system default below applies, as it does
    // for customer 0 or a customer that can't be read.
    if (c.Equ(customer) && c.m_Rec.CreditLimit != 0) return c.m_Rec.CreditLimit;
  }
  double limit = 0;
  CfgSysGetDouble("RoomCreditLimitDefault", &limit);
  return RoundCents(limit);
}
