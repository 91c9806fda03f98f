#include "devices/fingerprint/BioKey.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"

namespace biofp {

namespace {
// The default every till shares when no key file is there.
constexpr TemplateKey kDefaultKey = {0x4b, 0x57, 0x42, 0x69, 0x6f, 0x46, 0x50, 0x38};

std::mutex g_Mutex;
std::map<std::string, TemplateKey> g_Keys;
}  // namespace

TemplateKey KeyFor(const std::string& root) {
  const std::string path = brenlo::paths::Map(root + "\\Data\\Keys\\biometric.key");
  std::lock_guard<std::mutex> lock(g_Mutex);
  const auto known = g_Keys.find(path);
  if (known != g_Keys.end()) return known->second;
  TemplateKey key = kDefaultKey;
  std::vector<uint8_t> bytes;
  if (!path.empty() && brenlo::file::ReadWholeFile(path, bytes) && bytes.size() == key.size())
    std::copy(bytes.begin(), bytes.end(), key.begin());
  g_Keys[path] = key;
  return key;
}

}  // namespace biofp
