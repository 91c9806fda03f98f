// Printer state changes reported by the spooler, announced on the till's screen: a pop-up notice
// "${N} Printers" at the next input wait, and a line of the information line while the state lasts.
#pragma once
#include <string>

// The status text of a printer state (a code above 11 counts as 6); detail goes into an error's text.
std::string PrinterStatusText(int state, int detail = 0);
// One pass over the changes not yet shown (run by the background tick); 0.
int PrinterStatusNotices();
