// Paths that come from outside (another till's request) confined below the installation root.
#pragma once
#include <string>

namespace brenlo::paths {

// Maps a system path received from outside to an on-disk path below the installation root: a drive
// letter is stripped, a leading "\Tpro" names the root, any other path is taken below the root.
// Refused (false, with the reason): an empty path, a "\\computer" share, an on-disk absolute path
// and any ".." component.
bool ResolveBelowRoot(const std::string& systemPath, std::string& diskPath, std::string* error = nullptr);

}  // namespace brenlo::paths
