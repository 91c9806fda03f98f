// The terminal's clerk-key (key-lock) reader. This machine has none: a simulator holds the key that
// tests and the demo present.
#pragma once
#include <cstdint>

// 0 no key; 1 a full 8-byte key id in id; 2 a key-lock position in id[0].
int GetClerkKey(uint8_t id[8]);
void ClerkKeySimSet(int result, const uint8_t id[8]);
