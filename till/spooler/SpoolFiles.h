// Printing services for the till's reports, exports and devices: a text file as a job, a file printed
// as it stands, a one-attribute job, a cash drawer kicked through its printer, and the jobs of one
// printer moved to another.
#pragma once
#include <string>

namespace brenlo::spooler {

// Prints the lines of a text file (a system path) as one job; 1 when the job cannot be opened (or the
// file read), else the result of spoolw_close.
int SpoolTextFile(const std::string& path, const char* reference);
// Prints a file without reading its attribute lines ("asis"), then four feeds and a cut. 0 when the file
// cannot be read, 1 when the job cannot be opened, else 2 (taken: the caller may delete the file).
int SpoolFileAsIs(const std::string& path, const char* reference);
// A job of one attribute between "init" and "reset" (a buzzer, a logo), closed without the retry prompt.
int SpoolAttrJob(const char* reference, const char* keyword);
// Kicks the cash drawer wired to a printer: pin, pulse on and off times in milliseconds. 1, or 0 when
// no job could be opened.
int OpenDrawerPrinter(const char* reference, int pin, int onMs, int offMs);
// Moves every waiting job of printer reference `from` (this till's folder, or the owning till's over the
// network) to printer reference `to`; the number of jobs moved.
int SpoolMoveJobs(const std::string& from, const std::string& to);

}  // namespace brenlo::spooler
