#include "platform/crypto/Des.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstring>

namespace brenlo::crypto {

namespace {
bool KeyContext(const uint8_t key[kDesKeySize], des_ctx& ctx) {
  // Nettle reports weak keys and parity; the cipher works with either, as the stored templates need.
  des_set_key(&ctx, key);
  return true;
}
}  // namespace

size_t DesCbcSize(size_t plain) { return (plain / DES_BLOCK_SIZE + 1) * DES_BLOCK_SIZE; }

bool DesCbcEncrypt(const uint8_t key[kDesKeySize], std::vector<uint8_t>& data) {
  des_ctx ctx;
  if (!KeyContext(key, ctx)) return false;
  const size_t plain = data.size();
  const size_t total = DesCbcSize(plain);
  data.resize(total, static_cast<uint8_t>(total - plain));
  uint8_t iv[DES_BLOCK_SIZE] = {};
  cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv, total,
              data.data(), data.data());
  return true;
}

bool DesCbcDecrypt(const uint8_t key[kDesKeySize], std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  if (!DesCbcDecryptTo(key, data.data(), data.size(), out)) return false;
  data.swap(out);
  return true;
}

bool DesCbcDecryptTo(const uint8_t key[kDesKeySize], const uint8_t* src, size_t n, std::vector<uint8_t>& out) {
  out.clear();
  if (n == 0 || n % DES_BLOCK_SIZE) return false;
  // A reader of many values deciphers them all with one key: its schedule is made once a thread.
  thread_local uint8_t lastKey[kDesKeySize];
  thread_local des_ctx ctx;
  thread_local bool scheduled = false;
  if (!scheduled || std::memcmp(lastKey, key, kDesKeySize) != 0) {
    if (!KeyContext(key, ctx)) return false;
    std::memcpy(lastKey, key, kDesKeySize);
    scheduled = true;
  }
  out.resize(n);
  uint8_t iv[DES_BLOCK_SIZE] = {};
  cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv, n, out.data(), src);
  const uint8_t pad = out.back();
  bool padded = pad != 0 && pad <= DES_BLOCK_SIZE;
  for (size_t i = n - pad; padded && i < n; ++i) padded = out[i] == pad;
  if (!padded) {
    out.clear();
    return false;
  }
  out.resize(n - pad);
  return true;
}

}  // namespace brenlo::crypto
