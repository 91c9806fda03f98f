// The list of deposits ("DEPOSITLIST"): its statement by filter and sort column, and its pages of 22.
#pragma once
#include <string>
#include <vector>

namespace brenlo::dialogs {

constexpr int kDepositListRows = 22;
constexpr int kDepositListColumns = 6;   // name, booking, created, amount, status, number

// The list's statement: all deposits (filter -1) or those of one status, sorted by a column (0 to 5),
// the deposit number last unless the number is the sort column.
std::string DepositListQuery(int filter, int column, bool ascending);

// A touch on a header cell: the same column toggles the direction, another starts ascending.
void DepositListSort(int touched, int& column, bool& ascending);

// One row as the list shows it.
struct DepositListRow {
  std::string cells[7];   // row number, name, booking, created, amount, status, number
};

// The list's rows of a page: `page` from 0; the moves "top", "bot", "pgup", "pgdn" change it as the
// list's buttons do. Rows are read from the data master's deposits.
class DepositListPager {
 public:
  DepositListPager(int filter, int column, bool ascending) : filter_(filter), column_(column), ascending_(ascending) {}
  std::string Query() const { return DepositListQuery(filter_, column_, ascending_); }
  // Reads the current page; false when the statement could not be run (an empty page).
  bool Load();
  void Top();
  void Bottom();
  void PageUp();
  void PageDown();
  int Page() const { return page_; }
  const std::vector<DepositListRow>& Rows() const { return rows_; }

 private:
  int Count();
  // The statement of the first `rows` rows in the list's order, or in the reverse order.
  std::string Top(int rows, bool reversed) const;
  int filter_, column_;
  bool ascending_;
  int page_ = 0;
  int lastPage_ = -1;   // the last page, once counted ("BOT")
  int count_ = 0;
  bool more_ = false;
  std::vector<DepositListRow> rows_;
};

// The list screen ("DEPOSITLIST") of every deposit (filter -1) or of one status, until it is closed.
void DepositList(int filter);

}  // namespace brenlo::dialogs

// The deposits menu of the trading, logon and payment screens: 0 asks Display (the list) or Query (the
// dialog by number), 1 the list, 2 the query; 0 when deposits are not allowed now, else 1.
int DepositsMenu(int choice);
