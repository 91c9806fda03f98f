// What the file transfers between tills need of files beyond reading and writing them: times,
// sharing rights, renaming, removal and pattern listings.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace brenlo::file {

// Modification time in seconds since 1970; false when the file does not exist.
bool FileModTime(const std::string& path, uint32_t& seconds);
// Sets access and modification time.
bool FileSetTimes(const std::string& path, uint32_t seconds);
// The same for an open file, once its last bytes are flushed (a later write would move the time).
bool StreamSetTimes(FILE* file, uint32_t seconds);
// Owner and group may read and write, nobody else (files handed between the site's programs).
bool FileSetShared(const std::string& path);
// The same for a folder: owner and group may list, enter and write, nobody else.
bool FolderSetShared(const std::string& path);
// Takes every right of group and others off a file that holds a secret: 1 when it had any, 0 when it
// had none, -1 when the file cannot be looked at or changed.
int FileNarrowToOwner(const std::string& path);
// Only the owner may list, enter and write the folder (logs that hold what people typed).
bool FolderSetOwnerOnly(const std::string& path);
// Renames within one file system, replacing an existing target; 0, or the errno value.
int FileRename(const std::string& from, const std::string& to);
// 0, or the errno value.
int FileRemove(const std::string& path);
// A second name for a file (a hard link, within one file system; it needs no room for the data), an
// existing target replaced; 0, or the errno value.
int FileLink(const std::string& from, const std::string& to);
bool IsRegularFile(const std::string& path);
// Whether a file name matches a pattern of '*' and '?', letter case ignored, as the listings match.
bool NameMatches(const std::string& pattern, const std::string& name);
// The same as Windows matches a search pattern: "*.*" (and a pattern ending ".*") takes names without a
// dot too, and a '?' at the end of the pattern or before its dot may stand for no character.
bool NameMatchesWindows(const std::string& pattern, const std::string& name);
// Calls found(name, modification time) for every regular file of folder whose name matches the
// pattern ('*' and '?', letter case ignored); false when the folder cannot be read.
bool FileList(const std::string& folder, const std::string& pattern,
              const std::function<void(const std::string& name, uint32_t mtime)>& found);
// The same names without their times: the folder's entries tell most files' type, so a big folder is
// listed without a look at each of its files.
bool FileNames(const std::string& folder, const std::string& pattern,
               const std::function<void(const std::string& name)>& found);
// Calls found(name) for every sub-folder of folder whose name matches the pattern (as FileList); links
// are not followed. False when the folder cannot be read.
bool FolderList(const std::string& folder, const std::string& pattern,
                const std::function<void(const std::string& name)>& found);
// Removes an empty folder; 0, or the errno value (ENOTEMPTY for one that still holds something).
int FolderRemove(const std::string& path);
// Removes a folder with everything below it; links inside are removed, never followed. 0, or the
// error value.
int FolderRemoveTree(const std::string& path);
// The name of the user who owns the file ("uid N" when the name is unknown, "?" when there is no file).
std::string FileOwnerName(const std::string& path);

}  // namespace brenlo::file
