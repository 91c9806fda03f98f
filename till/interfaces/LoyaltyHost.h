// The outside loyalty host ("LoyType" 1 and 2, the logs of 2 and 4): the request and response files in
// the "LoyReq" folder, the access lock that serialises this till's own files, the response reader, the
// worker threads that run a card's exchange, and the loyalty logs the host reads.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

  // Smart cards the host maps to its members (LoyaltyMembers.cpp). One member as the host's search
  // gives it ("ID=", "N1=", "N2=", "PC=", "N=" the name shown for confirmation); the values the
  // operator types and the member picked are records of the same kind.
  struct CLoyUser {
    int32_t ID = 0;
    std::string LastName, FirstName, PostCode, Name;
    void Clear() { *this = CLoyUser{}; }
  };
  // "MF=%s" written under the access lock (taken here; held unless -100 or -99 is returned): 0, or -100
  // not the main worker thread, -99 access cancelled, -10 no request folder, -1 not written (error text).
  static int RequestMF(const char* identifier, std::string* error);
  // "MF=%s" answered: the status of the first line's second field (0, 4, 5, 6 known: the first field is
  // the member number, into `Card`; 2 "Not found", 7 "Bad group", 8 "Database error"; an empty file 1
  // with "Error reading response 1", a line without a status 99 with "Error reading response 2"). The
  // file is rewound after its first line.
  static int ReadCardResponse(std::FILE* file, memberblk_def* card, int* known, std::string* error);
  // The card's identifier asked of the host, an unknown card offered for assignment ("Card not
  // recognised\nAssign to user?"): 1 when the card record holds the member.
  static int SmartCardCheck(const char* identifier, memberblk_def* card);
  // The operator's assignment of an unknown card: the member entry, the search, the list, "Confirm\n%s",
  // the assignment ("Assignment failed"); 1 when assigned.
  static int ManualAssign(const char* identifier, memberblk_def* card);
  // "N2=%s," "N1=%s," "PC=%s," (each only when typed) then "MAX=100".
  static std::string SearchRequest(const CLoyUser& values);
  // The search of the typed values sent and answered: the member list filled, or the single member
  // picked; false with the error text.
  static bool SearchMembers(const CLoyUser& values, std::string* error);
  // A search answered: 1 with a list (`count` members in Members()) or a single member (`single` set,
  // the file to be read again as a card's response), 0 for no match or an error (its text).
  static int ReadSearchResponse(std::FILE* file, int* count, int* single, std::string* error);
  // "MF=%s,ID=%u" sent, its answer read into the card, whose number becomes the member's ("%u"):
  // whether the answer was read without error.
  static bool AssignCard(const char* identifier, unsigned member, memberblk_def* card, std::string* error);
  static const std::vector<CLoyUser>& Members();
  static CLoyUser& PickedMember();
  // The member entry panel ("LOYUSERENTRY"), a dialog of the till's dialogs (till/dialogs/).
  class CManEntryDlg;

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
