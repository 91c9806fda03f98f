// The active-tables key (338): the configured tables of a range on the "PACTTAB" panel, free, open and
// flagged in their colours with the server of an open one, refreshed from the registry while it waits.
#pragma once
#include <string>
#include <vector>

struct ActiveTableEntry {
  int table = 0;
  int state = 0;     // 0 free, 1 open, 2 open with flag bit 1 of its registry entry
  int bracket = 0;   // the server of the open split, shown in brackets
  int drawn = -1;    // the bracketed number last drawn
};

// Runs the panel over the entries (in table order): the result of opening the touched table, 0 when
// left or on a registry error ("ATD1").
int ActiveTablesPanel(std::vector<ActiveTableEntry>& entries);
// The configured tables from low to high on the panel; the item list is redrawn when one was opened.
int ActiveTablesRange(int low, int high);
// The range of the entry "low.high" (low 0 when empty, negative or above high; high 999 when not 1 to
// 999); without a point 0 to 999 and false.
bool ActiveTablesEntryRange(const std::string& text, int* low, int* high);
// The key: the range from the entry, then the panel.
int ActiveTablesCommand();
