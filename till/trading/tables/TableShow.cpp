// The "TABLESHOW" panel of the trading screen: the table's name, its split and its covers.
#include <string>

#include "db/records/SiteRecords.h"
#include "till/base/TextCache.h"
#include "till/screen/CellUtil.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr char kShowText[] = "TABLESHOW.TEXT", kShowSplit[] = "TABLESHOW.SPLIT", kShowCovers[] = "TABLESHOW.COVERS",
               kShowSeats[] = "TABLESHOW.SEATS";

// What the panel shows now, so that an unchanged panel is not drawn again.
struct Shown {
  int table = -1, covers = -1, split = -1;
};
Shown g_Shown;

void SeatKeysHidden() {
  TouchApi().KWTSetCellVisible(kShowSeats, 0, 0);
  TouchApi().KWTSetCellVisible(kShowSeats, 1, 0);
}

void CoversCell(bool visible) { TouchApi().KWTSetCellVisible(kShowCovers, 0, visible ? 1 : 0); }

// The configured name of the table, else "Table N".
std::string TableName(int table) {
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
  if (open && !forced && table == g_Shown.table && covers == g_Shown.covers && split == g_Shown.split) return;
  *shown = table;
  SeatKeysHidden();
  CoversCell(true);
  if (table) {
    CellPrintf(kShowText, 0, "%s", TableName(table).c_str());
    if (open && split) CellPrintf(kShowSplit, 0, "split %d", split);
    else CellPrintf(kShowSplit, 0, "%s", "");
    if (covers) CellPrintf(kShowCovers, 0, "Cov: %d", covers);
    else CellPrintf(kShowCovers, 0, "%s", "");
    g_Shown = Shown{table, covers, split};
    return;
  }
  CellPrintf(kShowSplit, 0, "%s", "");
  CellPrintf(kShowCovers, 0, "%s", "");
  CellPrintf(kShowText, 0, "%s", GetText("BARinTradingScreen").value_or("").c_str());
  g_Shown = Shown{0, covers, split};
}

void TableShowFill(int split, int table) {
  SeatKeysHidden();
  CoversCell(false);
  if (table == -1) {
    for (const char* cell : {kShowText, kShowSplit, kShowCovers}) CellPrintf(cell, 0, "%s", "");
    return;
  }
  CellPrintf(kShowText, 0, "%s", TableName(table).c_str());
  if (split) CellPrintf(kShowSplit, 0, "split %d", split);
  else CellPrintf(kShowSplit, 0, "%s", "");
}

void TableShowStep(bool forced) {
  static int shown = 0;
  TableShowUpdate(&shown, forced);
}
