// Message authentication codes and random bytes: HMAC-SHA256 through Nettle, random bytes from the
// kernel. For what the tills sign between them and the keys a site's set-up makes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace brenlo::crypto {

inline constexpr size_t kSha256Size = 32;

// HMAC-SHA256 under one key, keyed once: each code then costs the message's own blocks only.
class HmacSha256 {
 public:
  HmacSha256();
  explicit HmacSha256(const std::string& key);
  ~HmacSha256();
  HmacSha256(const HmacSha256&) = delete;
  HmacSha256& operator=(const HmacSha256&) = delete;
  // Replaces the key (any length; an empty one is a key too).
  void SetKey(const std::string& key);
  // The first outSize bytes (at most kSha256Size) of the code of size bytes of data.
  void Code(const uint8_t* data, size_t size, uint8_t* out, size_t outSize) const;

 private:
  struct Keyed;
  std::unique_ptr<Keyed> keyed_;
};

// Fills out with size bytes of the kernel's random source; false when it gives none.
bool RandomBytes(void* out, size_t size);

// Whether two byte runs of size bytes are equal, in a time that does not tell where they differ.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size);

// A key as text: two hexadecimal digits a byte, upper case; and back (false for anything else).
std::string KeyToHex(const std::string& key);
bool KeyFromHex(const std::string& hex, std::string& key);

}  // namespace brenlo::crypto
