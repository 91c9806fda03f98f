// The colours file "DATA\COLOURS.TXT" read into the colour rows and written back: any line, length or
// count of lines gives at most the 64 colours and no crash.
#include <cstdint>

#include "db/KWDB8.h"
#include "db/fuzz/FuzzDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kwdbfuzz::FuzzDbReady();
  kwdbfuzz::WriteInput("DATA/COLOURS.TXT", data, size);
  if (DBColoursFromFile("DATA\\COLOURS.TXT") == 1) DBColoursToFile("DATA\\COLOURS.OUT");
  return 0;
}
