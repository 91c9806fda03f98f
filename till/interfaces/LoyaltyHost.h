// The outside loyalty host ("LoyType" 1 and 2, the logs of 2 and 4): the request and response files in
// the "LoyReq" folder, the access lock that serialises this till's own files, the response reader, the
// worker threads that run a card's exchange, and the loyalty logs the host reads.
#pragma once
#include <cstdio>
#include <string>

struct memberblk_def;
class CTransaction;
namespace brenlo::spooler {
struct SpoolJob;
}

class CYQLoyalty {
 public:
  // "LOYALTY%03d.CON" with the site number when setting "LOYCONWITHSITE" is on, else "LOYALTY.CON";
  // kept after the first call.
  static std::string ConFileName();

  // Once per run: "PostCodeLoyalty", "LoyUseFtp" (with the remote protocol the Work\Loyalty folders
  // and the three transfers), "LOY_RENEWAL"; ready unless the files cannot reach the host (FTP without
  // the remote protocol or without the transfer library) or the canteen owns the "LoyReq" folder.
  static void Init();
  static bool IsReady();
  static int RenewalPlu();
  static const std::string& PostCodeText();
  // 1 once the request folder is known ("LoyReq"; then "LoyTMO", default 10, is read), else 0.
  static int RequestInit();
  // The access lock of this till's own request and response files (recursive for its owner). On the
  // main worker thread a busy lock shows "Please wait..." and the cancel key (1546) gives up: 0.
  static int WaitForAccess();
  static bool TryAccess();
  static void ReleaseAccess();
  // The card enquiry of "LoyType" 1 on the main worker thread: 0 read (the image name handed out when
  // the status is 0), -100 another thread, -99 access cancelled, -10 no request folder, -1 the request
  // file could not be made, -2 no response or cancelled, 3 an unreadable response.
  static int RequestWrite(memberblk_def* card, int till, std::string* image, std::string* error);
  // The till's response file once the host has finished writing it (its size unchanged over two polls
  // 100 ms apart), or null after "LoyTMO" seconds or the operator's cancel (error text set).
  static std::FILE* WaitResponse(int till, std::string* error);
  static int ReadResponse(memberblk_def* card, int till, std::string* image, std::string* error);
  static void DeleteResponse(int till);
  // This till's request file with one line (the member requests): 0, or -1 with the error text.
  static int WriteRequestLine(const char* line, std::string* error);
  // "Data\Log\Loy\LogYYYYMMDD.TXT" with setting "SC_LOYLOG": "IN: " or "OUT:" and the line.
  static void TraceLine(bool incoming, const char* line);
  // The card enquiry of "LoyType" 2 through a worker thread, waited for with a box and the cancel key:
  // -10 not ready, -155 no thread, 999 cancelled, else the exchange's result.
  static int RequestWait(memberblk_def* card, std::string* image, std::string* error);

  // The loyalty logs: the folder ("Work\Loyalty\Log" with "LoyUseFtp", else "LoyLogPath", else
  // "DATA\LOG"), "\LOY%03d.LOG" in it, the pending "DATA\LOY%03d.LOG" (system paths).
  static std::string LogFolder();
  static std::string LogFileName(int till);
  static std::string PendingLogName(int till);
  // IsLocalLoyaltyPath of the path, or of this till's log file when null.
  static bool IsLocalLogPath(const char* path = nullptr);
  // The till's log open for appending: the remote one, else (while it fails, until "LOYTMR" seconds
  // have passed) the pending file; the pending records are copied ahead once the remote opens again.
  static std::FILE* OpenLog(int till);
  static void TickLogRetry(int ms);
  // Every pending file handed to its remote log when its retry is due (skipped while the lock is busy).
  static void ProcessPendingLogs();
  // The paid sale's loyalty log written at once (a remote log folder only); 1 written or nothing to do.
  static int TranPostLog(CTransaction* tran);
  // The log written through the spooler's "LOYLOG" file target, the host's answer awaited by a thread.
  static int TranQueueLog(CTransaction* tran);

  // Forgets what was read (a new installation root, a tool's or test's own site); the request table is
  // emptied too.
  static void Forget();
  // A driver's own main worker thread (null: the till's).
  static void SetMainWorker(bool (*isMainWorker)());
};

// The host's response read into the card record: 0, or 3 with "Loyalty response error %d" (1 an empty
// file, 2 no status field); a nonzero status gives "Loyalty id %s invalid (%d)" and still 0.
int LoyaltyParseResponse(std::FILE* file, memberblk_def* card, std::string* image, std::string* error);

// Whether the host answers the sale's loyalty log on a worker thread (an accepted card, a log kind,
// "KWLOYIBSX" on, "LoyType" 1, 2 or 4): the payment then waits for that answer.
bool LoyaltyLogAwaited(const CTransaction& tran);

// A card text that may become part of a file name: 1 to 19 characters of [0-9A-Za-z].
bool LoyaltyCardNameSafe(const std::string& card);
