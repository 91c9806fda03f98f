// Rows the main grid adds, changes and deletes itself, through the bands' recordsets so that the
// adapters see every change in their record events (and script it for the tills).
#include <algorithm>
#include <stdexcept>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Carries edits made in the grid into the band recordsets. A new row is built in newRow_[band],
// outside the recordset: GridStartInsert begins it through BeginNewRow, GridSetNewCell fills it,
// and GridCommitInsert writes it or GridCancelInsert drops it. GridUpdateCell and GridDeleteRows
// work on existing rows, named by bookmarks that count from 1. The flags gridAdd_, gridEdit_ and
// gridDelete_, set by GridLoad, gate these operations, and RequeryAfterGridChange reads the list
// again after an insert or a delete.
int GridRow::IndexOf(const std::string& key) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (brenlo::text::EqualNoCase(keys[i], key)) return static_cast<int>(i);
  return -1;
}

ado::Variant GridRow::Cell(const std::string& key) const {
  const int i = IndexOf(key);
  if (i < 0) throw std::out_of_range("no column " + key);
  return values[static_cast<size_t>(i)];
}

// Changes the buffered row, not the recordset. An unknown key throws instead of adding a column,
// so keys and values keep the same length.
void GridRow::SetCell(const std::string& key, const ado::Variant& value) {
  const int i = IndexOf(key);
  if (i < 0) throw std::out_of_range("no column " + key);
  values[static_cast<size_t>(i)] = value;
}

namespace {

// Band 0 is the list and band 1 its chapter rows. newRow_ and newRowTyped_ are indexed by band, so
// callers check here first.
bool ValidBand(int band) { return band == 0 || band == 1; }

// The band adapter's check of a row before it is written; a failure refuses too.
bool RowUpdateRefused(clsDBTable& adapter, GridRow& row) {
  int cancel = 0;
  try {
    adapter.BeforeRowUpdate(&row, cancel);
  } catch (const std::exception& e) {
    LogPrintf("Main grid: BeforeRowUpdate: %s", e.what());
    cancel = 1;
  }
  return cancel != 0;
}

}  // namespace

// Leaves out the Chapter1 field, so a cell's index here equals its grid column. Without a current
// record the keys are still filled and the values stay Empty.
GridRow MainFrame::RowOf(int band, const ado::Recordset& rs) const {
  GridRow row;
  row.band = band;
  const int chapter = rs.FieldIndex("Chapter1");
  for (int i = 0; i < rs.FieldCount(); ++i) {
    if (i == chapter) continue;
    row.keys.push_back(rs.Fields(i).Name);
    row.values.push_back(rs.IsOpen() && !rs.IsEOF() && !rs.IsBOF() ? rs.Get(i) : ado::Variant());
  }
  return row;
}

GridRow* MainFrame::NewGridRow(int band) { return ValidBand(band) ? newRow_[band].get() : nullptr; }

bool MainFrame::BeginNewRow(int band) {
  auto rs = BandRecordset(band);
  clsDBTable* adapter = AdapterForLevel(band);
  if (!rs || !adapter) return false;
  int cancel = 0;
  try {
    adapter->BeforeInsert(cancel);
  } catch (const std::exception& e) {
    LogPrintf("Main grid: BeforeInsert: %s", e.what());
    cancel = 1;
  }
  if (cancel) return false;
  GridRow row = RowOf(band, *rs);
  // RowOf took the values of the current record; a new row needs its keys alone.
  for (ado::Variant& v : row.values) v = ado::Variant();
  newRow_[band] = std::make_unique<GridRow>(std::move(row));
  newRowTyped_[band] = false;
  try {
    // The row is stored before this call, so an adapter that calls GridReleaseKeyCell from
    // AfterInsert is matched against newRow_. A failure here drops the row again.
    adapter->AfterInsert(newRow_[band].get());
  } catch (const std::exception& e) {
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
    newRow_[band].reset();
    return false;
  }
  return true;
}

bool MainFrame::GridStartInsert(int band) {
  if (!ValidBand(band) || !gridAdd_) return false;
  // A row already begun counts as started, so BeforeInsert and AfterInsert are not run a second
  // time for it.
  return newRow_[band] || BeginNewRow(band);
}

bool MainFrame::GridSetNewCell(int band, int column, const ado::Variant& value) {
  // The typed cell is noted just for the time GridStartInsert runs; GridReleaseKeyCell reads it
  // when the adapter calls back from there.
  typingBand_ = band;
  typingColumn_ = column;
  keyCellReleased_ = false;
  const bool started = GridStartInsert(band);
  typingBand_ = typingColumn_ = -1;
  if (!started) return false;
  if (keyCellReleased_) {
    // The adapter numbered the new row itself: the key typed into its first cell is dropped.
    keyCellReleased_ = false;
    return true;
  }
  GridRow& row = *newRow_[band];
  if (column < 0 || column >= static_cast<int>(row.values.size())) return false;
  row.values[static_cast<size_t>(column)] = value;
  newRowTyped_[band] = true;
  return true;
}

void MainFrame::GridReleaseKeyCell(GridRow* row) {
  // ValidBand comes first because typingBand_ is -1 outside GridSetNewCell and must not index
  // newRow_.
  if (row && ValidBand(typingBand_) && newRow_[typingBand_].get() == row && typingColumn_ == 0) keyCellReleased_ = true;
}

void MainFrame::GridResetColumns() {
  for (int band = 0; band < grid_.BandCount(); ++band)
    for (int c = 0; c < grid_.ColumnCount(band); ++c) grid_.SetColumnHidden(band, c, false);
}

void MainFrame::GridCancelInsert(int band) {
  if (!ValidBand(band)) return;
  newRow_[band].reset();
  newRowTyped_[band] = false;
}

// A row that was begun but not typed into is not written. A refusal by the adapter keeps the row
// for correction.
bool MainFrame::GridCommitInsert(int band) {
  if (!ValidBand(band) || !newRow_[band] || !newRowTyped_[band] || !gridAdd_) return false;
  auto rs = BandRecordset(band);
  clsDBTable* adapter = AdapterForLevel(band);
  if (!rs || !adapter) return false;
  GridRow& row = *newRow_[band];
  if (RowUpdateRefused(*adapter, row)) return false;
  try {
    rs->AddNew();
    // Empty cells are left out of the insert; a Null cell passes this test and is written.
    for (size_t c = 0; c < row.values.size(); ++c)
      if (!row.values[c].IsEmpty()) rs->Put(row.keys[c], row.values[c]);
    rs->Update();
  } catch (const std::exception& e) {
    // The row stays being added, as typed, for another try or a cancel.
    try {
      rs->CancelUpdate();
    } catch (const std::exception&) {
    }
    LogPrintf("Main grid: the new row was not written: %s", e.what());
    return false;
  }
  // Frees the buffered row, so the reference row must not be used after this.
  GridCancelInsert(band);
  RequeryAfterGridChange();
  DetailFormsReread();
  return true;
}

bool MainFrame::GridUpdateCell(int band, long bookmark, int column, const ado::Variant& value) {
  if (!ValidBand(band) || !gridEdit_) return false;
  auto rs = BandRecordset(band);
  clsDBTable* adapter = AdapterForLevel(band);
  if (!rs || !adapter) return false;
  try {
    rs->SetBookmark(bookmark);
    GridRow row = RowOf(band, *rs);
    row.bookmark = bookmark;
    const int field = FieldOfGridColumn(*rs, column);
    // The cell is found by field name because RowOf skips the chapter. With Chapter1 as field 2,
    // grid column 2 is field 3 but cell 2.
    const int cell = row.IndexOf(rs->Fields(field).Name);
    if (cell < 0) return false;
    row.values[static_cast<size_t>(cell)] = value;
    if (RowUpdateRefused(*adapter, row)) return false;
    // The cells the row event left changed (the typed one, and any the adapter set) are written.
    for (size_t c = 0; c < row.values.size(); ++c) {
      const ado::Variant now = rs->Get(row.keys[c]);
      // Null and Empty count as the same, so a Null field against an Empty cell is not written,
      // while Null against a value is.
      const bool wasNull = now.IsNull() || now.IsEmpty(), isNull = row.values[c].IsNull() || row.values[c].IsEmpty();
      if (wasNull != isNull || (!isNull && !(now == row.values[c]))) rs->Put(row.keys[c], row.values[c]);
    }
    rs->Update();
  } catch (const std::exception& e) {
    try {
      rs->CancelUpdate();
    } catch (const std::exception&) {
    }
    LogPrintf("Main grid: the change was refused: %s", e.what());
    return false;
  }
  DetailFormsReread();
  return true;
}

int MainFrame::GridDeleteRows(int band, std::vector<long> bookmarks) {
  if (!ValidBand(band) || !gridDelete_) return 0;
  auto rs = BandRecordset(band);
  if (!rs) return 0;
  // From the last row up, so that each bookmark still names its row.
  std::sort(bookmarks.rbegin(), bookmarks.rend());
  // Sorting has put equal bookmarks side by side: {3,5,3} became {5,3,3} and is now {5,3}, so no
  // row is deleted twice.
  bookmarks.erase(std::unique(bookmarks.begin(), bookmarks.end()), bookmarks.end());
  int deleted = 0;
  for (long bookmark : bookmarks) {
    try {
      // A bookmark outside the list is skipped, while a failed delete ends the loop. Rows deleted
      // before that stay deleted and are counted.
      if (bookmark < 1 || bookmark > rs->RecordCount()) continue;
      rs->SetBookmark(bookmark);
      rs->Delete();
      ++deleted;
    } catch (const std::exception& e) {
      LogPrintf("Main grid: the delete was refused: %s", e.what());
      break;
    }
  }
  if (deleted) RequeryAfterGridChange();
  return deleted;
}

// Compares the key columns joined by commas, starting with key number fromKey. Keys 12 and A give
// "12,A", or "A" when fromKey is 1. Returns 0 when nothing matches.
long MainFrame::FindRowByKey(int band, const std::string& key, size_t fromKey) {
  auto rs = BandRecordset(band);
  if (!rs || !rs->IsOpen() || !ValidBand(band) || band >= grid_.BandCount()) return 0;
  std::vector<int> fields;
  for (int c = 0; c < grid_.ColumnCount(band); ++c)
    if (grid_.ColumnTag(band, c).find('K') != std::string::npos) fields.push_back(FieldOfGridColumn(*rs, c));
  // Without a column tagged by GridKeyColumns, the first grid column serves as the key.
  if (fields.empty()) fields.push_back(FieldOfGridColumn(*rs, 0));
  if (fromKey >= fields.size()) return 0;
  // The search walks a clone, so the band's current row does not move.
  auto rows = rs->Clone();
  if (rows->IsBOF() && rows->IsEOF()) return 0;
  for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
    std::string text;
    for (size_t i = fromKey; i < fields.size(); ++i) {
      const ado::Variant v = rows->Get(fields[i]);
      text += (i > fromKey ? "," : "") + (v.IsNull() || v.IsEmpty() ? std::string() : brenlo::text::TrimRight(v.AsText()));
    }
    if (brenlo::text::EqualNoCase(text, brenlo::text::TrimRight(key))) return rows->Bookmark();
  }
  return 0;
}

void MainFrame::RequeryAfterGridChange() {
  try {
    auto list = Adodc1.Recordset();
    if (!list) return;
    const bool twoBands = grid_.BandCount() > 1;
    std::string parentKey;
    // The parent's key is taken before the refresh, because bookmarks may name other rows
    // afterwards.
    if (twoBands && !list->IsBOF() && !list->IsEOF() && !list->Get(0).IsNull()) parentKey = list->Get(0).AsText();
    Adodc1.Refresh(list->ActiveConnection());
    list = Adodc1.Recordset();
    const bool positioned = twoBands && !(list->IsBOF() && list->IsEOF());
    if (positioned) {
      list->MoveFirst();
      if (parentKey.empty() || !FindByFirstField(*list, parentKey)) list->MoveFirst();
      // The chapter belongs to the list's current row, so the list must be positioned first.
      Adodc2.SetRecordset(list->Chapter("Chapter1"));
    }
    grid_.Refresh();
    if (positioned) grid_.ShowRow(list->Bookmark(), false);
  } catch (const std::exception& e) {
    LogPrintf("Main grid: the list was not read again: %s", e.what());
  }
}

}  // namespace brenlo::manager
