// Creation and upgrade of the system's three databases, and their seed rows.
//
// No database carries a schema version: every call goes through every creation and upgrade step again
// on the calling thread's pooled connection; a creation step whose object exists is passed over
// without being sent, its "exists" failure logged as the server gives it.
#pragma once
#include "db/KWDB8Api.h"
#include "db/KWDB8.h"

// The configuration database (the connection's own database, normally BRENLODB81): creates it when
// missing, then every table step and conversion. Nonzero when the database could be selected and the
// whole sequence ran (whatever single steps failed); 0 when "USE Master", the connection or the
// database selection failed.
KWDB8_API int SetupDB1();

// The operational database BRENLODB82. Returns 1; stops early (still 1) when the database cannot be
// selected, so that no statement runs in whatever database is current.
KWDB8_API int SetupOpDB();

// The manager's users database BRENLOQUIL with its three tables. Returns 1.
int SetupUsersDB();

// Seeds the users database with the built-in "Administrator" profile and the default administrator.
// 1, or 0 when the calling thread has no connection.
int SetupInitialAccess();

// Payment methods of a database made before payment types and their function numbers: each gets its
// payment type from its number and card flags and the function number 17 + its number, and the system
// products of versions before 4 are removed. Nothing is done once any method has a function number.
// Returns 1.
KWDB8_API int UpdateDBCheck();

