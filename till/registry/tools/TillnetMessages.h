// tillnet's "msg" and "names" words (TillnetMessages.cpp).
#pragma once
#include <string>
#include <vector>

// Their lines of tillnet's help.
extern const char kTillnetMessageHelp[];
// Runs a "msg" or "names" call: its exit status, or -1 when the call is not one of them.
int TillnetMessageCall(const std::vector<std::string>& args);
