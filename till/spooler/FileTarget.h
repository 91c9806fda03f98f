// File-target printers (link 4): a job whose first line is "FILE001,<target>[,<mode>[,<retry>]]" is
// written into that file ("=" and a full path; mode "a" appends, else the file is made new; retry "f"
// tries again every 500 ms, else the printer is held for a minute with state 8).
#pragma once
#include <string>

#include "till/spooler/PrinterList.h"

namespace brenlo::spooler {

// The print procedure: -1 busy (waiting to retry), 0 written or dropped, 8 the file could not be written.
int spoolr_do_file(PrinterEntry& printer);
// The on-disk file of a "=" target, or "" when it is refused: jobs come from any till, so a target must
// lie below the installation root and hold no "..".
std::string FileTargetPath(const std::string& target);

}  // namespace brenlo::spooler
