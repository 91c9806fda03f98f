// DBSetupDB: the configuration database, then (only when that could be set up) the operational one.
#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"

extern "C" KWDB8_API int DBSetupDB() {
  if (!SetupDB1()) return 0;
  SetupOpDB();
  return 1;
}
