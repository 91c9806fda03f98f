#include "till/peripherals/BioInstall.h"

#include <filesystem>

#include "platform/crypto/Hmac.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"

bool BioFPInstall(const std::string& programFolder) {
  const std::string diskRoot = brenlo::paths::InstallRoot();
  namespace fs = std::filesystem;
  bool ok = true;
  const struct {
    const char* library;
    const char* place;
  } kPlaces[] = {{"libDevFinger16.so", "Exe/BinnBio/DevFinger16.so"},
                 {"libDevFingerVF.so", "Exe/BinnBioVF6/DevFingerVF.so"},
                 {"libDevFingerFP.so", "Exe/DevFingerFP.so"},
                 {"DevChipCard.so", "Exe/DevChipCard.so"}};
  for (const auto& p : kPlaces) {
    const std::string from = programFolder + "/" + p.library;
    const std::string to = diskRoot + "/" + p.place;
    std::error_code ec;
    if (!fs::exists(from, ec) || fs::exists(fs::symlink_status(to, ec))) continue;
    brenlo::paths::MakeDirs(fs::path(to).parent_path().string());
    fs::create_symlink(from, to, ec);
    ok = ok && !ec;
  }
  // The data folder as the site spells it (made first by the site's set-up).
  const std::string key = brenlo::paths::Map("DATA\\Keys\\biometric.key");
  const std::string keyFolder = key.substr(0, key.rfind('/'));
  if (brenlo::paths::FileExists(key)) return ok;
  uint8_t bytes[8];
  if (!brenlo::crypto::RandomBytes(bytes, sizeof bytes) || !brenlo::paths::MakeDirs(keyFolder)) return false;
  return ok && static_cast<bool>(brenlo::file::WriteFileAtomic(key, bytes, sizeof bytes, 0600));
}
