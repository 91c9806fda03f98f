#include "platform/file/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brenlo::file {

namespace {

std::atomic<long long> g_failAfter{-1};
std::atomic<int> g_failError{ENOSPC};

// Writes all bytes; a write that the test seam refuses stops with its error, as a full disk does.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    size_t chunk = n;
    long long left = g_failAfter.load();
    if (left >= 0) {
      if (left == 0) {
        errno = g_failError.load();
        return false;
      }
      if (static_cast<unsigned long long>(left) < chunk) chunk = static_cast<size_t>(left);
    }
    ssize_t w = ::write(fd, p, chunk);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    if (left >= 0) g_failAfter = left - w;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The process's umask, read without changing it (umask() would, for a moment, for every thread).
mode_t CurrentUmask() {
  static const mode_t mask = [] {
    mode_t m = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
      char line[128];
      while (std::fgets(line, sizeof line, f)) {
        unsigned v = 0;
        if (std::sscanf(line, "Umask: %o", &v) == 1) {
          m = static_cast<mode_t>(v);
          break;
        }
      }
      std::fclose(f);
    }
    return m;
  }();
  return mask;
}

// The temporary name of a file written whole: in the same folder (the rename stays on one file
// system), unique between programs (process id) and between threads (serial). A thread's whole-file
// writes (threadsOwn), one done before the next begins, all take the thread's own serial: the folder
// then looks up a name it has seen, which costs less than a new one each time. A staged file, which
// may wait beside another of the same thread, takes a serial of its own.
std::string TemporaryBeside(const std::string& path, bool threadsOwn) {
  static std::atomic<unsigned> serial{0};
  thread_local const unsigned threadSerial = serial.fetch_add(1);
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(::getpid()),
                threadsOwn ? threadSerial : serial.fetch_add(1));
  return path + suffix;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void SetWriteFailureForTest(long long bytes, int error) {
  g_failError = error;
  g_failAfter = bytes < 0 ? -1 : bytes;
}

bool MoveFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a new link fails on an existing name as well.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

namespace {
void StampFrom(const struct stat& st, FileStamp& stamp) {
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

void FactsFrom(const struct stat& st, FileFacts& facts) {
  StampFrom(st, facts.stamp);
  facts.mode = static_cast<unsigned>(st.st_mode & 07777);
  facts.uid = static_cast<uint32_t>(st.st_uid);
  facts.gid = static_cast<uint32_t>(st.st_gid);
}

// Syncs the folder of path; *stamp, when given, is path's stamp looked up by its name in the folder
// already open, which costs less than a walk of the whole path again.
bool SyncFolderStamping(const std::string& path, FileStamp* stamp) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool stamped = false;
  if (stamp) {
    const size_t slash = path.find_last_of('/');
    struct stat st {};
    stamped = ::fstatat(fd, path.c_str() + (slash == std::string::npos ? 0 : slash + 1), &st, 0) == 0 &&
              S_ISREG(st.st_mode);
    if (stamped) StampFrom(st, *stamp);
  }
  ::fsync(fd);
  ::close(fd);
  return stamped;
}
}  // namespace

void SyncFolderOf(const std::string& path) { SyncFolderStamping(path, nullptr); }

namespace {

WriteResult WriteWhole(const std::string& path, const void* data, size_t size, unsigned newFileMode, bool synced,
                       FileStamp* stamp = nullptr, const FileFacts* known = nullptr) {
  WriteResult result;
  if (path.empty()) {
    result.error = ENOENT;
    return result;
  }
  const std::string temp = TemporaryBeside(path, true);
  // The temporary file is private until it has the mode of the file it becomes.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  result.opened = true;
  FileFacts looked;
  const FileFacts* replaced = known ? known : FactsOf(path, looked) ? &looked : nullptr;
  const bool replacing = replaced != nullptr;
  mode_t mode = static_cast<mode_t>(newFileMode);
  if (replacing) mode = static_cast<mode_t>(replaced->mode);
  else if (newFileMode == kModeFromUmask) mode = 0666 & ~CurrentUmask() & ~static_cast<mode_t>(S_IWOTH);
  // The owner and group of a replaced file, where this process may give them (an administrator's
  // process may; others keep their own). The new file most often has them already, and a look at it
  // costs less than a change.
  struct stat made {};
  if (replacing && (::fstat(fd, &made) != 0 || made.st_uid != replaced->uid || made.st_gid != replaced->gid))
    (void)!::fchown(fd, static_cast<uid_t>(replaced->uid), static_cast<gid_t>(replaced->gid));
  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && WriteAll(fd, static_cast<const uint8_t*>(data), size) && (!synced || ::fsync(fd) == 0);
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    result.error = err ? err : EIO;
    return result;
  }
  if (synced) result.stamped = SyncFolderStamping(path, stamp);
  return result;
}

}  // namespace

WriteResult WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned newFileMode,
                            FileStamp* stamp, const FileFacts* replaced) {
  return WriteWhole(path, data, size, newFileMode, true, stamp, replaced);
}

WriteResult WriteFileAtomicUnsynced(const std::string& path, const void* data, size_t size, unsigned newFileMode) {
  return WriteWhole(path, data, size, newFileMode, false);
}

WriteResult WriteFileInPlace(const std::string& path, const void* data, size_t size, unsigned newFileMode) {
  WriteResult result;
  const mode_t mode = newFileMode == kModeFromUmask ? 0666 & ~CurrentUmask() & ~static_cast<mode_t>(S_IWOTH)
                                                   : static_cast<mode_t>(newFileMode);
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = path.empty() ? ENOENT : errno;
    return result;
  }
  result.opened = true;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, static_cast<const uint8_t*>(data), size);
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(path.c_str());
    result.error = err ? err : EIO;
  }
  return result;
}

StagedWrite::~StagedWrite() { Discard(); }

WriteResult StagedWrite::Stage(const std::string& path, const void* data, size_t size, const std::string& stagingFolder,
                               unsigned newFileMode) {
  Discard();
  WriteResult result;
  std::string temp = TemporaryBeside(path, false);
  struct stat staging {}, target {};
  if (!stagingFolder.empty() && ::stat(stagingFolder.c_str(), &staging) == 0 && S_ISDIR(staging.st_mode) &&
      ::stat(FolderOf(path).c_str(), &target) == 0 && staging.st_dev == target.st_dev) {
    const size_t slash = temp.find_last_of('/');
    temp = stagingFolder + "/" + (slash == std::string::npos ? temp : temp.substr(slash + 1));
  }
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  result.opened = true;
  const mode_t mode = newFileMode == kModeFromUmask ? 0666 & ~CurrentUmask() & ~static_cast<mode_t>(S_IWOTH)
                                                   : static_cast<mode_t>(newFileMode);
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, static_cast<const uint8_t*>(data), size)) {
    result.error = errno ? errno : EIO;
    ::close(fd);
    ::unlink(temp.c_str());
    return result;
  }
  path_ = path;
  temp_ = temp;
  fd_ = fd;
  return result;
}

bool StagedWrite::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

WriteResult StagedWrite::Publish() {
  WriteResult result;
  result.opened = fd_ >= 0;
  if (fd_ < 0) {
    result.error = ENOENT;
    return result;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) result.error = errno;
  else if (!MoveFileNoReplace(temp_, path_)) result.error = errno ? errno : EIO;
  if (result.error != 0) ::unlink(temp_.c_str());
  temp_.clear();
  return result;
}

void StagedWrite::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFileSystemOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

namespace {

// The process id in a temporary name "<name>.<pid>.<n>.tmp"; 0 when the name is not one.
pid_t WriterOfTemporary(const std::string& name) {
  const std::string tail = ".tmp";
  if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return 0;
  size_t end = name.size() - tail.size();
  auto digitsBefore = [&](size_t at) {
    size_t start = at;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    return start;
  };
  const size_t serial = digitsBefore(end);
  if (serial == end || serial == 0 || name[serial - 1] != '.') return 0;
  end = serial - 1;
  const size_t pid = digitsBefore(end);
  if (pid == end || pid == 0 || name[pid - 1] != '.' || end - pid > 9) return 0;
  return static_cast<pid_t>(std::atol(name.substr(pid, end - pid).c_str()));
}

}  // namespace

int RemoveStaleWriteTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const pid_t pid = WriterOfTemporary(name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno == EPERM) continue;   // its writer still runs
    stale.push_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale) removed += ::unlink((folder + "/" + name).c_str()) == 0;
  return removed;
}

bool StampOf(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  StampFrom(st, stamp);
  return true;
}

bool FactsOf(const std::string& path, FileFacts& facts) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FactsFrom(st, facts);
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, int* error, size_t maxSize,
                   FileStamp* stamp) {
  int ignored = 0;
  int& err = error ? *error : ignored;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > maxSize) {
    err = EINVAL;
    ::close(fd);
    return false;
  }
  // Taken before the read: bytes changed in place while they are read give the file another stamp.
  if (stamp) StampFrom(st, *stamp);
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  ::close(fd);
  return true;
}

namespace {

// Opens path with flags and takes its exclusive lock (waiting or not): the descriptor, or -1 with
// *error: EWOULDBLOCK for a lock held elsewhere, else the errno of the open.
int OpenLocked(const std::string& path, int flags, mode_t mode, bool wait, int* error) {
  int ignored = 0;
  int& err = error ? *error : ignored;
  const int fd = ::open(path.c_str(), flags, mode);
  if (fd < 0) {
    err = errno == EWOULDBLOCK ? EIO : errno;   // never mistaken for a lock held elsewhere
    return -1;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    err = errno;
    ::close(fd);
    return -1;
  }
  err = 0;
  return fd;
}

}  // namespace

int AppendLocked(const std::string& path, const void* data, size_t size, unsigned newFileMode) {
  int error = 0;
  const int fd = OpenLocked(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, newFileMode, true, &error);
  if (fd < 0) return error;
  struct stat st{};
  // Narrowed first: a file that cannot be narrowed takes nothing.
  if (::fstat(fd, &st) != 0 || ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0)) {
    error = errno;
  } else if (!WriteAll(fd, static_cast<const uint8_t*>(data), size)) {
    error = errno;
    if (::ftruncate(fd, st.st_size) != 0) error = errno;
  }
  ::close(fd);   // closing releases the lock
  return error;
}

FileLock::~FileLock() { Unlock(); }

bool FileLock::Lock(const std::string& path, bool wait, int* error) {
  Unlock();
  const int fd = OpenLocked(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644, wait, error);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = path;
  return true;
}

void FileLock::Unlock(bool removeFile) {
  if (fd_ < 0) return;
  if (removeFile) ::unlink(path_.c_str());
  ::close(fd_);   // closing releases the lock
  fd_ = -1;
  path_.clear();
}

ExclusiveFile::~ExclusiveFile() { Close(); }

bool ExclusiveFile::Open(const std::string& path, bool create, int* error) {
  Close();
  fd_ = OpenLocked(path, O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666, false, error);
  return fd_ >= 0;
}

int64_t ExclusiveFile::Size() const {
  if (fd_ < 0) return -1;
  struct stat st{};
  return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool ExclusiveFile::WriteAt(int64_t offset, const void* data, size_t size, int* error) {
  int ignored = 0;
  int& err = error ? *error : ignored;
  if (fd_ < 0) {
    err = EBADF;
    return false;
  }
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      return false;
    }
    p += n, offset += n, size -= static_cast<size_t>(n);
  }
  err = 0;
  return true;
}

int64_t ExclusiveFile::ReadAt(int64_t offset, void* data, size_t size) const {
  if (fd_ < 0) return -1;
  char* p = static_cast<char*>(data);
  int64_t total = 0;
  while (size > 0) {
    const ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    p += n, offset += n, total += n, size -= static_cast<size_t>(n);
  }
  return total;
}

bool ExclusiveFile::Truncate(int64_t size) { return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

void ExclusiveFile::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace brenlo::file
