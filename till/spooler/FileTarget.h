// File-target printers (link 4): a job whose first line is "FILE001,<target>[,<mode>[,<retry>]]" is
// written into that file ("=" and a full path; mode "a" appends, else the file is made new; retry "f"
// tries again every 500 ms, else the printer is held for a minute with state 8).
#pragma once
#include <string>

#include "till/spooler/PrinterList.h"

namespace brenlo::spooler {

// The print procedure: -1 busy (waiting to retry), 0 written or dropped, 8 the file could not be written.
int spoolr_do_file(PrinterEntry& printer);

// The folder a file-target printer writes into (a system path): the loyalty log folder for "LOYLOG",
// the second export folder ("CashRspAltPath") for "CASHRS2", else the system setting named like the
// printer; "" when it has none.
std::string FileTargetFolder(const std::string& printer);

// The on-disk file of a job's target: a plain name in the printer's folder, or "=" and a full path (in
// which "${column}" stands for that system setting's text) that must name a file in that folder too.
// Jobs come from any till, so nothing else is written: "" (with the reason) for a target elsewhere,
// one that reaches the folder or the file through a symbolic link, or a printer without a folder.
std::string FileTargetPath(const std::string& printer, const std::string& target, std::string* why = nullptr);

}  // namespace brenlo::spooler
