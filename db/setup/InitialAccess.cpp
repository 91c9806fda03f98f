// The seed rows of the users database: the built-in profile "Administrator" with every permit in every
// category, and the default administrator. Rows that exist keep their values.
#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/setup/SeedRows.h"
#include "db/setup/SetupDB.h"
#include "db/setup/SetupSql.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::setup {
namespace {

const char* const kProfileCategories[] = {
    "Currency",  "Function Control", "Groups",  "Departments",    "Lists",          "Loyalty",
    "Macros",    "Mix&Match",        "Payment methods", "PLU Modifiers", "Printers", "Products",
    "Promotions", "Screen Modes",    "System Configuration", "Servers", "Tables",   "Tills",
    "Time Plans", "Users",           "Data Transfer", "Remote Control", "Customers", "Rooms",
};

}  // namespace

void InitialAccessStatements(SeedSink& sink) {
  sink("UPDATE [UserProfiles] SET [Category]='Groups' WHERE [Category]='Groups '");
  for (const char* category : kProfileCategories)
    sink(brenlo::text::Format(
        "INSERT UserProfiles ([ProfileName], [Category], [Editable], [Permit1], [Permit2], [Permit3], "
        "[Permit4], [Permit5], [Permit6], [Permit7], [Permit8], [Permit9], [Permit10], [Permit11], "
        "[Permit12]) VALUES ('Administrator', %s, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)",
        brenlo::sql::QuoteLiteral(category).c_str()));
  sink("UPDATE UserProfiles SET IParam1=9 WHERE [ProfileName]='Administrator' AND [CATEGORY]='Servers' "
       "AND [IParam1]=0");
  sink("INSERT Users VALUES (" + brenlo::sql::QuoteLiteral(kAdminUser) + ", " +
       brenlo::sql::QuoteLiteral(AdminPassword()) + ", 'Administrator', 1)");
}

}  // namespace brenlo::setup

int SetupInitialAccess() {
  CDBConn* conn = KWDBApp().GetConnection(1);
  if (!conn) return 0;
  // Without the users database selected the rows would land in whatever database is current.
  if (KWDBApp().Exec("USE BrenloQUIL")) {
    brenlo::setup::SeedSink sink = brenlo::setup::LibrarySeedSink();
    brenlo::setup::InitialAccessStatements(sink);
  } else {
    DBLogPrintf("Users database not seeded: BRENLOQUIL cannot be selected");
  }
  brenlo::setup::RestoreDefaultDatabase();
  return 1;
}
