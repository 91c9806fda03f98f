// The about box's texts: the product's name with the manager's short name, and the manager's version
// as plain decimal numbers (major, minor, revision).
#pragma once
#include <string>

namespace brenlo::manager {

std::string AboutTitle(const std::string& productName);
// "Version a.b.c" from the program's version line, each number without leading zeros ("Version
// 2.01.0502" gives "Version 2.1.502").
std::string AboutVersion(const std::string& versionLine);

}  // namespace brenlo::manager
