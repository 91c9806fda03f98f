// The table service of the trading screen: what a waiter does between opening a table and paying
// its bill. Covers and the table's spending limit, free tabs of a table area, the release of a table
// held elsewhere, bills divided N ways and merged back, and the "TABLESHOW" panel that names the
// table on the screen.
#pragma once
#include <cstdint>
#include <string>

struct CurrentTableRecord;
namespace brenlo::registry {
struct yqtrx_def;
}

// Covers apply to the table: the till uses covers, the table's area does not suppress them, and an
// account table only with "COVERSWITHACCOUNTTABLES".
bool CoversInUse(const CurrentTableRecord& table);
// The same for a table number; false for a table that is not configured.
bool CoversInUseForTable(int table);

// The table limit typed on the pad: false when cancelled; otherwise *out holds the new limit in whole
// currency units (0 when "Remove" was touched).
bool TableLimitEnter(int* out);
// The table-limit keys (367, 368) for a table: shows the limit in force and lets an authorised
// server change or remove it. False when nothing changed.
bool TableLimitCommand(int table);

// A free table of the area (its tables from TblnoLo to TblnoHi, from where the last one handed out
// left off); 0 when the area is missing, every table of it is in use, or the master cannot be asked.
// Served on the master under one process-wide lock, so that two tills never get the same table.
int AutoTableNumber(int area);
// Forgets where every area's search left off.
void AutoTableReset();

// The table-release key (264) for the table in the low 16 bits (0: the open bill): a split held at
// any till is taken and let go, so another till may open it. True when released.
bool TableReleaseCommand(int table);

// The floor plan's merge: the open bill goes into the table's split (its card assignment given up
// when the operator goes on), the merged bill is saved and handed back to the registry, and the open
// bill is let go from this till in every case once the target was opened. True when merged.
bool TableManagerMerge(int table, int split);
// The warning before a merge (or a move) of a table bound to a payment card: 0 when no active card is
// bound (a binding no longer active is removed), else 1 to go on ("CONTINUE") or 2 ("CANCEL").
int CardAssignWarn(bool merge);
// Removes the card binding of the current table: the card table's result, non-zero when none was bound.
int CardAssignRelease();
// A swiped payment card on a till with card-table assignment ("CCTable"): opens the table the card is
// bound to, or binds the card to the current table or to a table entered. Non-zero when a table was
// opened (or the open one bound); nothing happens without the setting.
int TableCardSwipe();
// The card swiped for a table that had no bill yet is bound when the table's bill begins.
void TableCardBindPending(int table);

// Divides the open table bill evenly into `ways` new splits of its table (each line's amount and
// quantity, each prepayment and the covers shared out, the extra pence going round the parts) and
// closes it without its sales, which are the parts' now. A failure on the way leaves the bill whole
// and no part behind. True when done.
bool SplitNWays(int ways);
// Merges the other parts of the open N-way part back into it, once asked: answered No the parts are
// only marked, and the question does not come again. A part whose lines differ fails the merge
// before any amount moves. True when the question was handled.
bool ReMergeSplits();
// Splits the open table bill by its seats: every seat in use (1 to 98) to a split of its own, or,
// with a 0-ended list, the listed seats together to one new split. The lines of no seat are shared
// over the new splits or left on the table, as asked. A failure before any line moved leaves the bill
// whole. True when split.
bool SplitBySeats(const int* seats);
// The seat splits of the split key: 0 folds seat ordering back into the bill and splits it by seats,
// 1 splits every seat, 2 asks for the seats to split together. 1 when split, 0 when cancelled.
int SeatSplitMenu(int kind);
// Fills the covers: with covers in use for the table and none set yet, asks for them (forced when
// the till makes covers compulsory). The covers, or 0 when none were given.
int TableCoversAsk(const CurrentTableRecord& table);

// Sends the table shown to "TABLESHOW": the table's name, its split and its covers. `shown` is the
// caller's remembered table, updated here; -1 empties the panel. An unchanged panel is not drawn
// again unless forced.
void TableShowUpdate(int* shown, bool forced);
// TableShowUpdate with the trading screen's own remembered table (forced when trading starts).
void TableShowStep(bool forced);
// The panel for a given table and split (the logon screen's last table); table -1 empties it.
void TableShowFill(int split, int table);

// Makes a configured table the current table and draws the panel anew: 1, or 0 when the table is not
// configured.
int TableShowByNumber(int table);
// Opening a grouped table (its registry record of split 0): asks for the whole group or just the table.
// 1 to open the table alone; 0 when cancelled or handled here (the group shown, then paid through its
// lead table or left).
int TableGroupChoice(const brenlo::registry::yqtrx_def& record);
// The group view: the lead's bill with every member's lines, shown on the trading screen and never
// written. False after its message when the lead cannot be opened or is closed.
bool TableGroupView(int lead);
// The group view's choices: "Proceed to Payment" merges the group into its lead table for good (true
// when merged), "Print Bill" prints the group's bill, `third` leaves it (false).
bool TableGroupShow2(int lead, const char* third);

// The open table report on this till's report printer: every open table split (tables 0: only the
// account tables) with its opening time, server (or covers and customer) and balance, and the total.
void OpenTableReport(int tables);
// A split as the report shows it after the table: "" for 0, ".1" to ".9", ".?" from 10 on.
std::string SplitText(int split);
// A balance as the report prints it: currency symbol, pounds in four places (a negative one with
// its minus sign before them, also when they are 0), point and pence.
std::string OpenTableMoney(int32_t pence);
// One line of the report.
std::string OpenTableLine(int table, int split, uint32_t opened, int number, const std::string& text,
                          int32_t balance);

// A table's status level (1 to 30): its status product added to the bill (begun when needed) and the
// level set in the table states. 1 when set.
int exTableStatus(int level);
// Lets the open bill go: kitchen orders sent, audited, its server cleared on a till that releases
// tables, saved and given back to the registry; no table is current afterwards.
bool TranClear();
// The foreign currencies on this till's receipt printer (a till session's start).
void ExchangeRateReport();
