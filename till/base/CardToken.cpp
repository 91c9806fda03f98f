/*
 * Turns a card's digit string into a fixed 10-byte value and converts that value to and from text.
 * CardTokenOf fetches the key and hands over to CardTokenOfWithKey, which checks the input, hashes
 * it and packs the closing digits; CardTokenFromText goes the other way and accepts only bytes
 * that CardTokenIs recognises. Callers supply the output buffers, which must hold kCardTokenBytes.
 */
#include "till/base/CardToken.h"

#include <nettle/hmac.h>

#include <cstring>

#include "till/base/Log.h"
#include "till/base/Settings.h"

namespace {

constexpr uint8_t kTokenNibble = 0xE;

// Sets length even when it refuses; a null pointer counts as length 0 and so fails like an empty
// string.
bool AllDigits(const char* digits, size_t& length) {
  length = digits ? std::strlen(digits) : 0;
  if (length == 0 || length > 20) return false;
  for (size_t i = 0; i < length; ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool CardTokenOfWithKey(const char* digits, const std::string& key, uint8_t* token) {
  size_t length = 0;
  // Both checks stand before the first write to token, which is what leaves it untouched on
  // refusal.
  if (!AllDigits(digits, length) || key.size() < size_t(kCardTokenMinKey)) return false;
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  hmac_sha256_update(&ctx, length, reinterpret_cast<const uint8_t*>(digits));
  uint8_t mac[SHA256_DIGEST_SIZE];
  hmac_sha256_digest(&ctx, sizeof mac, mac);
  std::memcpy(token, mac, 8);
  // Replaces the high half of the first hash byte and keeps the low half: 0x3A becomes 0xEA. It
  // must follow the memcpy, which would overwrite the mark.
  token[0] = static_cast<uint8_t>((kTokenNibble << 4) | (mac[0] & 0x0F));
  // The last four digits, right-aligned: "123" keeps 0xF1 0x23.
  uint8_t nibbles[4] = {0xF, 0xF, 0xF, 0xF};
  // Walks back from the last digit: "98765" gives 0x87 0x65. The test against length stops a short
  // number before it reads in front of the string.
  for (size_t i = 0; i < 4 && i < length; ++i) nibbles[3 - i] = static_cast<uint8_t>(digits[length - 1 - i] - '0');
  token[8] = static_cast<uint8_t>((nibbles[0] << 4) | nibbles[1]);
  token[9] = static_cast<uint8_t>((nibbles[2] << 4) | nibbles[3]);
  return true;
}

bool CardTokenOf(const char* digits, uint8_t* token) {
  std::string key;
  if (IniGetString("KWNET", "CARDTOKENKEY", key) != 0 || key.size() < size_t(kCardTokenMinKey)) {
    if (LogOnce("CardToken: no key"))
      LogPrintf("CardToken: no card key of %d characters or more (CARDTOKENKEY in [KWNET] of %s): cards are not bound",
                kCardTokenMinKey, TillSettingsPath().c_str());
    return false;
  }
  return CardTokenOfWithKey(digits, key, token);
}

bool CardTokenIs(const uint8_t* bytes) { return (bytes[0] >> 4) == kTokenNibble; }

std::string CardTokenLastFour(const uint8_t* token) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    const uint8_t b = token[8 + i / 2];
    // Even positions take the high half of a byte, odd ones the low half; the 0xF filler is above
    // 9 and is dropped.
    const int digit = i % 2 == 0 ? b >> 4 : b & 0x0F;
    if (digit <= 9) out += static_cast<char>('0' + digit);
  }
  return out;
}

std::string CardTokenText(const uint8_t* token) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "T";
  for (int i = 0; i < kCardTokenBytes; ++i) {
    out += kHex[token[i] >> 4];
    out += kHex[token[i] & 0x0F];
  }
  return out;
}

bool CardTokenFromText(const char* text, uint8_t* token) {
  // The exact length, 21 characters, keeps the reads below inside the string: the last byte uses
  // positions 19 and 20.
  if (!text || text[0] != 'T' || std::strlen(text) != 1 + 2 * size_t(kCardTokenBytes)) return false;
  uint8_t bytes[kCardTokenBytes];
  for (int i = 0; i < kCardTokenBytes; ++i) {
    const int high = HexValue(text[1 + 2 * i]), low = HexValue(text[2 + 2 * i]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  // Decoding went into a local array, so a text refused here or in the loop leaves the caller's
  // token as it was.
  if (!CardTokenIs(bytes)) return false;
  std::memcpy(token, bytes, sizeof bytes);
  return true;
}
