// XML imports of products into the configuration database: malformed documents, unknown elements and
// values out of range are refused or skipped without a crash.
#include <cstdint>

#include "db/KWTable.h"
#include "db/fuzz/FuzzDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kwdbfuzz::FuzzDbReady();
  kwdbfuzz::WriteInput("import.xml", data, size);
  CKWTable::XmlLoadFile("import.xml", "Products");
  CKWTable::XmlLoadFile("import.xml", nullptr);
  return 0;
}
