// Clerk keys of the device layer: on the terminals whose keys the terminal library reads (platforms 0,
// 1, 2, 3, 5 and 12) GetClerkKey of DevPanel5 gives 8 with a clerk key's identity, 2 with a keylock
// position in the first byte, 0 without a key.
#pragma once
#include <cstdint>

#include "devices/DevPanel5/DevPanel5.h"
