// The export mark of the configuration database library: the library is built with hidden visibility,
// and only what carries KWDB8_API (its C face in db/KWDB8.h and the C++ classes its hosts use) is
// exported from libKWDB8.so.
#pragma once

#define KWDB8_API __attribute__((visibility("default")))
