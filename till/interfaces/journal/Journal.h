// The XML journal: one file a day of everything that happens at the till (sales as they change,
// message boxes, input events, log-ons, sessions, days, banking, product edits, age checks, printer
// states, time plans, start and shutdown). Records are built on their caller's thread and appended to
// a pending text; one writer thread puts that text into "DATA\Journal\YYYYMMDD_TTT.xml" once a second
// and, when "JOURNALIP" names a journal server, hands it on in batches over TCP. Off unless the till's
// settings say "JOURNALNEW" = 1: every record operation then returns 0 at once.
#pragma once
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

class CTransaction;
struct InputEvent;

class CJournal {
 public:
  // Reads "JOURNALNEW" (0: off for the life of the program, result 0), "JOURNNALVERSION",
  // "JOURNALIP" and "JOURNALIPPORT" (12000) and starts the writer thread. 1 when the journal is on
  // (also when it already was, or when the thread could not be made: the journal then stays off).
  static int Start();
  // Ends the writer thread (up to 5 s), which writes what is pending first. The journal stays enabled:
  // records added later stay in memory. 1.
  static int Stop();
  static bool IsEnabled();
  // The record's text appended to the pending text (under JournalLock).
  static void Add(const class CJournalRecord& record);
  // Starts a feed batch of `text` on a thread of its own (the writer thread, under JournalLock). 1.
  static int StartFeed(const std::string& text);

  // A slave after a successful close of session: each daily file copied to the master's journal
  // folder through the share map and, once copied, moved into the archive folder (the file the writer
  // holds open stays). 0 on the master or on a till working without the network, else 1.
  static int ArchiveToMaster();
  // The master at the end of day: every daily file (its own and those the tills copied) moved into the
  // archive folder, except the open one and names the archive already has. 0 on a slave, else 1.
  static int ArchiveLocal();
  // Archived files whose name's date is more than `days` whole days before now are deleted. 1.
  static int PurgeArchive(int days);
  // The records of source merged into destination in order of their "T", duplicates (same T, ID and
  // till) taken once. A destination that cannot be read is kept as "<name>.bad" and replaced. False
  // when the source cannot be read or the destination cannot be saved.
  static bool Merge(const std::string& source, const std::string& destination);

  // Transactions: the difference record of a save (1 examined; 0 off or no difference), and the
  // full record of a table or bar transaction reopened on this till's live transaction.
  static int DoTransaction(const CTransaction& now, const CTransaction& old);
  static int DoReopen(const CTransaction& t);

  // Operator and system records; each 1 when its record was added, 0 while the journal is off.
  // Captions not given are null.
  static int DoMsgBox(int sel, const char* title, const char* but1, const char* but2, const char* but3,
                      const char* format, ...) __attribute__((format(printf, 6, 7)));
  static int DoMsgBoxText(int sel, const char* title, const char* but1, const char* but2, const char* but3,
                          const std::string& message);
  static int DoAction(const InputEvent& event, int source);
  static int DoFunction(int fno, int authServer, int auth, char authSource);
  static int DoSignon(int on, int srvno);
  static int DoSystemEvent(int event);
  static int DoSession(int op, int till, bool success, const std::string& message);
  static int DoDay(int op, int till, bool success, const std::string& message);
  static int DoBank(int seqno, int drawer, int32_t amount, int srvno);
  static int DoPluEdit(int srvno, uint64_t code, int isNew);
  static int DoAgeVerify(int srvno, bool verified, int age);
  static int DoTimePlan(int planno, int entryno, const std::string& name, int type, int ipam1, int state);
  static int DoPrinterState(int prtill, const std::string& prname, int state);
  static int DoPrinterRedirect(bool on, int fromTill, const std::string& fromName, int toTill,
                               const std::string& toName);

  // The format version ("JOURNNALVERSION", 1 by default): 0 changes only the item elements.
  static int FormatVersion();

  // The clock of the records and of the daily file's name (seconds since 1970); null: the system's.
  static void SetClock(std::time_t (*clock)());
  static std::time_t Now();
  // The journal's whole state back to off (writer and feed ended, records and IDs forgotten).
  static void Reset();
  // The journal on without its writer thread (a tool's run, a test): the caller runs the writer's
  // cycles with CycleInline, which opens the day's file as needed, writes the pending text and
  // starts a feed batch (waiting for it to end when asked).
  static void StartInline();
  static void CycleInline(bool waitForFeed = false);
};

// Guards the pending and feed texts, every write to the daily file and every copy or move of a
// journal file.
std::mutex& JournalLock();
