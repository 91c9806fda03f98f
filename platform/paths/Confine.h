// Paths that come from outside (another till's request, a print job, a command file) confined below
// a folder: by their text ("..", shares, absolute paths) and on disk (no symbolic link on the way).
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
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

// The same confinement held while a file is used: each operation below walks diskPath from base one
// folder at a time, opening each with O_NOFOLLOW, and acts on the last name inside the folder it
// reached, so a symbolic link put anywhere below base before or during the walk is never followed.
// diskPath is as StaysBelow takes it. A refusal or failure gives errno (ELOOP for a link on the way)
// and, when error is given, the reason.

// Opens a regular file for reading; *mtime (when given) is the modification time of the very file
// opened. Null when it cannot.
FILE* OpenBelowForRead(const std::string& base, const std::string& diskPath, uint32_t* mtime = nullptr,
                       int* errnoOut = nullptr, std::string* error = nullptr);
// Makes a new file "<folder>/<prefix>XXXXXX" with the permission bits mode (whatever the umask) and
// opens it for writing; *path receives its name. Null when it cannot.
FILE* OpenTempBelow(const std::string& base, const std::string& diskFolder, const std::string& prefix,
                    std::string* path, int* errnoOut = nullptr, std::string* error = nullptr, unsigned mode = 0660);
// Renames a file to another name below base (replacing a file of that name); 0 or errno.
int RenameBelow(const std::string& base, const std::string& from, const std::string& to, std::string* error = nullptr);
// Removes a file (never a folder or what a link points to); 0 or errno.
int RemoveBelow(const std::string& base, const std::string& diskPath, std::string* error = nullptr);
// Whether a file or folder of that name exists, reached without a link.
bool ExistsBelow(const std::string& base, const std::string& diskPath);
// Calls found(name, modification time) for every regular file of the folder diskFolder whose name
// matches the pattern ('*' and '?', letter case ignored); false when the folder cannot be reached.
bool ListBelow(const std::string& base, const std::string& diskFolder, const std::string& pattern,
               const std::function<void(const std::string& name, uint32_t mtime)>& found);

}  // namespace brenlo::paths
