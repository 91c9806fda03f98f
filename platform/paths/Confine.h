// Paths that come from outside (another till's request, a print job, a command file) confined below
// a folder: by their text ("..", shares, absolute paths) and on disk (no symbolic link on the way).
#pragma once
#include <string>

namespace brenlo::paths {

// Maps a system path received from outside to an on-disk path below the installation root: a drive
// letter is stripped, a leading "\Tpro" names the root, any other path is taken below the root.
// Refused (false, with the reason): an empty path, a "\\computer" share, an on-disk absolute path,
// any ".." component, and a path that leads through a symbolic link (StaysBelow).
bool ResolveBelowRoot(const std::string& systemPath, std::string& diskPath, std::string* error = nullptr);

// True when the on-disk path diskPath lies below the on-disk folder base and none of its components
// below base is a symbolic link, so that opening, writing, renaming or removing it cannot reach outside
// base. Components that do not exist yet pass (a file or folder about to be made). False, with the
// reason, otherwise; base itself may be a link (the installation chose it).
bool StaysBelow(const std::string& base, const std::string& diskPath, std::string* error = nullptr);

}  // namespace brenlo::paths
