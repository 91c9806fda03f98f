// devdrive's words for the OPOS devices, the pole display and the customer display's route.
#pragma once
#include <string>
#include <vector>

namespace devdrive {

extern const char kOposUsage[];

// One of these words at args[at] (moved past with its arguments): true when it was one and ran, with
// ok false for bad arguments (error says why). False when the word is not one of them.
bool OposStep(std::vector<std::string>& args, size_t& at, int platform, bool& ok, std::string& error);

}  // namespace devdrive
