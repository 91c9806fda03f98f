// The site key of the tills of a test or a benchmark on loopback, and the settings file that hands it
// to a till program run on a root of its own.
#pragma once
#include <string>

#include "platform/crypto/Hmac.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace nettest {

inline std::string TestSiteKey() { return std::string("brenlo test site key, 32 bytes!!"); }

// Writes the key into root's "DATA/TillNNN/Orvant.INI" for till (the file made anew, its owner's only).
inline bool WriteTestSiteKey(const std::string& root, int till) {
  const std::string folder = root + brenlo::text::Format("/DATA/Till%03d", till);
  const std::string text = "[NETKEY]\r\nSITEKEY=" + brenlo::crypto::KeyToHex(TestSiteKey()) + "\r\n";
  return brenlo::paths::MakeDirs(folder) &&
         brenlo::file::WriteFileAtomic(folder + "/Orvant.INI", text.data(), text.size(), 0600);
}

}  // namespace nettest
