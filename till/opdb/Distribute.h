// Change scripts of the configuration tables written at a till and delivered to the data master's
// incoming-script folder "UPDSQL\NOW", whose data monitor runs them and sends them on to every till.
// Each change is appended to a work script "<root>\WORK\<NAME>_<till>.SQL"; a delivery copies it as
// "<NAME>_<till>_<seconds>.SQL", never over a file of that name, and deletes it; a failed delivery
// leaves it in WORK, so the next change of this till carries both.
#pragma once
#include <cstdint>
#include <string>

class CKWTable;

namespace brenlo::opdb {

// The work script of a change kind ("CUSTOMER"): on-disk path.
std::string DB1WorkScript(const char* name);
// Where a delivered script goes: the data master's "UPDSQL\NOW" folder, local when this till is the data
// master, else "\\<computer>\Tpro\UPDSQL\NOW" of the data master (false when its computer is not known).
bool DB1Destination(const std::string& script, std::string& path);
// Copies the work script to the data master as "<NAME>_<till>_<seconds>.SQL" (never over an existing
// file) and deletes it (unless keepWork: the caller reads it still and deletes it); true when delivered.
// `delivered` receives the script's name.
bool DB1Deliver(const char* name, std::string* delivered = nullptr, bool keepWork = false);
// Appends "-->NOT<till>" and the record's change script to the work script and delivers it; false when the
// work script cannot be opened.
bool DB1Distribute(CKWTable& record, const char* name);
// The clock of the delivered names (tools and tests): seconds since 1970; null for the system's.
void DB1ClockSet(int64_t (*now)());

}  // namespace brenlo::opdb
