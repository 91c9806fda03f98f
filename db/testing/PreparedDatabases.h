// The configuration and operational databases as the set-up makes them, made once for this build of
// the test program (platform/paths/TempRoot.h, PreparedRoot) and copied by each test into its own root,
// where making them again would cost each test most of its time.
#pragma once
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/TempRoot.h"

namespace dbtesting {

// The prepared root holding "SQLDATA"; "" when the set-up failed.
inline const std::string& PreparedDatabases() {
  static const std::string dir = brenlo::paths::PreparedRoot("setup_db_template", [] {
    DBClose();
    const bool made = DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81") == 1 &&
                      DBSetupDB() == 1 && DBSetupDB2() == 1;
    DBClose();
    return made;
  });
  return dir;
}

// Copies the prepared databases into the root; false when they could not be made or copied.
inline bool CopyPreparedDatabases(const brenlo::paths::TempRoot& root) {
  return brenlo::paths::CopyPrepared(PreparedDatabases(), "SQLDATA", root);
}

}  // namespace dbtesting
