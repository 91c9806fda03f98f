// A setting of the master's settings file (command 46): on the master, or on a till off-line, the own
// file is read.
#pragma once
#include <string>

namespace brenlo::network {

// 1 when the master's file holds the value as a number (out set; 0 when not found); 0 when not there or
// when the master did not answer (logged, out left as it was).
int ParamGetMaster(const char* name, int& out);
// 1 when the master's file holds the text (out set to at most 299 characters); 0 otherwise.
int ParamGetMaster(const char* name, std::string& out);

}  // namespace brenlo::network
