// Copying one file over another, as a picture is copied beside the file that names it.
#pragma once
#include <string>

namespace brenlo::file {

// Copies the bytes of `from` to `to` (on-disk paths), replacing `to`; the copy is written under a
// temporary name in the target folder and renamed, so a reader never sees half a file. False, with
// the target as it was, when the source cannot be read or the target cannot be written.
bool CopyFileReplacing(const std::string& from, const std::string& to);
// The same copy without its sync, for a caller that syncs a batch of files at once (SyncFile of each,
// then SyncFolderOf their folder) before it relies on them.
bool CopyFileReplacingUnsynced(const std::string& from, const std::string& to);
// The same, but only when no file named `to` exists: the whole copy is given that name in one step that
// fails on an existing name (never a test and then a copy), so two writers never overwrite each other.
bool CopyFileNoReplace(const std::string& from, const std::string& to);

}  // namespace brenlo::file
