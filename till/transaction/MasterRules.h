// The master's promotion settings, which price every till's sale the same way: "PROMORULES2017",
// "PROMORULES2018" and "MMACTIONS_BREAKDOWN" of the master's settings file, taken once when trading
// starts (command 46; the master and a till trading off-line read their own file).
#pragma once
#include <string>

// Reads the settings of the master and keeps them for the process; then the sale settings and the
// mix-and-match switches are read again. On another till each setting is one request to the master; a
// setting the master does not hold (or a master that does not answer) reads as not set.
void MasterRulesTake();
// A kept setting as a number, preset when the master does not hold it; before MasterRulesTake, this
// till's own file.
int MasterRulesInt(const char* key, int preset);
// A kept setting as text: true when the master holds it.
bool MasterRulesText(const char* key, std::string& out);
// Tests: forgets what was taken (this till's own file is read again).
void MasterRulesForget();
