// Steps of the catalogue and payment tables: products, barcodes, departments, groups, price modifiers,
// presets, functions, payment methods and currencies.
#include "db/setup/SetupSteps.h"

namespace brenlo::setup {
namespace {

using K = StepKind;

const ColumnDef kProductsCols[] = {
    {"PLU", "BIGINT", nullptr, 1},
    {"Description", "VARCHAR(40)", "'Description'", 1},
    {"Price%d", "MONEY", "0", 1, 0, 1, 4},
    {"Dept", "INTEGER", "1", 1},
    {"VAT", "CHAR(1)", "'A'", 1},
    {"ProdType", "INTEGER", "0", 1},
    {"ProdCat", "INTEGER", "1", 1},
    {"ListMenu", "INTEGER", "0", 1},
    {"ListQual", "INTEGER", "0", 1},
    {"ListExtra", "INTEGER", "0", 1},
    {"Dsp%d", "BIT", "0", 1, 0, 1, 9},
    {"DspPriority", "INTEGER", "0", 1},
    {"Discount", "INTEGER", "1", 1},
    {"PriceType", "INTEGER", "2", 1},
    {"MMOffer", "INTEGER", "0", 1},
    {"MMBucket", "CHAR(1)", "''", 1},
    {"FreeText", "BIT", "0", 1},
    {"V$SoldOut", "BIT", "0", 1},
    {"V$StkDone", "BIT", "0", 1},
    {"V$StkDirty", "BIT", "0", 1},
    {"V$StockID", "INTEGER", "0", 1},
    {"V$ATpos", "INTEGER", "0", 1},
    {"DiscountStaff", "BIT", "0", 2},
    {"KPImage", "IMAGE", nullptr, 3, kColNull},
    {"KPImagePath", "VARCHAR(255)", "''", 4},
    {"AllowModifier", "BIT", "1", 5},
    {"AllowTracking", "INTEGER", "0", 6},
    {"AllowPLUEANOnReceipt", "BIT", "1", 7},
    {"ShowDescriptionWithFreetext", "BIT", "1", 8},
    {"LinkType", "INTEGER", "0", 9},
    {"TiedPLU%d", "BIGINT", nullptr, 10, kColNull, 1, 30},
    {"AgeVerify", "INTEGER", "0", 11},
    {"Learnt", "INTEGER", "0", 12},
    {"Price%d", "MONEY", "0", 13, 0, 5, 10},
    {"ShortDescription", "VARCHAR(40)", nullptr, 14, kColNull},
    {"ExternalProcess", "INTEGER", "0", 15},
    {"AutoQuantity", "BIT", "0", 16},
    {"KPConsolidateTop", "BIT", "0", 17},
    {"AllergyCode%d", "INTEGER", "0", 18, kColOwnStep, 1, 6},
    {"ImageFilename", "VARCHAR(40)", "''", 24},
};
const StepDef kProductsSteps[] = {
    {25, K::PrimaryKey, "ProductsPrimary", "PLU"},
    {26, K::UniqueIndex, "ProductsIX1", "Description,PLU"},
};

const ColumnDef kBarcodesCols[] = {
    {"PLU", "BIGINT", nullptr, 1},
    {"Barcode", "VARCHAR(15)", "'000000000000000'", 1},
};
const StepDef kBarcodesSteps[] = {
    {2, K::PrimaryKey, "BarcodesPrimary", "Barcode"},
    {3, K::UniqueIndex, "BarcodesIX1", "PLU,Barcode"},
};

const ColumnDef kDeptsCols[] = {
    {"DptNo", "INTEGER", nullptr, 1},
    {"GrpNo", "INTEGER", "1", 1},
    {"Name", "VARCHAR(40)", "'DeptName'", 1},
    {"Tickets", "INTEGER", "0", 3},
    {"QtyDP", "BIT", "0", 3},
    {"ValNeg", "BIT", "0", 3},
    {"NonTurnover", "INTEGER", "0", 4},
    {"SpecimenLearnPLU", "BIGINT", "0", 5},
    {"TicketsMode", "INTEGER", "-1", 6},
    {"ImageFilename", "VARCHAR(40)", "''", 7},
};
// The default -1 of TicketsMode marks a department not yet converted; 8 and 9 touch only those.
const StepDef kDeptsSteps[] = {
    {2, K::PrimaryKey, "DeptsPrimary", "DptNo"},
    {8, K::Sql, nullptr, "UPDATE [Depts] SET [TicketsMode]=1 WHERE [TicketsMode]=-1 AND [Tickets]<>0"},
    {9, K::Sql, nullptr, "UPDATE [Depts] SET [TicketsMode]=0 WHERE [TicketsMode]=-1"},
};

const ColumnDef kGroupsCols[] = {
    {"GrpNo", "INTEGER", nullptr, 1},
    {"Name", "VARCHAR(40)", "'GroupName'", 1},
};
const StepDef kGroupsSteps[] = {{2, K::PrimaryKey, "GroupsPrimary", "GrpNo"}};

const ColumnDef kPLUModifiersCols[] = {
    {"ModNo", "INTEGER", nullptr, 1},
    {"Mult", "FLOAT(24)", "1", 1},
    {"Name", "VARCHAR(40)", "'Modifier'", 1},
};
const StepDef kPLUModifiersSteps[] = {{2, K::PrimaryKey, "PLUModifiersPrimary", "ModNo"}};

// PLU is 64-bit as in the preset record (a PLU above 2^31 must store); step 3 retypes older tables.
const ColumnDef kPresetsCols[] = {
    {"ScrnNo", "INTEGER", nullptr, 1},
    {"PresetNo", "INTEGER", "0", 1},
    {"PLU", "BIGINT", "0", 1},
};
const StepDef kPresetsSteps[] = {
    {2, K::PrimaryKey, "PresetsPrimary", "ScrnNo,PresetNo"},
    {3, K::RetypeColumn, "PLU", "BIGINT NOT NULL"},
};

const ColumnDef kFunctionsCols[] = {
    {"FuncNo", "INTEGER", nullptr, 1},
    {"Name", "VARCHAR(40)", "'FunctionName'", 1},
    {"Auth", "INTEGER", "9", 1},
    {"Password", "BIT", "0", 1},   // first written as the empty text, which the server stores as 0
    {"Audit", "BIT", "0", 1},
    {"Log", "BIT", "0", 1},
    {"Auditable", "BIT", "0", 1},
};
const StepDef kFunctionsSteps[] = {{2, K::PrimaryKey, "FunctionsPrimary", "FuncNo"}};

const ColumnDef kPayMethsCols[] = {
    {"PymNo", "INTEGER", nullptr, 1},
    {"Name", "VARCHAR(40)", "'PaymentMethod'", 1},
    {"Floor", "MONEY", "0", 1},
    {"Tender", "BIT", "1", 1},
    {"OverTender", "BIT", "0", 1},
    {"Change", "BIT", "1", 1},
    {"Gratuity", "BIT", "0", 1},
    {"Drawer", "BIT", "0", 1},
    {"Eft", "BIT", "0", 1},
    {"Cashback", "BIT", "0", 1},
    {"NonBank", "BIT", "0", 1},
    {"AltCur", "BIT", "0", 1},
    {"PayText", "VARCHAR(500)", "'no text'", 2},
    {"RctPrint", "BIT", "1", 4},
    {"CustNP", "BIT", "0", 4},
    {"FuncNo", "INTEGER", "0", 5},
    {"PaymentType", "INTEGER", "0", 5},
    {"ForexNo", "INTEGER", "0", 5},
    {"InDrawer", "BIT", "1", 5},
    {"ForHH", "BIT", "1", 6},
    {"WithCashLimitDrawer", "BIT", "0", 7},
    {"DepositChange", "INTEGER", "0", 9},
    {"DepositChangeAsVoucherMin", "INTEGER", "0", 9},
    {"ExternAppParam1", "VARCHAR(100)", "''", 10},
    {"AccountAllow", "BIT", "1", 11},
    {"CashDeclaration", "BIT", "1", 12},
    {"ChangeAsCashback", "BIT", "0", 13},
};
// Payment method 1 always counts toward the drawer cash limit after a set-up.
const StepDef kPayMethsSteps[] = {
    {3, K::PrimaryKey, "PaymethsPrimary", "PymNo"},
    {8, K::Sql, nullptr, "UPDATE Paymeths SET WithCashLimitDrawer=1 WHERE [PymNo]=1"},
};

const ColumnDef kForexCols[] = {
    {"ForexNo", "INTEGER", nullptr, 1},
    {"Description", "VARCHAR(20)", "'Forex'", 1},
    {"Symbol", "CHAR(4)", "'?'", 1},
    {"DP", "INTEGER", "2", 1},
    {"toPound", "FLOAT(24)", "1", 1},
    {"EntryNoDP", "INTEGER", "0", 3},
    {"fromBase", "FLOAT(24)", "0", 4},
};
const StepDef kForexSteps[] = {{2, K::PrimaryKey, "ForexPrimary", "ForexNo"}};

}  // namespace

BRENLO_SETUP_TABLE(ProductsTable, "Products", kProductsCols, kProductsSteps)
BRENLO_SETUP_TABLE(BarcodesTable, "Barcodes", kBarcodesCols, kBarcodesSteps)
BRENLO_SETUP_TABLE(DeptsTable, "Depts", kDeptsCols, kDeptsSteps)
BRENLO_SETUP_TABLE(GroupsTable, "Groups", kGroupsCols, kGroupsSteps)
BRENLO_SETUP_TABLE(PLUModifiersTable, "PLUModifiers", kPLUModifiersCols, kPLUModifiersSteps)
BRENLO_SETUP_TABLE(PresetsTable, "Presets", kPresetsCols, kPresetsSteps)
BRENLO_SETUP_TABLE(FunctionsTable, "Functions", kFunctionsCols, kFunctionsSteps)
BRENLO_SETUP_TABLE(PayMethsTable, "PayMeths", kPayMethsCols, kPayMethsSteps)
BRENLO_SETUP_TABLE(ForexTable, "Forex", kForexCols, kForexSteps)

}  // namespace brenlo::setup
