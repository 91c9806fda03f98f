// The accounts' printouts share their start: a job on this till's report printer and the site's header.
#pragma once
#include <cstdint>
#include <string>

struct accountEvent_def;
namespace brenlo::spooler {
struct SpoolJob;
}

// A job on this till's report printer (PrRpt); null when it has none.
brenlo::spooler::SpoolJob* AccountsReportJob();
// The header in tall print: the site's name lines (Name1..Name5 of the system row) centred in 40 columns
// and an empty line, or "Pexon EPOS Dealer" when NORCTHEADER switches the header off.
void AccountsReportHeader(brenlo::spooler::SpoolJob* job);
// An amount with the currency symbol, as the account printouts show it.
std::string AccountsMoney(int32_t pence);
// An event's line of a bill in bold: its date, `what` ("CHARGE", "RECEIVED ON A/C") and its amount.
void AccountsEventLine(brenlo::spooler::SpoolJob* job, const accountEvent_def& e, const char* what);
