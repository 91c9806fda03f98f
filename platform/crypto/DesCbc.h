// Single DES in cipher block chaining with PKCS #5 padding, through Nettle: the hand-held devices'
// link cipher. Each call is a run of its own from the vector given (the link uses all zeros). This
// gives no secrecy worth the name and no integrity; it is here because the devices speak it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace brenlo::crypto {

inline constexpr size_t kDesBlock = 8;

class DesCbc {
 public:
  // The 8 key bytes as they stand (parity bits are not checked; weak keys are taken too).
  explicit DesCbc(const uint8_t key[kDesBlock]);
  void SetKey(const uint8_t key[kDesBlock]);
  // Enciphers length bytes of buffer in place, padded (1 to 8 bytes are always added). The cipher
  // length, or 0 when it would not fit in size.
  size_t Encrypt(uint8_t* buffer, size_t length, size_t size, const uint8_t iv[kDesBlock]) const;
  // Deciphers in place; the plain length, or 0 for a length that is 0 or not a multiple of 8, or for
  // padding that is not PKCS #5's.
  size_t Decrypt(uint8_t* buffer, size_t length, const uint8_t iv[kDesBlock]) const;

 private:
  uint8_t key_[kDesBlock] = {};
};

}  // namespace brenlo::crypto
