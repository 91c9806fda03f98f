// Registry values as a settings file below the installation root.
#include "platform/registry/Registry.h"

#include <climits>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::registry {

namespace {

// Serialises the read-modify-write of the file between threads; the lock file does so between
// programs that share one installation root.
std::mutex& RegistryWriteMutex() {
  static std::mutex m;
  return m;
}

// The key path of a section line "[...]", or false for any other line.
bool RegistrySectionOf(std::string_view line, std::string_view& key) {
  line = text::TrimBlanks(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  key = line.substr(1, line.size() - 2);
  return true;
}

// Splits a "name=value" line; false for lines without "=".
bool RegistryValueOf(std::string_view line, std::string_view& name, std::string_view& value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  name = text::TrimBlanks(line.substr(0, eq));
  value = line.substr(eq + 1);
  return true;
}

// Index of the line that holds the value (or npos); *sectionEnd is the index after the key's last
// line (npos when the key is missing).
size_t FindRegistryValue(const std::vector<std::string>& lines, std::string_view key, std::string_view name,
                         size_t* sectionEnd) {
  bool inKey = false;
  size_t found = std::string::npos;
  if (sectionEnd) *sectionEnd = std::string::npos;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view section;
    if (RegistrySectionOf(lines[i], section)) {
      if (inKey) break;
      inKey = text::EqualNoCase(text::TrimBlanks(section), key);
      if (inKey && sectionEnd) *sectionEnd = i + 1;
      continue;
    }
    if (!inKey) continue;
    std::string_view n, v;
    if (!RegistryValueOf(lines[i], n, v)) continue;
    // Blank lines stay after the last value, so that a new value goes before them.
    if (sectionEnd) *sectionEnd = i + 1;
    if (found == std::string::npos && text::EqualNoCase(n, name)) found = i;
  }
  return found;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string RegistryFile() { return paths::Map("Registry.ini"); }

bool ReadString(std::string_view key, std::string_view name, std::string& value) {
  std::vector<std::string> lines;
  if (!text::ReadLines(RegistryFile(), lines)) return false;
  const size_t i = FindRegistryValue(lines, text::TrimBlanks(key), text::TrimBlanks(name), nullptr);
  if (i == std::string::npos) return false;
  std::string_view n, v;
  RegistryValueOf(lines[i], n, v);
  value.assign(v);
  return true;
}

bool ReadInt(std::string_view key, std::string_view name, int32_t& value) {
  std::string s;
  long long n = 0;
  if (!ReadString(key, name, s) || !text::ParseInt(s, n)) return false;
  if (n < INT32_MIN || n > INT32_MAX) return false;
  value = static_cast<int32_t>(n);
  return true;
}

bool WriteString(std::string_view key, std::string_view name, std::string_view value) {
  key = text::TrimBlanks(key);
  name = text::TrimBlanks(name);
  if (key.empty() || HasLineBreak(key) || key.find(']') != std::string_view::npos) return false;
  if (HasLineBreak(name) || name.find('=') != std::string_view::npos ||
      (!name.empty() && name.front() == '[')) return false;
  if (HasLineBreak(value)) return false;

  const std::string path = RegistryFile();
  if (path.empty()) return false;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) paths::MakeDirs(path.substr(0, slash));
  std::lock_guard<std::mutex> guard(RegistryWriteMutex());
  file::FileLock fileLock;
  if (!fileLock.Lock(path + ".lock", true)) return false;

  std::vector<std::string> lines;
  if (!text::ReadLines(path, lines) && paths::FileExists(path)) return false;  // never overwrite unread data
  const std::string line = std::string(name) + "=" + std::string(value);
  size_t sectionEnd = std::string::npos;
  const size_t i = FindRegistryValue(lines, key, name, &sectionEnd);
  if (i != std::string::npos) {
    std::string_view oldName, oldValue;
    RegistryValueOf(lines[i], oldName, oldValue);
    lines[i] = std::string(oldName) + "=" + std::string(value);  // the value keeps its letters
  } else if (sectionEnd != std::string::npos) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), line);
  } else {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back("[" + std::string(key) + "]");
    lines.push_back(line);
  }
  // The file holds the SQL login: made readable by its owner only (a wider one is narrowed at each
  // program's start, NarrowRegistryFile).
  return text::WriteTextFileAtomic(path, lines, 0600);
}

bool NarrowRegistryFile(void (*log)(const char* format, ...)) {
  const std::string path = RegistryFile();
  if (path.empty() || file::FileNarrowToOwner(path) != 1) return false;
  if (log) log("%s was readable by others: narrowed to its owner", path.c_str());
  return true;
}

bool WriteInt(std::string_view key, std::string_view name, int32_t value) {
  return WriteString(key, name, text::Format("%d", static_cast<int>(value)));
}

}  // namespace brenlo::registry
