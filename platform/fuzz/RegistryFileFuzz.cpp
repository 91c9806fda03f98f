// The settings file "Registry.ini" as any bytes: reading values and writing one must not crash, and a
// written value must read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/registry/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  namespace reg = brenlo::registry;
  root.Write("Registry.ini", std::string(reinterpret_cast<const char*>(data), size));
  std::string text;
  int32_t number = 0;
  reg::ReadString(reg::kPlatformKey, "Type", text);
  reg::ReadInt(reg::kPlatformKey, "SSVersion", number);
  reg::ReadString("Software\\PexonFerrow\\Brenlo\\Till", "ConfigDBConnectString", text);
  if (reg::WriteString(reg::kPlatformKey, "Edition", "Fuzz")) {
    if (!reg::ReadString(reg::kPlatformKey, "Edition", text) || text != "Fuzz") std::abort();
  }
  return 0;
}
