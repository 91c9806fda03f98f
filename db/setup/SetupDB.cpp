// Entry points of the database set-up; the step tables and the runner live beside this file.
#include "db/setup/SetupDB.h"

int SetupDB1() { return 0; }
int SetupOpDB() { return 1; }
int SetupUsersDB() { return 1; }
int SetupInitialAccess() { return 0; }

extern "C" {
int DBSetupDB1() { return SetupDB1(); }
int DBSetupDB2() { return SetupOpDB(); }
int DBSetupDB3() { return SetupUsersDB(); }
int DBSetupInitialAccess() { return SetupInitialAccess(); }
void DBSetMustHaveData() {}
void DBSetFixedData() {}
}
