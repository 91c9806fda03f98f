// Files as the system writes, reads and locks them: whole-file writes that no reader and no crash sees
// half done, whole-file reads, and advisory locks between programs that share an installation root.
// Paths are on-disk paths (platform/paths maps the system's names first).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::file {

// What tells one version of a file from another without reading it: a file replaced by a rename, or
// rewritten in place, gets another stamp. Equal stamps mean the bytes last seen are still there.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// What a write needs of the file it replaces (its permission bits, owner and group) with its stamp,
// from the one stat a caller that compares stamps makes anyway.
struct FileFacts {
  FileStamp stamp;
  unsigned mode = 0;   // permission bits (07777)
  uint32_t uid = 0, gid = 0;
};

// Result of a write: 0 or the errno of the step that failed. opened tells whether the temporary file
// could be made at all, so that a caller may retry an open that something else blocked; stamped, whether
// the stamp asked for was taken.
struct WriteResult {
  int error = 0;
  bool opened = false;
  bool stamped = false;
  explicit operator bool() const { return error == 0; }
};

// The mode of a new file written whole: what the umask leaves of read and write for all, never
// writable by others.
constexpr unsigned kModeFromUmask = 0;

// Writes size bytes as the whole new content of path: a temporary file in the same folder is written,
// synced and renamed over path, then the folder is synced so that the rename survives a power cut. On
// any failure the previous file stays whole and the temporary file is removed. A file replaced keeps
// its permission bits (and its owner and group where this process may give them); newFileMode gives
// the bits of a file made new (0600 for one that holds a secret), or kModeFromUmask. After a whole
// write, *stamp (when given) is the stamp the file has, taken from its folder while it is synced
// (result.stamped false when none could be taken: the write itself still succeeded). replaced, when
// given, are the facts of the file at path that the caller has just taken (FactsOf): the mode, owner
// and group kept come from them instead of another look at the file.
WriteResult WriteFileAtomic(const std::string& path, const void* data, size_t size,
                            unsigned newFileMode = kModeFromUmask, FileStamp* stamp = nullptr,
                            const FileFacts* replaced = nullptr);
// The same write without its two syncs, for a caller that makes a batch of files durable at once
// (SyncFile of each, then SyncFolderOf their folder) before anything relies on them: a crash of the
// program leaves the old or the new file whole, a power cut before the syncs may leave neither.
WriteResult WriteFileAtomicUnsynced(const std::string& path, const void* data, size_t size,
                                    unsigned newFileMode = kModeFromUmask);
// Writes size bytes as the whole content of path in place, without a temporary file and without a
// sync: for a working file of the caller's own that is renamed into place once written (a reader of
// the final name never sees it half-written). The file gets newFileMode (or what the umask leaves).
WriteResult WriteFileInPlace(const std::string& path, const void* data, size_t size,
                             unsigned newFileMode = kModeFromUmask);

// A new file that is read before it is durable: Stage writes the bytes to a temporary file beside
// path ("<name>.<pid>.<n>.tmp") without syncing; Sync makes them durable; Publish gives the temporary
// file the name path, never replacing a file of that name (EEXIST); the caller then syncs the folder
// (SyncFolderOf) for the name to survive a power cut. Discard (and the destructor, unless published)
// removes the temporary file. With a staging folder on the same file system, the temporary file is
// made there instead of beside path, and Publish moves it into path's folder: that folder is not
// touched until the file is named, so a reader listing it meanwhile is not held up by the write and
// its sync. A staging folder that is missing or on another file system stages beside path. The file
// gets newFileMode, or what the umask leaves (never writable by others).
class StagedWrite {
 public:
  StagedWrite() = default;
  ~StagedWrite();
  StagedWrite(const StagedWrite&) = delete;
  StagedWrite& operator=(const StagedWrite&) = delete;
  WriteResult Stage(const std::string& path, const void* data, size_t size, const std::string& stagingFolder = {},
                    unsigned newFileMode = kModeFromUmask);
  bool Sync();
  WriteResult Publish();
  void Discard();

 private:
  std::string path_, temp_;
  int fd_ = -1;
};

// Syncs a file's bytes to the disk; false when it cannot be opened or synced.
bool SyncFile(const std::string& path);

// Removes what WriteFileAtomic left in folder when its program was ended between writing and
// renaming: files "<name>.<pid>.<n>.tmp" of a process that no longer runs (this process's own and
// those of running processes stay). The number removed.
int RemoveStaleWriteTemporaries(const std::string& folder);


// The stamp of a regular file; false when there is none (missing, not regular).
bool StampOf(const std::string& path, FileStamp& stamp);
// The stamp, permission bits, owner and group of a regular file; false as StampOf.
bool FactsOf(const std::string& path, FileFacts& facts);

// Reads a whole regular file of at most maxSize bytes. False with *error set (errno; EINVAL for a
// file that is not regular or is larger than maxSize) when it cannot. *stamp, when given, is the
// stamp of the very file read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, int* error = nullptr,
                   size_t maxSize = SIZE_MAX, FileStamp* stamp = nullptr);

// Appends size bytes to path under the file's own exclusive lock (FileLock's, waited for), making the
// file with newFileMode when missing and narrowing a file readable by others to its owner: a reader
// that takes the lock sees the bytes all or none, and a write that fails half way is cut off again, so
// the file holds what it held before. No sync. 0, or the errno of the step that failed.
int AppendLocked(const std::string& path, const void* data, size_t size, unsigned newFileMode = 0600);

// Gives the file `from` the name `to`, replacing a file of that name; false when it cannot.
bool MoveFile(const std::string& from, const std::string& to);
// Gives the file `from` the name `to` only when no file has that name yet: false, with errno EEXIST,
// when one has (two processes publishing the same name never overwrite each other's file).
bool MoveFileNoReplace(const std::string& from, const std::string& to);

// Syncs the folder that holds path, so that a new name or a rename in it is durable.
void SyncFolderOf(const std::string& path);

// Syncs the whole file system that holds path (every file and name written on it so far); false when
// path cannot be opened or the sync fails.
bool SyncFileSystemOf(const std::string& path);

// Test seam: after `bytes` more bytes of WriteFileAtomic content, the next write fails with `error`
// (ENOSPC: the disk is full), as a disk that fills up halfway does. A negative count switches it off.
void SetWriteFailureForTest(long long bytes, int error);

// An exclusive advisory lock on a lock file, held until Unlock or the object goes. Other programs and
// other FileLock objects of this program wait for it or fail at once.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the lock file (made when missing) and takes the lock; wait false: fails at once when another
  // holds it. False when the file cannot be opened or the lock is held elsewhere; *error then tells
  // which: EWOULDBLOCK for a lock held elsewhere, else the errno of opening the file.
  bool Lock(const std::string& path, bool wait, int* error = nullptr);
  // Releases the lock; removeFile deletes the lock file first (while still holding it).
  void Unlock(bool removeFile = false);
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

// A file opened for reading and writing "without sharing": it holds an exclusive advisory lock on the
// file itself, so a second opener (of this or another program) fails at once instead of writing beside
// it. Closed, and the lock released, by Close or when the object goes.
class ExclusiveFile {
 public:
  ExclusiveFile() = default;
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  // Opens an existing file (create: makes it when missing, mode from the umask). False with *error:
  // ENOENT for a missing file, EWOULDBLOCK when another holds it, else the errno of the open.
  bool Open(const std::string& path, bool create, int* error = nullptr);
  // The size of the open file; -1 when none is open.
  int64_t Size() const;
  // Reads at most size bytes from offset on; how many were read (fewer at the end of the file), -1 on
  // an error or when none is open.
  int64_t ReadAt(int64_t offset, void* data, size_t size) const;
  // Writes size bytes at offset from the start (replacing what is there, growing the file as needed).
  // False with *error (the errno) when not all were written.
  bool WriteAt(int64_t offset, const void* data, size_t size, int* error = nullptr);
  // Cuts the file to size bytes.
  bool Truncate(int64_t size);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace brenlo::file
