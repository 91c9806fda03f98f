// The product window's Other Products tab: every product below the list bound, found by number or
// by description as the user types, and opened in the window by a double click.
#include <algorithm>

#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Fills a two-column product list and moves its selection to follow what is typed. InitSearch ties
// the controls' events to the handlers; LoadSearchList fills the rows together with a bookmark for
// each, and typing searches those loaded rows without a new query. A header click changes the sort
// column, the query and the kind of text allowed, then reloads. A double click turns the selected
// row's index into its bookmark, moves the recordset there and hands it to showProduct, so rows
// and bookmarks must stay in step.
constexpr const char* kListBound = "99999999999999";

// Keeps the last 14 characters, so that two padded numbers compare as text in number order: "123"
// becomes "00000000000123", which sorts below "00000000001000". Longer text loses its leading
// characters.
std::string Padded(const std::string& text) {
  const std::string s = std::string(14, '0') + text;
  return s.substr(s.size() - 14);
}

// The number a padded search text stands for (its digits; 0 when it holds none).
long long PaddedNumber(const std::string& padded) {
  // Padded hands over 14 characters, so n cannot overflow; a character that is no digit gives -1,
  // which ends the number search.
  long long n = 0;
  for (char ch : padded)
    if (ch >= '0' && ch <= '9') n = n * 10 + (ch - '0');
    else return -1;
  return n;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  const std::string x = brenlo::text::ToUpper(a), y = brenlo::text::ToUpper(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

std::string frmProductForm::SearchQuery() {
  return std::string("SELECT PLU, LTRIM(Description) AS Description FROM Products WHERE PLU<") + kListBound +
         " ORDER BY PLU";
}

// Unlike SearchQuery this also leaves out products of ProdType 90, so the list can get shorter
// after a header click. Any column but 1 sorts by PLU.
std::string frmProductForm::SortedSearchQuery(int column) {
  return std::string("SELECT PLU, LTRIM(Description) AS Description FROM Products WHERE PLU<") + kListBound +
         " AND [ProdType]<>90 ORDER BY " + (column == 1 ? "Description" : "PLU");
}

void frmProductForm::InitSearch() {
  for (BoundControl* c : {&labSearch, &txtSearch, &ugPlu}) {
    c->page = "Other Products";
    c->frame = " select another product";
  }
  labSearch.text = "PLU Search";
  txtSearch.digitsOnly = true;
  // The Part's widths in twips, as parts of the list's width (700 + 3000).
  ugPlu.headers = {{"PLU", 700.0 / 3700}, {"Description", 3000.0 / 3700}};
  txtSearch.onChange = [this] { SearchAsYouType(); };
  ugPlu.onHeaderClick = [this](int column) { SearchHeaderClick(column); };
  ugPlu.onDoubleClick = [this] { SearchDoubleClick(); };
}

void frmProductForm::LoadSearchList() {
  ugPlu.entries.clear();
  searchBookmarks_.clear();
  ugPlu.selectedEntry = -1;
  ugPlu.topEntry = 0;
  adodcPlu.ConnectionString = Module1().MainConnectionString;
  adodcPlu.CursorType = ado::adOpenStatic;
  adodcPlu.Refresh(Module1().SharedConnection.get());
  auto rs = adodcPlu.Recordset();
  if (!rs) return;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    const std::string plu = rs->Get("PLU").AsText();
    const Variant d = rs->Get("Description");
    ugPlu.entries.push_back({plu, {plu, d.IsNull() ? std::string() : brenlo::text::TrimRight(d.AsText())}, false});
    // Pushed in the same pass as the row, so entry i and bookmark i belong to the same product, as
    // SearchDoubleClick expects.
    searchBookmarks_.push_back(rs->Bookmark());
  }
  if (!ugPlu.entries.empty()) ugPlu.selectedEntry = 0;
}

void frmProductForm::SearchAsYouType() {
  const auto& rows = ugPlu.entries;
  if (rows.empty() || sortColumn < 0 || sortColumn > 1) return;
  const int count = static_cast<int>(rows.size());
  const int top = std::clamp(ugPlu.topEntry, 0, count - 1);
  const int from = std::clamp(ugPlu.selectedEntry < 0 ? 0 : ugPlu.selectedEntry, 0, count - 1);
  const std::string& text = txtSearch.text;
  int found = -1;
  if (sortColumn == 0) {
    const std::string s = Padded(text);
    const long long wanted = PaddedNumber(s);
    if (wanted < 0) return;   // no number: nothing to look for
    // The top row sets the direction, and the scan starts at the selected row. With rows 10, 20
    // and 30 and both on 10, the text 25 goes forward and stops at 30; with both on 30 it goes
    // back and stops at 20.
    const bool backward = s <= Padded(rows[static_cast<size_t>(top)].columns[0]);
    auto plu = [&](int i) {
      long long n = 0;
      return brenlo::text::ParseInt(rows[static_cast<size_t>(i)].columns[0], n) ? n : 0;
    };
    if (backward) {
      for (int i = from; i >= 0 && found < 0; --i)
        if (plu(i) <= wanted) found = i;
    } else {
      for (int i = from; i < count && found < 0; ++i)
        if (plu(i) >= wanted) found = i;
    }
  } else {
    // The text is compared as a value, without regard to case (an apostrophe is a character like any).
    const auto& description = [&](int i) -> const std::string& { return rows[static_cast<size_t>(i)].columns[1]; };
    if (CompareNoCase(text, description(top)) > 0) {
      for (int i = from; i < count && found < 0; ++i)
        if (CompareNoCase(description(i), text) >= 0) found = i;
    } else {
      for (int i = from; i >= 0 && found < 0; --i)
        if (CompareNoCase(description(i), text) <= 0) found = i;
    }
  }
  // Without a match the selection and the scroll position stay as they were.
  if (found < 0) return;
  ugPlu.selectedEntry = found;
  ugPlu.ScrollIntoView(found);
}

void frmProductForm::SearchHeaderClick(int column) {
  if (column != 0 && column != 1) return;
  sortColumn = column;
  labSearch.text = column == 0 ? "PLU Search" : "Text Search";
  txtSearch.digitsOnly = column == 0;
  txtSearch.SetText("");
  try {
    adodcPlu.RecordSource = SortedSearchQuery(column);
    LoadSearchList();
  } catch (const std::exception& e) {
    LogPrintf("frmProduct search: %s", e.what());
  }
  if (focus) focus("txtSearch");
  ShowAll();
}

void frmProductForm::SearchDoubleClick() {
  const int row = ugPlu.selectedEntry;
  auto rs = adodcPlu.Recordset();
  if (row < 0 || row >= static_cast<int>(searchBookmarks_.size()) || !rs) return;
  BusyCursor busy;
  try {
    rs->SetBookmark(searchBookmarks_[static_cast<size_t>(row)]);
    SearchBookmark = rs->Bookmark();
    // Kept so that SearchTabEntry can select this row again after a reload.
    SearchRow = row;
    if (showProduct) showProduct(*rs);
  } catch (const std::exception& e) {
    Prompt().Box(std::string("ugPlu_DblClick: ") + e.what(), MB_OK);
  }
}

void frmProductForm::SearchTabEntry() {
  const int column = sortColumn;
  try {
    LoadSearchList();
  } catch (const std::exception& e) {
    LogPrintf("frmProduct search: %s", e.what());
  }
  // The remembered row is a position, not a product, and the reloaded list may be shorter. When it
  // no longer fits, the first row stays selected, as LoadSearchList left it.
  if (SearchRow >= 0 && SearchRow < static_cast<int>(ugPlu.entries.size())) {
    ugPlu.selectedEntry = SearchRow;
    ugPlu.ScrollIntoView(SearchRow);
  }
  sortColumn = column;
  if (focus) focus("txtSearch");
}

}  // namespace brenlo::manager
