// Steps of the manager's users database BRENLOQUIL: permission profiles, users and named values.
#include "db/setup/SetupSteps.h"

namespace brenlo::setup {
namespace {

using K = StepKind;

// Permit%d becomes Permit1 to Permit12, all created with the table in step 1. IParam1 is a plain
// name without "%d" and is added by step 2.
const ColumnDef kUserProfilesCols[] = {
    {"ProfileName", "VARCHAR(40)", "'Name'", 1},
    {"Category", "VARCHAR(40)", "'NoCategory'", 1},
    {"Editable", "BIT", "1", 1},
    {"Permit%d", "BIT", "0", 1, 0, 1, 12},
    {"IParam1", "INTEGER", "0", 2},
};
// The same ProfileName may occur once in each Category.
const StepDef kUserProfilesSteps[] = {
    {3, K::PrimaryKey, "UserProfilesPrimary", "ProfileName,Category"},
};

const ColumnDef kUsersCols[] = {
    {"UserName", "VARCHAR(40)", "'Name'", 1},
    {"Password", "VARCHAR(10)", "''", 1},
    {"ProfileName", "VARCHAR(40)", "''", 1},
    {"StaySuper", "BIT", "0", 1},
};
const StepDef kUsersSteps[] = {{2, K::PrimaryKey, "UsersPrimary", "UserName"}};

const ColumnDef kVariousCols[] = {
    {"FieldName", "VARCHAR(20)", "'Name'", 1},
    {"FieldIndex", "INTEGER", "0", 1},
    {"iValue", "INTEGER", "0", 1},
    {"sValue", "VARCHAR(50)", "''", 1},
};
// FieldIndex is part of the key, so one name can hold a numbered series of values.
const StepDef kVariousSteps[] = {{2, K::PrimaryKey, "VariousPrimary", "FieldName,FieldIndex"}};

// The runner takes the tables in this order. The flags are left out and so are 0.
const TableDef kUsersTables[] = {
    {"UserProfiles", kUserProfilesCols, kUserProfilesSteps},
    {"Users", kUsersCols, kUsersSteps},
    {"Various", kVariousCols, kVariousSteps},
};

}  // namespace

// The span refers to the static array, so it stays valid after the return.
std::span<const TableDef> UsersTables() { return kUsersTables; }

}  // namespace brenlo::setup
