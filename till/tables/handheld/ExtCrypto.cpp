/*
 * Encrypts and decrypts packets in the caller's buffer with one DES key held per object. Encrypt
 * and Decrypt both call Init first, which on first use takes the key from the key file or else the
 * built-in one. Either way the key goes through ImportKey, which fills the blob and creates the
 * cipher object the two calls work with.
 */
#include "till/tables/handheld/ExtCrypto.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/crypto/DesCbc.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"

namespace {

// The devices' factory key, used where the site has made no key file of its own.
constexpr uint8_t kBuiltInKey[CYQExtCrypto::kKeySize] = {0x59, 0x33, 0x4B, 0x31, 0x4C, 0x69, 0x6E, 0x6B};
constexpr uint8_t kZeroVector[CYQExtCrypto::kKeySize] = {};

}  // namespace

CYQExtCrypto::CYQExtCrypto() = default;
CYQExtCrypto::~CYQExtCrypto() = default;

std::string CYQExtCrypto::KeyFilePath() { return brenlo::paths::Map("Data\\Keys\\handheld.key"); }

const uint8_t* CYQExtCrypto::BuiltInKey() { return kBuiltInKey; }

bool CYQExtCrypto::ReadKeyFile(const std::string& path, uint8_t key[kKeySize], std::string* why) {
  std::vector<uint8_t> bytes;
  int error = 0;
  if (!brenlo::file::ReadWholeFile(path, bytes, &error, 64)) {
    if (why) *why = error == ENOENT ? "missing" : "unreadable (error " + std::to_string(error) + ")";
    return false;
  }
  // The length must match exactly: a key file saved with a line end after its 8 bytes has 9 and is
  // refused, so Init turns to the built-in key.
  if (bytes.size() != kKeySize) {
    if (why) *why = "not 8 bytes long";
    return false;
  }
  std::memcpy(key, bytes.data(), kKeySize);
  return true;
}

// ImportKey sets the same flag, so a key imported before the first packet stays in force and the
// key file is not read.
int CYQExtCrypto::Init() {
  if (initialised_) return 1;
  uint8_t key[kKeySize];
  std::string why;
  const std::string path = KeyFilePath();
  if (ReadKeyFile(path, key, &why)) {
    LogPrintf("CYQExtCrypto: the link key of %s is used", path.c_str());
    brenlo::file::FileFacts facts;
    // Mode 0640 & 077 gives 040 and is logged, 0600 gives 0; the key is used in both cases.
    if (brenlo::file::FactsOf(path, facts) && (facts.mode & 077))
      LogPrintf("CYQExtCrypto: %s can be read by other users (mode %03o): it should be 0600", path.c_str(),
                facts.mode & 0777);
  } else {
    std::memcpy(key, kBuiltInKey, kKeySize);
    LogPrintf("CYQExtCrypto: key file %s %s: the built-in link key is used", path.c_str(), why.c_str());
  }
  initialised_ = ImportKey(kKeySize, key) == 1;
  std::memset(key, 0, sizeof key);
  return initialised_ ? 1 : 0;
}

int CYQExtCrypto::ImportKey(int length, const uint8_t* key) {
  if (length != kKeySize || !key) {
    lastError_ = 87;
    return 0;
  }
  std::memset(blob_, 0, sizeof blob_);
  blob_[0] = 8;      // plain-text key blob
  blob_[1] = 2;      // version
  blob_[4] = 0x01;   // 0x6601: DES
  blob_[5] = 0x66;
  blob_[8] = kKeySize;
  std::memcpy(blob_ + 12, key, kKeySize);
  des_ = std::make_unique<brenlo::crypto::DesCbc>(key);
  initialised_ = true;
  return 1;
}

// Padding is added even to whole blocks: 16 bytes become 24, so size must be at least 24. Negative
// arguments return 0 and leave the last error as it was.
int CYQExtCrypto::Encrypt(uint8_t* buffer, int length, int size) {
  if (!Init() || length < 0 || size < 0) return 0;
  const size_t n = des_->Encrypt(buffer, static_cast<size_t>(length), static_cast<size_t>(size), kZeroVector);
  if (!n) lastError_ = 234;   // more data than the buffer holds
  return static_cast<int>(n);
}

int CYQExtCrypto::Decrypt(uint8_t* buffer, int length) {
  if (!Init() || length <= 0) return 0;
  const size_t n = des_->Decrypt(buffer, static_cast<size_t>(length), kZeroVector);
  // NTE_BAD_LEN for a length that is no whole number of blocks, NTE_BAD_DATA for bad padding
  if (!n) lastError_ = static_cast<int>(length % kKeySize ? 0x80090004u : 0x80090005u);
  return static_cast<int>(n);
}
