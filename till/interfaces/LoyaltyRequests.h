// The loyalty schemes' look-ups (till/interfaces/LoyaltySchemes.cpp) and the loyalty host's exchanges
// on worker threads: a table of pending requests keyed by card number,
// one exchange per card however many ask, polled by the caller until its request is done.
#pragma once
#include <cstdint>
#include <string>

#include "db/SysTime.h"

struct memberblk_def;
struct item5_def;
struct loyusage_def;
class CTransaction;

class CYQLoyalty2 {
 public:
  // Nonzero when the scheme is one this till takes and is active; otherwise 0 with the reason ("Scheme
  // %d not available on this till", "Scheme %d not found", "Scheme %d is not active"), none without
  // the till's row.
  static int SchemeAvailable(int till, int scheme, std::string* error);
  // The scheme's benefits into the card record (promotion and its kind, staff card and credit, macro,
  // scheme number); 0 when the scheme does not exist.
  static int LoadScheme(memberblk_def* card, int scheme);
  // Once it has finished (the folders known): "LoyUseFtp", "LoyType", the folders, "LoyTMO".
  static void Init();
  static bool IsReady();
  // The card enquiry ("YQLoyalty2.ThreadLoyaltyRequest0"): 0 started, -10 not ready, -1 no thread.
  static int RequestStart(const memberblk_def* card);
  // The wait for the host's answer to a log ("YQLoyalty2.ThreadLoyaltyAfterLog0"), no request written.
  static int AfterLogStart(const memberblk_def* card);
  static int AfterLogStart(const CTransaction& tran);
  // 1 when the card's request has reached the state (the record, result, image and error handed out)
  // or is unknown (-55 "Request for ID %s not found"); 0 while it runs.
  static int PollRequest(memberblk_def* card, int state, std::string* image, std::string* error, int* result);
  // The answer to a log waited for with a box and the cancel key: -10 not ready, else 1 (an error shown
  // as "Loyalty error %d:\n%s").
  static int WaitAfterLog(memberblk_def* card);
  // The same without a box or cancel, ending after "LoyTMO" plus 5 seconds: whether the result was 0.
  static bool WaitAfterLogQuiet(memberblk_def* card);
  static void DeleteResponse(const memberblk_def* card);
  // Entries older than 120 minutes, or all.
  static void PurgeRequests(bool all);
  // Requests in the table (a tool's and test's view).
  static int PendingCount();
  // The "${N} Loyalty" title's wait loop of RequestWait and WaitAfterLog: polls for the state until
  // done or cancelled (result 999).
  static int WaitWithBox(memberblk_def* card, int state, std::string* image, std::string* error);

  // Staff cards (LoyaltyStaff.cpp). The handler of command 103 registered with the inter-till
  // service (the master answers; another till answers 151).
  static void RegisterNet();
  // The card's usage of the day, week and month that hold `time` (now without one), from this till's
  // table on the master, else asked of the master; false when it could not be had (logged).
  static bool GetLoyUsage(const char* id, const SYSTEMTIME* time, int32_t usage[3]);
  // The card's credit row (all zero without one on the master); false when it could not be had.
  static bool GetCreditInfo(const char* id, loyusage_def* out);
  // The payment added to the card's credit used (negative: given back); false when refused.
  static bool PostPayCredit(const char* id, int32_t amount);
  // Command 103 on the master: 0 with the 94-byte reply; 151 on another till.
  static uint16_t OnNetRequest(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
  // The sale's staff usage cache filled from the master (an accepted staff card only).
  static bool FetchUsage(CTransaction* tran);
  // 1 while the sale (with `item` when given) stays within the scheme's day, week and month limits;
  // 0 with the limit's text. A usage or scheme that cannot be had lets the sale pass (logged).
  static int CheckLoyUsage(CTransaction* tran, const item5_def* item, std::string* error);
  // The same, the limit's text shown ("${N} Staff Check").
  static int StaffCheck(CTransaction* tran, const item5_def* item);
  // Whether the card's credit left covers the amount; the reason shown when not ("${N} Staff Credit").
  static int CheckCredit(const char* id, int32_t amount);
  // A staff-credit payment (negative: given back) checked and added ("Standard loyalty not
  // configured" without LoyType 0, "Could not post payment!"); 1 when paid.
  static int UIPostPayCredit(memberblk_def* card, int32_t amount);
  // The card's credit of the day, used and left, shown; 0 with "Could not access data".
  static int ShowCreditInfo(memberblk_def* card);

  // The clock of the entries' age in seconds since 1970 (null: the system's).
  static void SetClock(int64_t (*now)());
  static void Forget();
};

// The states of a request.
namespace loyrequest {
constexpr int kRunning = 0, kRequestDone = 1, kAfterLogDone = 2, kNoRequestFile = -1;
}
