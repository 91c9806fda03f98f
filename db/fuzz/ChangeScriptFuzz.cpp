// Change scripts ("GO"-separated T-SQL batches) run on the configuration database: a broken or hostile
// script fails batch by batch and never crashes the library.
#include <cstdint>

#include "db/KWDB8.h"
#include "db/fuzz/FuzzDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kwdbfuzz::FuzzDbReady();
  kwdbfuzz::WriteInput("UPDSQL/FUZZ.SQL", data, size);
  DBExecSQLFile("UPDSQL\\FUZZ.SQL");
  return 0;
}
