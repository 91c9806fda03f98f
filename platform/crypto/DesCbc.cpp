#include "platform/crypto/DesCbc.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstring>
#include <vector>

namespace brenlo::crypto {
namespace {

void EncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

}  // namespace

DesCbc::DesCbc(const uint8_t key[kDesBlock]) { SetKey(key); }

void DesCbc::SetKey(const uint8_t key[kDesBlock]) { std::memcpy(key_, key, kDesBlock); }

size_t DesCbc::Encrypt(uint8_t* buffer, size_t length, size_t size, const uint8_t iv[kDesBlock]) const {
  const size_t pad = kDesBlock - length % kDesBlock;
  const size_t total = length + pad;
  if (total > size) return 0;
  std::memset(buffer + length, static_cast<int>(pad), pad);
  des_ctx ctx;
  des_set_key(&ctx, key_);   // 0 for a weak key, which is set all the same
  uint8_t chain[kDesBlock];
  std::memcpy(chain, iv, kDesBlock);
  cbc_encrypt(&ctx, &EncryptBlocks, kDesBlock, chain, total, buffer, buffer);
  return total;
}

size_t DesCbc::Decrypt(uint8_t* buffer, size_t length, const uint8_t iv[kDesBlock]) const {
  if (length == 0 || length % kDesBlock) return 0;
  des_ctx ctx;
  des_set_key(&ctx, key_);
  uint8_t chain[kDesBlock];
  std::memcpy(chain, iv, kDesBlock);
  std::vector<uint8_t> plain(length);
  cbc_decrypt(&ctx, &DecryptBlocks, kDesBlock, chain, length, plain.data(),
              buffer);
  const size_t pad = plain[length - 1];
  if (pad < 1 || pad > kDesBlock) return 0;
  for (size_t i = length - pad; i < length; ++i)
    if (plain[i] != pad) return 0;
  std::memcpy(buffer, plain.data(), length - pad);
  return length - pad;
}

}  // namespace brenlo::crypto
