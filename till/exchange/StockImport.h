// A site's stock counters set up from "STOCK.CSV", which the back office drops in the master's import
// folder: one counter a line, "id,name,par,current,mode,flags".
#pragma once
#include <string>

// Reads the file and writes every counter it holds (DATA\STOCK.DAT and DATA\STOCK.IX, see
// StockCounters.h). The fields are checked: id 1 to 999, each once; a name of at most 19 characters;
// par and current whole numbers of -32768 to 32767; mode "E", "1" to "7" or "M"; flags 0 to 3 (bit 0
// listed, bit 1 refunds move it). Empty lines are passed over. A file with any bad line changes
// nothing: the line's number is logged and 0 returned (the file goes to the rejects). 1 when written.
int StockCsvImport(const std::string& path);
