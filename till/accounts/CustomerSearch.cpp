// The customer search list: statements by search kind, positioned loads and paging, the panel.
#include <cstring>
#include <string>

#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/base/Settings.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

constexpr const char* kPanel = "CUSTOMERLIST";
// Each name must begin with kPanel and a dot: Run skips those 13 characters to compare the rest,
// such as "COL1", with the touched cell.
const char* const kColumns[4] = {"CUSTOMERLIST.COL1", "CUSTOMERLIST.COL2", "CUSTOMERLIST.COL3", "CUSTOMERLIST.COL4"};
const char* const kHeadings[4] = {" No.", " Name", " Tel.", " Address "};

// Operator texts go into statements only through the escaping routine.
std::string Q(const std::string& text) { return brenlo::sql::QuoteLiteral(text); }

}  // namespace

CCustomerSearchList::CCustomerSearchList() = default;
CCustomerSearchList::~CCustomerSearchList() = default;

void CCustomerSearchList::SetPageRows(int rows) {
  // At least one row, so rows_ is never empty afterwards and the paging methods can index it. The
  // page shown until now is dropped.
  pageRows_ = rows < 1 ? 1 : rows;
  rows_.assign(static_cast<size_t>(pageRows_), customer_def{});
  filled_ = 0;
}

// The number last: customers of the same name or telephone keep one order between statements.
std::string CCustomerSearchList::OrderBy() const {
  // PageDown builds its condition from these same columns in this same order. Change one without
  // the other and pages would skip or repeat customers.
  if (kind_ == kByNumber) return "[ID]";
  if (kind_ == kByTel) return "Tel1, [ID]";
  return "[LastName], [FirstName], [Title], [ID]";
}

std::string CCustomerSearchList::Table() {
  CCustomer1 c;
  return c.get_Name();
}

bool CCustomerSearchList::Open(CCustomer1& rs, const std::string& sql) { return rs.MoveFirst(sql.c_str()) != 0; }

// Expects `rs` to stand on the first row wanted. With pages of 10 and 4 rows left, filled_ becomes
// 4 and the other 6 rows are cleared, so nothing of the former page remains.
void CCustomerSearchList::LoadFrom(CCustomer1& rs) {
  filled_ = 0;
  bool more = !rs.EndOfFile();
  for (int i = 0; i < pageRows_; ++i) {
    if (more) {
      rows_[static_cast<size_t>(i)] = rs.m_Rec;
      ++filled_;
      more = rs.MoveNext() != 0;
    } else {
      rows_[static_cast<size_t>(i)] = customer_def{};
      rows_[static_cast<size_t>(i)].ID = 0;
    }
  }
}

// Back n rows from the current one, staying on the first row at the beginning.
void CCustomerSearchList::BackTo(CCustomer1& rs, int n) {
  for (int i = 0; i < n; ++i)
    if (!rs.MovePrevious()) {
      // A failed step back leaves the recordset before its first row, where there is no record to
      // read. From the fourth row with n 9, three steps succeed, the fourth fails and the first
      // row is taken.
      rs.MoveFirst(nullptr);
      break;
    }
}

// A search by number lists from that number onward and never chooses by itself. A name or
// telephone search counts its prefix matches: one is returned as chosen, several list from the key
// typed, none lists from where the key would stand.
int CCustomerSearchList::FirstLoad(const customer_def& search, int kind) {
  if (rows_.empty()) SetPageRows(pageRows_);
  // A kind that is not known is taken as a search by name.
  kind_ = kind == kByNumber || kind == kByTel ? kind : kByName;
  const std::string t = Table(), order = OrderBy();
  CCustomer1 rs;
  if (kind_ == kByNumber) {
    Open(rs, Format("SELECT * FROM %s WHERE [ID]>=%d AND [Active]<>0 ORDER BY %s", t.c_str(), search.ID, order.c_str()));
    LoadFrom(rs);   // nothing found: no rows
    return 0;
  }
  const bool byName = kind_ == kByName;
  const std::string like =
      byName ? Format("SELECT * FROM %s WHERE [LastName] LIKE %s AND [FirstName] LIKE %s AND [Active]<>0 ORDER BY %s", t.c_str(),
                      CustomerLikePrefix(search.LastName).c_str(), CustomerLikePrefix(search.FirstName).c_str(), order.c_str())
             : Format("SELECT * FROM %s WHERE [Tel1] LIKE %s AND [Active]<>0 ORDER BY %s", t.c_str(),
                      CustomerLikePrefix(search.Tel1).c_str(), order.c_str());
  int matches = 0;
  int chosen = 0;
  if (Open(rs, like)) {
    chosen = rs.m_Rec.ID;
    // Counting stops at two, since only one match or more than one matters here.
    matches = rs.MoveNext() ? 2 : 1;
  }
  if (matches == 1) return chosen;
  std::string from;
  if (matches > 1) {
    // The first name limits only customers of the same last name. For "Smith" and "J" the list
    // starts at the Smiths from "J" on and continues with later last names; a plain [FirstName] >=
    // "J" would lose an Adam Taylor.
    from = byName ? Format("SELECT * FROM %s WHERE (([LastName] = %s AND [FirstName] >= %s) OR [LastName] > %s) AND [Active]<>0 "
                           "ORDER BY [LastName], [FirstName], [Title], [ID]",
                           t.c_str(), Q(search.LastName).c_str(), Q(search.FirstName).c_str(), Q(search.LastName).c_str())
                  : Format("SELECT * FROM %s WHERE [Tel1] >= %s AND [Active]<>0 ORDER BY %s", t.c_str(), Q(search.Tel1).c_str(),
                           order.c_str());
  } else {
    // No match, so the first name is left out: an unknown "Zed Smith" still shows the list from
    // the first Smith, or from the next last name if there is none.
    from = byName ? Format("SELECT * FROM %s WHERE [LastName]>=%s AND [Active]<>0 ORDER BY %s", t.c_str(), Q(search.LastName).c_str(),
                           order.c_str())
                  : Format("SELECT * FROM %s WHERE [Tel1]>=%s AND [Active]<>0 ORDER BY %s", t.c_str(), Q(search.Tel1).c_str(),
                           order.c_str());
  }
  CCustomer1 list;
  Open(list, from);
  LoadFrom(list);
  return 0;
}

void CCustomerSearchList::Top() {
  CCustomer1 rs;
  // With no active customer, or a failed statement, the page shown stays.
  if (Open(rs, Format("SELECT * FROM %s WHERE [Active]<>0 ORDER BY %s", Table().c_str(), OrderBy().c_str()))) LoadFrom(rs);
}

void CCustomerSearchList::Bottom() {
  CCustomer1 rs;
  if (!rs.MoveLast(Format("SELECT * FROM %s WHERE [Active]<>0 ORDER BY %s", Table().c_str(), OrderBy().c_str()).c_str())) return;
  // One less than a page, because the last row itself is shown: with 25 customers and pages of 10
  // it goes back 9 to the 16th and shows 16 to 25.
  BackTo(rs, pageRows_ - 1);
  LoadFrom(rs);
}

// Opens the rows up to the first one shown, goes back a page from it, then opens a second
// statement forward from the row reached. With pages of 10 and the 25th customer on top it reaches
// the 15th; with the 4th on top it stops at the 1st and shows a full page from there.
void CCustomerSearchList::PageUp() {
  if (filled_ == 0) return;
  const customer_def first = rows_[0];
  const std::string t = Table(), order = OrderBy();
  CCustomer1 rs;
  if (kind_ == kByNumber) {
    if (!rs.MoveLast(Format("SELECT * FROM %s WHERE [ID] <= %d AND [Active]<>0 ORDER BY %s", t.c_str(), first.ID, order.c_str()).c_str()))
      return;
    BackTo(rs, pageRows_);
    const int from = rs.m_Rec.ID;
    CCustomer1 list;
    if (Open(list, Format("SELECT * FROM %s WHERE [ID] >= %d AND [Active]<>0 ORDER BY %s", t.c_str(), from, order.c_str())))
      LoadFrom(list);
    return;
  }
  const bool byName = kind_ == kByName;
  const std::string sql =
      byName ? Format("SELECT * FROM %s WHERE [LASTNAME] <= %s AND [Active]<>0 ORDER BY %s", t.c_str(), Q(first.LastName).c_str(), order.c_str())
             : Format("SELECT * FROM %s WHERE [Tel1] <= %s AND [Active]<>0 ORDER BY %s", t.c_str(), Q(first.Tel1).c_str(), order.c_str());
  if (!rs.MoveLast(sql.c_str())) return;
  // The statement is bounded by last name or telephone alone, so its last row may be a namesake
  // who follows the first row shown. Searching backward finds that very customer; if it is no
  // longer in the list, the page stays.
  if (!rs.Find(Format("ID=%d", first.ID).c_str(), -1)) return;
  BackTo(rs, pageRows_);
  const customer_def reached = rs.m_Rec;
  CCustomer1 list;
  const std::string from =
      byName ? Format("SELECT * FROM %s WHERE (([LastName] = %s AND [FirstName] >= %s) OR [LastName] > %s) AND [Active]<>0 "
                      "ORDER BY [LastName], [FirstName], [Title], [ID]",
                      t.c_str(), Q(reached.LastName).c_str(), Q(reached.FirstName).c_str(), Q(reached.LastName).c_str())
             : Format("SELECT * FROM %s WHERE [Tel1] >= %s AND [Active]<>0 ORDER BY %s", t.c_str(), Q(reached.Tel1).c_str(), order.c_str());
  if (Open(list, from)) LoadFrom(list);
}

// The page after the one shown, when at least one customer follows its last row: only that page's rows
// are read (a list over a large table never reads the rest of it).
void CCustomerSearchList::PageDown() {
  // A page not filled means the list ended within it, so there is nothing to read. SetPageRows
  // must have run before, as the line below takes the last row.
  if (filled_ != pageRows_) return;
  const std::string t = Table(), order = OrderBy();
  const customer_def last = rows_[static_cast<size_t>(filled_ - 1)];
  std::string after;
  if (kind_ == kByNumber) {
    after = Format("[ID] > %d", last.ID);
  } else if (kind_ == kByTel) {
    // The number separates customers who share a telephone; with [Tel1] > alone, those of them not
    // yet shown would be skipped.
    after = Format("([Tel1] > %s OR ([Tel1] = %s AND [ID] > %d))", Q(last.Tel1).c_str(), Q(last.Tel1).c_str(), last.ID);
  } else {
    const std::string l = Q(last.LastName), f = Q(last.FirstName), ti = Q(last.Title);
    // Each level applies only when those before it are equal. After Smith, John, Mr, number 12
    // come the same name and title from number 13, then John Smiths of a later title, then Smiths
    // of a later first name, then later last names.
    after = Format("([LastName] > %s OR ([LastName] = %s AND ([FirstName] > %s OR ([FirstName] = %s AND ([Title] > %s OR "
                   "([Title] = %s AND [ID] > %d))))))",
                   l.c_str(), l.c_str(), f.c_str(), f.c_str(), ti.c_str(), ti.c_str(), last.ID);
  }
  CCustomer1 rs;
  if (!Open(rs, Format("SELECT TOP(%d) * FROM %s WHERE %s AND [Active]<>0 ORDER BY %s", pageRows_, t.c_str(), after.c_str(),
                       order.c_str())))
    return;   // nothing follows: the page stays
  // Reached only with at least one row found, so going down never leaves an empty page.
  LoadFrom(rs);
}

void CCustomerSearchList::Heading(int column, bool telTouch) {
  if (column == 1)
    kind_ = kByNumber;
  else if (column == 2)
    kind_ = kByName;
  else if (column == 3 && telTouch)
    kind_ = kByTel;
  else
    return;
  // The position in the old order means nothing in the new one, so the list starts again. Column
  // 4, or 3 without telTouch, returned above with kind and page unchanged.
  Top();
}

void CCustomerSearchList::Draw() {
  bool blank = false;
  for (int r = 0; r < pageRows_; ++r) {
    const customer_def& c = rows_[static_cast<size_t>(r)];
    // Once set, `blank` stays set for the rest of the page. Empty rows are still written, as they
    // would otherwise show the text of the page before.
    if (r >= filled_ || c.ID == 0) blank = true;
    // Cell 0 holds the heading, so row 0 is drawn in cell 1.
    const int cell = r + 1;
    if (blank) {
      for (const char* col : kColumns) CellPrintf(col, cell, "%s", "");
      continue;
    }
    CellPrintf(kColumns[0], cell, "%d", c.ID);
    CellPrintf(kColumns[1], cell, "%s", CustomerDisplayName(c, 0, 1).c_str());
    CellPrintf(kColumns[2], cell, "%s", c.Tel1.c_str());
    if (c.Address2.empty())
      CellPrintf(kColumns[3], cell, "%s", c.Address1.c_str());
    else
      CellPrintf(kColumns[3], cell, "%s, %s", c.Address1.c_str(), c.Address2.c_str());
  }
}

int CCustomerSearchList::Run(const customer_def& search, int kind) {
  ScreenTouch& touch = TouchApi();
  int telTouch = 0;
  IniGetInt(nullptr, "CUSTTELSEARCH", &telTouch);
  // One cell of the column is the heading: 11 cells give 10 rows.
  if (rows_.empty()) SetPageRows(touch.KWTGetCells(kColumns[0]) - 1);
  for (int i = 0; i < 4; ++i) CellPrintf(kColumns[i], 0, "%s", kHeadings[i]);
  CellPrintf("CUSTOMERLIST.TITLE", 0, "%s", "Customer list");
  CellPrintf("CUSTOMERLIST.PROMPT", 0, "%s", "Touch a line to select");
  // A single match returns before the panel is shown, so there is no panel to remove.
  if (const int chosen = FirstLoad(search, kind)) return chosen;
  Draw();
  ShowPanel(kPanel);
  int result = 0;
  for (;;) {
    CKWTouch& input = KWTouch();
    const InputEvent e = GetInputEvent();
    // Leaving this way, or by "BUTS" below, keeps `result` at 0, which callers read as no customer
    // chosen.
    if (input.closing || e.code == kCodeCancel) break;
    // Input from elsewhere is passed over without redrawing.
    if (input.source != kSrcCell || input.GetTouchedPanel() != kPanel) continue;
    const std::string cell = input.GetTouchedCell();
    const int n = input.TouchedCellNo();
    int column = 0;
    // Adding the length of the panel name and its dot moves the pointer past "CUSTOMERLIST.", so a
    // touch on "COL2" gives column 2. Column 0 means the touch was not in the list.
    for (int i = 0; i < 4; ++i)
      if (cell == kColumns[i] + std::strlen(kPanel) + 1) column = i + 1;
    if (column) {
      if (n == 0) {
        // Cell n shows rows_[n - 1], so cell 0 is the heading and re-orders the list. A touch on a
        // row below the last customer chooses nothing.
        Heading(column, telTouch != 0);
      } else if (n <= filled_ && rows_[static_cast<size_t>(n - 1)].ID != 0) {
        result = rows_[static_cast<size_t>(n - 1)].ID;
        break;
      }
    } else if (cell == "RCOL") {
      // The action comes from the tag of the touched cell, not from its position, so the buttons
      // can be arranged freely on the panel.
      const std::string tag = touch.TagGet("CUSTOMERLIST.RCOL", n);
      if (tag == "PGUP") PageUp();
      else if (tag == "PGDN") PageDown();
      else if (tag == "TOP") Top();
      else if (tag == "BOT") Bottom();
    } else if (cell == "BUTS" && n == 0) {
      break;
    }
    Draw();
  }
  // Each way out of the loop is a break, so the panel is removed whether or not a customer was
  // chosen.
  RemovePanel(kPanel);
  return result;
}

int CustomerSearch(const customer_def& search, int kind) {
  // A new list for each search, so no page, order or row count is carried over from an earlier
  // one.
  CCustomerSearchList list;
  return list.Run(search, kind);
}
