// What every SQLite connection of the layer registers: the collation "BRENLO" (letter case and
// trailing blanks ignored, as the system's SQL Server collation did), LIKE under it, and the
// functions the translated T-SQL calls (GETDATE, IDENT_CURRENT, LEN ...).
#pragma once

struct sqlite3;

namespace brenlo::sql {

class DbHandle;

void RegisterFunctions(sqlite3* db, DbHandle* handle);

// The collation's comparison of two UTF-8 texts (<0, 0, >0).
int CompareCollated(const char* a, int na, const char* b, int nb);
// T-SQL LIKE under the collation: % and _ wildcards, [set] and [^set], an optional escape character.
bool LikeCollated(const char* text, int ntext, const char* pattern, int npattern, int escape);

}  // namespace brenlo::sql
