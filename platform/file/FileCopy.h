// Copying one file over another, as a picture is copied beside the file that names it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file/File.h"

namespace brenlo::file {

// The bytes of a file as a caller read them, with the stamp the file had then (ReadWholeFile's).
struct KnownBytes {
  const std::vector<uint8_t>* bytes = nullptr;
  FileStamp stamp;
};

// Copies the bytes of `from` to `to` (on-disk paths), replacing `to`; the copy is written under a
// temporary name in the target folder and renamed, so a reader never sees half a file. False, with
// the target as it was, when the source cannot be read or the target cannot be written.
bool CopyFileReplacing(const std::string& from, const std::string& to);
// The same copy without its sync, for a caller that syncs a batch of files at once (SyncFile of each,
// then SyncFolderOf their folder) before it relies on them. With `known`, while `from` still has the
// stamp they were read with, the known bytes are written instead of reading the file again.
bool CopyFileReplacingUnsynced(const std::string& from, const std::string& to, const KnownBytes* known = nullptr);
// The same, but only when no file named `to` exists: the whole copy is given that name in one step that
// fails on an existing name (never a test and then a copy), so two writers never overwrite each other.
bool CopyFileNoReplace(const std::string& from, const std::string& to);

}  // namespace brenlo::file
