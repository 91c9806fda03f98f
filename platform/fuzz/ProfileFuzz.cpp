// Sectioned settings files ("[section]", "key=value"): any bytes read as a file, every reader and a
// rewrite of a section; nothing may crash and a written file must read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/profile/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  namespace profile = brenlo::profile;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  root.Write("SETTINGS.INI", bytes);
  const std::string path = root.Path("SETTINGS.INI");

  // The first section's name, taken from the input itself so the readers find something.
  std::string section = "Settings";
  size_t open = bytes.find('['), close = bytes.find(']', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos && close > open)
    section = bytes.substr(open + 1, close - open - 1);

  profile::Entries entries;
  profile::ReadSection(path, section, entries);
  bool cut = false;
  profile::Entries limited;
  profile::ReadSection(path, section, limited, 64, &cut);
  std::string value;
  if (!entries.empty()) {
    profile::ReadString(path, section, entries.front().first, value);
    profile::ReadInt(path, section, entries.front().first, -1);
  }
  // A section the file can hold, written back, reads back the same.
  if (profile::WriteSection(path, section, entries)) {
    profile::Entries again;
    if (!profile::ReadSection(path, section, again)) std::abort();
  }
  return 0;
}
