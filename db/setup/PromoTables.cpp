// Steps of the sales-rule tables: promotions, time plans, loyalty, offers and promotion packages.
#include "db/setup/SetupSteps.h"

namespace brenlo::setup {
namespace {

using K = StepKind;

const ColumnDef kPromosCols[] = {
    {"PromNo", "INTEGER", nullptr, 1},
    {"Type", "INTEGER", "0", 1},
    {"pcValue", "DECIMAL(5,2)", "0", 1},
    {"mdValue", "MONEY", "0", 1},
    {"Trip", "MONEY", "0", 1},
    {"DptNo", "INTEGER", "0", 1},
    {"Analysis", "INTEGER", "0", 1},
    {"Gratuity", "INTEGER", "0", 1},
    {"Vat", "INTEGER", "0", 1},
    {"CatFlags", "INTEGER", "0", 1},
    {"Description", "VARCHAR(20)", "''", 1},
    {"Usage", "INTEGER", "3", 3},
    {"SubtotalType", "INTEGER", "0", 4},
    {"AllowMyPromoOnPromo", "BIT", "0", 5},
    {"AllowPromoOnMyPromo", "BIT", "0", 5},
    {"TimeplanMode", "INTEGER", "0", 6},
    {"UseGate", "INTEGER", "0", 7},
    {"FilterType", "INTEGER", "1", 8},
    {"FilterOfferGroup", "INTEGER", "0", 8},
    {"AnalysisCats", "VARCHAR(300)", "''", 9},
    {"AnalysisNew", "INTEGER", "0", 9},
    {"Reasons", "BIT", "0", 10},
    {"FlexPromoType", "INTEGER", "0", 11},
    {"FlexBoundByVal%d", "MONEY", "0", 12, 0, 1, 4, 3},
    {"FlexBoundByCov%d", "INTEGER", "0", 12},
    {"FlexpcValue%d", "DECIMAL(5,2)", "0", 12},
    {"FlexpcValue5", "DECIMAL(5,2)", "0", 13},
};
const StepDef kPromosSteps[] = {
    {2, K::PrimaryKey, "PromosPrimary", "PromNo"},
    {.no = 10, .kind = K::Conversion, .conv = ConversionId::PromoAnalysis},
};

const ColumnDef kTimePlansCols[] = {
    {"PlanNo", "INTEGER", nullptr, 1},
    {"Name", "VARCHAR(40)", "''", 1},
};
const StepDef kTimePlansSteps[] = {{2, K::PrimaryKey, "TimePlansPrimary", "PlanNo"}};

const ColumnDef kTimePlanEntrysCols[] = {
    {"PlanNo", "INTEGER", nullptr, 1},
    {"EntryNo", "INTEGER", "0", 1},
    {"Active", "BIT", "0", 1},
    {"Name", "VARCHAR(40)", "''", 1},
    {"Type", "INTEGER", "0", 1},
    {"Sunday", "BIT", "0", 1},
    {"Monday", "BIT", "0", 1},
    {"Tuesday", "BIT", "0", 1},
    {"Wednesday", "BIT", "0", 1},
    {"Thursday", "BIT", "0", 1},
    {"Friday", "BIT", "0", 1},
    {"Saturday", "BIT", "0", 1},
    {"StartHours", "INTEGER", "0", 1},
    {"StartMins", "INTEGER", "0", 1},
    {"EndHours", "INTEGER", "0", 1},
    {"EndMins", "INTEGER", "0", 1},
    {"EndPeriod", "INTEGER", "0", 1},
    {"IPam1", "INTEGER", "0", 1},
    {"IPam2", "INTEGER", "0", 1},
    {"SPam1", "VARCHAR(20)", "''", 1},
    {"DateFrom", "DATETIME", "'20000101'", 2},
    {"DateTo", "DATETIME", "'90001231'", 2},
};
const StepDef kTimePlanEntrysSteps[] = {
    {3, K::PrimaryKey, "TimePlanEntrysPrimary", "PlanNo,EntryNo"},
};

const ColumnDef kLoyaltyCols[] = {
    {"TillNo", "INTEGER", nullptr, 1},
    {"LogType", "INTEGER", "0", 1},
    {"Promotion", "INTEGER", "0", 1},
    {"CheckDigit", "INTEGER", "0", 1},
    {"Points", "INTEGER", "0", 1},
    {"LowerID", "VARCHAR(20)", "'99999999999999'", 1},
    {"UpperID", "VARCHAR(20)", "'99999999999999'", 1},
    {"Format", "VARCHAR(20)", "''", 1},
    {"IsLocal", "INTEGER", "0", 1},
};
const StepDef kLoyaltySteps[] = {{2, K::PrimaryKey, "LoyaltyPrimary", "TillNo"}};

const ColumnDef kLoyalty5Cols[] = {
    {"SchemeNo", "INTEGER", nullptr, 1},
    {"Active", "BIT", "1", 1},
    {"Name", "VARCHAR(40)", "''", 1},
    {"Promotion", "INTEGER", "0", 1},
    {"PromoType", "INTEGER", "0", 1},
    {"CheckDigit", "INTEGER", "0", 1},
    {"Points", "INTEGER", "0", 1},
    {"LowerID", "VARCHAR(20)", "'99999999999999'", 1},
    {"UpperID", "VARCHAR(20)", "'99999999999999'", 1},
    {"Format", "VARCHAR(40)", "''", 1},
    {"IsLocal", "INTEGER", "0", 1},
    {"StaffCard", "INTEGER", "0", 1},
    {"LoyMacro", "INTEGER", "0", 5},
    {"LimitDay", "MONEY", "0", 6},
    {"LimitWeek", "MONEY", "0", 7},
    {"LimitMonth%d", "MONEY", "0", 8, 0, 1, 12},
    {"StaffCreditEnable", "BIT", "0", 9},
    {"Promotion%d", "INTEGER", "0", 10, 0, 2, 5},
    {"PaymentPermissions", "VARCHAR(1000)", nullptr, 11, kColNull},
    {"PaymentPermissionsMode", "INTEGER", "1", 12},
};
const StepDef kLoyalty5Steps[] = {
    {2, K::PrimaryKey, "Loyalty5Primary", "SchemeNo"},
    // Only when step 1 made the table: one scheme per older per-till loyalty row.
    {.no = 2, .kind = K::Conversion, .cond = 1, .conv = ConversionId::LoyaltySchemes},
    {3, K::DropColumn, "LogType"},   // older layouts carried it
    {4, K::AlterColumn, "Format", "VARCHAR(40) NOT NULL"},
};

const ColumnDef kMixMatchCols[] = {
    {"MMNo", "INTEGER", nullptr, 1},
    {"Plu", "BIGINT", "0", 1},
    {"Enable", "INTEGER", "0", 1},
    {"DateStart", "VARCHAR(8)", "'00000000'", 1},
    {"DateEnd", "VARCHAR(8)", "'00000000'", 1},
    {"Count%d", "INTEGER", "0", 1, 0, 1, 5},
    {"MMValue", "MONEY", "0", 1},
};
const StepDef kMixMatchSteps[] = {{2, K::PrimaryKey, "MixMatchPrimary", "MMNo"}};

const ColumnDef kOfferGroupsCols[] = {
    {"OfferGroupID", "INTEGER", "0", 1},
    {"OfferGroupName", "VARCHAR(30)", "''", 1},
};
const StepDef kOfferGroupsSteps[] = {{2, K::PrimaryKey, "OfferGroupsPrimary", "OfferGroupID"}};

const ColumnDef kOfferGroupEntriesCols[] = {
    {"OfferGroupID", "INTEGER", "0", 1},
    {"OfferGroupType", "INTEGER", "0", 1},
    {"ID", "BIGINT", "0", 1},
};
const StepDef kOfferGroupEntriesSteps[] = {
    {2, K::PrimaryKey, "OfferGroupEntriesPrimary", "OfferGroupID,OfferGroupType,ID"},
};

const ColumnDef kMixMatchPlusCols[] = {
    {"MMNo", "INTEGER", nullptr, 1},
    {"Enable", "BIT", "0", 1},
    {"UseTP", "BIT", "0", 1},   // retyped to INTEGER by step 8
    {"DateStart", "VARCHAR(8)", "'00000000'", 1},
    {"DateEnd", "VARCHAR(8)", "'00000000'", 1},
    {"MMAction", "INTEGER", "0", 1},
    {"MMParam1", "BIGINT", "0", 1},
    {"OfferGroupID%d", "INTEGER", "0", 1, 0, 1, 5},
    {"Count%d", "INTEGER", "0", 1, 0, 1, 5},
    {"MMValue", "MONEY", "0", 1},
    {"Description", "VARCHAR(50)", "''", 2},
    {"ApplyMode", "INTEGER", "0", 3},
    {"OrderMode", "INTEGER", "0", 4},
    {"MMParam2", "BIGINT", "0", 5},
    {"UseGate", "INTEGER", "0", 6},
};
const StepDef kMixMatchPlusSteps[] = {
    {7, K::PrimaryKey, "MixMatchPlusPrimary", "MMNo"},
    {.no = 8, .kind = K::RetypeColumn, .name = "UseTP", .arg = "INTEGER NOT NULL",
     .extra = "MixMatchPlusUseTP", .value = "0"},
};

const ColumnDef kPromoPackagesCols[] = {
    {"PackageNo", "SMALLINT", nullptr, 1},
    {"Description", "VARCHAR(40)", "''", 1},
    {"Type%d", "INTEGER", nullptr, 1, kColNull, 1, 10, 3},
    {"Qty%d", "INTEGER", nullptr, 1, kColNull},
    {"TypeID%d", "BIGINT", nullptr, 1, kColNull},
};
const StepDef kPromoPackagesSteps[] = {{2, K::PrimaryKey, "PromoPackagesPrimary", "PackageNo"}};

}  // namespace

BRENLO_SETUP_TABLE(PromosTable, "Promos", kPromosCols, kPromosSteps)
BRENLO_SETUP_TABLE(TimePlansTable, "TimePlans", kTimePlansCols, kTimePlansSteps)
BRENLO_SETUP_TABLE(TimePlanEntrysTable, "TimePlanEntrys", kTimePlanEntrysCols, kTimePlanEntrysSteps)
BRENLO_SETUP_TABLE(LoyaltyTable, "Loyalty", kLoyaltyCols, kLoyaltySteps)
BRENLO_SETUP_TABLE(Loyalty5Table, "Loyalty5", kLoyalty5Cols, kLoyalty5Steps)
BRENLO_SETUP_TABLE(MixMatchTable, "MixMatch", kMixMatchCols, kMixMatchSteps)
BRENLO_SETUP_TABLE(OfferGroupsTable, "OfferGroups", kOfferGroupsCols, kOfferGroupsSteps)
BRENLO_SETUP_TABLE(OfferGroupEntriesTable, "OfferGroupEntries", kOfferGroupEntriesCols,
                   kOfferGroupEntriesSteps)
BRENLO_SETUP_TABLE(MixMatchPlusTable, "MixMatchPlus", kMixMatchPlusCols, kMixMatchPlusSteps)
BRENLO_SETUP_TABLE(PromoPackagesTable, "PromoPackages", kPromoPackagesCols, kPromoPackagesSteps)

}  // namespace brenlo::setup
