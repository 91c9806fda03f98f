// The tagged text tables ("DATA\Orvold.TXT", "DATA\OrvoldSYS.TXT") as any bytes: tags found without
// case, texts read line by line into small and large buffers, and a system text used as a log format
// through the checked formatter (a format that does not match its values is refused, never run).
#include <cstdint>
#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/text/CheckedFormat.h"
#include "till/base/TextTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  root.Write("DATA/Orvold.TXT", bytes);
  root.Write("DATA/OrvoldSYS.TXT", bytes);

  // The first tag of the input itself, so the readers walk a text that is there.
  std::string tag = "Greeting";
  size_t open = bytes.find('<'), close = bytes.find('>', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos && close > open)
    tag = bytes.substr(open + 1, close - open - 1);

  char small[4], line[256];
  for (int i = 0; i < 64 && TextRead(i == 0 ? tag.c_str() : nullptr, line, sizeof line) == 0; ++i) {
  }
  TextGet(tag.c_str(), small, sizeof small);
  if (SysTextGet(tag.c_str(), line, sizeof line) == 0) {
    std::string out;
    brenlo::text::FormatChecked(line, {7, "text"}, out);
  }
  return 0;
}
