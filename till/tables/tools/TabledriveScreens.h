// tabledrive's words for the groups and the two screens (run on the in-memory touch engine).
#pragma once
#include <string>
#include <vector>

// "groups" and "finalize T [merge]": the exit status.
int TabledriveGroups(const std::vector<std::string>& args);
// "floor list|run ..." and "grouping run ...": the exit status.
int TabledriveScreens(const std::vector<std::string>& args);
