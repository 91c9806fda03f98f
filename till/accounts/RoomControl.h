// The till's own room accounts as a hotel interface: the room chosen for a charge and opened when
// needed, its credit limit, and the charge (or credit) of the sale's payment to the room's account at
// the accounts master.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;
struct payment3_def;

// Results of CRoomControl::DoHotelTrn.
enum : int {
  kRoomCharged = 0,
  kRoomNoRoom = 1,
  kRoomAccountItem = 2,
  kRoomReserved = 3,
  kRoomNotConfirmed = 4,
  kRoomPostFailed = 5,
  kRoomPartPayment = 10,
  kRoomSameRoom = 20,
  kRoomLimitReached = 33,
  kRoomNoCustomer = 35,
  kRoomNotAuthorised = 36,
};

// The authorisation function of a charge above the credit limit.
constexpr int kRoomOverrideFunction = 420;

class CRoomControl {
 public:
  // Chooses the current room (0: asked) and opens its account when needed; for a charge the open sale's
  // own room is not looked at, else `tran` (the open sale, may be null) may refuse the change. 1 when
  // the current room is set.
  static int RoomOpen(int room, bool forCharge, CTransaction* tran = nullptr);
  // Charges the payment of the sale to a room account (a reverse sale credits it); one of the results
  // above. The payment's AccountID holds the room when charged.
  static int DoHotelTrn(payment3_def& payment, CTransaction& tran);
};

// The trading screen's room keys. The room's balance moved to another room after its statement (room 0:
// asked), two sales made of its combined bill: the settlement, reversed and closed, and the new bill
// charged to the other room; 1 when complete. The room's combined bill made the current sale after its
// statement (room 0: asked); 1 when loaded.
int RoomTransfer(int room);
int RoomBill(int room);

// The room chosen last (0 none) and the customer of its account (0 none), for the program's run.
int RoomCurrent();
void RoomCurrentSet(int room);
int RoomCurrentCustomer();
void RoomCurrentCustomerSet(int customer);

// Room R is one of the site's rooms; its account is open (its newest event an open one).
bool RoomInSystem(int room);
bool RoomAccountOpen(int room);
// An amount with the currency symbol, as the room messages show it.
std::string RoomMoney(int32_t amount);
// The room's statement screen in a mode (1 bill and pay, 2 transfer): the event the operator chose, 0 none.
int32_t RoomStatementChoose(int room, int mode);

// The operator picks a customer for the open sale when it has none (or no sale is open); 1.
int RoomPickCustomer(CTransaction* tran);
// "Enter Room Number" (or `prompt`) with a numeric entry of up to 4 digits; 0 when cancelled.
int RoomPrompt(int& room, const char* prompt);

// The own room accounts' balance moved from one room to another (a guest changes rooms): `from` reserved
// at the accounts master for the move and checked to be the only open one of the two, `amount` received
// on it under `settlementNo` (which must close it), `settled` run once it is closed, then `to` opened for
// `customer` and charged under `billNo`. Once `from` was posted, a failure puts the amount back on it as
// a charge under settlementNo (the room opened again for the customer when the receipt closed it), logged
// and shown: the money stays on one of the two rooms. 1 moved, else 0 with the reason shown.
int RoomTransferMove(int from, int to, int32_t customer, int32_t amount, uint32_t settlementNo, uint32_t billNo,
                     void (*settled)(void* context) = nullptr, void* context = nullptr);
