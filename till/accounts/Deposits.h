// Customer deposits: kept in CustomerDeposits on the data master till and worked on from every till
// through CDepositControl, directly on the data master, by inter-till request 98 elsewhere.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/accounts/DepositDef.h"
#include "till/transaction/TrnRecords.h"

class CTransaction;
struct CashRspDeposit;

// The setting "DEPOSITVATMODE": not 0 when VAT is taken on deposit lines.
int DepositVatMode();
// The setting DEPOSITPREPAYSPLITMOVE2018 (default 1): deposit prepayments follow split transactions.
int DepositPrepaySplitMove();
// Forgets the value read, so that the next call reads the settings file again.
void DepositPrepaySplitMoveReset();
// Brings the deposit prepayments and deposit prepayment items of a transaction into line; runs on
// every save while DepositPrepaySplitMove is on, and only when a deposit payment method exists.
void DepositPrepaymentsSync(CTransaction& tran);

// Deposit `id` as the back-office export writes it (its booking time is not read: bookings are kept
// elsewhere); false when there is no such deposit.
bool DepositExportRead(uint32_t id, CashRspDeposit& out);
// A new deposit (made at the deposit screen, or change given as a deposit): written to the back-office
// export at once in deposits mode 0.
void DepositCreatedExport(uint32_t id);

// Where a transaction carries deposits: an item's DepositID; a deposit prepayment item (an item of the
// built-in deposit product standing for a deposit taken earlier, not one sold) has kDepositPrepayLine in
// LineFlags and kDepositPrepayItem in ItemFlags; lines a booking brought carry kBookingMark in PromoFlags.
// A deposit prepayment of payment type 8 has kDepositPrepayOwned, and kDepositPrepayLinked when added
// together with its item.
constexpr uint16_t kDepositPrepayLine = 0x0100, kDepositPrepayItem = 0x20, kBookingMark = 0x80;
constexpr uint16_t kDepositPrepayOwned = 0x40, kDepositPrepayLinked = 0x20;
constexpr int16_t kDepositPayType = 8;
inline bool IsDepositPrepayItem(const item5_def& it) { return (it.LineFlags & kDepositPrepayLine) != 0; }

// True when the transaction holds a deposit item that is neither voided nor a prepayment item; `refund`
// receives that item's refund flag.
bool TranFindDepositItem(const CTransaction& tran, bool* refund = nullptr);
// At the close of a paid sale: its deposits still unpaid confirmed (status 2, the sale's number) with
// their vouchers, customer copy then store copy (one confirmed already is left as it is: the close was
// done before); refunded (5); cancelled (3) when voided. 0 when deposits are not allowed now; the
// confirmation -1 when the data master did not answer for a deposit (the others are done).
int DepositsConfirmTran(CTransaction& tran);
int DepositsRefundTran(CTransaction& tran);
int DepositsCancelTran(CTransaction& tran);
// The payments of the transaction were undone: the reservations of its deposit payments are released.
int DepositsReleaseTran(CTransaction& tran);
// The number of the deposit payment method (the first of payment type 8), 0 when none; unless quiet,
// a box says so.
int DepositPayMethod(bool quiet);
// A deposit prepayment (type 8) carrying the deposit number.
bool DepositPrepaymentExists(uint32_t deposit, const CTransaction& tran);
// A deposit taken as prepayment of the bill, with its deposit prepayment item; `linked`: added with a
// booking. 1 when added.
int DepositPrepaymentAdd(uint32_t deposit, int32_t value, CTransaction& tran, bool linked);

// Error codes of the deposit operations (a thread's last error); 600 + status: not usable in that status.
enum : int {
  kDepositErrInsert = 500,
  kDepositErrUpdate = 501,
  kDepositErrQuery = 502,
  kDepositErrUseMissing = 503,
  kDepositErrUseZero = 504,
  kDepositErrUseTooMuch = 505,
  kDepositErrUseUpdate = 506,
  kDepositErrMissing = 507,
  kDepositErrStatus = 600,
};

// What a till other than the data master answers request 98 (its status 151 as the caller sees it).
constexpr int kDepositNotDataMaster = 151 << 8;
// An exchange's error as the deposit operations keep it: a till without the handler (57) or that refuses
// the request (5) is not the data master either, so both become kDepositNotDataMaster.
int DepositNetError(int code);

// Inter-till command 98 and its sub-operations.
constexpr int kDepositCommand = 98;
enum : int32_t {
  kDepositOpNew = 0,
  kDepositOpSetStatus = 1,
  kDepositOpQuery = 2,
  kDepositOpUse = 3,
  kDepositOpReserve = 4,
  kDepositOpRelease = 5,
  kDepositOpIsReserved = 6,
  kDepositOpSetBooking = 7,
};

class CDepositControl {
 public:
  // Each returns non-zero for success, else leaves a code in the calling thread's last error.
  // Stores a new deposit (status 1); the record receives the stored row. The change deposit of a sale
  // (IssueType 1, the sale's number in ParentTrnno) is made once for that sale of this till: asked for
  // again, the one made answers (whatever its status now). A new deposit is stored with ParentTrnno 0.
  static int RequestNew(deposit_def& record);
  // New status; trnno 0 keeps ParentTrnno; cancelling (3) and refunding (5) stamp UseTime.
  static int SetStatus(int32_t id, int32_t status, uint32_t trnno);
  // The stored deposit of record.ID into the record.
  static int Query(deposit_def& record);
  // Takes `amount` of the deposit: at most what its Value leaves after ValueUsed, added to ValueUsed.
  // With the number of the sale that pays with it, a use that sale of this till was given before is
  // answered done and not taken again.
  static int Use(int32_t id, uint32_t amount, uint32_t trnno = 0);
  // 1 when now reserved for `till`; 0 when already held, the holder in `holder`.
  static int Reserve(int32_t id, int till, int& holder);
  static int Release(int32_t id);
  // 1 when reserved (holder in `holder`), else 0.
  static int IsReserved(int32_t id, int till, int& holder);
  // Frees every reservation (at the data master's close-down: they are kept in its memory only).
  static void ReleaseAll();
  static int SetBookingID(int32_t id, int32_t booking);
  // Completes the use of a customer deposit as payment (Use, then Release); 1 done, 0 not done. A use
  // the data master could not be asked for is kept and asked for again (DepositUsesRetry).
  static int DoPayComplete(int32_t amount, uint32_t deposit);
  // The voucher of a stored deposit on this till's receipt printer: the customer's copy (1) or the
  // store's (0), titled by the product that sold it; 1 when printed.
  static int PrintVoucher(int customerCopy, int32_t id, uint64_t plu);
  // 1 when the deposit can be used now; else 0 with the reason ("Deposit %d could not obtain status",
  // "Deposit %d is not available for use(%d)").
  static int IsAvailable(int32_t id, std::string& reason);
  // The payment screen's deposit given by number: 1 when it is now reserved for this till and usable
  // (the reservation stays); else the operator is told why and nothing stays reserved by this call.
  static int UIDoClaimPrepay(int32_t id);
  // The change of the closed transaction's deposit payment (flag kChangeDeposit) as a new deposit, sold
  // and paid in a bar transaction of its own without a receipt, once whatever the number of calls: 1
  // when done (now or before), 0 refused, -1 when the data master did not answer (asked again later).
  static int SpawnChangeDeposit(CTransaction& tran);

  static int GetLastError();
  static void SetLastError(int code);
};

// The uses of paid sales that the data master could not be asked for (kept in this till's variables):
// asked for again; each the data master answers leaves the list. Then the deposit work of closes cut
// short (DepositClosesFinish). The number still waiting.
int DepositUsesRetry();
// True when an error is the exchange's (no reply, stopping, not the data master ...) rather than the
// data master's answer, which is one of the deposit errors.
bool DepositNotAnswered(int error);
// The use of deposit `deposit` by sale `trnno` (Use for the sale, then Release): 1 taken (now or
// before), 0 refused, -1 not answered; each failure logged and, with `tell`, shown in a box.
int DepositUseForSale(int32_t amount, uint32_t deposit, uint32_t trnno, bool tell);

int DepositSetCancelled(int32_t id);
int DepositSetRefunded(int32_t id);
// Status 2, or status 4 with something of its value left.
bool DepositIsUsable(const deposit_def& record);
// "invalid", "unpaid", "confirmed", "cancelled", "used", "refunded"; "X" for any other.
const char* DepositStatusText(int32_t status);
// Whether deposit functions may run now: not off-line away from the data master; with deposits tied
// to bookings, customers must be on with automatic numbers (a box says which is missing).
bool DepositsAllowed(bool quiet);
// The settings DEPOSITWITHBOOKING (0 off, 1 on, 2 ask before going on without a booking, 3 refuse
// without one) and DEPOSITWITHBOOKINGTIME (bookings carry a time of day), as read at the start.
int DepositWithBooking();
bool DepositWithBookingTime();
// Reads both settings again (they are read once at the start).
void DepositSettingsReload();
// Once at the till's start: settings, the handler of request 98, the built-in deposit product.
void DepositsInit();
// The handler of request 98 (the data master answers; any other till 151).
uint16_t DepositsNetHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
// Start of day: purges old deposits on the data master (DEPOSITLIFETIME days, at least 60).
void DepositsPurgeOld();

// The deposit report of one deposit on this till's report printer.
void DepositReport(const deposit_def& record);
// The deposit list report of a list's query (filter -1: all statuses); false when no printer.
bool DepositListReport(const std::string& query, int filter, const std::string& sortKey, bool ascending);

// The clock of deposit times (tools and tests); null for the system's.
void DepositClockSet(std::time_t (*now)());
std::time_t DepositClockNow();
// Every request 98 sent and reply received, for a driver's trace; null for none.
void DepositTraceSet(void (*trace)(bool sent, const uint8_t* bytes, int length));
