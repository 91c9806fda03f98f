// What the till's command-line tools (trntool, paydrive ...) share: the usage-error line and the
// amount argument.
#pragma once
#include <cstdint>
#include <string>

// Prints "<tool>: <why>" and the pointer to --help on stderr; 2, the tools' usage-error status.
int ToolUsage(const char* tool, const char* why);
// "12.50" (currency units, up to two decimals) as hundredths, halves away from zero; false when the
// text is not a number or the amount does not fit.
bool ToolParseAmount(const std::string& text, int32_t& cents);
// "YYYY-MM-DDTHH:MM:SS" (the tools' --now) as local time in seconds since 1970; false when the text is
// not such a time.
bool ToolParseNow(const std::string& text, long long& seconds);
