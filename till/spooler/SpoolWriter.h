// Print jobs: every printout is written as a job through these functions and handed to the spool folder
// of its printer ("SPOOL\<till>\<name>\<sender><job>.SP1"), where the spooler of that till prints it.
// Nothing writes to a printer directly. A job is opened by printer reference ("00RECEIPT": two hex
// digits of the owning till, 00 for this one, then the printer name), written as text and attribute
// lines, and closed (handed over) or cancelled (dropped).
#pragma once
#include <string>

namespace brenlo::spooler {

// An open job; only these functions touch it.
struct SpoolJob;

// A new job beginning with the "init" attribute line, or null: no reference, one not starting with a
// hex digit, "FF..." (an unset printer, not logged), a full job table or a slip printer still busy.
// The job goes to the printer's alternate (or an "ALT_" redirection) when the printer's till cannot be
// reached or the printer has failed; when no printer is found, and for a thread that shows or asks,
// it goes to the sink.
SpoolJob* spoolw_open(const char* reference);
// As spoolw_open without the "init" and closing "reset" lines and without the sink.
SpoolJob* spoolw_open1(const char* reference);

// Text of the job; "\n" ends a line (the job file has CR LF).
void SpoolWrite(SpoolJob* job, const std::string& text);
// The bytes of a job's file from its text: CR LF where the text has "\n".
std::string SpoolWithCrLf(const std::string& text);
void SpoolPrintf(SpoolJob* job, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// One attribute line: ESC '!' keyword.
void SpoolAttr(SpoolJob* job, const char* keyword);
std::string SpoolAttrText(const std::string& text, const char* keyword);
// The header of a job for a file-target printer: "FILE001," target.
void SpoolFileHeader(SpoolJob* job, const std::string& target);

// Ends the job ("reset", or "reset2" for a thread with the no-cut option) and hands over its copies
// (0 to 9 as given, 0 acting as 1; other values 1), each under a job number of its own: into the
// printer's folder on this till, or to the printer's till (the master for a proxied till) over the
// inter-till network, or parked for it. 0 when every copy was handed over or the job was shown; -1 for a
// job that is not open; else the failure of the hand-over (the job is then gone). The handle is invalid
// afterwards.
int spoolw_close(SpoolJob* job, int copies);
// Drops the job; 0, or -1 for a job that is not open.
int spoolw_cancel(SpoolJob* job);
// A job that only collects its text, for rendering into a file or a string; drop it with spoolw_cancel.
SpoolJob* SpoolTextJob();
// Marks the printer of an open job silent (transaction-export jobs).
void SpoolMarkSilent(SpoolJob* job);
// The text written so far (without the closing line).
const std::string& SpoolJobText(const SpoolJob* job);

// Whether a printer reference names a slip printer (a name beginning "SLIP" after the till digits).
bool IsSlipPrinter(const std::string& reference);

// The next job number of this till ("SpoolNo", 1 to 65535 then 1 again).
int SpoolTakeJobNumber();
// The on-disk folder of a printer's jobs on this till ("SPOOL\%03d\%s"), made when missing; "" on failure.
std::string SpoolFolder(int ownerTill, const std::string& name);
// Removes the temporary files a process of this till that no longer runs left behind: jobs it was
// killed before naming (staged in SPOOL\TMP; beside a printer's jobs, in folder, by an earlier
// version), which no scan takes. Those of this process and of running ones stay. The number removed.
int SpoolRemoveStaleTemporaries(const std::string& folder = {});

// Job table: the index of the entry of a reference, -1 when there is none.
int JobTableLookup(const char* reference);
// Whether the job most recently closed on its printer still waits for its printing to be confirmed.
int SpoolLastJobPending();
// Confirms job `job` of printer (ownerTill, name) as printed.
void SpoolConfirmJob(int ownerTill, const std::string& name, int job);
// Records a reported state in the job table: the job is confirmed when the state is 0 and `job` is the
// last job handed over; false when state and error are unchanged (the old ones are given back).
bool JobTableNotify(int ownerTill, const std::string& name, int job, int linpp, int state, int error, int& oldState,
                    int& oldError);
// The state last reported for a printer in the job table; 0 when it has no entry.
int JobTableState(int ownerTill, const std::string& name);
// From a rotating position, the next entry whose last job is not confirmed (slip entries skipped).
bool JobTableNextUnconfirmed(int& ownerTill, std::string& name, int& error);
// Sends a finished job file's content to printer (ownerTill, name) on another till as job `jobNo` of
// `sendingTill`: .SP0 first, then renamed to .SP1 there. 0 or the transfer's failure.
int SpoolSendRemote(int destination, int ownerTill, const std::string& name, int sendingTill, int jobNo,
                    const std::string& content);
// What the slip code reads of a printer's job-table entry.
struct JobTableStatus {
  int linpp = 0;         // lines per page the printer reported; 0 not yet
  int state = 0;
  int error = 0;
  bool message = false;  // a state change not yet shown
  bool busy = false;     // the last job handed over is not confirmed yet
};
// The entry at an index from JobTableLookup; false when it is not in use.
bool JobTableStatusGet(int index, JobTableStatus& out);
// Marks a state change as shown.
void JobTableMessageTaken(int index);
// Marks the entry as used by the slip dialogue (the confirmation poll leaves it alone) or not.
void JobTableSlipMark(int index, bool on);
// Whether this process's spooler ran within the last two seconds (a program without one never
// sees its slip jobs printed, so nothing waits for them).
bool SpoolerActive();
void SpoolerActiveMark();
// Forgets the job table (tests; a new start).
void SpoolWriterReset();
// The longest a close waits for its network printer's answer to the job's start: a millisecond
// (SpoolWriterReset sets it again); tests give a printer answering from a thread all it takes.
void SetClosingStartWait(int ms);

}  // namespace brenlo::spooler
