// Steps of the staff, table-plan, customer and reference tables.
#include "db/setup/SetupSteps.h"

namespace brenlo::setup {
namespace {

using K = StepKind;

// SrvNo has no default and does not accept NULL, so an insert must supply it. Steps 2 to 5 each
// carry one column and so are sent as four separate ALTER TABLE statements; if one fails because
// its column exists, the others are not affected.
const ColumnDef kServersCols[] = {
    {"SrvNo", "INTEGER", nullptr, 1},
    {"Name", "VARCHAR(40)", "'ServerName'", 1},
    {"Auth", "INTEGER", "0", 1},
    {"Password", "INTEGER", "0", 1},
    {"Drawer", "INTEGER", "0", 1},
    {"FlipView", "BIT", "0", 2},
    {"TrainingMode", "BIT", "0", 3},
    {"LogonMacro", "INTEGER", "0", 4},
    {"OpenTableMode", "INTEGER", "1", 5},
};
// The key takes number 6 because the columns use 1 to 5. A column added later needs a number of
// its own, since one put into step 1 would never reach a table that already exists.
const StepDef kServersSteps[] = {{6, K::PrimaryKey, "ServersPrimary", "SrvNo"}};

// Columns that share a step stand or fall together: step 2 adds both Status columns in one
// statement and step 3 both Limit columns. Their defaults are needed because SQL Server refuses to
// add a NOT NULL column without one to a table that holds rows.
const ColumnDef kTablesCols[] = {
    {"TblNo", "INTEGER", nullptr, 1},
    {"Name", "VARCHAR(40)", "'TableName'", 1},
    {"Account", "BIT", "0", 1},
    {"StatusAutoEnable", "BIT", "1", 2},
    {"StatusAutoPaidToUnused", "BIT", "1", 2},
    {"LimitEnable", "BIT", "0", 3},
    {"Limit", "INTEGER", "0", 3},
};
const StepDef kTablesSteps[] = {{4, K::PrimaryKey, "TablesPrimary", "TblNo"}};

const ColumnDef kPresetSrvrsCols[] = {
    {"TillNo", "INTEGER", nullptr, 1},
    {"Preset", "INTEGER", "0", 1},
    {"SrvNo", "INTEGER", "0", 1},
};
// The key is the pair, so tills 1 and 2 may both hold preset 5, but one till cannot hold it twice.
const StepDef kPresetSrvrsSteps[] = {{2, K::PrimaryKey, "PresetSrvrsPrimary", "TillNo,Preset"}};

// The default fills all eight bytes of the key column, so at most one row can rely on it.
const ColumnDef kCLCKeysCols[] = {
    {"KeyValue", "BINARY(8)", "0xFFFFFFFFFFFFFFFF", 1},
    {"SrvNo", "INTEGER", "0", 1},
};
// The index on SrvNo is not unique: several KeyValue rows may carry the same number.
const StepDef kCLCKeysSteps[] = {
    {2, K::PrimaryKey, "CLCKeysPrimary", "KeyValue"},
    {3, K::Index, "CLCKeysIX1", "SrvNo"},
};

const ColumnDef kTableGroupAreasCols[] = {
    {"AreaID", "INTEGER", nullptr, 1},
    {"AreaName", "VARCHAR(40)", "'Table Group Area'", 1},
    {"AreaEnable", "BIT", "0", 1},
    {"TblnoLo", "INTEGER", "1", 1},
    {"TblnoHi", "INTEGER", "60", 1},
};
const StepDef kTableGroupAreasSteps[] = {{2, K::PrimaryKey, "TableGroupAreasPrimary", "AreaID"}};

// No column uses step 2, which belongs to the key and the conversion below. In the KPEnable%d
// entry the numbers after step 4 are flags 0, first 1 and last 9, so KPEnable1 to KPEnable9 arrive
// in one statement; with kColOwnStep they would take steps 4 to 12 instead.
const ColumnDef kTableAreasCols[] = {
    {"AreaID", "INTEGER", nullptr, 1},
    {"AreaName", "VARCHAR(40)", "'Table Area'", 1},
    {"TblnoLo", "INTEGER", "0", 1},
    {"TblnoHi", "INTEGER", "0", 1},
    {"TableOpenMacro", "INTEGER", "0", 1},
    {"AutoTabsOnly", "BIT", "0", 3},
    {"KPEnable%d", "BIT", "1", 4, 0, 1, 9},
    {"SuppressCovers", "BIT", "0", 5},
};
// Two entries share number 2. The conversion depends on step 1 (cond = 1), so it runs only in the
// pass that creates the table; over an existing table step 1 counts as failed and the first area
// is not written again.
const StepDef kTableAreasSteps[] = {
    {2, K::PrimaryKey, "TableAreasPrimary", "AreaID"},
    {.no = 2, .kind = K::Conversion, .cond = 1, .conv = ConversionId::FirstTableArea},
};

// KP%d expands to KP1 to KP9 within step 1, so these columns are part of CREATE TABLE. TimeOut and
// TimedOutLevel follow together in step 2.
const ColumnDef kTableStatusLevelsCols[] = {
    {"SchemeNo", "INTEGER", "0", 1},
    {"LevelNo", "INTEGER", nullptr, 1},
    {"Text", "VARCHAR(40)", "''", 1},
    {"ColourFore", "INTEGER", "1", 1},
    {"ColourBack", "INTEGER", "15", 1},
    {"KP%d", "BIT", "0", 1, 0, 1, 9},
    {"Category", "INTEGER", "1", 1},
    {"TimeOut", "INTEGER", "0", 2},
    {"TimedOutLevel", "INTEGER", "0", 2},
};
// SchemeNo leads the key, so each scheme can number its levels from the same start.
const StepDef kTableStatusLevelsSteps[] = {
    {3, K::PrimaryKey, "TableStatusLevelsPrimary", "SchemeNo,LevelNo"},
};

// Extract is the one column here that accepts NULL, so a row can be stored before its image data
// is present.
const ColumnDef kBiometricsCols[] = {
    {"BioType", "INTEGER", "1", 1},
    {"RecordType", "INTEGER", "0", 1},
    {"Role", "INTEGER", "0", 1},
    {"ID", "INTEGER", "0", 1},
    {"Digit", "INTEGER", "0", 1},
    {"SubIndex", "INTEGER", "0", 1},
    {"Extract", "IMAGE", nullptr, 1, kColNull},
};
// All six columns together identify a row; Extract cannot join them, as SQL Server allows no IMAGE
// column in a key.
const StepDef kBiometricsSteps[] = {
    {2, K::PrimaryKey, "BiometricsPrimary", "BioType,RecordType,Role,ID,Digit,SubIndex"},
};

// Shared by Customers and Customers2; Customers2 takes its ID from the program (no identity) and gets
// no default customer. "%s" in a name is the table's own name.
const ColumnDef kCustomersCols[] = {
    {"ID", "INTEGER", nullptr, 1, kColIdentity},
    {"LastName", "VARCHAR(50)", "''", 1},
    {"FirstName", "VARCHAR(50)", "''", 1},
    {"Title", "VARCHAR(10)", "''", 1},
    {"Address%d", "VARCHAR(80)", "''", 1, 0, 1, 3},
    {"Postcode", "VARCHAR(10)", "''", 1},
    {"Tel%d", "VARCHAR(25)", "''", 1, 0, 1, 3},
    {"Email", "VARCHAR(80)", "''", 1},
    {"CreationTime", "DATETIME", "'20000101'", 1},
    {"ModifiedTime", "DATETIME", "'20000101'", 1},
    {"LastUsedTime", "DATETIME", "'20000101'", 1},
    {"CustomerGroupID", "INTEGER", "1", 1},
    {"CountryCode", "INTEGER", "826", 1},
    {"Info%d", "VARCHAR(100)", "''", 3, 0, 1, 3},
    {"CreditLimit", "MONEY", "0", 4},
    {"Temporary", "BIT", "0", 5},
    {"Active", "BIT", "1", 6},
    {"Source", "INTEGER", "0", 7},
    {"IsVIP", "BIT", "0", 8},
};
// Step 2 reads as dropping a constraint named Info, which no layout has: it always fails.
const StepDef kCustomersSteps[] = {
    {2, K::DropConstraint, "Info"},
    {9, K::PrimaryKey, "%sPrimary", "ID"},
    {10, K::UniqueIndex, "%sIX1", "LastName,FirstName,Title,ID"},
    {11, K::Index, "%sIX2", "Postcode,Address1,LastName"},
    {.no = 11, .kind = K::Conversion, .cond = 1, .conv = ConversionId::DefaultCustomer},
};

// RoomNo is the key and also has a default: one insert may leave it out and get 0, a second one
// fails as a duplicate.
const ColumnDef kRoomsCols[] = {
    {"RoomNo", "INTEGER", "0", 1},
    {"Description", "VARCHAR(100)", "''", 1},
};
const StepDef kRoomsSteps[] = {{2, K::PrimaryKey, "RoomsPrimary", "RoomNo"}};

const ColumnDef kAllergiesCols[] = {
    {"AllergyCode", "INTEGER", "0", 1},
    {"Description", "VARCHAR(40)", "''", 1},
};
const StepDef kAllergiesSteps[] = {{2, K::PrimaryKey, "AllergiesPrimary", "AllergyCode"}};

}  // namespace

// The macro keeps spans over the arrays above, not copies; this works because the arrays have
// static storage. Customers and Customers2 share the same arrays and differ by their flags, so a
// change to kCustomersCols alters both tables.
BRENLO_SETUP_TABLE(ServersTable, "Servers", kServersCols, kServersSteps)
BRENLO_SETUP_TABLE(TablesTable, "Tables", kTablesCols, kTablesSteps)
BRENLO_SETUP_TABLE(PresetSrvrsTable, "PresetSrvrs", kPresetSrvrsCols, kPresetSrvrsSteps)
BRENLO_SETUP_TABLE(CLCKeysTable, "CLCKeys", kCLCKeysCols, kCLCKeysSteps)
BRENLO_SETUP_TABLE(TableGroupAreasTable, "TableGroupAreas", kTableGroupAreasCols,
                   kTableGroupAreasSteps)
BRENLO_SETUP_TABLE(TableAreasTable, "TableAreas", kTableAreasCols, kTableAreasSteps)
BRENLO_SETUP_TABLE(TableStatusLevelsTable, "TableStatusLevels", kTableStatusLevelsCols,
                   kTableStatusLevelsSteps)
BRENLO_SETUP_TABLE(BiometricsTable, "Biometrics", kBiometricsCols, kBiometricsSteps)
BRENLO_SETUP_TABLE(CustomersTable, "Customers", kCustomersCols, kCustomersSteps)
BRENLO_SETUP_TABLE(Customers2Table, "Customers2", kCustomersCols, kCustomersSteps,
                   kTableNoIdentity | kTableNoConversions)
BRENLO_SETUP_TABLE(RoomsTable, "Rooms", kRoomsCols, kRoomsSteps)
BRENLO_SETUP_TABLE(AllergiesTable, "Allergies", kAllergiesCols, kAllergiesSteps)

}  // namespace brenlo::setup
