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
  if (data.empty() || data.size() % DES_BLOCK_SIZE) return false;
  des_ctx ctx;
  if (!KeyContext(key, ctx)) return false;
  std::vector<uint8_t> out(data.size());
  uint8_t iv[DES_BLOCK_SIZE] = {};
  cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv, out.size(),
              out.data(), data.data());
  const uint8_t pad = out.back();
  if (pad == 0 || pad > DES_BLOCK_SIZE) return false;
  for (size_t i = out.size() - pad; i < out.size(); ++i)
    if (out[i] != pad) return false;
  out.resize(out.size() - pad);
  data.swap(out);
  return true;
}

}  // namespace brenlo::crypto
