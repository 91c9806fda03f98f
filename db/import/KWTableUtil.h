// A record table over a table named at run time, used to write whole tables of any database as a
// change-script block (empty the table, insert every row again).
#pragma once
#include "db/KWTable.h"

class CDBConn;

class CKWTableUtil : public CKWTable {
 public:
  CKWTableUtil();
  ~CKWTableUtil() override;

  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }

  // Writes every row of the table of database (reached by its own connection, opened from the
  // connection string as given) to the script file, appending; identityInsert wraps the block in
  // SET IDENTITY_INSERT. 1 written; 0 when the table name is not a plain name, or the connection, the
  // table or the file cannot be opened.
  int ScriptTable(const char* database, const char* connection, const char* table, const char* scriptPath,
                  int identityInsert);

  // Opens the rows of a SELECT on the given connection (not the thread's pooled one).
  int OpenRS(CDBConn* connection, const char* sql);
  using CKWTable::OpenRS;
};
