// The main window's current table, column widths, log-on state and session events.
#include "manager/shell/core/MainFrame.h"

#include "manager/shell/core/General.h"
#include "manager/shell/core/NumberText.h"

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Scanner.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/UserSettings.h"
#include "platform/text/Text.h"

#include <cctype>

namespace brenlo::manager {

namespace {
// Holds the open table and keeps the grid, the detail forms and the adapters in step. OpenTable
// takes ownership of an adapter and has it load its list; GridLoad fills Adodc1 with that list and
// Adodc2 with the chapter of its current row. OpenRowAt moves between the list adapter and its
// child, and isLevel records which of them CurrentTable() is, so that record events reach the
// right one. CloseCurrentTable undoes this in a fixed order before another table opens. Bookmarks
// and the copied row refer to the loaded list.
MainFrame* g_frame = nullptr;
}  // namespace

MainFrame* Frame() { return g_frame; }
// The pointer does not own the frame. The first frame constructed registers itself, and its
// destructor clears the pointer again.
void SetFrame(MainFrame* frame) { g_frame = frame; }

MainFrame::MainFrame(clsDB& session, MainGrid& grid, FormHost& forms) : db(session), grid_(grid), forms_(forms) {
  // A static list knows its row count, which the grid shows.
  Adodc1.CursorType = ado::adOpenStatic;
  // Must run before the lines below, which append to a toolbar it builds.
  BuildToolbars(tools, Module1().ProductTitle);
  // The load appends the edit tools to "tbMain" (and shows it).
  tools.Toolbar("tbMain").push_back("ID_Copy");
  tools.Toolbar("tbMain").push_back("ID_Paste");
  BuildDispatch();
  // Events of Adodc1 are routed as band 0 and those of Adodc2 as band 1. The handlers capture
  // this.
  Adodc1.OnWillChangeRecord = [this](int r, long c, int& s, ado::Recordset& rs) { RouteWill(0, r, c, s, rs); };
  Adodc1.OnRecordChangeComplete = [this](int r, long c, const brenlo::sql::SqlError* e, int& s, ado::Recordset& rs) {
    RouteComplete(0, r, c, e, s, rs);
  };
  Adodc2.OnWillChangeRecord = [this](int r, long c, int& s, ado::Recordset& rs) { RouteWill(1, r, c, s, rs); };
  Adodc2.OnRecordChangeComplete = [this](int r, long c, const brenlo::sql::SqlError* e, int& s, ado::Recordset& rs) {
    RouteComplete(1, r, c, e, s, rs);
  };
  db.AddListener(this);
  Module1().ClearOnDetailUnload = true;
  // Puts the tools and the user panel in the logged-off state until the session reports a log-on.
  DB_LogOnOff(false);
  if (!g_frame) g_frame = this;
}

MainFrame::~MainFrame() {
  db.RemoveListener(this);
  if (Current() == CurrentTable()) SetCurrentTable(nullptr);
  if (g_frame == this) g_frame = nullptr;
}

ado::Variant MainGrid::FilterShown(const GridCell& cell) const {
  ado::Variant v = cell.value;
  if (!dataFilter_) return v;
  try {
    // The filter changes v in place; if it throws, a half-made change is dropped and the stored
    // value is shown.
    dataFilter_->AfterGetValue(&cell, v);
  } catch (const std::exception&) {
    return cell.value;
  }
  return v;
}

// The way back from FilterShown: the filter may turn the typed value into the one to store.
// Without a filter, or when it fails, the typed value is kept as it is.
ado::Variant MainGrid::FilterTyped(const GridCell& cell, const ado::Variant& now) const {
  ado::Variant v = cell.value;
  if (!dataFilter_) return v;
  try {
    dataFilter_->BeforeSetValue(cell, now, v);
  } catch (const std::exception&) {
    return cell.value;
  }
  return v;
}

void MemoryGrid::Load(std::shared_ptr<ado::Recordset> l, int b) {
  list = std::move(l);
  bands = b;
  // The chapter field is not a grid column: six fields including Chapter1 give five columns.
  int columns = list->FieldCount() - (list->FieldIndex("Chapter1") >= 0 ? 1 : 0);
  // Both bands start with the list's column count. The child band keeps it when the list has no
  // current row to read a chapter from.
  widths.assign(static_cast<size_t>(b), std::vector<long>(static_cast<size_t>(columns), defaultWidth));
  tags.assign(static_cast<size_t>(b), std::vector<std::string>(static_cast<size_t>(columns)));
  // The child band has the columns of its chapter's rows.
  if (b > 1 && !list->IsEOF() && !list->IsBOF()) {
    try {
      const size_t child = static_cast<size_t>(list->Chapter("Chapter1")->FieldCount());
      widths[1].assign(child, defaultWidth);
      tags[1].assign(child, "");
    } catch (const std::exception&) {
    }
  }
  selectedBand = -1;
}

void MemoryGrid::Hide() {
  list.reset();
  bands = 0;
  widths.clear();
  tags.clear();
  selectedBand = -1;
  selectedRows.clear();
}

void MainFrame::ShowCommandText(const std::string& caption) {
  // Panel 4 holds the command, 0 the server, 1 the database, 2 the OutWhen text and 3 the user.
  panels[4] = StripAccessKeys(caption);
  if (panelsChanged) panelsChanged();
}

// ---- the current table ----

bool MainFrame::OpenTable(std::unique_ptr<clsDBTable> adapter, const ado::Variant& p) {
  try {
    grid_.RemoveDataFilter();
  } catch (...) {
  }
  // Destroys the adapter held before, so the global pointer has to be set again directly after
  // this.
  current_ = std::move(adapter);
  SetCurrentTable(current_.get());
  if (!current_) return false;
  calls.push_back("OpenTable " + current_->ClassName() + " \"" + (p.IsEmpty() ? "" : p.AsText()) + "\"");
  // Comes before ListLoad, so no list is read for a user who may not view the table. The result
  // true means that the adapter was opened, not that rows were found.
  if (!CheckViewAllowed()) return false;
  current_->ListLoad(p);
  return true;
}

bool MainFrame::OpenTableAdjusted(std::unique_ptr<clsDBTable> adapter, const ado::Variant& p) {
  bool ok = OpenTable(std::move(adapter), p);
  // The list shows before its first row's detail window is built.
  deferOpen_ = true;
  // The exception is swallowed so that deferOpen_ is reset below; left set, later row openings
  // would be put off too.
  try {
    grid_.GotoFirstRow();
  } catch (...) {
  }
  deferOpen_ = false;
  return ok;
}

bool MainFrame::CheckViewAllowed() {
  if (current_ && current_->IsAllowed(1)) return true;
  // Lets the adapter close its detail while it still exists; the reset below destroys it.
  if (current_) current_->ATabClose();
  current_.reset();
  SetCurrentTable(nullptr);
  return false;
}

void MainFrame::CloseCurrentTable() {
  // Order matters here: the waiting row needs the table still open, and the widths must be read
  // before ResetLayout and Hide change the grid.
  OpenPendingRow();
  SaveColumnWidths();
  // Points to an adapter without owning it, so it is cleared before the adapter is destroyed.
  parentTable_ = nullptr;
  isLevel = 0;
  // A plain form or wizard that refuses to unload is forgotten and stays open; the close goes on.
  if (workForm_) {
    if (!forms_.UnloadWorkForm()) LogPrintf("CloseCurrentTable: the open form refused to close and stays open");
    workForm_ = false;
    plainForm_.clear();
  }
  try {
    grid_.ResetLayout();
  } catch (...) {
  }
  GridCancelInsert(0);
  GridCancelInsert(1);
  gridEdit_ = gridAdd_ = gridDelete_ = false;
  // Raised while the detail and the grid are taken down. Both steps catch their exceptions, so the
  // flag is lowered again below.
  Module1().ClosingTable = true;
  try {
    if (current_) current_->ATabClose();
  } catch (...) {
  }
  current_.reset();
  SetCurrentTable(nullptr);
  try {
    grid_.Hide();
  } catch (...) {
  }
  Module1().ClosingTable = false;
  // Waiting window events run after the teardown, when no adapter is current.
  DoEvents();
}

void MainFrame::OpenPlainForm(const std::string& form, bool gridVisible) {
  // Read before the close and the change below, as the state from before the form.
  gridPanelWasVisible_ = forms_.GridPanelVisible();
  CloseCurrentTable();
  forms_.SetGridPanelVisible(gridVisible);
  forms_.OpenForm(form, kFormPlain, 0);
  workForm_ = true;
  plainForm_ = form;
  calls.push_back("OpenPlainForm " + form);
}

// CurrentTable() is the adapter of level isLevel. At isLevel 0, level 1 gives the current
// adapter's child; at isLevel 1, level 0 gives parentTable_.
clsDBTable* MainFrame::AdapterForLevel(int level) {
  clsDBTable* current = CurrentTable();
  if (level == isLevel) return current;
  if (isLevel == 1) return parentTable_;
  return current ? current->child() : nullptr;
}

void MainFrame::RouteWill(int level, int reason, long count, int& status, ado::Recordset& rs) {
  try {
    clsDBTable* a = AdapterForLevel(level);
    // Thrown so that the handler below cancels the change: a record is not written when no adapter
    // could check it.
    if (!a) throw std::runtime_error("no adapter for band " + std::to_string(level));
    a->WillChangeRecord(reason, count, status, rs);
  } catch (const std::exception& e) {
    LogPrintf("WillChangeRecord cancelled: %s", e.what());
    status = ado::adStatusCancel;
  }
}

void MainFrame::RouteComplete(int level, int reason, long count, const brenlo::sql::SqlError* e, int& status,
                              ado::Recordset& rs) {
  // The change has already been made, so a missing adapter or a failure here is passed over and
  // does not cancel anything.
  try {
    if (clsDBTable* a = AdapterForLevel(level)) a->RecordChangeComplete(reason, count, e, status, rs);
  } catch (...) {
  }
}

bool MainFrame::GridLoad(clsDBTable& adapter, const std::string& source, bool shape) {
  try {
    const std::string cls = adapter.ClassName();
    // Drops the first three characters, so clsGroups becomes Groups. The saved column widths are
    // filed under this name, which must therefore change after the old table's widths were stored.
    TableName = cls.size() > 3 ? cls.substr(3) : cls;
    const std::string& from = shape ? Module1().ShapeConnectionString : Module1().MainConnectionString;
    // The list before goes now: its own connection serves this one, unless it was opened from another
    // string or holds a transaction (a new connection reads the database's schema again).
    std::shared_ptr<ado::Connection> connection;
    // The weak_from_this lock gives this method its own share in the connection, so it survives
    // when Adodc1 lets go of the old list. The program's shared connection is not taken over.
    if (auto before = Adodc1.Recordset(); before && before->ActiveConnection() &&
        before->ActiveConnection() != Module1().SharedConnection.get() && before->ActiveConnection()->OpenAs(from))
      connection = before->ActiveConnection()->weak_from_this().lock();
    if (connection) {
      // Errors left from the previous list must not be taken for errors of this one.
      connection->Sql().ClearErrors();
    } else {
      connection = std::make_shared<ado::Connection>();
      connection->Open(from);
    }
    connection->SetDefaultDatabase(db.Name());
    Adodc1.RecordSource = source;
    // A long list shows its first rows while the others are placed (the grid's model reads on): more
    // than a tall screen's page (a view reaching their end asks for more at once).
    Adodc1.KeysInSteps = 128;
    Adodc1.Refresh(connection.get());
    auto list = Adodc1.Recordset();
    bool twoBands = list->FieldIndex("Chapter1") >= 0;
    // A chapter is read from the current row, so an empty list gives the child band no new
    // recordset.
    if (twoBands && !list->IsEOF()) Adodc2.SetRecordset(list->Chapter("Chapter1"));
    // The copied row is a bookmark into the old list and would name a different row in the new
    // one.
    rowCopyBookmark_ = 0;
    forms_.SetClipboardText("");
    GridCancelInsert(0);
    GridCancelInsert(1);
    // The operations are 2 edit, 3 add and 4 delete, and the answers come back in the same order.
    const std::vector<bool> ops = GridOpsAllowed({2, 3, 4});
    gridEdit_ = ops[0];
    gridAdd_ = ops[1];
    gridDelete_ = ops[2];
    grid_.Load(list, twoBands ? 2 : 1);
    grid_.SetEditRules(gridEdit_, gridAdd_, gridDelete_);
    grid_.SetMultiSelect(BatchMode);
    // The adapter sets up its columns first; the user's saved widths are applied afterwards and so
    // win over its defaults.
    adapter.ListViewAdjust();
    RestoreAllColumnWidths();
    // An empty list opens ready for its first entry: the new row shows (selected, so that "New row"
    // works even where the grid may not add rows itself).
    if (list->IsBOF() && list->IsEOF() && BeginNewRow(0)) grid_.StartNewRow();
    calls.push_back("GridLoad " + TableName + " " + source);
    return true;
  } catch (const std::exception& e) {
    LogPrintf("GridLoad %s: %s", source.c_str(), e.what());
    return false;
  }
}

void MainFrame::SaveColumnWidths() {
  // A hidden grid holds no columns: nothing is stored over the widths saved with the table.
  if (TableName.empty() || grid_.BandCount() == 0) return;
  try {
    for (int band = 0; band < std::min(2, grid_.BandCount()); ++band) {
      std::string text;
      // Gives a text such as "1200,900,600", stored for table Groups under "Groups.0" for the
      // first band.
      for (int c = 0; c < grid_.ColumnCount(band); ++c) text += (c ? "," : "") + std::to_string(grid_.ColumnWidth(band, c));
      SaveSetting("ColWidths", TableName + "." + std::to_string(band), text);
    }
  } catch (...) {
  }
}

void MainFrame::RestoreColumnWidths(int band) {
  // "X" marks a missing entry, which leaves the widths alone.
  std::string text = GetSetting("ColWidths", TableName + "." + std::to_string(band), "X");
  if (text == "X") return;
  for (int c = 0; !text.empty() && c < grid_.ColumnCount(band); ++c) {
    size_t comma = text.find(',');
    long long twips = 0;
    // A damaged item ends the restore. Columns before it have their saved width, and the rest keep
    // the one they had.
    if (!brenlo::text::ParseInt(brenlo::text::TrimBlanks(text.substr(0, comma)), twips) || twips < 0 || twips > 1000000) {
      LogPrintf("ColWidths %s.%d: damaged at column %d", TableName.c_str(), band, c);
      return;
    }
    grid_.SetColumnWidth(band, c, static_cast<long>(twips));
    // The last item has no comma after it. Columns beyond the saved list keep their width, and
    // surplus items are ignored.
    if (comma == std::string::npos) return;
    text = text.substr(comma + 1);
  }
}

void MainFrame::RestoreAllColumnWidths() {
  for (int band = 0; band < grid_.BandCount(); ++band) RestoreColumnWidths(band);
}

// ---- log-on state and session events ----

void MainFrame::DB_LogOnOff(bool on) {
  try {
    tools.SetToolCaption("ID_Logonoff", on ? "Log out" : "Login");
    tools.SetToolEnabled("ID_Configure", on);
    tools.SetToolEnabled("ID_Batch", on);
    panels[3] = on ? db.UserName() : "Logged off";
    tools.SetToolEnabled("ID_DBDefer", on && db.IsAllowed0("Deferred", 5));
    tools.SetToolEnabled("ID_BatchProductsEdit", db.IsAllowed0("Products", 6));
  } catch (const std::exception& e) {
    LogPrintf("DB_LogOnOff: %s", e.what());
  }
}

void MainFrame::ProgressMsg(const std::string& text) { Prompt().PromptText(text); }
void MainFrame::DBSet(const std::string& text) {
  panels[1] = text;
  if (panelsChanged) panelsChanged();
}
void MainFrame::ServerSet(const std::string& text) {
  SaveSetting("Settings", "Server", text);
  BrenloSystem = text;
  panels[0] = text;
  if (panelsChanged) panelsChanged();
}
void MainFrame::LogOnOff(bool& loggedOn) {
  DB_LogOnOff(loggedOn);
  if (panelsChanged) panelsChanged();
}
void MainFrame::OutWhen(const std::string& text) {
  panels[2] = text;
  if (panelsChanged) panelsChanged();
}

// ---- grid layout and refresh ----

void MainFrame::GridAdjust0(int band, const std::string& widths) {
  // The added comma ends the last item, so the loop can cut at a comma each time until the text is
  // empty.
  std::string text = widths + ",";
  try {
    for (int n = 0; !text.empty(); ++n) {
      if (band >= grid_.BandCount() || n >= grid_.ColumnCount(band)) return;
      // Each item read as the value reader does: blanks skipped, the number it starts with.
      double w = 0;
      if (!NumberText::LeadingValue(text.substr(0, text.find(',')), w)) w = 0;
      // "8,0,12.5" gives 1200, 0 and 1875; an item without a number gives 0. The column is also
      // made visible again, so columns must be hidden after this call.
      grid_.SetColumnWidth(band, n, static_cast<long>(w * 150));
      grid_.SetColumnHidden(band, n, false);
      text = text.substr(text.find(',') + 1);
    }
  } catch (...) {
  }
}

bool MainFrame::GridOpAllowed(int op) { return GridOpsAllowed({op})[0]; }

std::vector<bool> MainFrame::GridOpsAllowed(const std::vector<int>& ops) {
  std::vector<bool> allowed(ops.size(), false);
  try {
    clsDBTable* current = CurrentTable();
    if (!current) return allowed;
    std::vector<int> asked;
    // Two gates apply: operations the adapter itself rules out are not put to the database's
    // permits.
    for (int op : ops)
      if (current->GridAllowed(op)) asked.push_back(op);
    if (asked.empty()) return allowed;
    const std::vector<bool> permits = db.AllowedOps(current->PermitCategory(), asked);
    // Maps the shorter answer list back. With ops {2,3,4} and asked {2,4}, permits {true,false}
    // become {true,false,false}, because k moves on a match alone. If the permit query fails,
    // nothing is allowed.
    for (size_t i = 0, k = 0; i < ops.size() && k < asked.size(); ++i)
      if (ops[i] == asked[k]) allowed[i] = permits[k++];
  } catch (...) {
  }
  return allowed;
}

void MainFrame::RowReShow() {
  auto list = Adodc1.Recordset();
  if (!CurrentTable() || !list) return;
  const std::string op = CurrentTable()->TabOp();
  // With two bands the parent row is expanded again after a child row's command, or after a delete
  // that left no row selected.
  bool parentAgain = false;
  if (grid_.BandCount() > 1) {
    int band;
    long bookmark;
    // True when a child row is selected, or when nothing is selected after a delete.
    parentAgain = grid_.SelectedRow(band, bookmark) ? band == 1 : op == "delete";
  }
  if (op == "new" || op == "delete" || op == "update2") {
    // Reads the list again from the database; a plain "update" rereads the rows already held
    // through Resync instead.
    Adodc1.Refresh(list->ActiveConnection());
    // The refresh may have replaced the recordset, so the pointer is fetched again.
    list = Adodc1.Recordset();
  } else if (op == "update") {
    try {
      list->Resync();
    } catch (...) {
    }
  }
  if (grid_.BandCount() > 1 && !list->IsEOF() && !list->IsBOF()) Adodc2.SetRecordset(list->Chapter("Chapter1"));
  if (op == "update2" || parentAgain) {
    try {
      if (!ParentBookmark.IsEmpty()) {
        // Goes back to the parent row by its bookmark and reads the chapter again, since the
        // chapter follows the current row.
        list->SetBookmark(ParentBookmark.AsI4());
        if (grid_.BandCount() > 1) Adodc2.SetRecordset(list->Chapter("Chapter1"));
      }
    } catch (...) {
    }
  }
  grid_.Refresh();
  // Comes after grid_.Refresh, so that the parent row is brought back in the redrawn grid.
  if ((op == "update2" || parentAgain) && !ParentBookmark.IsEmpty()) grid_.ShowRow(ParentBookmark.AsI4(), false);
}

void MainFrame::RowReShow2() {
  clsDBTable* current = CurrentTable();
  if (!current) return;
  // Updates reread the child rows in place; other operations run the list's query again through
  // RowReShow2Q.
  const std::string op = current->TabOp();
  if (op == "update" || op == "update2") {
    RowReShow2U();
  } else if (op == "new") {
    RowReShow2Q();
    // A row just added exists from here on, so its next save is handled as an update.
    current->SetTabOp("update2");
  } else {
    RowReShow2Q();
  }
}

void MainFrame::RowReShow2U() {
  try {
    if (grid_.BandCount() > 1 && Adodc2.Recordset()) Adodc2.Recordset()->Resync();
    grid_.Refresh();
  } catch (...) {
  }
}

void MainFrame::RowReShow2Q() {
  try {
    auto list = Adodc1.Recordset();
    if (grid_.BandCount() < 2 || !list) return;
    Adodc1.Refresh(list->ActiveConnection());
    list = Adodc1.Recordset();
    if (list->IsBOF() && list->IsEOF()) return;
    list->MoveFirst();
    // The parent is found again by key, because its bookmark may have changed with the new query.
    // If the key is not found, the first row becomes the parent.
    std::string key = ParentKey.IsEmpty() || ParentKey.IsNull() ? std::string() : ParentKey.AsText();
    if (!FindByFirstField(*list, key)) list->MoveFirst();
    Adodc2.SetRecordset(list->Chapter("Chapter1"));
    grid_.Refresh();
  } catch (...) {
  }
}

// Integer fields, and those of type 19, are compared without quotes, as in "No=12"; others as
// text, as in "Code='AB'". Callers move to the first row before the search.
bool FindByFirstField(ado::Recordset& list, const std::string& key) {
  const ado::Field& f = list.Fields(0);
  const std::string criterion = f.Type == ado::adInteger || f.Type == 19 ? f.Name + "=" + key : f.Name + "='" + key + "'";
  return list.Find(criterion);
}

// ---- column set-up, copy and paste ----

std::shared_ptr<ado::Recordset> MainFrame::BandRecordset(int band) { return band == 0 ? Adodc1.Recordset() : Adodc2.Recordset(); }

// Grid columns skip the chapter field. With Chapter1 as field 3, column 2 is field 2 and column 3
// is field 4.
int FieldOfGridColumn(const ado::Recordset& rs, int column) {
  const int chapter = rs.FieldIndex("Chapter1");
  return chapter >= 0 && column >= chapter ? column + 1 : column;
}

// The reverse of FieldOfGridColumn: with Chapter1 as field 3, field 4 is column 3. The chapter
// itself and unknown names give -1.
int MainFrame::ColumnOfKey(int band, const std::string& key) {
  auto rs = BandRecordset(band);
  if (!rs) return -1;
  int field = rs->FieldIndex(key);
  int chapter = rs->FieldIndex("Chapter1");
  if (field < 0 || field == chapter) return -1;
  return chapter >= 0 && field > chapter ? field - 1 : field;
}

void MainFrame::GridKeyColumns(int band, const std::string& k1, const std::string& k2, const std::string& k3) {
  for (const std::string* k : {&k1, &k2, &k3}) {
    if (k->empty()) continue;
    int c = ColumnOfKey(band, *k);
    // A missing key column is an error, where GridColumnCaption and GridColumnHide pass over a
    // missing one. FindRowByKey and PasteRowOver rely on the K tag set here.
    if (c < 0) throw std::runtime_error("no column " + *k);
    grid_.SetColumnTag(band, c, "K");
  }
}

void MainFrame::GridColumnCaption(int band, const std::string& key, const std::string& caption) {
  try {
    int c = ColumnOfKey(band, key);
    if (c >= 0) grid_.SetColumnCaption(band, c, caption);
  } catch (...) {
  }
}

void MainFrame::GridColumnHide(int band, const std::string& key) {
  try {
    int c = ColumnOfKey(band, key);
    if (c >= 0) grid_.SetColumnHidden(band, c, true);
  } catch (...) {
  }
}

void MainFrame::GridColumnFormat(int band, int column, const std::string& format) {
  if (band < 0 || band >= grid_.BandCount() || column < 0 || column >= grid_.ColumnCount(band))
    throw std::runtime_error("no column " + std::to_string(column));
  grid_.SetColumnFormat(band, column, format);
}

void MainFrame::GridColumnLook(int band, const std::string& key, GridAlign align, int32_t backColor) {
  const int c = ColumnOfKey(band, key);
  if (c < 0) throw std::runtime_error("no column " + key);
  grid_.SetColumnLook(band, c, align, backColor);
}

void MainFrame::CopyCell() {
  try {
    int band, column;
    long bookmark;
    if (!grid_.ActiveCell(band, bookmark, column)) return;
    // Reads through a clone, so copying does not move the band's current row and so change the
    // parent of the child rows.
    auto rs = BandRecordset(band)->Clone();
    rs->SetBookmark(bookmark);
    const ado::Variant v = rs->Get(FieldOfGridColumn(*rs, column));
    forms_.SetClipboardText(v.IsNull() || v.IsEmpty() ? "" : v.AsText());
  } catch (...) {
  }
}

void MainFrame::PasteCell() {
  try {
    int band, column;
    long bookmark;
    if (!grid_.ActiveCell(band, bookmark, column)) return;
    // Writes through the band's own recordset, so that the adapter's record events see the change;
    // its current row moves to the cell's row.
    auto rs = BandRecordset(band);
    rs->SetBookmark(bookmark);
    rs->Put(FieldOfGridColumn(*rs, column), ado::Variant::FromText(forms_.ClipboardText()));
    rs->Update();
    grid_.Refresh();
  } catch (const std::exception& e) {
    LogPrintf("PasteCell: %s", e.what());
  }
}

void MainFrame::CopyRow() {
  // Cleared first, so a copy without a selected row leaves nothing to paste. The bookmark is kept,
  // not the values, so a paste reads the row as it is then.
  rowCopyBookmark_ = 0;
  int band;
  long bookmark;
  if (!grid_.SelectedRow(band, bookmark)) return;
  rowCopyBookmark_ = bookmark;
  RowCopyBandIndex = static_cast<int16_t>(band);
}

void MainFrame::PasteRowOver() {
  int band;
  long target;
  if (!grid_.SelectedRow(band, target)) {
    Prompt().Box("First select a row to overwrite", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A row can be pasted within its own band alone, since the two bands have different columns;
  // otherwise nothing happens.
  if (band != RowCopyBandIndex) return;
  try {
    std::shared_ptr<ado::Recordset> rs = BandRecordset(band);
    if (rowCopyBookmark_ <= 0 || !rs) throw std::runtime_error("no row copied");
    // The clone stands on the copied row while rs stands on the target.
    auto source = rs->Clone();
    source->SetBookmark(rowCopyBookmark_);
    rs->SetBookmark(target);
    const int columns = rs->FieldCount() - (rs->FieldIndex("Chapter1") >= 0 ? 1 : 0);
    for (int c = 0; c < columns; ++c) {
      // Key columns are skipped, so the target keeps its identity and takes over the other values.
      if (grid_.ColumnTag(band, c).find('K') != std::string::npos) continue;
      const int f = FieldOfGridColumn(*rs, c);
      if (!(rs->Get(f) == source->Get(f))) rs->Put(f, source->Get(f));
    }
    rs->Update();
    grid_.Refresh();
  } catch (const std::exception& e) {
    LogPrintf("PasteRowOver: %s", e.what());
    Prompt().Box("You must first copy a row to be pasted", MB_OK | MB_ICONEXCLAMATION);
  }
}

// ---- rows ----

bool MainFrame::HasSelectedRow() const {
  int band;
  long bookmark;
  return grid_.SelectedRow(band, bookmark);
}

void MainFrame::OpenRow(bool withRecord) {
  // A row still waiting is opened first, so that it cannot appear later on top of the one asked
  // for now.
  OpenPendingRow();
  int band;
  long bookmark;
  if (BatchMode || !grid_.SelectedRow(band, bookmark)) return;
  if (deferOpen_ && withRecord) {
    pendingRow_ = PendingRow{band, bookmark};
    // The callback may come after the frame is gone; alive_ has expired then, and this is not
    // touched.
    forms_.AfterPaints([this, alive = std::weak_ptr<bool>(alive_)] {
      if (!alive.expired()) OpenPendingRow();
    });
    return;
  }
  OpenRowAt(band, bookmark, withRecord);
}

void MainFrame::OpenPendingRow() {
  if (!pendingRow_) return;
  const PendingRow row = *pendingRow_;
  // Cleared before the row opens, so a nested call to OpenPendingRow finds nothing and does not
  // open it twice.
  pendingRow_.reset();
  OpenRowAt(row.band, row.bookmark, true);
}

void MainFrame::OpenRowAt(int band, long bookmark, bool withRecord) {
  try {
    OpenedBookmark = ado::Variant::FromI4(static_cast<int32_t>(bookmark));
    auto list = Adodc1.Recordset();
    if (!list) return;
    // The grid's add row (after the band's last row, shown once every row is placed) opens an empty
    // detail form, as "New row" does.
    auto rows = BandRecordset(band);
    // With 20 rows in place, bookmark 21 is the add row. While rows are still being placed the
    // count is not final, so the test waits for RowsComplete.
    if (rows && rows->RowsComplete() && bookmark > rows->RecordCount()) withRecord = false;
    std::shared_ptr<ado::Recordset> r;
    if (band == 0) {
      ParentBookmark = OpenedBookmark;
      if (withRecord) {
        // The detail gets its own clone, so its position does not disturb the list.
        r = list->Clone();
        r->SetBookmark(bookmark);
        ParentKey = r->Get(0);
      }
      if (isLevel != 0 && parentTable_) {
        // The list adapter comes back; the child's detail form goes.
        if (CurrentTable()) CurrentTable()->Hide();
        SetCurrentTable(parentTable_);
      }
      isLevel = 0;
    } else {
      // The child band shows the chapter of the list's current row: that row is the parent.
      ParentBookmark = ado::Variant::FromI4(static_cast<int32_t>(list->Bookmark()));
      if (withRecord) {
        auto parent = list->Clone();
        parent->SetBookmark(list->Bookmark());
        ParentKey = parent->Get(0);
        r = parent->Chapter("Chapter1");
      }
      // When the child band is entered, the list adapter is kept in parentTable_ and its child
      // becomes current. Moving between child rows skips this, as parentTable_ would otherwise
      // take the child.
      if (isLevel != 1) {
        parentTable_ = CurrentTable();
        parentTable_->Hide();
        SetCurrentTable(parentTable_->child());
      }
      isLevel = static_cast<int16_t>(band);
    }
    clsDBTable* adapter = CurrentTable();
    if (!adapter) return;
    if (withRecord) {
      r->SetBookmark(bookmark);
      adapter->DetailShow(*r);
    } else {
      // A recordset that was not opened stands for "no record", which gives an empty detail form.
      ado::Recordset none;
      adapter->DetailShow(none);
    }
    adapter->Show();
  } catch (const std::exception& e) {
    Prompt().Box(std::string("ug1_DblClick: ") + e.what(), MB_OK);
  }
}

void MainFrame::OpenSelectedRow() { OpenRow(true); }
void MainFrame::NewRow() { OpenRow(false); }

void MainFrame::UpdateRowTools() {
  // Row commands need a selected row and are off in batch mode, where OpenRow does nothing either.
  const bool s = HasSelectedRow() && !BatchMode;
  tools.SetToolEnabled("ID_PasteRow", s && HasRowCopy() && GridOpAllowed(2));
  tools.SetToolEnabled("ID_CopyRow", s && GridOpAllowed(2));
  tools.SetToolEnabled("ID_NewRow", s && GridOpAllowed(3));
  try {
    tools.SetToolEnabled("ID_Copy", grid_.HasActiveCell() && !BatchMode);
    tools.SetToolEnabled("ID_Paste", !forms_.ClipboardText().empty() && !BatchMode);
  } catch (const std::exception& e) {
    Prompt().Box(e.what(), MB_OK);
  }
}

void MainFrame::GridKeyPress(int charCode) {
  // Handles Enter (13) when no row is selected, by selecting the list's current row.
  if (charCode != 13 || HasSelectedRow()) return;
  auto list = Adodc1.Recordset();
  if (!list || !list->IsOpen() || list->IsBOF() || list->IsEOF()) return;
  grid_.ShowRow(list->Bookmark(), true);
}

bool MainFrame::GridMouseDown(int button, int element) {
  if (BatchMode || element == kGridNothing) return false;
  try {
    if (button == kGridLeft) {
      // A left press on the grid clears the selection, and one on a header also scrolls to the
      // top. The result is true just for a right press on a cell or row.
      grid_.ClearSelection();
      if (element == kGridHeader) grid_.ScrollToTop();
    } else if (button == kGridRight) {
      UpdateRowTools();
      return element == kGridCell || element == kGridRow;
    }
  } catch (const std::exception&) {
  }
  return false;
}

// Knows a single selected row; a selection in the other band gives an empty list.
std::vector<long> MainGrid::SelectedRows(int band) const {
  int b = 0;
  long bookmark = 0;
  if (!SelectedRow(b, bookmark) || b != band) return {};
  return {bookmark};
}

std::string MainFrame::RowCellText(long bookmark, const std::string& key) {
  auto rs = BandRecordset(0);
  if (!rs) throw std::runtime_error("no list shown");
  auto row = rs->Clone();
  row->SetBookmark(bookmark);
  const ado::Variant v = row->Get(key);
  return v.IsNull() || v.IsEmpty() ? std::string() : v.AsText();
}

bool MainFrame::CellTip(int band, long bookmark, int column, std::string& text) {
  try {
    auto rs = BandRecordset(band);
    if (!rs || !CurrentTable()) return false;
    auto row = rs->Clone();
    row->SetBookmark(bookmark);
    const int32_t v = row->Get(0).AsI4();
    const int field = FieldOfGridColumn(*row, column);
    const std::string key = row->Fields(field).Name;
    // The same cell asked about again gives no tip and does not reach the adapter. tipAsked_
    // covers the first question, when tipRow_ and tipColumn_ hold nothing asked before.
    if (tipAsked_ && v == tipRow_ && key == tipColumn_) return false;
    tipAsked_ = true;
    tipRow_ = v;
    tipColumn_ = key;
    GridCell cell{band, bookmark, key, row->Get(field)};
    return CurrentTable()->ListShowXtra(&cell, text);
  } catch (const std::exception&) {
    return false;
  }
}

// ---- the scanner's targets ----

namespace {
// A scanned code as the whole number the product search takes; false for anything else.
bool WholeNumber(const std::string& code, long long& value) { return brenlo::text::ParseInt(code, value) && value >= 0; }
}  // namespace

bool MainFrame::ScrollGridToPlu(const std::string& plu, bool reselect) {
  try {
    long long value = 0;
    auto list = Adodc1.Recordset();
    if (!list || !WholeNumber(plu, value)) return false;
    auto probe = list->Clone();
    if (probe->IsBOF() && probe->IsEOF()) return false;
    probe->MoveFirst();
    // Searches for the parsed number instead of the scanned text, so what enters the criterion is
    // digits alone.
    if (!probe->Find("Plu=" + std::to_string(value)) || probe->IsEOF() || probe->IsBOF()) return false;
    grid_.ShowRow(probe->Bookmark(), reselect);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void MainFrame::Scanner(const std::string& code) {
  try {
    // Adapters that are not a ScanTarget ignore the scan.
    auto* target = dynamic_cast<ScanTarget*>(CurrentTable());
    if (!target) return;
    // On the barcode tab the code goes to the open product. Elsewhere the list is searched first,
    // and a code not found there starts a new product.
    if (target->IsBarcodeTab()) target->UseBarcode(code);
    else if (!ScrollGridToPlu(code, true)) target->MakeNewProduct(code);
  } catch (const std::exception& e) {
    LogPrintf("Scanner %s: %s", code.c_str(), e.what());
  }
}

void MainFrame::ScannerMMOG(const std::string& code) {
  try {
    long long value = 0;
    if (!WholeNumber(code, value)) return;
    const ado::Variant desc = Module1().SharedConnection->Sql().QueryValue("SELECT Description FROM Products WHERE PLU=?",
                                                                           {ado::Variant::FromI8(value)});
    // Empty means that there is no such product, and nothing is passed on. A Null description
    // belongs to an existing product and is sent as "".
    if (desc.IsEmpty()) return;
    calls.push_back("FromScanner frmOfferGroups " + std::to_string(value));
    forms_.OfferGroupsFromScanner(std::to_string(value), desc.IsNull() ? "" : desc.AsText());
  } catch (const std::exception& e) {
    LogPrintf("ScannerMMOG %s: %s", code.c_str(), e.what());
  }
}

}  // namespace brenlo::manager
