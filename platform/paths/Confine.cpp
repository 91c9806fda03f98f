#include "platform/paths/Confine.h"

#include <sys/stat.h>

#include <cctype>
#include <string_view>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::paths {

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool Refuse(std::string* error, const char* why, const std::string& path) {
  if (error) *error = std::string(why) + ": " + path;
  return false;
}

}  // namespace

bool ResolveBelowRoot(const std::string& systemPath, std::string& diskPath, std::string* error) {
  std::string p = systemPath;
  if (p.empty()) return Refuse(error, "empty path", systemPath);
  if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) return Refuse(error, "share path", systemPath);
  if (p[0] == '/') return Refuse(error, "absolute path", systemPath);
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p = p.substr(2);
  // Every component: no "..".
  size_t i = 0;
  while (i < p.size()) {
    while (i < p.size() && IsSep(p[i])) ++i;
    size_t j = i;
    while (j < p.size() && !IsSep(p[j])) ++j;
    if (p.compare(i, j - i, "..") == 0 && j - i == 2) return Refuse(error, "path leads upwards", systemPath);
    i = j;
  }
  size_t start = 0;
  while (start < p.size() && IsSep(p[start])) ++start;
  std::string rest = p.substr(start);
  if (rest.size() >= 4 && text::EqualNoCase(rest.substr(0, 4), "Tpro") && (rest.size() == 4 || IsSep(rest[4])))
    rest = rest.substr(4);
  while (!rest.empty() && IsSep(rest[0])) rest.erase(0, 1);
  if (rest.empty()) return Refuse(error, "no file named", systemPath);
  std::string disk;
  if (!Resolve(rest, disk, error) || !StaysBelow(InstallRoot(), disk, error)) return false;
  diskPath = disk;
  return true;
}

bool StaysBelow(const std::string& base, const std::string& diskPath, std::string* error) {
  std::string top = base;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  if (top.empty() || top[0] != '/') return Refuse(error, "no folder to stay in", diskPath);
  const std::string prefix = top == "/" ? top : top + "/";
  if (diskPath.size() <= prefix.size() || diskPath.compare(0, prefix.size(), prefix) != 0)
    return Refuse(error, ("outside " + top).c_str(), diskPath);
  // Each step below base, from the top: a link anywhere could point outside.
  size_t i = prefix.size();
  while (i < diskPath.size()) {
    size_t j = diskPath.find('/', i);
    if (j == std::string::npos) j = diskPath.size();
    const std::string_view part(diskPath.data() + i, j - i);
    if (part == "." || part == "..") return Refuse(error, "path leads upwards", diskPath);
    if (!part.empty()) {
      struct stat st;
      if (::lstat(diskPath.substr(0, j).c_str(), &st) != 0) return true;   // nothing below exists yet
      if (S_ISLNK(st.st_mode)) return Refuse(error, "symbolic link on the way", diskPath);
    }
    i = j + 1;
  }
  return true;
}

}  // namespace brenlo::paths
