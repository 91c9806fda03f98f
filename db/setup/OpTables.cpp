// Steps of the operational database BRENLODB82: totals, till states, histories, table states, stock
// counters, open transactions, attendance, deposits, bookings, wastage, loyalty usage, account events,
// resources and net sales totals. Each table: CREATE, the added columns, key, indexes (with the
// exceptions noted at the tables).
#include "db/setup/SetupSteps.h"

namespace brenlo::setup {
namespace {

using K = StepKind;

// Describes the operational tables as constant data and gives them out as one list. Each table has
// an array of columns and an array of steps; kOperationalTables joins them to the table name, and
// OperationalTables returns a view of that list. The step numbers of both arrays form one sequence
// per table without gaps, so a column entry and a step entry can lie on either side of each other
// in time. Every column added after step 1 has a default or is marked kColNull, because SQL Server
// cannot otherwise add it to a table with rows.
const ColumnDef kTillTotalsCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", nullptr, 1},
    {"Drawer", "INTEGER", nullptr, 1},
    {"FieldName", "CHAR(20)", nullptr, 1},
    {"FieldIndex", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
// All five columns are needed to tell rows apart, so a till has separate totals for each drawer,
// field and index. None of them has a default, so an INSERT must supply them all.
const StepDef kTillTotalsSteps[] = {
    {2, K::PrimaryKey, "TillTotalsPrimary", "TotType,TillNo,Drawer,FieldName,FieldIndex"},
};

// The key is dropped and made again around the widening of FieldName and SValue, on every run.
const ColumnDef kTillVarsCols[] = {
    {"FieldName", "CHAR(40)", nullptr, 1},
    {"FieldIndex", "INTEGER", nullptr, 1},
    {"Value", "INTEGER", nullptr, 1},
    {"SValue", "VARCHAR(50)", "''", 2},
};
// FieldName belongs to the key, and SQL Server does not change the size of a fixed-length column
// while a primary key uses it. The drop must therefore come before step 4 and the new key after
// it. NOT NULL has to be in the text of step 4, since a nullable column cannot be part of a
// primary key. Step 5 needs SValue, which step 2 adds.
const StepDef kTillVarsSteps[] = {
    {3, K::DropConstraint, "TillVarsPrimary"},
    {4, K::AlterColumn, "FieldName", "CHAR(40) NOT NULL"},
    {5, K::AlterColumn, "SValue", "VARCHAR(200) NOT NULL"},
    {6, K::PrimaryKey, "TillVarsPrimary", "FieldName,FieldIndex"},
};

// The default times are 17 characters in a CHAR(20) column, so they are read back with three
// trailing spaces. DTSOD2 is a VARCHAR and is not padded.
const ColumnDef kTillStatesCols[] = {
    {"TillNo", "INTEGER", "0", 1},
    {"State", "INTEGER", "0", 1},
    {"DTOpen", "CHAR(20)", "'00.00.00 00:00:00'", 1},
    {"DTClose", "CHAR(20)", "'00.00.00 00:00:00'", 1},
    {"DTSOD", "CHAR(20)", "'00.00.00 00:00:00'", 2},
    {"DTSOD2", "VARCHAR(60)", "''", 3},
    {"SessionID", "INTEGER", "0", 4},
};
const StepDef kTillStatesSteps[] = {{5, K::PrimaryKey, "TillStatesPrimary", "TillNo"}};

const ColumnDef kProdSalesCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", "0", 1},
    {"Day", "INTEGER", nullptr, 1},
    {"Plu", "BIGINT", nullptr, 1},
    {"PriceBand", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
// Step 3 removes the rows of till 0. As 0 is also the default of TillNo, a row inserted without a
// till number does not outlive that step. DeptSales, GrpSales, SrvrSales and MoreTotals have the
// same step.
const StepDef kProdSalesSteps[] = {
    {2, K::PrimaryKey, "ProdSalesPrimary", "TotType,TillNo,Day,Plu,PriceBand"},
    {3, K::Sql, nullptr, "DELETE FROM ProdSales WHERE TillNo=0"},
};

const ColumnDef kDeptSalesCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", "0", 1},
    {"Day", "INTEGER", nullptr, 1},
    {"DptNo", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
const StepDef kDeptSalesSteps[] = {
    {2, K::PrimaryKey, "DeptSalesPrimary", "TotType,TillNo,Day,DptNo"},
    {3, K::Sql, nullptr, "DELETE FROM DeptSales WHERE TillNo=0"},
};

const ColumnDef kGrpSalesCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", "0", 1},
    {"Day", "INTEGER", nullptr, 1},
    {"GrpNo", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
const StepDef kGrpSalesSteps[] = {
    {2, K::PrimaryKey, "GrpSalesPrimary", "TotType,TillNo,Day,GrpNo"},
    {3, K::Sql, nullptr, "DELETE FROM GrpSales WHERE TillNo=0"},
};

// SrvrNo stands before TillNo here but after it in the key. An INSERT without column names has to
// follow the order of this array, not that of the key.
const ColumnDef kSrvrSalesCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"SrvrNo", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", "0", 1},
    {"FieldName", "CHAR(20)", nullptr, 1},
    {"FieldIndex", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
const StepDef kSrvrSalesSteps[] = {
    {2, K::PrimaryKey, "SrvrSalesPrimary", "TotType,TillNo,SrvrNo,FieldName,FieldIndex"},
    {3, K::Sql, nullptr, "DELETE FROM SrvrSales WHERE TillNo=0"},
};

const ColumnDef kSrvrSalesPlusCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"SrvrNo", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", "0", 1},
    {"Drawer", "INTEGER", "0", 1},
    {"FieldName", "CHAR(20)", nullptr, 1},
    {"FieldIndex", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
// Unlike SrvrSales, the key includes Drawer, so a server can have a row per drawer for the same
// field. No step deletes till 0, so its rows stay.
const StepDef kSrvrSalesPlusSteps[] = {
    {2, K::PrimaryKey, "SrvrSalesPlusPrimary", "TotType,TillNo,Drawer,SrvrNo,FieldName,FieldIndex"},
};

const ColumnDef kMoreTotalsCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"Day", "INTEGER", nullptr, 1},
    {"FieldName", "CHAR(20)", nullptr, 1},
    {"FieldIndex", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", "0", 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
// TillNo is the fifth column but second in the key, so a search by TotType and TillNo can use the
// key without naming a day.
const StepDef kMoreTotalsSteps[] = {
    {2, K::PrimaryKey, "MoreTotalsPrimary", "TotType,TillNo,Day,FieldName,FieldIndex"},
    {3, K::Sql, nullptr, "DELETE FROM MoreTotals WHERE TillNo=0"},
};

// Key and first index come before the added columns; the filtered index comes last.
const ColumnDef kTranHistoryCols[] = {
    {"DateTime", "VARCHAR(16)", "'00000000 000000'", 1},
    {"TrnIndex", "INTEGER", "0", 1},
    {"TotValue", "MONEY", "0", 1},
    {"TrnNo", "INTEGER", "0", 1},
    {"TblNo", "INTEGER", "0", 1},
    {"Split", "INTEGER", "0", 1},
    {"SrvNo", "INTEGER", "0", 1},
    {"PymNo", "INTEGER", "0", 1},
    {"Vip", "BIT", "0", 1},
    {"Refund", "BIT", "0", 1},
    {"TradingDate", "VARCHAR(8)", "'20050101'", 4},
    {"AccountTran", "INTEGER", "0", 5},
    {"BookingId", "BIGINT", "0", 6},
    {"VoidTran", "INTEGER", "0", 7},
    {"Wastage", "INTEGER", "0", 8},
};
// DateTime and TrnNo may repeat as long as TrnIndex differs, so one transaction can have several
// rows. Step 9 filters on BookingId, which step 6 adds, so it cannot come earlier. It is written
// as plain SQL because of its WHERE clause: rows with the default BookingId 0 stay out of the
// index, which keeps it down to the transactions that have a booking.
const StepDef kTranHistorySteps[] = {
    {2, K::PrimaryKey, "TranHistoryPrimary", "DateTime,TrnNo,TrnIndex"},
    {3, K::Index, "TranHistoryIX1", "TrnNo"},
    {9, K::Sql, nullptr, "CREATE INDEX TranHistoryIX2 ON TranHistory (BookingId) WHERE BookingId <> 0"},
};

// Dates such as '20100101' are written without separators, a form SQL Server reads the same way
// under every language setting. The other DATETIME columns with a quoted default use it too.
const ColumnDef kTableStatesCols[] = {
    {"TblNo", "INTEGER", "0", 1},
    {"Split", "INTEGER", "0", 1},
    {"Status", "INTEGER", "0", 1},
    {"Covers", "INTEGER", "0", 1},
    {"SrvNo", "INTEGER", "0", 1},
    {"OpenTime", "INTEGER", "0", 1},
    {"AccessTime", "INTEGER", "0", 1},
    {"UpdateID", "INTEGER", "0", 2},
    {"CustNo", "INTEGER", "0", 3},
    {"LastChangeTime", "DATETIME", "'20100101'", 4},
};
const StepDef kTableStatesSteps[] = {{5, K::PrimaryKey, "TableStatesPrimary", "TblNo,Split"}};

// The default 0 of DateTime is a number, which SQL Server converts to 1 January 1900, so a row
// inserted without a time shows that date.
const ColumnDef kClosedTransCols[] = {
    {"TrnNo", "INTEGER", "0", 1},
    {"Status", "INTEGER", "0", 1},
    {"DateTime", "DATETIME", "0", 1},
};
const StepDef kClosedTransSteps[] = {{2, K::PrimaryKey, "ClosedTransPrimary", "TrnNo"}};

// fStock is added with 0 and no step copies Stock into it, so rows older than step 2 start with
// fStock 0 whatever their Stock is. FLOAT(24) is single precision, good for about seven digits.
const ColumnDef kProducts86Cols[] = {
    {"PluNo", "BIGINT", "0", 1},
    {"Stock", "INTEGER", "0", 1},
    {"UpdateID", "INTEGER", "0", 1},
    {"fStock", "FLOAT(24)", "0", 2},
};
const StepDef kProducts86Steps[] = {{3, K::PrimaryKey, "Products86Primary", "PluNo"}};

const ColumnDef kOpenTransactionsCols[] = {
    {"WhenType", "INTEGER", nullptr, 1},
    {"TrnNo", "INTEGER", "0", 1},
    {"EntryType", "INTEGER", nullptr, 1},
    {"EntryID", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
// One row per entry of a transaction for each WhenType. Only TrnNo has a default, so the other
// three key columns must be given.
const StepDef kOpenTransactionsSteps[] = {
    {2, K::PrimaryKey, "OpenTransactionsPrimary", "WhenType,TrnNo,EntryType,EntryID"},
};

// The server numbers ID itself, so an INSERT leaves it out. ManagedBy and ManagedWhen may be NULL,
// while ManagedCount starts at 0. EventTimeOriginal is NULL in rows that were there before step 2.
const ColumnDef kAttendanceEventsCols[] = {
    {"SrvNo", "INTEGER", nullptr, 1},
    {"OpType", "INTEGER", "0", 1},
    {"TillNo", "INTEGER", "0", 1},
    {"EventTime", "DATETIME", "'20000101'", 1},
    {"ManagedCount", "INTEGER", "0", 1},
    {"ManagedBy", "INTEGER", nullptr, 1, kColNull},
    {"ManagedWhen", "DATETIME", nullptr, 1, kColNull},
    {"ID", "INTEGER", nullptr, 1, kColIdentity},
    {"EventTimeOriginal", "DATETIME", nullptr, 2, kColNull},
};
// ID at the end of the index makes every entry unique, so two events of one server at the same
// time are both accepted.
const StepDef kAttendanceEventsSteps[] = {
    {3, K::PrimaryKey, "AttendanceEventsPrimary", "ID"},
    {4, K::UniqueIndex, "AttendanceEventsIX1", "SrvNo,EventTime,ID"},
};

// Key before the added columns; the two indexes last.
const ColumnDef kCustomerDepositsCols[] = {
    {"ID", "INTEGER", nullptr, 1, kColIdentity},
    {"CustomerName", "VARCHAR(40)", "'Name'", 1},
    {"Description", "VARCHAR(200)", "''", 1},
    {"CreationTime", "DATETIME", "'20000101'", 1},
    {"ParentTrnno", "INTEGER", "0", 1},
    {"Value", "MONEY", "0", 1},
    {"ValueUsed", "MONEY", "0", 1},
    {"Status", "INTEGER", "0", 1},
    {"UseTime", "DATETIME", nullptr, 1, kColNull},
    {"SrvNo", "INTEGER", "0", 1},
    {"CustomerID", "INTEGER", nullptr, 3, kColNull},
    {"IssueType", "INTEGER", "0", 4},
    {"BookID", "INTEGER", nullptr, 5, kColNull},
    {"Plu", "BIGINT", "0", 6},
    {"VatRate", "FLOAT(24)", "0", 6},
    {"VatBand", "INTEGER", "-1", 6},
};
// CustomerID and BookID may be NULL, and SQL Server treats NULLs as equal in a unique index.
// Without ID as the last column, only one deposit without a customer and one without a booking
// could exist. Both columns are added after the key, in steps 3 and 5, so their indexes have to
// follow in steps 7 and 8.
const StepDef kCustomerDepositsSteps[] = {
    {2, K::PrimaryKey, "CustomerDepositsPrimary", "ID"},
    {7, K::UniqueIndex, "CustomerDepositsIX1", "CustomerID,ID"},
    {8, K::UniqueIndex, "CustomerDepositsIX2", "BookID,ID"},
};

// The two names with %d are patterns for numbered columns, not column names themselves. Both
// belong to step 5 and are nullable, so bookings that already exist need no value for them.
const ColumnDef kBookingsCols[] = {
    {"BookID", "INTEGER", nullptr, 1, kColIdentity},
    {"CustomerID", "INTEGER", "0", 1},
    {"TimePoint", "DATETIME", "'20000101'", 1},
    {"Covers", "INTEGER", "0", 1},
    {"Location", "VARCHAR(60)", "''", 1},
    {"Info", "VARCHAR(200)", "''", 1},
    {"TimeMade", "DATETIME", "'20000101'", 1},
    {"MadeBy", "INTEGER", "0", 1},
    {"Status", "INTEGER", "0", 1},
    {"DepositID", "INTEGER", nullptr, 1, kColNull},
    {"Duration", "INTEGER", "0", 2},
    {"DepositRequired", "MONEY", "0", 2},
    {"TrnnoUse", "INTEGER", "0", 3},
    {"ExternRef", "INTEGER", nullptr, 4, kColNull},
    {"DealType%d", "INTEGER", nullptr, 5, kColNull, 1, 8, 2},
    {"DealID%d", "BIGINT", nullptr, 5, kColNull},
};
// BookID closes each index for uniqueness: many bookings can share a time or a customer, and many
// can have a NULL DepositID.
const StepDef kBookingsSteps[] = {
    {6, K::PrimaryKey, "BookingsPrimary", "BookID"},
    {7, K::UniqueIndex, "BookingsIX1", "TimePoint,BookID"},
    {8, K::UniqueIndex, "BookingsIX2", "CustomerID,BookID"},
    {9, K::UniqueIndex, "BookingsIX3", "DepositID,BookID"},
};

const ColumnDef kWastageSalesCols[] = {
    {"TotType", "INTEGER", nullptr, 1},
    {"TillNo", "INTEGER", "0", 1},
    {"Day", "INTEGER", nullptr, 1},
    {"Plu", "BIGINT", nullptr, 1},
    {"SrvNo", "INTEGER", nullptr, 1},
    {"TotValue", "MONEY", nullptr, 1},
    {"TotQty", "DECIMAL(10,3)", nullptr, 1},
};
// SrvNo is part of the key, so wastage of one product on one day is kept apart per server. Rows of
// till 0 are not deleted here.
const StepDef kWastageSalesSteps[] = {
    {2, K::PrimaryKey, "WastageSalesPrimary", "TotType,TillNo,Day,Plu,SrvNo"},
};

// Key before the added column.
const ColumnDef kLoyUsageCols[] = {
    {"ID", "VARCHAR(20)", "''", 1},
    {"UsageType", "INTEGER", nullptr, 1},
    {"StartDate", "DATETIME", nullptr, 1},
    {"Usage", "MONEY", nullptr, 1},
    {"CreditInitial", "MONEY", "0", 3},
};
// A new StartDate makes a new row for the same ID and UsageType, so earlier periods remain. Rows
// from before step 3 get CreditInitial 0.
const StepDef kLoyUsageSteps[] = {{2, K::PrimaryKey, "LoyUsagePrimary", "ID,UsageType,StartDate"}};

const ColumnDef kAccountEventsCols[] = {
    {"ID", "INTEGER", nullptr, 1, kColIdentity},
    {"AccountType", "INTEGER", "0", 1},
    {"AccountID", "INTEGER", "0", 1},
    {"EventType", "INTEGER", "0", 1},
    {"EventTime", "DATETIME", nullptr, 1, kColNull},
    {"BalanceBefore", "MONEY", "0", 1},
    {"BalanceAfter", "MONEY", "0", 1},
    {"Trnno", "INTEGER", "0", 1},
    {"TrnTill", "INTEGER", "0", 2},
    {"AmountOpen", "INTEGER", "0", 3},
    {"XInfo1", "INTEGER", "0", 4},
    {"Status", "INTEGER", "0", 5},
};
// Trnno is 0 unless it is given, so many events can share that value; ID in the last place lets
// the unique index accept them. EventTime may be NULL and is covered in the same way.
const StepDef kAccountEventsSteps[] = {
    {6, K::PrimaryKey, "AccountEventsPrimary", "ID"},
    {7, K::UniqueIndex, "AccountEventsIX1", "AccountType,AccountID,EventTime,ID"},
    {8, K::UniqueIndex, "AccountEventsIX3", "Trnno,ID"},
};

const ColumnDef kResourceGeneralCols[] = {
    {"ID", "INTEGER", nullptr, 1, kColIdentity},
    {"Type", "INTEGER", "0", 1},
    {"State", "INTEGER", "0", 1},
    {"CreationTime", "DATETIME", nullptr, 1, kColNull},
    {"Data", "VARCHAR(60)", "''", 1},
    {"UsedInTrnno", "INTEGER", "0", 2},
};
// This table has no primary key; the two unique indexes take its place. Data is unique by itself,
// without ID beside it, so two rows cannot hold the same text. That includes the default '': once
// one row has it, a second INSERT that leaves Data out fails.
const StepDef kResourceGeneralSteps[] = {
    {3, K::UniqueIndex, "ResourceGeneralIX1", "ID"},
    {4, K::UniqueIndex, "ResourceGeneralIX2", "Data"},
};

const ColumnDef kNetSalesTotalsCols[] = {
    {"Date", "DATETIME", "'20000101'", 1},
    {"SeqNo", "INTEGER", "0", 1},
    {"SalesValue", "INTEGER", "0", 1},
    {"SalesCnt", "INTEGER", "0", 1},
    {"EODcnt", "INTEGER", "0", 2},
    {"Printed", "INTEGER", "0", 3},
};
// SeqNo allows several rows with the same Date. The key comes after the added columns here, so it
// is step 4 although its own columns exist from step 1.
const StepDef kNetSalesTotalsSteps[] = {{4, K::PrimaryKey, "NetSalesTotalsPrimary", "Date,SeqNo"}};

// Only tables listed here are given out; a pair of arrays without an entry has no effect. Each
// entry must pair the columns and steps of the same table, which the compiler cannot check because
// the arrays have the same element types throughout.
const TableDef kOperationalTables[] = {
    {"TillTotals", kTillTotalsCols, kTillTotalsSteps},
    {"TillVars", kTillVarsCols, kTillVarsSteps},
    {"TillStates", kTillStatesCols, kTillStatesSteps},
    {"ProdSales", kProdSalesCols, kProdSalesSteps},
    {"DeptSales", kDeptSalesCols, kDeptSalesSteps},
    {"GrpSales", kGrpSalesCols, kGrpSalesSteps},
    {"SrvrSales", kSrvrSalesCols, kSrvrSalesSteps},
    {"SrvrSalesPlus", kSrvrSalesPlusCols, kSrvrSalesPlusSteps},
    {"MoreTotals", kMoreTotalsCols, kMoreTotalsSteps},
    {"TranHistory", kTranHistoryCols, kTranHistorySteps},
    {"TableStates", kTableStatesCols, kTableStatesSteps},
    {"ClosedTrans", kClosedTransCols, kClosedTransSteps},
    {"Products86", kProducts86Cols, kProducts86Steps},
    {"OpenTransactions", kOpenTransactionsCols, kOpenTransactionsSteps},
    {"AttendanceEvents", kAttendanceEventsCols, kAttendanceEventsSteps},
    {"CustomerDeposits", kCustomerDepositsCols, kCustomerDepositsSteps},
    {"Bookings", kBookingsCols, kBookingsSteps},
    {"WastageSales", kWastageSalesCols, kWastageSalesSteps},
    {"LoyUsage", kLoyUsageCols, kLoyUsageSteps},
    {"AccountEvents", kAccountEventsCols, kAccountEventsSteps},
    {"ResourceGeneral", kResourceGeneralCols, kResourceGeneralSteps},
    {"NetSalesTotals", kNetSalesTotalsCols, kNetSalesTotalsSteps},
};

}  // namespace

// The span points into the constant array and copies nothing, so it stays valid for the whole run
// of the program and callers can only read through it.
std::span<const TableDef> OperationalTables() { return kOperationalTables; }

}  // namespace brenlo::setup
