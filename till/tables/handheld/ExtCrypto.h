// `CYQExtCrypto`: the cipher of the hand-held links that carry the mark "K1": single DES, cipher block
// chaining from an all-zero vector for every packet, PKCS #5 padding (always 1 to 8 bytes). The key is
// the one the devices hold: "Data\Keys\handheld.key" below the root (8 bytes), else the built-in
// default. The cipher keeps nothing secret from anyone who listens and checks nothing: it is spoken
// because the devices speak it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace brenlo::crypto {
class DesCbc;
}

class CYQExtCrypto {
 public:
  static constexpr int kKeySize = 8;
  static constexpr int kBlobSize = 20;

  CYQExtCrypto();
  ~CYQExtCrypto();
  CYQExtCrypto(const CYQExtCrypto&) = delete;
  CYQExtCrypto& operator=(const CYQExtCrypto&) = delete;

  // Once: the key of the key file, else the built-in one, imported. 1 once initialised.
  int Init();
  // Builds the key blob (type 8, version 2, DES 0x6601, key length, key) and takes the key; 1, or 0
  // for a length other than 8 (last error 87).
  int ImportKey(int length, const uint8_t* key);
  // In place: the cipher length (a multiple of 8, 1 to 8 bytes longer), 0 when it does not fit in size.
  int Encrypt(uint8_t* buffer, int length, int size);
  // In place: the plain length, 0 for a length that is not a multiple of 8 or bad padding.
  int Decrypt(uint8_t* buffer, int length);
  int LastError() const { return lastError_; }
  const uint8_t* KeyBlob() const { return blob_; }

  // The key file below the root, and the key a site without one uses (the devices' factory key).
  static std::string KeyFilePath();
  static const uint8_t* BuiltInKey();
  // Reads an 8-byte key file; false (with the reason) when it is missing or not 8 bytes.
  static bool ReadKeyFile(const std::string& path, uint8_t key[kKeySize], std::string* why);

 private:
  bool initialised_ = false;
  int lastError_ = 0;
  uint8_t blob_[kBlobSize] = {};
  std::unique_ptr<brenlo::crypto::DesCbc> des_;
};
