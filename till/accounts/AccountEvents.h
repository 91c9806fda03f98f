// Customer and hotel-room accounts as histories of events in AccountEvents, kept only on the data master
// till (the accounts master). Every operation below runs there on the table itself and, from any other
// till, as inter-till command 104 to it; the caller cannot tell the two apart.
//
// Amounts are pence; a balance is positive when the holder owes money. Charges (type 3) are stored
// positive, money received (type 4) negative.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "db/SysTime.h"
#include "till/opdb/RealTimeBackup.h"
#include "till/opdb/TotTable.h"

// Account types and event types.
enum : int32_t { kAccountCustomer = 0, kAccountRoom = 1 };
enum : int32_t { kEventRoomOpened = 1, kEventRoomClosed = 2, kEventCharge = 3, kEventReceived = 4 };
// The special products of money received on a customer's or a room's account and of a room charge whose
// sale is lost.
constexpr uint64_t kReceivedOnAccountPlu = 100000000010000ull, kReceivedOnRoomPlu = 100000000010010ull,
                   kChargedToAccountPlu = 100000000010020ull;

// One account event: the table's row and the record of command 104 (a wire format: little-endian, 64
// bytes). Amount is held in memory and in requests only, never stored.
struct accountEvent_def {
  int32_t ID;             // identity; 0 before the first save
  int32_t AccountType;    // kAccountCustomer or kAccountRoom
  int32_t AccountID;      // customer or room number
  int32_t EventType;
  SYSTEMTIME EventTime;   // system (UTC) time of posting
  int32_t Amount;
  int32_t Trnno;          // the sale behind the event, 0 none
  int32_t TrnTill;        // the master till at the time of posting
  int32_t AmountOpen;     // what is still unpaid of a charge
  int32_t BalanceBefore;
  int32_t BalanceAfter;
  int32_t XInfo1;         // rooms: the customer of the current stay
  int32_t Status;         // rooms: 1 open, 0 closed
};
static_assert(sizeof(accountEvent_def) == 64, "accountEvent_def is the 64-byte record of command 104");

// The current system (UTC) time as the events carry it; a test may fix the clock.
SYSTEMTIME AccountEventsNow();
void AccountEventsClockSet(std::time_t (*now)());
// An event's time (system time) as local time in a strftime format, as bills and statements show it.
std::string AccountEventLocalText(const SYSTEMTIME& utc, const char* format);

class CAccountEvents : public CKWTotTable, public accountEvent_def {
 public:
  // A zeroed record, EventTime now.
  CAccountEvents();
  // Every field of the record but EventTime, which is now.
  explicit CAccountEvents(const accountEvent_def& record);

  int Update() override;          // the row written, then backed up as an update
  int GetFields() override;       // Amount untouched
  int PutFields() override;       // ID never written
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }
  int BackupEnabled() override;
  void* BackupControl() override { return &Control(); }
  static RTBUControl& Control();

  accountEvent_def& Record() { return *this; }
  const accountEvent_def& Record() const { return *this; }

  // --- Routed operations (local on the accounts master, command 104 elsewhere) ---------------------
  // Adds the event with its balances, open amount and (rooms) status worked out; ID and the worked-out
  // fields are set in the object. A remote failure logs "CAccountEvents::Post error %d".
  bool Post();
  // The account's balance: BalanceAfter of its newest event, 0 when it has none.
  static int32_t getBalance(int32_t type, int32_t id);
  // The newest event (by ID) of the record's account into the record.
  static bool FetchLastEvent(accountEvent_def& record);
  // The newest "opened" event of a room.
  static bool FetchRoomOpen(int32_t room, accountEvent_def& out);
  // Event `id` into the object.
  bool Fetch(int32_t id);
  // The newest type-4 event that left the account settled (BalanceAfter 0 or below); 0 when none.
  static int32_t FetchRecentID(int32_t type, int32_t id);
  // The newest "opened" event below `beforeID` (0 none) and the oldest above `afterID` (2147483647 none).
  static int32_t FetchPeriodIDBack(int32_t type, int32_t id, int32_t beforeID);
  static int32_t FetchPeriodIDFore(int32_t type, int32_t id, int32_t afterID);
  // Up to `count` events in ascending ID above `afterID` and, when `uptoID` is not 0, not above it;
  // `more` set when another follows. The number copied.
  static int FetchEvents(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more, int32_t afterID,
                         int32_t uptoID);
  // The `count` events just before `beforeID`, ascending; `more` when at least count lie below it.
  static int FetchEventsBack(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more, int32_t beforeID);
  // Events with fromID <= ID < belowID, ascending, at most count.
  static int FetchEventsPeriod(int32_t type, int32_t id, accountEvent_def* rows, int32_t belowID, int count, int* more,
                               int32_t fromID);
  // The `count` events just below belowID within the period, ascending.
  static int FetchEventsPeriodBack(int32_t type, int32_t id, accountEvent_def* rows, int32_t fromID, int count,
                                   int* more, int32_t belowID);
  // Reserves the account for `till`: true when granted (or already held by it); else the holding till
  // in `holder` (-1 when the accounts master could not be asked).
  static bool Reserve(int32_t type, int32_t id, int till, int* holder);
  // Frees the account whoever holds it; true when a reservation was removed, `holder` the till that
  // held it (0 none). A release by another till than the holder is logged.
  static bool Release(int32_t type, int32_t id, int* holder = nullptr);

  // --- On the accounts master itself -------------------------------------------------------------
  // Adds the members as a new row under the account-events lock (ID its identity), backs it up and
  // appends it to the master backup till's pending file; 1 done.
  int Add();
  // Empties the table and asks for a full backup.
  int DeleteAllEvents();
  // The whole table for the master backup till (".SQX" handed over as ".SQL"); `progress` 1 to 30.
  static bool MasterBackupBackup(int* progress);
  // The pending file becomes the ready file (while none is there); the rotation of the 5-second timer.
  static void ReplicationRotate();

 private:
  bool LocalPost();
};

class CCustomerEvents : public CAccountEvents {
 public:
  CCustomerEvents() { AccountType = kAccountCustomer; }
};

class CRoomEvents : public CAccountEvents {
 public:
  CRoomEvents() { AccountType = kAccountRoom; }
  // The room's newest event into the object.
  bool FetchLast(int32_t room);
  // A closing event (type 2, Status 0) after the loaded newest event, which must leave a balance of 0;
  // false without posting otherwise.
  bool Close();
};

// Posting operations: each builds an event and posts it; TrnTill is the master till. `eventID` receives
// the new event's ID (0 when nothing was posted).
bool CustomerPostCharge(int32_t customer, int32_t amount, uint32_t trnno, int32_t* eventID = nullptr);
bool CustomerPostReceived(int32_t customer, int32_t amount, uint32_t trnno, int32_t* eventID = nullptr);
// A stay of the room begins (type 1, Status 1, XInfo1 the customer).
bool RoomOpen(int32_t room, int32_t customer, int32_t* eventID = nullptr);
// A charge or money received on an open room (its newest event has Status 1); false without posting
// when the room is not open. Money received that settles the room closes it.
bool RoomAddCharge(int32_t room, int32_t amount, uint32_t trnno, int32_t* eventID = nullptr);
bool RoomPostReceived(int32_t room, int32_t amount, uint32_t trnno, int32_t* eventID = nullptr);
int32_t CustomerBalance(int32_t customer);
int32_t RoomBalance(int32_t room);

// An account reserved for this till while the object lives (screens and payments).
class AccountReservation {
 public:
  AccountReservation(int32_t type, int32_t account);
  static AccountReservation Customer(int32_t customer) { return AccountReservation(kAccountCustomer, customer); }
  static AccountReservation Room(int32_t room) { return AccountReservation(kAccountRoom, room); }
  ~AccountReservation() { Release(); }
  AccountReservation(AccountReservation&& other) noexcept;
  AccountReservation(const AccountReservation&) = delete;
  AccountReservation& operator=(const AccountReservation&) = delete;
  AccountReservation& operator=(AccountReservation&&) = delete;
  void Release();

  bool Reserved = false;
  int32_t Account = 0;   // 0 when not reserved
  int32_t Type = 0;
  int Holder = 0;        // this till when reserved; else the holder, or -1 when the master was not reached
};

// A refused reservation as the account screens say it: "Customer is already active at till %d",
// "Room is already active at till %d", or "Master till inaccessible".
std::string AccountReservationRefusal(const AccountReservation& reservation);

// The credit limit of a room's stay: the customer's own limit when set, else the system setting
// RoomCreditLimitDefault (pence).
int32_t RoomCreditLimit(int32_t room, int32_t customer);

// Inter-till command 104, its sub-operations and statuses.
constexpr int kAccountsCommand = 104;
enum : uint16_t {
  kAccOpPost = 0,
  kAccOpBalance = 1,
  kAccOpLastEvent = 2,
  kAccOpRoomOpen = 3,
  kAccOpEventsFore = 10,
  kAccOpEventsBack = 11,
  kAccOpRecentID = 20,
  kAccOpPeriodBack = 21,
  kAccOpPeriodFore = 22,
  kAccOpFetch = 30,
  kAccOpPeriodEventsFore = 40,
  kAccOpPeriodEventsBack = 41,
  kAccOpReserve = 50,
  kAccOpRelease = 51,
};
enum : uint16_t {
  kAccStatusPostFailed = 150,
  kAccStatusNotMaster = 151,
  kAccStatusNoEvent = 177,
  kAccStatusNotRoom = 178,
  kAccStatusNotOpened = 179,
};
// At most this many records travel in one reply.
constexpr int kAccountsMaxRows = 21;

// The handler of command 104 (registered on the accounts master).
uint16_t AccountsNetHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
// First use in the process: the accounts master is fixed, the settings read, the handler registered on
// the accounts master. Called by every operation; Reset forgets it (tests, tools).
void AccountEventsInit();
void AccountEventsReset();
// The inter-till service the requests go through (null: the till's own).
namespace brenlo::network {
class CYQNet;
}
void AccountEventsBindNet(brenlo::network::CYQNet* net);
// True when this till is the accounts master.
bool AccountsIsMaster();
// Every reservation freed (close-down), or those of one till (a till that dropped off the network).
void AccountReservationsClear();
int AccountReservationsFreeTill(int till);
