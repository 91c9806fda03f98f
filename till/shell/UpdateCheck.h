// The update list of the master's update folder: which program files the till must take.
#pragma once
#include <string>
#include <vector>

struct UpdateCopy {
  std::string source, target;   // on-disk paths
  bool targetMissing = false;
};

// Fills a list line's till-number fields ("%03d" or "%d") with the till number. False for a line that
// names a path outside the installation root ("..", a drive, a leading separator) or that holds any
// other "%" field: lines come from another computer and are never used as a format.
bool UpdateLineTarget(const std::string& line, int till, std::string& relative);
// The copies that "UpdatesList.txt" in the update folder asks for (sources newer than the till's files).
std::vector<UpdateCopy> UpdateListCopies(const std::string& updateFolder, int till);
