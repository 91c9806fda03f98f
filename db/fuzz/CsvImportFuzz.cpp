// CSV imports (departments, barcodes, products): lines with missing fields, bad quoting or values out
// of range are rejected line by line; the change script they write is made as they go.
#include <cstdint>

#include "db/fuzz/FuzzDb.h"
#include "db/records/CatalogueRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kwdbfuzz::FuzzDbReady();
  // The first byte picks the table and the mode, the rest is the file.
  const int pick = size > 0 ? data[0] : 0;
  if (size > 0) { ++data; --size; }
  kwdbfuzz::WriteInput("import.csv", data, size);
  const int mode = (pick >> 2) & 1;
  switch (pick & 3) {
    case 0: { CDept table; table.ImportCSV("import.csv", "import.sql", mode); break; }
    case 1: { CBarc table; table.ImportCSV("import.csv", "import.sql", mode); break; }
    default: { CProduct table; table.ImportCSV("import.csv", "import.sql", mode); break; }
  }
  return 0;
}
