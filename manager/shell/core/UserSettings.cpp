// The per-user settings file.
#include "manager/shell/core/UserSettings.h"

#include <cstdlib>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Keeps settings as "key=value" lines under "[section]" headers, in one file per application. The
// path is worked out from the environment on each call, where an empty XDG_CONFIG_HOME counts as
// unset and a missing HOME falls back to "/tmp". Nothing is cached: reading scans the file afresh,
// while saving and deleting load the lines, change one entry and write the whole list back.
// Section and key names are compared without regard to case. The forms without an application name
// pass "Quil8" to the others.
std::string UserSettingsFile(const std::string& app) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base = xdg && *xdg ? xdg : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
  return base + "/" + app + "/" + app + ".ini";
}

std::string UserSettingsFile() { return UserSettingsFile("Quil8"); }

namespace {

// Sets name only when the line is a header. "[Main]" gives "Main" and "[]" gives an empty name;
// blanks inside the brackets are kept.
bool IsSection(const std::string& line, std::string& name) {
  std::string t(brenlo::text::TrimBlanks(line));
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = t.substr(1, t.size() - 2);
  return true;
}

}  // namespace

std::string GetSetting(const std::string& section, const std::string& key, const std::string& defaultValue) {
  return GetSetting("Quil8", section, key, defaultValue);
}

bool SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
  return SaveSetting("Quil8", section, key, value);
}

// The first match wins, and the value is all that follows the first "=", blanks included: "a=b=c"
// gives "b=c" for key a. An empty value is returned as such; the default is for a missing key or a
// file that cannot be read.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
  std::vector<std::string> lines;
  // The name becomes both a folder and a file name, so a path separator in it would lead to
  // another place.
  if (app.find_first_of("/\\") != std::string::npos || !brenlo::text::ReadLines(UserSettingsFile(app), lines))
    return defaultValue;
  bool in = false;
  for (const std::string& line : lines) {
    std::string name;
    if (IsSection(line, name)) {
      in = brenlo::text::EqualNoCase(name, section);
      continue;
    }
    size_t eq = line.find('=');
    if (in && eq != std::string::npos && brenlo::text::EqualNoCase(brenlo::text::TrimBlanks(line.substr(0, eq)), key))
      return line.substr(eq + 1);
  }
  return defaultValue;
}

bool SaveSetting(const std::string& app, const std::string& section, const std::string& key, const std::string& value) {
  // The format has no escapes. A line break would split the entry in two, and key "a=b" with value
  // "c" would be read back as key "a" with value "b=c".
  auto bad = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (bad(section) || bad(key) || bad(value) || section.find(']') != std::string::npos ||
      key.find('=') != std::string::npos || key.empty() || app.empty() || app.find_first_of("/\\") != std::string::npos)
    return false;
  std::string file = UserSettingsFile(app);
  std::vector<std::string> lines;
  brenlo::text::ReadLines(file, lines);
  // The line count stands for "section not found". A new file has no lines, so both are 0 and the
  // section is appended.
  size_t header = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (IsSection(lines[i], name) && brenlo::text::EqualNoCase(name, section)) {
      header = i;
      break;
    }
  }
  if (header == lines.size()) {
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + value);
  } else {
    // Runs to the next header or the end of the file, where a new key goes in. Saving y to A in
    // "[A]", "x=1", "[B]" stops at index 2, so the line lands before "[B]".
    size_t end = header + 1;
    bool replaced = false;
    for (; end < lines.size(); ++end) {
      std::string name;
      if (IsSection(lines[end], name)) break;
      size_t eq = lines[end].find('=');
      if (eq != std::string::npos && brenlo::text::EqualNoCase(brenlo::text::TrimBlanks(lines[end].substr(0, eq)), key)) {
        // The file holds the line already: nothing to write (and sync).
        if (lines[end] == key + "=" + value) return true;
        // The whole line is replaced, so the key takes the caller's spelling and loses any blanks
        // around it.
        lines[end] = key + "=" + value;
        replaced = true;
        break;
      }
    }
    if (!replaced) lines.insert(lines.begin() + static_cast<long>(end), key + "=" + value);
  }
  // On a first save the application's folder may not exist yet, so it is made before the write.
  brenlo::paths::MakeDirs(file.substr(0, file.find_last_of('/')));
  return brenlo::text::WriteTextFileAtomic(file, lines);
}

bool DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
  if (app.empty() || app.find_first_of("/\\") != std::string::npos) return false;
  const std::string file = UserSettingsFile(app);
  std::vector<std::string> lines;
  // Without a file there is no key to remove, which counts as success.
  if (!brenlo::text::ReadLines(file, lines)) return true;
  bool in = false, removed = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (IsSection(lines[i], name)) {
      in = brenlo::text::EqualNoCase(name, section);
      continue;
    }
    size_t eq = lines[i].find('=');
    if (in && eq != std::string::npos && brenlo::text::EqualNoCase(brenlo::text::TrimBlanks(lines[i].substr(0, eq)), key)) {
      lines.erase(lines.begin() + static_cast<long>(i));
      removed = true;
      // Leaves at once, because the erase has shifted the later lines. One call removes one line.
      break;
    }
  }
  // The file is rewritten only if a line went; the result is then that of the write.
  return !removed || brenlo::text::WriteTextFileAtomic(file, lines);
}

}  // namespace brenlo::manager
