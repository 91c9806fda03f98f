// Reader of the per-till settings file.
#include "till/base/Settings.h"

#include <cstring>
#include <mutex>

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace {

std::mutex& SettingsPathLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::string& SettingsPathValue() {
  static std::string* path = new std::string;
  return *path;
}

// One line without its line end; false at the end of the file.
bool IniNextLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool IniIsSectionLine(const std::string& line, const char* section) {
  size_t n = std::strlen(section);
  return line.size() >= n + 2 && line[0] == '[' && line[n + 1] == ']' &&
         brenlo::text::EqualNoCase(std::string_view(line).substr(1, n), section);
}

// Shared by both string readers: the value found for the key, or the result code.
int IniFindValue(FILE* file, const char* section, const char* key, std::string& value, bool& found) {
  const char* sect = section ? section : "KWNET";
  std::string line;
  bool inSection = false;
  while (IniNextLine(file, line)) {
    if (IniIsSectionLine(line, sect)) {
      inSection = true;
      break;
    }
  }
  if (!key) return inSection ? 0 : 1;
  if (!inSection) return 2;
  found = false;
  while (IniNextLine(file, line)) {
    if (!line.empty() && line[0] == '[') break;
    size_t eq = line.find('=');
    std::string_view name = std::string_view(line).substr(0, eq);
    if (!brenlo::text::EqualNoCase(name, key)) continue;
    found = true;
    if (eq != std::string::npos && eq + 1 < line.size()) {
      value = line.substr(eq + 1);
      return 0;
    }
    // an empty value counts as found; a later line may still give one
  }
  return found ? 0 : 2;
}

int IniGetValue(const char* section, const char* key, std::string& value, bool& found) {
  std::string path = TillSettingsPath();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 1;
  int rc = IniFindValue(file, section, key, value, found);
  std::fclose(file);
  return rc;
}

}  // namespace

std::string TillSettingsPath() {
  std::lock_guard<std::mutex> hold(SettingsPathLock());
  return SettingsPathValue();
}

void SetTillSettingsPath(const std::string& diskPath) {
  std::lock_guard<std::mutex> hold(SettingsPathLock());
  SettingsPathValue() = diskPath;
}

int IniReadSection(char* out, FILE* file, const char* section, const char* key, int len) {
  if (!file) return key ? 2 : 1;
  std::string value;
  bool found = false;
  int rc = IniFindValue(file, section, key, value, found);
  if (rc == 0 && key && !value.empty() && out && len > 0) {
    size_t n = std::min(value.size(), static_cast<size_t>(len - 1));
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
  }
  return rc;
}

int IniGetStringFile(const char* path, const char* section, const char* key, char* out, int len) {
  if (!path) return 2;
  FILE* file = std::fopen(path, "rb");
  if (!file) return 1;
  int rc = IniReadSection(out, file, section, key, len);
  std::fclose(file);
  return rc;
}

int IniGetString(const char* section, const char* key, char* out, int len) {
  std::string path = TillSettingsPath();
  return IniGetStringFile(path.c_str(), section, key, out, len);
}

int IniGetString(const char* section, const char* key, std::string& out) {
  std::string value;
  bool found = false;
  int rc = IniGetValue(section, key, value, found);
  if (rc == 0 && key && !value.empty()) out = value;
  return rc;
}

int IniGetInt(const char* section, const char* key, int* out) {
  int64_t v = 0;
  if (!key) return 3;
  int rc = IniGetInt64(section, key, &v);
  if (rc == 0 && out) *out = static_cast<int>(v);
  return rc;
}

int IniGetInt64(const char* section, const char* key, int64_t* out) {
  if (!key) return 3;
  char buf[100] = "";
  if (IniGetString(section, key, buf, sizeof buf) != 0) return 1;
  long long v = 0;
  if (std::sscanf(buf, "%lld", &v) != 1) return 2;
  if (out) *out = static_cast<int64_t>(v);
  return 0;
}

bool RegReadMachineString(const char* key, const char* name, char* out, int size) {
  std::string value;
  if (!key || !name || !out || size <= 0 || !brenlo::registry::ReadString(key, name, value)) return false;
  size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return true;
}

bool RegReadMachineDword(const char* key, const char* name, uint32_t* out) {
  int32_t value = 0;
  if (!key || !name || !brenlo::registry::ReadInt(key, name, value)) return false;
  if (out) *out = static_cast<uint32_t>(value);
  return true;
}
