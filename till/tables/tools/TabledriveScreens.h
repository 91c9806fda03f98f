// tabledrive's words for the groups and the two screens (run on the in-memory touch engine).
#pragma once
#include <string>
#include <vector>

// The in-memory touch engine with the trading and table panels; nobody stands at it, so boxes take
// their first button (OK, "YES", "Whole").
void TabledriveScreenUp();
// Every box the run showed ("box: <text>", its line ends written as \n).
void TabledrivePrintBoxes();
// "groups" and "finalize T [merge]": the exit status.
int TabledriveGroups(const std::vector<std::string>& args);
// "floor list|run ..." and "grouping run ...": the exit status.
int TabledriveScreens(const std::vector<std::string>& args);
