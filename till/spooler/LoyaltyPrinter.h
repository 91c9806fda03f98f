// The "BLUER" printer: its jobs are requests for the loyalty server, delivered through the loyalty
// server link once that link answers.
#pragma once

#include <string>

#include "till/spooler/PrinterList.h"

namespace brenlo::spooler {

// One step per call: -1 busy, -2 the link is not enabled (the job waits in its folder), 0 delivered
// (the server answered), 1 not delivered (kept for later), 8001 the link's test request timed out.
int SpoolBlueRunnerDo(PrinterEntry& printer, const std::string& jobPath);

}  // namespace brenlo::spooler
