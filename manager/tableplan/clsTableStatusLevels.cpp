// The status levels' adapter and the first tab of their detail form.
#include "manager/tableplan/clsTableStatusLevels.h"

#include "manager/catalogue/clsDepts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/tableplan/clsTableAreas.h"

namespace brenlo::manager {

using ado::Variant;

namespace {
// Edits one table status level on the first tab and the system-wide switching rules on the other
// two. RowSource selects the level's row, BindControls ties the first tab to it, and AfterShow
// adds what is not bound, such as the colours. The event rules and the "lower" switch have data
// controls of their own, whose change events pass through RuleWillChange and RuleChanged.
// CmdUpdate therefore saves several records one after another, not just the level. The adapter at
// the end sets up the grid and leaves adding and deleting levels to it.
const char* const kRulesNote = "These settings can be made whichever Table Status Level has been selected";
}  // namespace

frmTableStatusLevels2015Form::frmTableStatusLevels2015Form()
    : DetailForm("frmTableStatusLevels2015", "Table Status Levels"),
      txtLevelNo(AddText("txtLevelNo", "Level:", 0)),
      txtText(AddText("txtText", "Name:", 20)),
      dcCategory(AddCombo("dcCategory", "Use analysis category for KP")),
      sscColourFore(AddButton("sscColourFore", "Set Fore")),
      sscColourBack(AddButton("sscColourBack", "Set Back")),
      txtTimeOut(AddText("txtTimeOut", " Time limit  (mins)", 3)),
      dcTimedOutLevel(AddCombo("dcTimedOutLevel", "go to level:")),
      lab1(AddLabel("lab1", "")),
      labAA1(AddLabel("labAA1", "")),
      lvAutoAnalysis(Add(ControlKind::ReportList, "lvAutoAnalysis", " Go to status level when item ordered... ")),
      cbAutoAnalysis(AddCombo("cbAutoAnalysis", "")),
      lab2(AddLabel("lab2", "")),
      chkTableStatusAutoAnalysisAllowDown(AddCheck("chkTableStatusAutoAnalysisAllowDown", "Allow switch to lower")) {
  width = 8400;
  height = 6600;
  pages = {"Level details", "Auto level switch 1", "Auto level switch 2"};
  tabsName = "SSActiveTabs1";
  for (BoundControl* c : {&txtLevelNo, &txtText, &dcCategory, &sscColourFore, &sscColourBack, &txtTimeOut,
                          &dcTimedOutLevel})
    c->page = pages[0];
  for (int i = 0; i < 9; ++i) {
    sscDsp[i] = &Add(ControlKind::Check, "sscDsp", std::to_string(i + 1), i);
    sscDsp[i]->page = pages[0];
  }
  // Top to bottom as the tab shows them; the event row 0 is kept but not shown.
  static const char* const kEvents[5] = {"...unused", "...Opened", "...Ordered", "...Bill printed", "...Paid"};
  // The order of creation is the order on the tab, while i stays the event's number, so the arrays
  // are still indexed by event: labAuto[1] is "...Opened" although it is made first.
  for (int i : {1, 2, 3, 4, 0}) {
    labAuto[i] = &AddLabel("labAuto", kEvents[i]);
    labAuto[i]->index = i;
    labAuto[i]->SetText(kEvents[i]);
    dcAuto[i] = &Add(ControlKind::Combo, "dcAuto", "Go to status level when... ", i);
    labAuto[i]->page = dcAuto[i]->page = pages[1];
    autoBinder_[i] = std::make_unique<Binder>(AdodcAuto[i]);
    // The index is captured by value because the handler runs long after this loop variable is
    // gone.
    AdodcAuto[i].OnWillChangeRecord = [this, i](int reason, long, int&, ado::Recordset& rs) {
      RuleWillChange(i, "TableStatusAuto", reason, rs);
    };
    AdodcAuto[i].OnRecordChangeComplete = [this, i](int reason, long, const brenlo::sql::SqlError* e, int&,
                                                    ado::Recordset& rs) {
      // A change that ended in an SQL error is not passed on, so RuleWillChange can have run
      // without a RuleChanged after it.
      if (!e) RuleChanged(i, "TableStatusAuto", reason, rs);
    };
  }
  labAuto[0]->visible = dcAuto[0]->visible = false;
  lab1.page = pages[1];
  for (BoundControl* c : {&labAA1, &lvAutoAnalysis, &cbAutoAnalysis, &lab2, &chkTableStatusAutoAnalysisAllowDown})
    c->page = pages[2];
  lab1.SetText(kRulesNote);
  lab2.SetText(kRulesNote);
  allowDownBinder_ = std::make_unique<Binder>(AdodcAutoSwitchDown);
  // Scripted like the event rules beside it, so that every till gets it.
  AdodcAutoSwitchDown.OnWillChangeRecord = [this](int reason, long, int&, ado::Recordset& rs) {
    // The switch passes index 0, as the hidden event row does; only the name tells the two apart.
    RuleWillChange(0, "TableStatusAutoAnalysisAllowDown", reason, rs);
  };
  AdodcAutoSwitchDown.OnRecordChangeComplete = [this](int reason, long, const brenlo::sql::SqlError* e, int&,
                                                      ado::Recordset& rs) {
    if (!e) RuleChanged(0, "TableStatusAutoAnalysisAllowDown", reason, rs);
  };
  txtTimeOut.digitsOnly = true;
  txtTimeOut.onChange = [this] { TimeOutChanged(); };
  sscColourBack.onClick = [this] { PickColour('b'); };
  sscColourFore.onClick = [this] { PickColour('f'); };
  lvAutoAnalysis.fontName = "Tahoma";
  lvAutoAnalysis.fontSize = 10;
  lvAutoAnalysis.onClick = [this] { AnalysisRowClicked(); };
  cbAutoAnalysis.onClick = [this] { AnalysisLevelChosen(); };
  // The rule tabs are filled when they are opened, not when the form is built. A failure is logged
  // and goes no further, so the tab still opens.
  onPage = [this](int page) {
    try {
      if (page == 1) LoadEventRules();
      else if (page == 2) FillLevelChoice();
    } catch (const std::exception& e) {
      LogPrintf("frmTableStatusLevels2015 tab: %s", e.what());
    }
  };
  // The array starts out as zeros, which would read as rules that lead to level 0; -1 stands for
  // no move.
  loadedRules_.fill(-1);
  AddCommandBar();
  cmdCommands[0]->enabled = cmdCommands[2]->enabled = false;
}

frmTableStatusLevels2015Form::~frmTableStatusLevels2015Form() {
  // This body runs while controls, data controls and binders all still exist. The members are
  // destroyed only after it, so the binders let go of everything first.
  for (auto& b : autoBinder_) b->UnbindAll();
  allowDownBinder_->UnbindAll();
}

std::string frmTableStatusLevels2015Form::CategoryQuery(const std::string& columns) {
  std::string sql = "SELECT " + columns;
  sql += " FROM SysValues";
  sql += " WHERE FieldName='Category' AND FieldIndex>0 ";
  sql += " AND [FieldIndex]<=99";
  // This also drops rows whose sValue is NULL, since a comparison with NULL is never true.
  sql += " AND [sValue]<>''";
  sql += " ORDER BY [FieldIndex]";
  return sql;
}

std::string frmTableStatusLevels2015Form::RowSource(ado::Recordset& rs) {
  // Both keys are noted, and SchemeNo() and LevelNo() answer with them from here on. The same
  // level number can occur in several schemes, so the query needs both. They are numbers by now
  // and go into the text without quotes.
  levelNo_ = static_cast<int16_t>(rs.Get("LevelNo").AsI4());
  schemeNo_ = static_cast<int16_t>(rs.Get("SchemeNo").AsI4());
  return "SELECT * FROM TableStatusLevels WHERE SchemeNo = " + std::to_string(schemeNo_) +
         " AND LevelNo = " + std::to_string(levelNo_);
}

void frmTableStatusLevels2015Form::UnbindControls() {
  binder.Unbind(dcCategory);
  DetailForm::UnbindControls();
}

void frmTableStatusLevels2015Form::BindControls() {
  binder.Bind(txtLevelNo, "LevelNo");
  binder.Bind(txtText, "Text");
  for (int i = 0; i < 9; ++i) binder.Bind(*sscDsp[i], "KP" + std::to_string(i + 1));
  binder.Bind(txtTimeOut, "TimeOut");
  // The level's row stores the category one lower than its FieldIndex: the category at FieldIndex
  // 1 is stored as 0, the one at 99 as 98.
  dcCategory.list = ValueList::Query(CategoryQuery("FieldIndex-1 AS Category, sValue"), "Category", "sValue");
  binder.Bind(dcCategory, "Category");
  dcTimedOutLevel.list =
      ValueList::Query(std::string(kLevelQuery) + " ORDER BY [SchemeNo], [LevelNo]", "LevelNo", "Level");
  binder.Bind(dcTimedOutLevel, "TimedOutLevel");
}

void frmTableStatusLevels2015Form::AfterShow() {
  BindAllowDown();
  if (!coloursRead_) {
    try {
      WriteColoursFile();
    } catch (const std::exception& e) {
      LogPrintf("frmTableStatusLevels2015 colours: %s", e.what());
    }
    // Set after a failure too, so the colours file is tried once per form and not at each show.
    coloursRead_ = true;
  }
  ShowColours();
  currentPage = 0;
  labAA1.SetText("Choose desired status level of selected analysis category");
}

void frmTableStatusLevels2015Form::TimeOutChanged() {
  // The level that follows is kept in the row whatever the limit: only the choice is switched.
  int64_t minutes = 0;
  // Text that is no whole number, or 0, switches the choice off; 15 switches it on.
  dcTimedOutLevel.enabled = ParseWholeNumber(txtTimeOut.text, minutes) && minutes > 0;
  dcTimedOutLevel.Show();
}

void frmTableStatusLevels2015Form::ShowColours() {
  ado::Recordset* rs = Row();
  if (rs && !rs->IsEOF()) {
    const auto colour = [](const Variant& v, int32_t& out) {
      try {
        if (v.IsNull() || v.IsEmpty()) return false;
        const int64_t n = v.AsI8();
        // The range is tested before the number is used as an index into Colours.
        if (n < 0 || n > 100) return false;
        out = Module1().Colours[n];
        return true;
      } catch (const std::exception&) {
        return false;
      }
    };
    int32_t back = 0, fore = 0;
    // Both colours must be known, or both buttons fall back to the usual look: back 5 with fore
    // 101 shows neither. Each button shows the pair, so it previews the level's text on its
    // background.
    const bool known = colour(rs->Get("ColourBack"), back) && colour(rs->Get("ColourFore"), fore);
    for (BoundControl* b : {&sscColourBack, &sscColourFore}) {
      b->backColor = known ? back : -1;
      b->foreColor = known ? fore : 0;
      b->Show();
    }
  }
  LoadAnalysisRules();
}

void frmTableStatusLevels2015Form::PickColour(char which) {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  const char* column = which == 'b' ? "ColourBack" : "ColourFore";
  int16_t now = 0;
  try {
    // A colour that cannot be read leaves 0, and the picker still opens.
    now = static_cast<int16_t>(rs->Get(column).AsI4());
  } catch (const std::exception&) {
  }
  const int16_t chosen = ColourPicker().PickColour(
      which == 'b' ? "Pick background (button face) colour" : "Pick foreground (text) colour", now, false, 0, 0);
  // 0 counts as no choice, and the row keeps its colour.
  if (chosen == 0) return;
  try {
    rs->Put(column, Variant::FromI4(chosen));
    ShowColours();
  } catch (const std::exception& e) {
    LogPrintf("frmTableStatusLevels2015 colour: %s", e.what());
  }
  ShowAll();
}

void frmTableStatusLevels2015Form::CmdUpdate() {
  // The analysis rules are written before the row is shown again, because ShowColours ends by
  // loading them anew.
  SaveAnalysisRules();
  ado::Recordset& rs = OpenRow();
  rs.Update();
  RowReShow();
  SaveEventRules();
  // Each test guards the next one, and a switch that was not touched is not written.
  if (auto down = AdodcAutoSwitchDown.Recordset(); down && down->IsOpen() && !down->IsEOF() && RecordChanged(*down))
    down->Update();
}

void frmTableStatusLevels2015Form::CmdCancel() {
  // The colour buttons are not bound to columns, so the binder cannot refresh them; they are drawn
  // again once the base class has dealt with the row. CmdRestore does the same.
  DetailForm::CmdCancel();
  ShowColours();
}

void frmTableStatusLevels2015Form::CmdRestore() {
  DetailForm::CmdRestore();
  ShowColours();
}

DetailForm::UnloadAnswer frmTableStatusLevels2015Form::OwnUnloadQuestion() {
  // The level's row is asked about first, then each event rule. The first refusal keeps the form
  // open and the remaining rows are not asked about.
  if (ado::Recordset* row = Row(); row && !ConfirmSaveChanges(*row)) return kKeepForm;
  for (ado::DataControl& dc : AdodcAuto)
    if (auto rs = dc.Recordset(); rs && rs->IsOpen() && !rs->IsEOF() && !ConfirmSaveChanges(*rs)) return kKeepForm;
  // The analysis rules and the switch are not asked about: what is not saved goes.
  return kCloseNow;
}

void clsTableStatusLevels::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  try {
    f->GridColumnCaption(0, "SchemeNo", "");
    f->GridColumnCaption(0, "LevelNo", "Level");
  } catch (const std::exception&) {
  }
  f->GridKeyColumns(0, "LevelNo");
  for (const char* hidden : {"SchemeNo", "ColourFore", "ColourBack"}) {
    // Each column has its own try, so one that is not in the grid does not keep the next from
    // being hidden.
    try {
      f->GridColumnHide(0, hidden);
    } catch (const std::exception&) {
    }
  }
}

void clsTableStatusLevels::AfterInsert(GridRow* row) {
  if (!row) return;
  if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
  // The grid hides SchemeNo, so the user could not fill in this part of the key.
  row->SetCell("SchemeNo", Variant::FromI4(1));
}

void clsTableStatusLevels::DetailShow(ado::Recordset& rs) {
  // Has to run before the loop, because it can set the buttons by the permissions and they must
  // end up disabled.
  DetailShowRowOnly(*this, rs);
  // Whatever the permits: levels come and go in the main grid only.
  frmTableStatusLevels2015Form& f = Levels();
  for (int i : {0, 2}) {
    f.cmdCommands[i]->enabled = false;
    f.cmdCommands[i]->Show();
  }
}

}  // namespace brenlo::manager
