// The folder walker.
#include "manager/transfer/CDirDrill.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A system path ("C:\...", "\\PC\...", "DATA\X") takes "\"; a path of this machine takes "/".
char SeparatorOf(const std::string& path) {
  if (path.find('\\') != std::string::npos) return '\\';
  if (path.size() >= 2 && path[1] == ':') return '\\';
  return path.empty() || path[0] == '/' || path.find('/') != std::string::npos ? '/' : '\\';
}

std::string FolderWithSlash(const std::string& path) {
  if (!CDirDrill::IsFolder(path) || (!path.empty() && IsSeparator(path.back()))) return path;
  return path + SeparatorOf(path);
}

// The names of one listing in the order the system's listings give them (by name, case ignored).
void SortListing(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = brenlo::text::CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
}

// Lists grow by 100 entries at a time, as the walker's own lists always did.
void Append(std::vector<std::string>& list, std::string item) {
  if (list.size() == list.capacity()) list.reserve(list.capacity() + 100);
  list.push_back(std::move(item));
}

}  // namespace

CDirDrill::CDirDrill() {
  std::error_code ec;
  folder_ = std::filesystem::current_path(ec).string();
}

bool CDirDrill::IsFolder(const std::string& path) {
  if (path.empty()) return false;
  const std::string disk = brenlo::paths::Map(path);
  std::error_code ec;
  return !disk.empty() && std::filesystem::is_directory(disk, ec);
}

void CDirDrill::SetFolder(const std::string& folder) {
  if (IsFolder(folder)) folder_ = folder;
}

void CDirDrill::SetPattern(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    if (c == ' ') continue;
    out += c == ',' ? ';' : c;
  }
  pattern_ = out;
}

bool CDirDrill::NameMatches(const std::string& pattern, const std::string& name) {
  if (pattern.empty()) return false;
  if (pattern == "*.*" || pattern == "*") return true;
  if (brenlo::file::NameMatches(pattern, name)) return true;
  // "NAME.*" also takes the name without any extension, as the system's listings do.
  return pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
         name.find('.') == std::string::npos && brenlo::file::NameMatches(pattern.substr(0, pattern.size() - 2), name);
}

void CDirDrill::BeginSearch(const std::string& start) {
  if (!start.empty()) SetFolder(start);
  cancel_ = false;
  files_ = 0;
  folders_ = 1;
  const std::string shown = FolderWithSlash(folder_);
  std::string disk = brenlo::paths::Map(shown);
  while (disk.size() > 1 && disk.back() == '/') disk.pop_back();
  DrillFolder(shown, disk);
  if (Done) Done(files_, folders_);
}

void CDirDrill::DrillFolder(const std::string& f, const std::string& disk) {
  if (NewFolder) NewFolder(f, cancel_);
  if (cancel_) return;
  // Everything this folder holds is listed before its first event and before the walk goes down.
  std::vector<std::string> subfolders, subDisks, files;
  if (!disk.empty()) {
    std::vector<std::string> names;
    brenlo::file::FolderList(disk, "*", [&](const std::string& name) {
      if (name[0] != '.') names.push_back(name);
    });
    SortListing(names);
    const char sep = SeparatorOf(f);
    const std::string below = disk == "/" ? std::string() : disk;
    for (std::string& name : names) {
      Append(subfolders, f + name + sep);
      Append(subDisks, below + "/" + name);
    }
    const bool hidden = (attributeMask_ & kHidden) != 0;
    std::vector<std::string> all;
    brenlo::file::FileList(disk, "*", [&](const std::string& name, uint32_t) {
      if (hidden || name[0] != '.') all.push_back(name);
    });
    SortListing(all);
    size_t from = 0;
    while (from <= pattern_.size()) {
      size_t end = pattern_.find(';', from);
      if (end == std::string::npos) end = pattern_.size();
      const std::string one = pattern_.substr(from, end - from);
      from = end + 1;
      if (one.empty()) continue;
      for (const std::string& name : all)
        if (NameMatches(one, name)) Append(files, f + name);
    }
  }
  files_ += static_cast<long>(files.size());
  folders_ += static_cast<long>(subfolders.size());
  for (const std::string& file : files) {
    if (NewFile) NewFile(file, cancel_);
    if (cancel_) break;
  }
  if (!recursive_) return;
  for (size_t i = 0; i < subfolders.size(); ++i) {
    DrillFolder(subfolders[i], subDisks[i]);
    if (cancel_) break;
  }
}

std::string CDirDrill::ExtractPath(const std::string& path) {
  if (IsFolder(path)) return FolderWithSlash(path);
  const size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string CDirDrill::ExtractName(const std::string& path, bool baseOnly) {
  if (IsFolder(path)) return {};
  const size_t last = path.find_last_of("\\/");
  std::string name = last == std::string::npos || last + 1 == path.size() ? path : path.substr(last + 1);
  if (baseOnly) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size()) name.resize(dot);
  }
  return name;
}

std::string CDirDrill::FileText(const std::string& file) {
  const std::string disk = brenlo::paths::Map(file);
  std::vector<uint8_t> bytes;
  if (disk.empty() || !brenlo::file::ReadWholeFile(disk, bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace brenlo::manager
