// The loyalty schemes' look-ups (till/interfaces/LoyaltySchemes.cpp) and the loyalty host's exchanges
// on worker threads: a table of pending requests keyed by card number,
// one exchange per card however many ask, polled by the caller until its request is done.
#pragma once
#include <cstdint>
#include <string>

struct memberblk_def;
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

  // The clock of the entries' age in seconds since 1970 (null: the system's).
  static void SetClock(int64_t (*now)());
  static void Forget();
};

// The states of a request.
namespace loyrequest {
constexpr int kRunning = 0, kRequestDone = 1, kAfterLogDone = 2, kNoRequestFile = -1;
}
