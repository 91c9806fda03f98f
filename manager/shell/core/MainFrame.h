// The main window's logic without its widgets: the tool set and the command dispatch, the current
// table with its open and close operations, the routing of the grid's record events, column widths,
// the status panels and the log-on state. The windowed main window (ui/) supplies the grid and the
// forms through the two interfaces below; tests and the driver supply their own.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/ado/DataControl.h"
#include "manager/shell/core/ToolSet.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"

namespace brenlo::manager {

// A row of the main grid as the adapters' row events see it: its band, its bookmark in the band's
// recordset (0 for a row being added) and its cells by column key (the query's column names). A cell
// never set is Empty.
class GridRow {
 public:
  int band = 0;
  long bookmark = 0;
  std::vector<std::string> keys;
  std::vector<ado::Variant> values;
  int IndexOf(const std::string& key) const;   // -1 when none
  // An unknown key throws, as the grid does for a column it does not have.
  ado::Variant Cell(const std::string& key) const;
  void SetCell(const std::string& key, const ado::Variant& value);
};

// The cell of the main grid under the pointer, as the adapters' tip hook sees it.
class GridCell {
 public:
  int band = 0;
  long bookmark = 0;
  std::string key;        // the column's key (the query's column name)
  ado::Variant value;
  int column = -1;        // the column's place in the list's query, from 0
};

// A data filter of the main grid: an adapter that converts cells rewrites a value on its way out of
// the list (shown) and on its way in (typed). A filter that fails leaves the value as it was.
class ISSUGDataFilter {
 public:
  virtual ~ISSUGDataFilter() = default;
  // A typed value before it reaches the row; now is the value the row holds.
  virtual void BeforeSetValue(const GridCell& cell, const ado::Variant& now, ado::Variant& value) {}
  // A value read from the list before it is shown; cell is null when the value is not a cell's.
  virtual void AfterGetValue(const GridCell* cell, ado::Variant& value) {}
};

// The main grid as the frame uses it (bands 0 and 1; widths in twips).
class MainGrid {
 public:
  virtual ~MainGrid() = default;
  // Shows the list (band 0) and, for a two-level list, the chapter rows of its current row (band 1).
  virtual void Load(std::shared_ptr<ado::Recordset> list, int bands) = 0;
  virtual void Hide() = 0;
  virtual int BandCount() const = 0;
  virtual int ColumnCount(int band) const = 0;
  virtual long ColumnWidth(int band, int column) const = 0;
  virtual void SetColumnWidth(int band, int column, long twips) = 0;
  virtual void SetColumnHidden(int band, int column, bool hidden) {}
  // Column tags ("K" marks a key column) and captions.
  virtual std::string ColumnTag(int band, int column) const { return {}; }
  virtual void SetColumnTag(int band, int column, const std::string& tag) {}
  virtual void SetColumnCaption(int band, int column, const std::string& caption) {}
  // A column's display format ("0.00": numbers with two decimals; "" as read) and its cells' look: the
  // alignment and the background (an OLE colour, &HBBGGRR; -1 the band's own). Both last until the
  // list is loaded again.
  virtual void SetColumnFormat(int band, int column, const std::string& format) {}
  virtual void SetColumnLook(int band, int column, int align, int32_t backColor) {}
  // The first selected row (band, bookmark in that band's recordset); false when none.
  virtual bool SelectedRow(int& band, long& bookmark) const { return false; }
  // Every selected row of a band (bookmarks), in the order the user selected them (batch mode selects
  // several); the first selected row alone where the grid keeps no more.
  virtual std::vector<long> SelectedRows(int band) const;
  // The active cell; false when none.
  virtual bool ActiveCell(int& band, long& bookmark, int& column) const { return false; }
  // Starts a new row in band 0 (an empty list opens ready for its first entry): the grid shows the
  // row being added (MainFrame::NewGridRow) selected.
  virtual void StartNewRow() {}
  // Shows the rows of the list and of the child band again after their recordsets changed.
  virtual void Refresh() {}
  virtual void ResetLayout() {}
  // One data filter at a time (none: values pass unchanged); the frame removes it at every open.
  virtual void SetDataFilter(ISSUGDataFilter* filter) { dataFilter_ = filter; }
  virtual void RemoveDataFilter() { dataFilter_ = nullptr; }
  ISSUGDataFilter* DataFilter() const { return dataFilter_; }
  // The shown value of a cell through the filter (and the typed one, given the row's value now).
  ado::Variant FilterShown(const GridCell& cell) const;
  ado::Variant FilterTyped(const GridCell& cell, const ado::Variant& now) const;
  virtual void GotoFirstRow() {}
  virtual void GotoNextRow() {}
  virtual void GotoPreviousRow() {}
  virtual void GotoLastRow() {}
  // Brings a row of band 0 into view and, with select, adds it to the selected rows (which opens it).
  virtual void ShowRow(long bookmark, bool select) {}
  // Whether the grid has an active cell (the Edit menu's Copy).
  virtual bool HasActiveCell() const { return false; }
  // Clears the active row and unselects every selected row.
  virtual void ClearSelection() {}
  // The list's scroll after a left press on a column header: back to its first row.
  virtual void ScrollToTop() {}
  // What the grid may do itself with the rows of every band: change cells, add rows, delete rows.
  virtual void SetEditRules(bool edit, bool add, bool remove) {}
  // One row selected at a time, or several (batch mode).
  virtual void SetMultiSelect(bool several) {}
  // One row's activation, until the band shows other rows (a child band: another parent's rows).
  virtual void SetRowActivation(int band, long bookmark, int activation) {}

 private:
  ISSUGDataFilter* dataFilter_ = nullptr;
};

// The alignment of a column's cells.
enum GridAlign : int { kAlignDefault = 0, kAlignLeft = 1, kAlignRight = 2, kAlignCenter = 3 };

// What the grid lets the user do with a row (grid-wide from the edit rules, or per row).
enum GridActivation : int { kAllowEdit = 0, kActivateNoEdit = 1, kActivateOnly = 2, kDisabled = 3 };

// What lies under the pointer of a press on the main grid.
enum GridElement : int { kGridNothing = 0, kGridCell = 1, kGridRow = 2, kGridHeader = 3 };
enum GridButton : int { kGridLeft = 1, kGridRight = 2, kGridMiddle = 4 };

// A main grid without a window: the list and its column widths held in memory (the driver's grid,
// and the base of test grids). Hidden, it keeps no columns.
class MemoryGrid : public MainGrid {
 public:
  std::vector<std::vector<std::string>> tags;
  int selectedBand = -1;
  long selectedBookmark = 0;
  int activeColumn = -1;
  std::string ColumnTag(int band, int c) const override { return tags.at(static_cast<size_t>(band)).at(static_cast<size_t>(c)); }
  void SetColumnTag(int band, int c, const std::string& tag) override { tags.at(static_cast<size_t>(band)).at(static_cast<size_t>(c)) = tag; }
  std::vector<long> selectedRows;   // several rows of band 0 selected in this order (batch mode)
  std::vector<long> SelectedRows(int band) const override {
    if (band == 0 && !selectedRows.empty()) return selectedRows;
    return MainGrid::SelectedRows(band);
  }
  bool SelectedRow(int& band, long& bookmark) const override {
    if (!selectedRows.empty()) {
      band = 0;
      bookmark = selectedRows.front();
      return true;
    }
    if (selectedBand < 0) return false;
    band = selectedBand;
    bookmark = selectedBookmark;
    return true;
  }
  std::function<void()> onSelect;   // the selection change (the frame opens the row)
  void ShowRow(long bookmark, bool select) override {
    if (!select) return;
    selectedBand = 0;
    selectedBookmark = bookmark;
    if (onSelect) onSelect();
  }
  void ClearSelection() override {
    selectedRows.clear();
    selectedBand = -1;
    activeColumn = -1;
  }
  bool ActiveCell(int& band, long& bookmark, int& column) const override {
    if (selectedBand < 0 || activeColumn < 0) return false;
    band = selectedBand;
    bookmark = selectedBookmark;
    column = activeColumn;
    return true;
  }
  std::shared_ptr<ado::Recordset> list;
  int bands = 0;
  std::vector<std::vector<long>> widths;
  long defaultWidth = 1440;
  void Load(std::shared_ptr<ado::Recordset> l, int b) override;
  void Hide() override;
  int BandCount() const override { return bands; }
  int ColumnCount(int band) const override { return static_cast<int>(widths.at(static_cast<size_t>(band)).size()); }
  long ColumnWidth(int band, int c) const override { return widths.at(static_cast<size_t>(band)).at(static_cast<size_t>(c)); }
  void SetColumnWidth(int band, int c, long w) override { widths.at(static_cast<size_t>(band)).at(static_cast<size_t>(c)) = w; }
};

// Forms the commands open, by class name.
enum FormMode : int { kFormPlain = 0, kFormWindow = 1, kFormModal = 2, kFormWizard = 3 };
class FormHost {
 public:
  virtual ~FormHost() = default;
  virtual void OpenForm(const std::string& name, int mode, int option) = 0;
  // Unloads the plain form or wizard shown in the work area; false when it refused (it stays open).
  virtual bool UnloadWorkForm() { return true; }
  virtual void SetGridPanelVisible(bool visible) {}
  virtual bool GridPanelVisible() const { return true; }
  // The main window's logo panel (a detail window may hide it).
  virtual void SetLogoPanelVisible(bool visible) {}
  virtual void ExploreFolder(const std::string& diskPath) {}
  virtual void ExitProgram() {}
  virtual void ShowSoftKeyboard() {}
  virtual void CloseSoftKeyboard() {}
  // The open offer-group editor takes a scanned product (its FromScanner).
  virtual void OfferGroupsFromScanner(const std::string& plu, const std::string& description) {}
  // Runs task once the windows have painted what changed before it (no event loop: at once).
  virtual void AfterPaints(std::function<void()> task) { task(); }
  // The system clipboard's text.
  virtual std::string ClipboardText() const { return clipboard_; }
  virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }

 private:
  std::string clipboard_;
};

class MainFrame : public clsDBEvents {
 public:
  MainFrame(clsDB& db, MainGrid& grid, FormHost& forms);
  ~MainFrame() override;

  clsDB& db;
  ToolSet tools;
  ado::Variant vParam = ado::Variant::FromText("");
  std::string UseTab;                    // the tab a till settings part opens on, once ("" none)
  // The till settings parts hand each other their row (a clone on it) and the grid row selected.
  std::shared_ptr<ado::Recordset> rsCfgTill;
  long SelectedRow = 0;
  bool BatchMode = false;
  bool CustomersAll = false;             // the customer list shows inactive customers too
  bool KeyboardProgramPresent = false;
  int16_t isLevel = 0;
  std::string TableName;                 // the class name of the list loaded last, from its 4th character
  std::string BrenloSystem;
  std::string panels[5];                 // sbDB: server, database, destination, user, command
  ado::DataControl Adodc1, Adodc2;
  // Calls of the frame on adapters and forms, for the driver ("OpenTable clsDepts """).
  std::vector<std::string> calls;

  // -- commands
  void ToolDo(const std::string& id);    // unknown ID: ToolError to the caller
  // The switch between the two parts of the till settings editor: the row handed over in rsCfgTill
  // shown in the other part, the list's row kept.
  void SwitchTillPart(int16_t part);
  void DispatchTool(const Tool& tool);
  void ShowCommandText(const std::string& caption);

  // -- the current table
  bool OpenTable(std::unique_ptr<clsDBTable> adapter, const ado::Variant& p);
  bool OpenTableAdjusted(std::unique_ptr<clsDBTable> adapter, const ado::Variant& p);
  bool CheckViewAllowed();
  void CloseCurrentTable();
  void OpenPlainForm(const std::string& form, bool gridVisible);
  clsDBTable* AdapterForLevel(int level);
  // The current table adapter, its first row open (a pending open runs first).
  clsDBTable* Current() {
    OpenPendingRow();
    return current_.get();
  }
  // The current table adapter as it stands, its first row's open possibly still pending (for layout
  // work that must not build the row's window early).
  clsDBTable* Adapter() const { return current_.get(); }
  void SetParentTable(clsDBTable* parent) { parentTable_ = parent; }
  // Loads an adapter's list into the main grid (the adapters' ListLoad calls it): band count 2 for a
  // shape with a chapter, the adapter's layout, then the saved column widths.
  bool GridLoad(clsDBTable& adapter, const std::string& source, bool shape = false);
  void SaveColumnWidths();
  void RestoreColumnWidths(int band);
  void RestoreAllColumnWidths();
  // Widths of a band's columns from "5,16,...": each number times 150 twips, the column shown.
  void GridAdjust(const std::string& widths) { GridAdjust0(0, widths); }
  void GridAdjust0(int band, const std::string& widths);
  // Whether the grid may edit (2), add (3) or delete (4) the current adapter's rows itself.
  bool GridOpAllowed(int op);
  // The same for several operations, the user's permits read once.
  std::vector<bool> GridOpsAllowed(const std::vector<int>& ops);
  // Rows the grid adds, changes and deletes itself, as the rules set at the list's load allow. Every
  // change goes through the band's recordset, so its data control's events reach the band's adapter,
  // which checks the user's rights, asks what it asks and writes the change script for the tills.
  //
  // The row being added to a band (null when none). The first cell typed into the grid's add row
  // starts it: the band's adapter's BeforeInsert may refuse; its AfterInsert may fill cells (usually
  // the new key). The cells stay in the row until it is written.
  GridRow* NewGridRow(int band);
  bool GridStartInsert(int band);
  bool GridSetNewCell(int band, int column, const ado::Variant& value);
  // Writes the row being added once a cell of it was typed: the adapter's BeforeRowUpdate may refuse
  // (the row stays being added), then a new record of the band's recordset with the row's cells, and
  // both bands read again. False when nothing was written.
  bool GridCommitInsert(int band);
  void GridCancelInsert(int band);
  // A cell changed in place: the adapter's BeforeRowUpdate may refuse, then the record is updated.
  bool GridUpdateCell(int band, long bookmark, int column, const ado::Variant& value);
  // Deletes rows of a band (the adapter asks to confirm each; a refusal keeps that row and the rest),
  // then reads both bands again. The number of rows deleted.
  int GridDeleteRows(int band, std::vector<long> bookmarks);
  // The row of a band whose key columns (tagged "K"; none tagged: the first column) show key, several
  // keys joined by "," in column order; compared as the database compares text. 0 when none. With
  // fromKey, only the key columns from that one on count (1: every key column but the first).
  long FindRowByKey(int band, const std::string& key, size_t fromKey = 0);
  bool GridMayEdit() const { return gridEdit_; }
  bool GridMayAdd() const { return gridAdd_; }
  bool GridMayDelete() const { return gridDelete_; }
  // Refresh after a detail form's command, by the current adapter's TabOp.
  void RowReShow();
  void RowReShow2();
  void RowReShow2U();
  void RowReShow2Q();
  ado::Variant ParentBookmark, ParentKey;
  // The plain forms that hide the grid panel give its visibility back when they close.
  void ScreenStylesDone() { forms_.SetGridPanelVisible(gridPanelWasVisible_); }
  void OfferGroupsDone() { forms_.SetGridPanelVisible(gridPanelWasVisible_); }
  void MiscellaneousDone() { forms_.SetGridPanelVisible(gridPanelWasVisible_); }
  // Column set-up of the adapters' ListViewAdjust, by column key (the query's column name).
  void GridKeyColumns(int band, const std::string& k1, const std::string& k2 = {}, const std::string& k3 = {});
  void GridColumnCaption(int band, const std::string& key, const std::string& caption);
  void GridColumnHide(int band, const std::string& key);
  // A column by its place in the list's query (from 0): its display format; by key: its cells' look.
  void GridColumnFormat(int band, int column, const std::string& format);
  void GridColumnLook(int band, const std::string& key, GridAlign align, int32_t backColor = -1);
  // Every column of every band back to its default state (shown) before an adapter adjusts them.
  void GridResetColumns();
  // Called by an adapter's AfterInsert before it sets the new key by code: when the cell being typed
  // into is the row's first (its key), the typed text gives way to that key.
  void GridReleaseKeyCell(GridRow* row);
  // The grid column of a field of a band's recordset, and back (the chapter field has no column).
  int ColumnOfKey(int band, const std::string& key);
  std::shared_ptr<ado::Recordset> BandRecordset(int band);
  // Copy and paste in the main grid.
  void CopyCell();
  void PasteCell();
  void CopyRow();
  void PasteRowOver();
  bool HasRowCopy() const { return rowCopyBookmark_ > 0; }
  // Rows: opening the selected row in its band's adapter (double click and selection change), a new
  // row of the selected row's band, the Edit menu's tools, and the cell tips.
  bool HasSelectedRow() const;
  // The batch editors' view of the list: the rows of band 0 selected, in selection order, and a row's
  // cell by its column key as text ("" for NULL; an unknown key throws).
  std::vector<long> SelectedRows() const { return grid_.SelectedRows(0); }
  std::string RowCellText(long bookmark, const std::string& key);
  void OpenSelectedRow();
  void NewRow();
  void UpdateRowTools();
  // Keys and presses on the grid: Enter with no row selected selects the list's current row; a left
  // press clears the selection (and on a header scrolls to the top); a right press updates the row
  // tools and answers true when the Edit menu is to show at the pointer (the press was on a row).
  void GridKeyPress(int charCode);
  bool GridMouseDown(int button, int element);
  // The adapter's tip for a cell, asked once per row and column; false when it has none to show.
  bool CellTip(int band, long bookmark, int column, std::string& text);
  ado::Variant OpenedBookmark;
  // The barcode scanner's targets.
  void Scanner(const std::string& code);
  bool ScrollGridToPlu(const std::string& plu, bool reselect);
  void ScannerMMOG(const std::string& code);
  const std::string& PlainFormName() const { return plainForm_; }
  int16_t RowCopyBandIndex = 0;
  // Called after a status panel changed (the window repaints its status bar).
  std::function<void()> panelsChanged;

  // -- log-on state and the session's events
  void DB_LogOnOff(bool loggedOn);
  void ProgressMsg(const std::string& text) override;
  void DBSet(const std::string& text) override;
  void ServerSet(const std::string& text) override;
  void LogOnOff(bool& loggedOn) override;
  void OutWhen(const std::string& text) override;

  MainGrid& Grid() { return grid_; }
  FormHost& Forms() { return forms_; }

 private:
  using Action = std::function<void(const ado::Variant& p)>;
  void BuildDispatch();
  void OpenAdapter(const std::string& cls, const ado::Variant& p, bool firstRow, bool batch = false);
  void RouteWill(int level, int reason, long count, int& status, ado::Recordset& rs);
  void RouteComplete(int level, int reason, long count, const brenlo::sql::SqlError* e, int& status, ado::Recordset& rs);

  MainGrid& grid_;
  FormHost& forms_;
  std::unique_ptr<clsDBTable> current_;
  clsDBTable* parentTable_ = nullptr;
  bool workForm_ = false;
  std::string plainForm_;
  long rowCopyBookmark_ = 0;
  int32_t tipRow_ = 0;
  std::string tipColumn_;
  bool tipAsked_ = false;
  void OpenRow(bool withRecord);
  void OpenRowAt(int band, long bookmark, bool withRecord);
  // The first row of a list just opened is opened after the grid's first paint, or before anything
  // else the frame is asked to do (a command, another row, the list's close), whichever comes first.
  void OpenPendingRow();
  bool deferOpen_ = false;
  struct PendingRow {
    int band;
    long bookmark;
  };
  std::optional<PendingRow> pendingRow_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool BeginNewRow(int band);
  GridRow RowOf(int band, const ado::Recordset& rs) const;
  // Reads the list again, back on the same parent row, and shows both bands.
  void RequeryAfterGridChange();
  bool gridPanelWasVisible_ = true;
  bool gridEdit_ = false, gridAdd_ = false, gridDelete_ = false;
  std::unique_ptr<GridRow> newRow_[2];
  int typingBand_ = -1, typingColumn_ = -1;
  bool keyCellReleased_ = false;
  bool newRowTyped_[2] = {false, false};
  std::map<std::string, Action> dispatch_;
};

// The recordset field shown in a grid column (a shape's chapter field has no column of its own).
int FieldOfGridColumn(const ado::Recordset& rs, int column);

// Searches the list forward from its current row for the row whose first field holds key: a whole
// number field compares as a number, any other as text in quotes.
bool FindByFirstField(ado::Recordset& list, const std::string& key);

// The main window's frame of this run (null before the main window loads).
MainFrame* Frame();
void SetFrame(MainFrame* frame);

// Creates an adapter by its class name ("clsDepts", "clsProducts" ...); null for an unknown name.
std::unique_ptr<clsDBTable> CreateAdapter(const std::string& className);

}  // namespace brenlo::manager
