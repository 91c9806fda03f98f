// Card tokens: what the card table keeps in place of a card number. A token is 10 bytes, the size of the
// packed number it replaces in a card record: a keyed hash of the number (HMAC-SHA256 under the site's
// card key, the setting CARDTOKENKEY of [KWNET] in the till's settings file) with its first nibble 0xE,
// which no packed number begins with, then the number's last four digits packed (0xF for a missing
// digit). Two numbers have the same token only under the same key; the number cannot be had back.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kCardTokenBytes = 10;
inline constexpr int kCardTokenMinKey = 16;   // characters of the key at least

// The token of a number of 1 to 20 digits under the key from the settings file; false (and the token
// untouched) for anything else, or when no key of kCardTokenMinKey characters is set (logged once).
bool CardTokenOf(const char* digits, uint8_t* token);
// The same under a given key (the settings file is not read).
bool CardTokenOfWithKey(const char* digits, const std::string& key, uint8_t* token);
// True when the 10 bytes are a token rather than a packed number.
bool CardTokenIs(const uint8_t* bytes);
// The token's last four digits ("" when it holds none).
std::string CardTokenLastFour(const uint8_t* token);
// A token as text ("T" and 20 hex digits), and back: false unless the text is one.
std::string CardTokenText(const uint8_t* token);
bool CardTokenFromText(const char* text, uint8_t* token);
