/*
 * Lists the ScreenModes rows in the grid and edits one of them through option buttons and combos
 * bound to its columns. The form loads six value lists from ListHdrs, one per entry of
 * kSourceLocations, and the two style setters decide which of them each combo offers and put the
 * style into the row. A new mode goes from the number prompt through CmdNew to CmdUpdate, which
 * checks the number once more before writing. The table's TabOp, "new" or "update", tells the two
 * kinds of save apart. The commands run inside Reported, so a standard exception ends in the log
 * and a box.
 */
#include "manager/lists/ScreenModes.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

const CatalogueMember kScreenModeMember = {"clsSCreenMode", "ScreenModes", "frmScreenMode2009", "ScrnNo", "", 0,
                                           "Screen Modes", "\\QuilScreenMode.SQL", 21, "ID_ScreenModes", "", false};

// The combos and the columns they choose.
const char* const kCombos[][2] = {{"dcListLoggedOff", "ListLoggedOff"}, {"dcFListLoggedOff", "FListLoggedOff"},
                                  {"dcListTopTrading", "ListTop"},       {"dcFListTrading", "FListTrading"},
                                  {"dcListTopPayment", "ListTopPayment"}, {"dcFListPayment", "FListPayment"}};

}  // namespace

// The order counts: the style setters pick sources by position, 0 and 5 for L, 1 for L2 and 2 to 4
// for F, F2 and F3.
const char* const frmScreenMode2009Form::kSourceLocations[kSources] = {"L", "L2", "F", "F2", "F3", "L"};

// CHAR(4) pads the number with blanks on the right, so list 10 named Menu reads "10   Menu". List
// 0 is left out because LoadSources puts its own "None" entry under key 0.
std::string frmScreenMode2009Form::SourceQuery(const std::string& location) {
  return "SELECT ListNo, (CAST (ListNo AS CHAR(4)) + ' ' + Description) AS List FROM ListHdrs WHERE Location='" + location +
         "' AND ListNo<>0 ORDER BY ListNo";
}

frmScreenMode2009Form::frmScreenMode2009Form() : DetailForm("frmScreenMode2009", "Screen Modes") {
  width = 9000;
  height = 6000;
  tabsName = "SSActiveTabs1";
  pages = {"Logged Off", "Trading", "Payment"};
  BoundControl& number = AddText("txtScrnNo", "Screen No:", 2);
  number.digitsOnly = true;
  // Opened by SetKeyEditable only while a new mode is pending; a stored mode keeps its number.
  number.enabled = false;
  AddText("txtDescription", "Description:", 40);
  // Returns the control it places, so that the click handler can be attached in the same
  // statement.
  auto on = [](BoundControl& c, const char* page, const char* frame = "") -> BoundControl& {
    c.page = page;
    c.frame = frame;
    return c;
  };
  for (int i = 1; i <= 2; ++i)
    on(AddOption("optLoggedOffStyle", i == 1 ? "Style 1 (function list)" : "Style 2 (list)", i), "Logged Off").onClick = [this, i] {
      LoggedOffStyleSet(i);
      // The visibility is read from the buttons, so LoggedOffStyleSet, which sets their values,
      // has to run first.
      C("dcListLoggedOff").visible = C("optLoggedOffStyle", 2).value != 0;
      C("dcFListLoggedOff").visible = C("optLoggedOffStyle", 1).value != 0;
      ShowAll();
    };
  on(AddCombo("dcListLoggedOff", "List:"), "Logged Off");
  on(AddCombo("dcFListLoggedOff", "Function list:"), "Logged Off");
  for (int i = 1; i <= 3; ++i)
    on(AddOption("optTradingStyle", "Style " + std::to_string(i), i), "Trading", "framStyle").onClick = [this, i] {
      TradingStyleSet(i);
      ShowAll();
    };
  on(AddCombo("dcListTopTrading", "Top level list:"), "Trading", " List area ");
  on(AddCombo("dcFListTrading", "Function list:"), "Trading", " Function area ");
  on(AddCombo("dcListTopPayment", "Top level list:"), "Payment", " List area ");
  on(AddCombo("dcFListPayment", "Function list:"), "Payment", " Function area ");
  AddCommandBar();
}

// Relies on the mode's number being column 0, where ListQuery selects it.
std::string frmScreenMode2009Form::RowSource(ado::Recordset& rs) {
  return "SELECT * FROM ScreenModes WHERE ScrnNo=" + std::to_string(rs.Get(0).AsI4());
}

// Each location has its own try, so one failing query costs only its own list. The fallback holds
// "None" alone and still fills the slot, so the tests of Sources[0] count it as loaded; the next
// AfterShow queries again.
void frmScreenMode2009Form::LoadSources() {
  for (int i = 0; i < kSources; ++i) {
    try {
      Sources[i] = ValueList::FirstRowThenQuery(SourceQuery(kSourceLocations[i]), "ListNo", "List", 0, "None");
    } catch (const std::exception& e) {
      LogPrintf("frmScreenMode2009 lists of %s: %s", kSourceLocations[i], e.what());
      Sources[i] = ValueList::Fixed("ListNo", "List", 40, {{0, "None"}});
    }
  }
}

void frmScreenMode2009Form::BindControls() {
  binder.Bind(C("txtScrnNo"), "ScrnNo");
  binder.Bind(C("txtDescription"), "Description");
  // Needed only before the first load; later changes to the lists are picked up by AfterShow,
  // which reloads on each call.
  if (!Sources[0]) LoadSources();
  for (const auto& combo : kCombos) binder.Bind(C(combo[0]), combo[1]);
}

void frmScreenMode2009Form::AfterShow() {
  LoadSources();
  ado::Recordset* row = Row();
  auto style = [row](const char* column) {
    // A missing row, a null and a 0 all give style 1, while a stored 3 stays 3.
    const Variant v = row && !row->IsEOF() ? row->Get(column) : Variant();
    const int s = v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
    return s == 0 ? 1 : s;
  };
  // Shown as stored: a style of 0 is shown as 1 and kept until the user picks one.
  TradingStyleSet(style("ScreenStyle"), false);
  LoggedOffStyleSet(style("ScreenStyleLoggedOff"), false);
  CommandStates(true);
}

// Style 2 gives kTop[2]=0 and kFunction[2]=3, so the trading combos offer L and F2; style 3 gives
// L2 and F3. The payment combos have no style and take F and L each time. A style outside 1 to 3
// leaves the trading lists and TradingStyle as they were and clears all three buttons.
void frmScreenMode2009Form::TradingStyleSet(int style, bool write) {
  C("dcFListPayment").SetList(Sources[2]);
  C("dcListTopPayment").SetList(Sources[5]);
  static const int kTop[] = {0, 0, 0, 1}, kFunction[] = {0, 2, 3, 4};
  if (style >= 1 && style <= 3) {
    C("dcListTopTrading").SetList(Sources[kTop[style]]);
    C("dcFListTrading").SetList(Sources[kFunction[style]]);
    TradingStyle = static_cast<int16_t>(style);
  }
  for (int i = 1; i <= 3; ++i) C("optTradingStyle", i).value = i == style ? 1 : 0;
  // Only the open row is changed here; CmdUpdate stores it. AfterShow passes write as false, so
  // merely showing a mode does not alter it.
  if (ado::Recordset* row = Row(); write && row && !row->IsEOF()) row->Put("ScreenStyle", Variant::FromI4(style));
}

// Style 1 shows the function combo, filled from F, and style 2 the list combo, filled from L2.
// Both are given their lists whichever is visible.
void frmScreenMode2009Form::LoggedOffStyleSet(int style, bool write) {
  C("dcFListLoggedOff").SetList(Sources[2]);
  C("dcListLoggedOff").SetList(Sources[1]);
  if (style == 1 || style == 2) {
    C("dcFListLoggedOff").visible = style == 1;
    C("dcListLoggedOff").visible = style == 2;
    LoggedOffStyle = static_cast<int16_t>(style);
  }
  for (int i = 1; i <= 2; ++i) C("optLoggedOffStyle", i).value = i == style ? 1 : 0;
  if (ado::Recordset* row = Row(); write && row && !row->IsEOF()) row->Put("ScreenStyleLoggedOff", Variant::FromI4(style));
}

bool frmScreenMode2009Form::NewNumberAsk() {
  NewNumber = AskFreeNumber("Enter Screen Mode number", 2, "SELECT [Description] FROM ScreenModes WHERE ScrnNo=?", "Screen Mode");
  return NewNumber > 0;
}

// Needed although the prompt asked for a free number, since the number field is open for typing
// until the new mode is saved. If 12 is typed and a mode 12 exists, the box names it, the field
// gets the focus and false stops the update. For a row that is not new no query is made.
bool frmScreenMode2009Form::NewNumberCheck() {
  clsDBTable* t = CurrentTable();
  if (!t || t->TabOp() != "new") return true;
  const std::string typed(brenlo::text::TrimBlanks(C("txtScrnNo").text));
  long long n = 0;
  if (!brenlo::text::ParseInt(typed, n)) n = -1;
  const Variant found =
      Module1().SharedConnection->Sql().QueryValue("SELECT ScrnNo FROM ScreenModes WHERE ScrnNo=?", {Variant::FromI8(n)});
  // An empty variant means that no row came back, so the number is free.
  if (found.IsEmpty()) return true;
  Prompt().Box("Screen " + typed + " already exists", MB_OK);
  if (focus) focus("txtScrnNo");
  return false;
}

void frmScreenMode2009Form::SetKeyEditable(bool on) { C("txtScrnNo").enabled = on; }

// With shown true a stored mode is on display: delete, restore and new are enabled and cancel is
// not. False, used while a new mode is pending, reverses that. Buttons with other tips, such as
// update, are not touched.
void frmScreenMode2009Form::CommandStates(bool shown) {
  for (BoundControl* b : cmdCommands) {
    if (!b) continue;
    if (b->tip == "delete" || b->tip == "restore" || b->tip == "new") b->enabled = shown;
    else if (b->tip == "cancel") b->enabled = !shown;
  }
}

void frmScreenMode2009Form::Reported(const std::string& tag, const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    LogPrintf("frmScreenMode2009 %s: %s", tag.c_str(), e.what());
    Prompt().Box(tag + " Error: " + e.what(), MB_OK);
  }
}

void frmScreenMode2009Form::CmdNew() {
  Reported("new", [this] {
    // Asked before anything is changed: if the current row's save is declined or no number is
    // given, the form stays as it was.
    if (!ConfirmRowSave() || !NewNumberAsk()) return;
    if (!Sources[0]) LoadSources();
    StartNumberedRow(NewNumber, "ScrnNo");
    ado::Recordset& rs = OpenRow();
    // 0 is the key of "None", so each combo starts on an entry its list contains. ListFastBar has
    // no control on this form and gets its value here.
    for (const char* column :
         {"ListTop", "FListLoggedOff", "FListTrading", "FListPayment", "ListFastBar", "ListTopPayment", "ListLoggedOff"})
      rs.Put(column, Variant::FromI4(0));
    rs.Put("Description", Variant::FromText("New mode"));
    // The setters write style 1 into the form's current row, so they must follow StartNumberedRow
    // and OpenRow.
    TradingStyleSet(1);
    LoggedOffStyleSet(1);
    SetKeyEditable(true);
    CommandStates(false);
  });
}

void frmScreenMode2009Form::CmdUpdate() {
  Reported("update", [this] {
    clsDBTable* t = CurrentTable();
    // Read before SetTabOp below turns "new" into "update".
    const bool wasNew = t && t->TabOp() == "new";
    if (!NewNumberCheck()) return;
    ado::Recordset& rs = OpenRow();
    // If this throws, the steps below are skipped: the number field stays as it is and the buttons
    // are not switched, so the user can correct the row and update again.
    rs.Update();
    if (wasNew && t) t->rsSave(rs);
    // The form now holds the new mode: its source reads that mode again (after a delete, none), not
    // the mode shown before New, which Restore would overwrite.
    if (wasNew) Adodc1.RecordSource = "SELECT * FROM ScreenModes WHERE ScrnNo=" + std::to_string(rs.Get("ScrnNo").AsI4());
    RowReShow();
    SetKeyEditable(false);
    if (t) t->SetTabOp("update");
    CommandStates(true);
  });
}

void frmScreenMode2009Form::CmdCancel() {
  Reported("cancel", [this] {
    DetailForm::CmdCancel();
    CommandStates(true);
  });
}

void frmScreenMode2009Form::CmdDelete() {
  Reported("delete", [this] {
    DetailForm::CmdDelete();
    SetKeyEditable(false);
    // Only cancel is switched off, instead of calling CommandStates, so the other buttons stay as
    // the base command left them.
    for (BoundControl* b : cmdCommands)
      if (b && b->tip == "cancel") b->enabled = false;
  });
}

void frmScreenMode2009Form::CmdRestore() {
  Reported("restore", [this] {
    DetailForm::CmdRestore();
    SetKeyEditable(false);
    for (BoundControl* b : cmdCommands)
      if (b && b->tip == "cancel") b->enabled = false;
  });
}

clsSCreenMode::clsSCreenMode() : clsCatalogueAdapter(kScreenModeMember) {}

// The aliases are also keys: ListViewAdjust looks up "Screen No." and ListShowXtra compares four
// of the others, so a renamed column must be changed there too.
std::string clsSCreenMode::ListQuery() {
  return "SELECT ScrnNo AS [Screen No.], Description ,ListTop AS [Top-Level List] ,FListLoggedOff AS [F Logged-Off] "
         ",FListTrading AS [F Trading] ,FListPayment AS [F Payment],ListTopPayment AS [Payment] ,ListLoggedOff AS [LoggedOff]"
         ",ScreenStyle AS [T-Style],ScreenStyleLoggedOff AS [L-Style] FROM ScreenModes ORDER BY ScrnNo";
}

void clsSCreenMode::ListLoad(const brenlo::sql::Variant&) {
  // Mode 1 is scripted like any row made here, so that the tills have it too.
  EnsureFirstRow("SELECT * FROM ScreenModes", 1);
  LoadList(ListQuery());
}

void clsSCreenMode::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "Screen No.");
  f->GridAdjust("5,20,10,10,10,10");
  // The colour is decoration, so a failure to set it does not stop the list.
  try {
    f->GridColumnLook(0, "Screen No.", kAlignLeft, 0xC0FFFF);
  } catch (const std::exception&) {
  }
}

bool clsSCreenMode::ListShowXtra(GridCell* cell, std::string& text) {
  text = "???";
  if (!cell) return false;
  const std::string& key = cell->key;
  if (key != "Top-Level List" && key != "F Logged-Off" && key != "F Trading" && key != "F Payment") return false;
  try {
    const Variant v = cell->value;
    // 0 is no list (list 0 is the database's "-- No List --" row).
    if (v.IsNull() || v.IsEmpty() || v.AsI4() == 0) return true;
    const Variant d = SharedSql().QueryValue("SELECT Description from ListHdrs WHERE ListNo=?", {Variant::FromI4(v.AsI4())});
    if (!d.IsEmpty() && !d.IsNull()) text = std::string(brenlo::text::TrimBlanks(d.AsText()));
  } catch (const std::exception&) {
  }
  return true;
}

}  // namespace brenlo::manager
