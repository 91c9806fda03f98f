// What the configuration database's fuzz targets share: a fresh installation root with the
// configuration database set up, made once per process before the first input (LLVMFuzzerInitialize) and
// kept until it ends, when its connection is closed.
#pragma once
#include <string>

namespace kwdbfuzz {

// Makes the root and the database on the first call; the root's path.
const std::string& FuzzDbReady();
// Writes the input as a file below the root (folders made on the way).
void WriteInput(const std::string& relative, const unsigned char* data, size_t size);

}  // namespace kwdbfuzz
