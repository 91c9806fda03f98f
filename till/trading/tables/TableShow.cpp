// The "TABLESHOW" panel of the trading screen: the table's name, its split and its covers, or in seat
// ordering the seat and the keys to the next and previous seat.
#include <string>

#include "db/records/SiteRecords.h"
#include "till/base/TextCache.h"
#include "till/screen/CellUtil.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr char kShowText[] = "TABLESHOW.TEXT", kShowSplit[] = "TABLESHOW.SPLIT", kShowCovers[] = "TABLESHOW.COVERS",
               kShowSeats[] = "TABLESHOW.SEATS";

// What the panel shows now, so that an unchanged panel is not drawn again.
struct Shown {
  int table = -1, covers = -1, split = -1, seat = -1;
  bool overview = false;
};
Shown g_Shown;

// The split cell's own background, read once from the panel: seat ordering draws it in colour 0.
void SplitCellColour(bool own) {
  static const int kOwn = [] {
    int params[3] = {0, 0, 0};
    TouchApi().KWTCellGetCPams(kShowSplit, 0, params);
    return params[0];
  }();
  TouchApi().KWTCellBackColor(kShowSplit, 0, own ? kOwn : 0);
}

// Cell 0 of the seat keys steps back, cell 1 on.
void SeatKeys(bool previous, bool next) {
  TouchApi().KWTSetCellVisible(kShowSeats, 0, previous ? 1 : 0);
  TouchApi().KWTSetCellVisible(kShowSeats, 1, next ? 1 : 0);
}
void SeatKeysHidden() { SeatKeys(false, false); }

void CoversCell(bool visible) { TouchApi().KWTSetCellVisible(kShowCovers, 0, visible ? 1 : 0); }

// The configured name of the table, else "Table N".
std::string ShownTableName(int table) {
  if (CurrentTable().number == table && !CurrentTable().name.empty()) return CurrentTable().name;
  CurrentTableRecord record;
  if (TableRecordLoad(table, record) && !record.name.empty()) return record.name;
  return "Table " + std::to_string(table);
}

}  // namespace

void TableShowUpdate(int* shown, bool forced) {
  if (*shown == -1) {
    CellPrintf(kShowText, 0, "%s", "");
    SeatKeysHidden();
    g_Shown = Shown{};
    return;
  }
  const bool open = TranIsOpen();
  const CTransaction& t = CurrentTran();
  const int table = CurrentTableNo();
  const int covers = open ? t.head.ncovers : SaleValuesGet().tillCovers;
  const int split = open ? t.head.Split : 0;
  const int seat = CurrentSeat();
  const bool overview = SeatsOverview();
  if (open && !forced && table == g_Shown.table && covers == g_Shown.covers && split == g_Shown.split &&
      seat == g_Shown.seat && overview == g_Shown.overview)
    return;
  *shown = table;
  if (table && (seat || overview)) {
    CellPrintf(kShowText, 0, "%s", ShownTableName(table).c_str());
    SplitCellColour(false);
    if (seat) CellPrintf(kShowSplit, 0, "Seat %d", seat);
    else CellPrintf(kShowSplit, 0, "%s", "Seats");
    CoversCell(false);
    SeatKeys(seat > 1, seat < kMaxSeatNumber);
    g_Shown = Shown{table, covers, split, seat, overview};
    return;
  }
  SplitCellColour(true);
  SeatKeysHidden();
  CoversCell(true);
  if (table) {
    CellPrintf(kShowText, 0, "%s", ShownTableName(table).c_str());
    if (open && split) CellPrintf(kShowSplit, 0, "split %d", split);
    else CellPrintf(kShowSplit, 0, "%s", "");
    if (covers) CellPrintf(kShowCovers, 0, "Cov: %d", covers);
    else CellPrintf(kShowCovers, 0, "%s", "");
    g_Shown = Shown{table, covers, split, seat, overview};
    return;
  }
  CellPrintf(kShowSplit, 0, "%s", "");
  CellPrintf(kShowCovers, 0, "%s", "");
  CellPrintf(kShowText, 0, "%s", GetText("BARinTradingScreen").value_or("").c_str());
  g_Shown = Shown{0, covers, split, seat, overview};
}

void TableShowFill(int split, int table) {
  SeatKeysHidden();
  CoversCell(false);
  if (table == -1) {
    for (const char* cell : {kShowText, kShowSplit, kShowCovers}) CellPrintf(cell, 0, "%s", "");
    return;
  }
  CellPrintf(kShowText, 0, "%s", ShownTableName(table).c_str());
  SplitCellColour(true);
  if (split) CellPrintf(kShowSplit, 0, "split %d", split);
  else CellPrintf(kShowSplit, 0, "%s", "");
}

void TableShowStep(bool forced) {
  static int shown = 0;
  TableShowUpdate(&shown, forced);
}
