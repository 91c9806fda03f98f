// DES in cipher block chaining with a zero initialisation vector and PKCS #5 padding, through Nettle:
// the cipher of the stored fingerprint templates. n plain bytes encipher to n rounded up to the next
// multiple of 8, plus 8 when n already is one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brenlo::crypto {

inline constexpr size_t kDesKeySize = 8;

// The enciphered size of plain bytes.
size_t DesCbcSize(size_t plain);
// Enciphers data in place (it grows by its padding); false for a key Nettle refuses.
bool DesCbcEncrypt(const uint8_t key[kDesKeySize], std::vector<uint8_t>& data);
// Deciphers data in place and removes the padding; false when the length is not a multiple of 8 or
// the padding is not well formed (the data is then left as it was).
bool DesCbcDecrypt(const uint8_t key[kDesKeySize], std::vector<uint8_t>& data);
// Deciphers n bytes at src into out, whose storage is reused, and removes the padding: for a reader
// of many values. False, out empty, on the failures of DesCbcDecrypt.
bool DesCbcDecryptTo(const uint8_t key[kDesKeySize], const uint8_t* src, size_t n, std::vector<uint8_t>& out);

}  // namespace brenlo::crypto
