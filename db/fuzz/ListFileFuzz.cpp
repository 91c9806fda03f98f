// Key-list files ("L%05d.LST") and classic screen files ("SCRDEF%02d.DEF") read into the list tables:
// a broken file is refused or read as far as it goes, and a list read in is written back out.
#include <cstdint>

#include "db/fuzz/FuzzDb.h"
#include "db/lists/ListDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kwdbfuzz::FuzzDbReady();
  // The first byte picks the kind of file, the rest is its content.
  const bool screenFile = size > 0 && (data[0] & 1);
  if (size > 0) { ++data; --size; }
  CListDB lists;
  if (screenFile) {
    kwdbfuzz::WriteInput("DATA/SCRDEF01.DEF", data, size);
    lists.SetClassic(1);
    if (lists.ListToDB("DATA", 1010) == 0) lists.ListFromDB("DATA\\OUT", 1010);
  } else {
    kwdbfuzz::WriteInput("DATA/LIST/L00042.LST", data, size);
    if (lists.ListToDB("DATA\\LIST", 42) == 0) lists.ListFromDB("DATA\\OUT", 42);
  }
  return 0;
}
