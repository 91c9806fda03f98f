// The list of deposits on its panel "DEPOSITLIST": header sorts with their marks, pages, the status
// filter on "FLOORPICK", a row opened in the deposit dialog, the list report; and the deposits menu.
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/Deposits.h"
#include "till/base/Globals.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/DepositDialog.h"
#include "till/dialogs/DepositList.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/opdb/TillDBConn.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

constexpr const char* kListPanel = "DEPOSITLIST";
constexpr const char* kPickPanel = "FLOORPICK";
constexpr int kSortUp = 180, kSortDown = 181, kTopPicture = 182, kBottomPicture = 183;
constexpr int kRowNumberColour = 6;

std::string ListCell(const char* name) { return std::string(kListPanel) + "." + name; }

const char* FilterText(int filter) { return filter < 0 ? "All" : DepositStatusText(filter); }

// The header's captions and sort-mark zones, the page buttons' pictures, the grid's alignment.
void ListHeader() {
  ScreenTouch& t = TouchApi();
  static const char* const kCaptions[] = {" Name", " Booking", " Created", " Amount ", "Status", "ID "};
  CellPrintf(ListCell("COL0").c_str(), 0, "%s", "");
  for (int c = 1; c <= kDepositListColumns; ++c) {
    const std::string cell = ListCell(Format("COL%d", c).c_str());
    CellPrintf(cell.c_str(), 0, "%s", kCaptions[c - 1]);
    t.KWTSetZones(cell.c_str(), 0, 2);
    TouchZonePlace(cell.c_str(), 0, 1, c == 1 ? 70.0 : 10.0, 20.0, 20.0, 60.0);
  }
  const std::string rcol = ListCell("RCOL");
  // The pictures go by each button's tag and not its position, so the four buttons may stand in
  // any order on the panel.
  for (int i = 0; i < 4; ++i) {
    const std::string tag = t.TagGet(rcol.c_str(), i);
    if (tag == "TOP") t.KWTSetImageFromResource(rcol.c_str(), i, 0, t.KWTGethInstance(), kTopPicture);
    if (tag == "BOT") t.KWTSetImageFromResource(rcol.c_str(), i, 0, t.KWTGethInstance(), kBottomPicture);
  }
  CellPrintf(ListCell("TITLE").c_str(), 0, "%s", "List of Deposits");
  const std::string grid = ListCell("GRDEPS");
  // The grid is numbered row by row with seven cells to a row, so r * 7 is the row number cell.
  // ShowRows and the touch handling in DepositList rely on the same layout.
  for (int r = 0; r < kDepositListRows; ++r) t.KWTCellBackColor(grid.c_str(), r * 7, kRowNumberColour);
}

// Columns count from 0 but header cells from COL1, hence the + 1. The previous column's mark is
// replaced only when the column changes; on a second touch of the same header the new arrow simply
// takes the place of the old one. At opening, previous is -1 and there is no mark to reset.
void SortMark(int column, bool ascending, int previous) {
  ScreenTouch& t = TouchApi();
  if (previous >= 0 && previous != column)
    t.KWTSetImageFromResource(ListCell(Format("COL%d", previous + 1).c_str()).c_str(), 0, 1, t.KWTGethInstance(), 0);
  t.KWTSetImageFromResource(ListCell(Format("COL%d", column + 1).c_str()).c_str(), 0, 1, t.KWTGethInstance(),
                            ascending ? kSortUp : kSortDown);
}

// Writes all 22 rows even when the page has fewer, so that nothing of a longer page stays behind.
// After a last page of 6 rows, grid rows 6 to 21 are blank.
void ShowRows(const DepositListPager& pager) {
  const std::string grid = ListCell("GRDEPS");
  const auto& rows = pager.Rows();
  for (int r = 0; r < kDepositListRows; ++r)
    for (int c = 0; c < 7; ++c)
      CellPrintf(grid.c_str(), r * 7 + c, "%s", r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)].cells[c].c_str() : "");
}

// The filter pick list below the list's filter cell: -2 when left unchanged, else the status (-1 all).
int FilterPick(int filter) {
  ScreenTouch& t = TouchApi();
  const std::string keys = std::string(kPickPanel) + ".K";
  CellPrintf((std::string(kPickPanel) + ".TITLE").c_str(), 0, "%s", "Choose filter");
  // Key 0 is All and the following keys carry the status of their own number. Keys past the last
  // status are blanked and disabled.
  for (int i = 0; i < 7; ++i) {
    CellPrintf(keys.c_str(), i, "%s", i == 0 ? "All" : i <= kDepositRefunded ? DepositStatusText(i) : "");
    t.KWTCellEnable(keys.c_str(), i, i <= kDepositRefunded ? 1 : 0);
  }
  KWTRect at{};
  t.KWTGetCellRectangle(ListCell("FILTER").c_str(), 0, &at);
  TouchMoveToXY(kPickPanel, at.left, at.bottom, 0);
  TouchShowPanel(kPickPanel, 0);
  int chosen = -2;
  for (;;) {
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) break;
    // Touches outside the pick panel are ignored and the list stays open. A touch on the panel
    // that hits no valid key closes it with -2, as cancel does.
    if (!DialogIsTouch() || DialogTouchedPanel() != kPickPanel) continue;
    const int n = DialogTouchedNumber();
    if (DialogTouchedCell() == "K" && n >= 0 && n <= kDepositRefunded) chosen = n == 0 ? -1 : n;
    break;
  }
  TouchRemovePanel(kPickPanel, 0);
  // Picking the filter already in force also counts as unchanged, which spares the caller a
  // reload: All picked while the filter is -1 gives -2.
  return chosen == filter ? -2 : chosen;
}

}  // namespace

void DepositList(int filter) {
  int column = 0;
  bool ascending = true;
  DepositListPager pager(filter, column, ascending);
  TouchShowPanel(kListPanel, 0);
  ListHeader();
  SortMark(column, ascending, -1);
  CellPrintf(ListCell("FILTER").c_str(), 0, "%s", FilterText(filter));
  // The lambda holds the pager by reference, so it reads through whichever pager was assigned
  // last. It goes back to the first page, since a new filter or order makes the old page number
  // meaningless.
  auto reload = [&] {
    CellPrintf(ListCell("PROMPT").c_str(), 0, "%s", "Please wait...");
    pager.Top();
    ShowRows(pager);
    CellPrintf(ListCell("PROMPT").c_str(), 0, "%s", "");
  };
  reload();
  for (;;) {
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != kListPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int n = DialogTouchedNumber();
    if (cell == "BUTS" && n == 0) break;
    if (cell == "BUTS" && n == 1) {
      // The report gets the statement without a TOP limit, so it covers the whole filtered list in
      // the order shown and not just the current page.
      DepositListReport(pager.Query(), filter, "", ascending);
    } else if (cell.size() == 4 && cell.compare(0, 3, "COL") == 0 && cell[3] >= '1' && cell[3] <= '6') {
      const int previous = column;
      DepositListSort(cell[3] - '1', column, ascending);
      SortMark(column, ascending, previous);
      // The pager copies filter, column and direction when constructed, so a change of any of them
      // needs a new one before the reload.
      pager = DepositListPager(filter, column, ascending);
      reload();
    } else if (cell == "GRDEPS") {
      // Any cell of a row opens its deposit: cell 30 is row 4. Blank rows below the last deposit
      // are passed over by the check against the rows read.
      const int row = n / 7;
      if (row >= 0 && row < static_cast<int>(pager.Rows().size())) {
        // The deposit number is taken back from the text of the last cell; atoi stops at the
        // trailing space.
        int32_t number = std::atoi(pager.Rows()[static_cast<size_t>(row)].cells[6].c_str());
        DepositDialogRun(CDepositDialog::kShow, number);
        TouchShowPanel(kListPanel, 0);
      }
    } else if (cell == "FILTER") {
      const int chosen = FilterPick(filter);
      if (chosen != -2) {
        filter = chosen;
        pager = DepositListPager(filter, column, ascending);
        reload();
      }
      CellPrintf(ListCell("FILTER").c_str(), 0, "%s", FilterText(filter));
    } else if (cell == "RCOL") {
      const std::string tag = TouchApi().TagGet(ListCell("RCOL").c_str(), n);
      if (tag == "PGUP") pager.PageUp();
      else if (tag == "PGDN") pager.PageDown();
      else if (tag == "TOP") pager.Top();
      else if (tag == "BOT") pager.Bottom();
      // One redraw serves all four buttons. When the pager refuses a move, as with PGUP on the
      // first page, the same rows are drawn again.
      ShowRows(pager);
    }
  }
  RemovePanel(kListPanel);
  // Away from the data master the list read its database through a connection of its own.
  const int master = GetDataMasterTill();
  if (master != g_TillNo) DBConnClose(master);
}

}  // namespace brenlo::dialogs

int DepositsMenu(int choice) {
  if (!DepositsAllowed(false)) return 0;
  // The picker's answers 1 and 2 match the menu's own choices, so the captions must keep this
  // order. Leaving the picker with 0 still returns 1, because 0 is kept for deposits not being
  // allowed.
  if (choice == 0) {
    const char* const captions[] = {"Display", "Query", nullptr};
    PickerRequest request;
    request.captions = captions;
    request.title = "${N} Customer Deposits";
    choice = PickerChoose(request);
    if (choice == 0) return 1;
  }
  int32_t number = 0;
  if (choice == 1) brenlo::dialogs::DepositList(-1);
  else if (choice == 2) DepositDialogRun(CDepositDialog::kQuery, number);
  return 1;
}
