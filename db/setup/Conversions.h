// The data conversions that run at fixed points of the configuration database's upgrade.
#pragma once
#include "db/KWDB8Api.h"
#include <string>

#include "db/setup/SetupSteps.h"

namespace brenlo::setup {

// Runs one conversion on the calling thread's connection (table: the table whose steps it follows).
void RunConversion(ConversionId id, const std::string& table);

// The promotion's analysis categories from its 16-bit category flags: each flagged category i + 1 in
// ascending order followed by ';', and all of 1 to 16 when no flag is set.
KWDB8_API std::string AnalysisCatsFromFlags(int catFlags);

}  // namespace brenlo::setup
