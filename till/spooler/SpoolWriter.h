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
// hex digit, "FF..." (an unset printer, not logged) or a full job table.
SpoolJob* spoolw_open(const char* reference);
// As spoolw_open without the "init" and closing "reset" lines.
SpoolJob* spoolw_open1(const char* reference);

// Text of the job; "\n" ends a line (the job file has CR LF).
void SpoolWrite(SpoolJob* job, const std::string& text);
void SpoolPrintf(SpoolJob* job, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// One attribute line: ESC '!' keyword.
void SpoolAttr(SpoolJob* job, const char* keyword);
std::string SpoolAttrText(const std::string& text, const char* keyword);
// The header of a job for a file-target printer: "FILE001," target.
void SpoolFileHeader(SpoolJob* job, const std::string& target);

// Ends the job and hands over its copies (0 to 9 as given, 0 acting as 1; other values 1), each under a
// job number of its own. 0 when every copy was handed over; -1 for a job that is not open; else the
// failure of the hand-over (the job is then gone). The handle is invalid afterwards.
int spoolw_close(SpoolJob* job, int copies);
// Drops the job; 0, or -1 for a job that is not open.
int spoolw_cancel(SpoolJob* job);

// The next job number of this till ("SpoolNo", 1 to 65535 then 1 again).
int SpoolTakeJobNumber();
// The on-disk folder of a printer's jobs on this till ("SPOOL\%03d\%s"), made when missing; "" on failure.
std::string SpoolFolder(int ownerTill, const std::string& name);

// Job table: the index of the entry of a reference, -1 when there is none.
int JobTableLookup(const char* reference);
// Whether the job most recently closed on its printer still waits for its printing to be confirmed.
int SpoolLastJobPending();
// Confirms job `job` of printer (ownerTill, name) as printed (the spooler of this till calls it).
void SpoolConfirmJob(int ownerTill, const std::string& name, int job);
// Forgets the job table (tests; a new start).
void SpoolWriterReset();

}  // namespace brenlo::spooler
