/*
 * Wraps POSIX file calls and turns their outcome into a bool, an errno value or a small code,
 * keeping no state between calls. The two listings of regular files run through one directory
 * walk, which differs only in whether times are wanted; sub-folders have a walk of their own. The
 * listings match names through fnmatch, while the Windows-style match is a separate recursive
 * matcher.
 */
#include "platform/file/FileMeta.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace brenlo::file {

bool FileModTime(const std::string& path, uint32_t& seconds) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  seconds = static_cast<uint32_t>(st.st_mtime);
  return true;
}

bool FileSetTimes(const std::string& path, uint32_t seconds) {
  utimbuf t{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
  return ::utime(path.c_str(), &t) == 0;
}

// A null stream gives false before fileno is reached.
bool StreamSetTimes(FILE* file, uint32_t seconds) {
  const timespec t[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  return file && ::futimens(::fileno(file), t) == 0;
}

// chmod is not cut by the process's umask, so the mode becomes exactly 0660 whatever the file was
// created with.
bool FileSetShared(const std::string& path) { return ::chmod(path.c_str(), 0660) == 0; }

bool FolderSetShared(const std::string& path) { return ::chmod(path.c_str(), 0770) == 0; }

int FileNarrowToOwner(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  if ((st.st_mode & 077) == 0) return 0;
  // 077 covers the rights of group and others, 07700 the owner's and the special bits. Mode 0640
  // has 040 set there, so it becomes 0600 and the result is 1; a file at 0600 already gave 0 above
  // without a chmod.
  return ::chmod(path.c_str(), st.st_mode & 07700) == 0 ? 1 : -1;
}

bool FolderSetOwnerOnly(const std::string& path) { return ::chmod(path.c_str(), 0700) == 0; }

int FileRename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileRemove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int FolderRemove(const std::string& path) { return ::rmdir(path.c_str()) == 0 ? 0 : errno; }

int FileLink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return 0;
  // link never replaces an existing name, so only EEXIST leads to removing the old name and a
  // second try; any other error returns with the target untouched.
  if (errno != EEXIST) return errno;
  ::unlink(to.c_str());
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// With FNM_CASEFOLD as the only flag, '*' also takes a leading dot, so hidden files match, and
// brackets and backslashes in a pattern keep their fnmatch meaning.
bool NameMatches(const std::string& pattern, const std::string& name) {
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

namespace {

// Walks pattern and name together and recurses where there is a choice. "a?.txt" takes "a.txt":
// the '?' meets the name's dot with a dot next in the pattern, so it stands for nothing and ".txt"
// matches the rest.
bool WindowsMatch(const char* p, const char* n) {
  for (;; ++p) {
    char pc = *p;
    if (pc == '\0') return *n == '\0';
    if (pc == '*') {
      if (p[1] == '\0') return true;
      // The star is tried against every rest of the name, the empty one included, which is why the
      // end is tested only after the recursive call.
      for (const char* k = n;; ++k) {
        if (WindowsMatch(p + 1, k)) return true;
        if (*k == '\0') return false;
      }
    }
    if (pc == '?') {
      // A '?' before the pattern's end or its dot may match nothing, where the name has no more there.
      if (*n == '\0' || (*n == '.' && (p[1] == '.' || p[1] == '\0')))
        if (WindowsMatch(p + 1, n)) return true;
      if (*n == '\0') return false;
      ++n;
      continue;
    }
    if (pc == '.' && *n == '\0' && p[1] == '*' && p[2] == '\0') return true;   // "name.*" takes "name"
    // At the name's end *n is 0, which no pattern character left here equals, so n never moves
    // past the terminator.
    if (std::tolower(static_cast<unsigned char>(pc)) != std::tolower(static_cast<unsigned char>(*n))) return false;
    ++n;
  }
}

}  // namespace

bool NameMatchesWindows(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return WindowsMatch(pattern.c_str(), name.c_str());
}

namespace {

// The regular files of folder whose names match; withTime: each one's modification time (a look at
// each file), else 0 and a look only where the folder's entry does not tell its type.
bool ListRegular(const std::string& folder, const std::string& pattern, bool withTime,
                 const std::function<void(const std::string& name, uint32_t mtime)>& found) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!NameMatches(pattern, name)) continue;
    // Links and entries of unknown type go on to fstatat, which follows links: a link to a regular
    // file is listed, one to a folder is not.
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) {   // the entry tells its type
      if (e->d_type != DT_REG) continue;
      if (!withTime) {
        found(name, 0);
        continue;
      }
    }
    struct stat st;
    // Looked up in the folder already open: a listing of thousands of files walks no path for each.
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    found(name, static_cast<uint32_t>(st.st_mtime));
  }
  ::closedir(d);
  return true;
}

}  // namespace

bool FileList(const std::string& folder, const std::string& pattern,
              const std::function<void(const std::string& name, uint32_t mtime)>& found) {
  return ListRegular(folder, pattern, true, found);
}

bool FileNames(const std::string& folder, const std::string& pattern,
               const std::function<void(const std::string& name)>& found) {
  return ListRegular(folder, pattern, false, [&](const std::string& name, uint32_t) { found(name); });
}

bool FolderList(const std::string& folder, const std::string& pattern,
                const std::function<void(const std::string& name)>& found) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  // Names are gathered and the folder closed before found is first called, so a callback that
  // descends into sub-folders does not hold one open directory per level.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!NameMatches(pattern, name)) continue;
    struct stat st;
    // A link to a folder is not followed: a backup of the tree never leaves it.
    if (::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : names) found(name);
  return true;
}

std::string FileOwnerName(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "?";
  // pw_name points into this buffer, so it must live until the name is copied into the returned
  // string. A failed lookup, or a user without an entry, ends in the "uid N" form.
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result) return result->pw_name;
  return "uid " + std::to_string(st.st_uid);
}

int FolderRemoveTree(const std::string& path) {
  std::error_code ec;
  // The error_code form reports file system errors without throwing; a path that does not exist
  // counts as removed and gives 0.
  std::filesystem::remove_all(path, ec);
  return ec ? ec.value() : 0;
}

}  // namespace brenlo::file
