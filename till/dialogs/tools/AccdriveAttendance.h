// accdrive's words for time and attendance (att-...), on the data master or from another till.
#pragma once
#include <string>
#include <vector>

namespace accdrive {

extern const char kAttendanceUsage[];

// Runs an "att-" word with its arguments, rc its exit status; false when op is not one. jobDone prints
// the newest job of the report printer ("job FILE") or "failed".
bool AttendanceWord(const std::string& op, const std::vector<std::string>& args, int& rc, int (*jobDone)(bool));

}  // namespace accdrive
