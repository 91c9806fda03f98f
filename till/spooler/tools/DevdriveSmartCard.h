// devdrive's word for the contactless card reader library DevChipCard.
#pragma once
#include <string>
#include <vector>

namespace devdrive {

extern const char kSmartCardUsage[];

// "sccontrol" at args[at]: the till's reader thread, its words after it. "smartcard" at args[at]: runs the DevSC_ steps after it to the end of args, true (ok false, error
// saying why, for a missing library or bad arguments). False when the word is another.
bool SmartCardStep(std::vector<std::string>& args, size_t& at, bool& ok, std::string& error);

}  // namespace devdrive
