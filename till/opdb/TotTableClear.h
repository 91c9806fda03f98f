// Small helpers of the totals tables' clearing statements.
#pragma once
#include <string>

#include "platform/text/Text.h"

namespace opdb {

// " AND TillNo=%d" for a till, nothing for 0 (all tills).
inline std::string TillCondition(int till) { return till != 0 ? brenlo::text::Format(" AND TillNo=%d", till) : std::string(); }

// The statement executor's 1 done / 0 failed as a clear's 0 ran / 1 failed.
inline int ClearResult(int execResult) { return execResult ? 0 : 1; }

}  // namespace opdb
