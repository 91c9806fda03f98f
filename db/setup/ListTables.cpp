// Steps of the key-list, screen, macro, text and key-value tables.
#include "db/setup/SetupSteps.h"

namespace brenlo::setup {
namespace {

using K = StepKind;

// Describes seven tables as data: each has an array of columns and an array of later steps, and
// the BRENLO_SETUP_TABLE lines at the end join the two to the table name. The last number of a
// column entry and the first number of a step entry count in one sequence per table: ListHdrs is
// created in step 1, gets its key in step 2 and Location in step 3. Every column numbered above 1
// has a default, because SQL Server needs one to add a NOT NULL column to a table that already
// holds rows.
const ColumnDef kListHdrsCols[] = {
    {"ListNo", "INTEGER", nullptr, 1},
    {"Description", "VARCHAR(40)", "'***'", 1},
    {"Rows", "INTEGER", "0", 1},
    {"Cols", "INTEGER", "0", 1},
    {"NPages", "INTEGER", "0", 1},
    {"Staydown", "INTEGER", "0", 1},
    {"Link", "INTEGER", "0", 1},
    {"SelMin", "INTEGER", "0", 1},
    {"SelMax", "INTEGER", "0", 1},
    {"ScrNo", "INTEGER", "1", 1},
    {"Location", "VARCHAR(5)", "'L'", 3},
    {"V$Dirty", "BIT", "0", 4},
    {"Foreground86", "INTEGER", "0", 5},
    {"Background86", "INTEGER", "-1", 5},
    {"Border86", "INTEGER", "1", 5},
    {"FontSpecifier86", "VARCHAR(12)", "''", 5},
    {"Width86", "INTEGER", "40", 5},
    {"Height86", "INTEGER", "25", 5},
    {"ListType", "INTEGER", "0", 6},
    {"TableNoLo", "INTEGER", "0", 7},
    {"TableNoHi", "INTEGER", "0", 7},
    {"Priority", "INTEGER", "1", 8},
    {"StackMode", "INTEGER", "0", 9},
    {"TableArea", "INTEGER", "0", 10},
};
const StepDef kListHdrsSteps[] = {{2, K::PrimaryKey, "ListHdrsPrimary", "ListNo"}};

const ColumnDef kListItemsCols[] = {
    {"ListNo", "INTEGER", nullptr, 1},
    {"PageNo", "INTEGER", "0", 1},
    {"ItemNo", "INTEGER", "0", 1},
    {"FuncType", "INTEGER", "0", 1},
    {"FuncValue", "BIGINT", "0", 1},
    {"ItemText", "VARCHAR(40)", "''", 1},   // widened by step 4
    {"Foreground", "INTEGER", "0", 1},
    {"Background", "INTEGER", "0", 1},
    {"Size", "INTEGER", "0", 1},
    {"mx", "INTEGER", "0", 3},
    {"my", "INTEGER", "0", 3},
    {"FontSpecifier", "VARCHAR(12)", "''", 5},
    {"AlignmentH", "INTEGER", "1", 6},
    {"AlignmentV", "INTEGER", "1", 6},
    {"Image", "VARCHAR(40)", "''", 7},
    {"ImageScale", "INTEGER", "90", 8},
    {"HideText", "BIT", "0", 9},
    {"TextDefaultOnly", "BIT", "0", 10},
};
// ItemText is not part of the key, so step 4 can widen it while the key of step 2 stands. NOT NULL
// is repeated because ALTER COLUMN makes the column nullable when it is left out.
const StepDef kListItemsSteps[] = {
    {2, K::PrimaryKey, "ListItemsPrimary", "ListNo,PageNo,ItemNo"},
    {4, K::AlterColumn, "ItemText", "VARCHAR(80) NOT NULL"},
};

const ColumnDef kScreenModesCols[] = {
    {"ScrnNo", "INTEGER", nullptr, 1},
    {"Description", "VARCHAR(40)", "''", 1},
    {"ListTop", "INTEGER", "2000", 1},
    {"FListLoggedOff", "INTEGER", "2001", 1},
    {"FListTrading", "INTEGER", "2002", 1},
    {"FListPayment", "INTEGER", "2003", 1},
    {"ListFastBar", "INTEGER", "0", 3},
    {"ScreenStyle", "INTEGER", "1", 4},
    {"ListTopPayment", "INTEGER", "0", 5},
    {"ListLoggedOff", "INTEGER", "0", 6},
    {"ScreenStyleLoggedOff", "INTEGER", "1", 7},
};
const StepDef kScreenModesSteps[] = {{2, K::PrimaryKey, "ScreenModesPrimary", "ScrnNo"}};

const ColumnDef kMacrosCols[] = {
    {"MacNo", "INTEGER", "0", 1},
    {"MacText", "VARCHAR(100)", "''", 1},
    {"Description", "VARCHAR(50)", "''", 3},
};
// MacNo alone is the key, so a macro is one row and its text ends at the 100 characters of
// MacText.
const StepDef kMacrosSteps[] = {{2, K::PrimaryKey, "MacrosPrimary", "MacNo"}};

const ColumnDef kSysValuesCols[] = {
    {"FieldName", "VARCHAR(40)", nullptr, 1},
    {"FieldIndex", "INTEGER", "0", 1},
    {"iValue", "INTEGER", "0", 1},
    {"fValue", "FLOAT(24)", "0", 1},
    {"sValue", "VARCHAR(150)", "''", 1},
};
// With this key a name can have many rows told apart by FieldIndex, and a second INSERT of the
// same pair fails. AddSysValue relies on that, and also on these five columns staying in this
// order, since its INSERT names none of them.
const StepDef kSysValuesSteps[] = {
    {2, K::PrimaryKey, "SysValuesPrimary", "FieldName,FieldIndex"},
    {3, K::AlterColumn, "sValue", "VARCHAR(150) NOT NULL"},
};

const ColumnDef kFlexTextHdrsCols[] = {
    {"TextName", "VARCHAR(40)", "''", 1},
    {"Description", "VARCHAR(80)", "''", 1},   // widened by step 3
    {"Default", "VARCHAR(40)", "''", 1},       // widened by step 4
    {"Usage", "INTEGER", "0", 1},
};
const StepDef kFlexTextHdrsSteps[] = {
    {2, K::PrimaryKey, "FlexTextHdrsPrimary", "TextName"},
    {3, K::AlterColumn, "Description", "VARCHAR(500) NOT NULL"},
    {4, K::AlterColumn, "Default", "VARCHAR(100) NOT NULL"},
};

const ColumnDef kFlexTextLinesCols[] = {
    {"SchemeNo", "INTEGER", "0", 1},
    {"TextName", "VARCHAR(40)", "''", 1},
    {"Text", "VARCHAR(40)", "''", 1},
};
// SchemeNo is part of the key, so the same TextName can have one text in each scheme.
const StepDef kFlexTextLinesSteps[] = {
    {2, K::PrimaryKey, "FlexTextLinesPrimary", "SchemeNo,TextName"},
};

}  // namespace

// The arrays above are in an unnamed namespace, so other sources reach them only through what
// these lines define. A new pair of arrays has no effect until it gets its own line here.
BRENLO_SETUP_TABLE(ListHdrsTable, "ListHdrs", kListHdrsCols, kListHdrsSteps)
BRENLO_SETUP_TABLE(ListItemsTable, "ListItems", kListItemsCols, kListItemsSteps)
BRENLO_SETUP_TABLE(ScreenModesTable, "ScreenModes", kScreenModesCols, kScreenModesSteps)
BRENLO_SETUP_TABLE(MacrosTable, "Macros", kMacrosCols, kMacrosSteps)
BRENLO_SETUP_TABLE(SysValuesTable, "SysValues", kSysValuesCols, kSysValuesSteps)
BRENLO_SETUP_TABLE(FlexTextHdrsTable, "FlexTextHdrs", kFlexTextHdrsCols, kFlexTextHdrsSteps)
BRENLO_SETUP_TABLE(FlexTextLinesTable, "FlexTextLines", kFlexTextLinesCols, kFlexTextLinesSteps)

}  // namespace brenlo::setup
