#include "platform/crypto/Hmac.h"

#include <nettle/hmac.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace brenlo::crypto {

struct HmacSha256::Keyed {
  hmac_sha256_ctx ctx;
};

HmacSha256::HmacSha256() : HmacSha256(std::string()) {}

HmacSha256::HmacSha256(const std::string& key) : keyed_(std::make_unique<Keyed>()) { SetKey(key); }

HmacSha256::~HmacSha256() = default;

void HmacSha256::SetKey(const std::string& key) {
  hmac_sha256_set_key(&keyed_->ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
}

void HmacSha256::Code(const uint8_t* data, size_t size, uint8_t* out, size_t outSize) const {
  hmac_sha256_ctx ctx = keyed_->ctx;   // the keyed state stays for the next code
  hmac_sha256_update(&ctx, size, data);
  hmac_sha256_digest(&ctx, outSize < kSha256Size ? outSize : kSha256Size, out);
}

bool RandomBytes(void* out, size_t size) {
  auto* p = static_cast<uint8_t*>(out);
  while (size > 0) {
    const ssize_t n = ::getrandom(p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size) {
  uint8_t differ = 0;
  for (size_t i = 0; i < size; ++i) differ |= static_cast<uint8_t>(a[i] ^ b[i]);
  return differ == 0;
}

std::string KeyToHex(const std::string& key) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : key) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

bool KeyFromHex(const std::string& hex, std::string& key) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2) return false;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  key = out;
  return true;
}

}  // namespace brenlo::crypto
