// The automatic status level rules on the status level editor's two rule tabs: the event rules
// (SysValues "TableStatusAuto" 0 to 4, each in its own data control, scripted into
// "\QuilSysValues.SQL"), the analysis-category rules ("TableStatusAutoAnalysis" by category, saved as
// one-line UPDATEs scripted into "\QuilSysValues2.SQL") and the switch "Allow switch to lower".
#include "manager/catalogue/clsDepts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/tableplan/clsTableStatusLevels.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {
// Shown wherever a rule holds -1, in the choice lists and in the analysis list's last column.
const char* const kNoChange = "(no change)";

std::string ScriptFolder() { return Session() ? Session()->SQLTarget() : std::string(); }

// The name of a level by its number (of whichever scheme), cut to at most size characters; false
// when no level has the number.
bool LevelText(int level, size_t size, std::string& text) {
  const Variant v =
      SharedSql().QueryValue("SELECT [Text] FROM [TableStatusLevels] WHERE [LevelNo]=?", {Variant::FromI4(level)});
  // Empty means that no row was found. Null means a row whose text is NULL, which counts as found
  // and gives an empty name.
  if (v.IsEmpty()) return false;
  text = v.IsNull() ? std::string() : std::string(brenlo::text::TrimRight(v.AsText()));
  if (text.size() > size) text.resize(size);
  return true;
}

// A list cell read as a whole number; false when it holds none.
bool CellNumber(const std::string& cell, int64_t& n) { return ParseWholeNumber(cell, n); }
}  // namespace

// All five data controls are unbound and reopened first, and only then bound, since a binder needs
// the new recordset behind its control. The five combos share one list, whose first entry stores
// -1 for "(no change)".
void frmTableStatusLevels2015Form::LoadEventRules() {
  for (int i = 0; i < 5; ++i) {
    autoBinder_[i]->UnbindAll();
    AdodcAuto[i].RecordSource =
        "SELECT * FROM SysValues WHERE FieldName='TableStatusAuto' AND FieldIndex=" + std::to_string(i);
    AdodcAuto[i].ConnectionString = Module1().MainConnectionString;
    AdodcAuto[i].Refresh(Module1().SharedConnection.get());
  }
  const auto levels = ValueList::FirstRowThenQuery(std::string(kLevelQuery) + " ORDER BY [SchemeNo], [LevelNo]",
                                                   "LevelNo", "Level", -1, kNoChange);
  for (int i = 0; i < 5; ++i) {
    dcAuto[i]->list = levels;
    autoBinder_[i]->Bind(*dcAuto[i], "iValue");
  }
  ShowAll();
}

// Notes in ruleOp_ what kind of change is under way, for RuleChanged to script once the row is
// written: 1 for an added row, -1 for a deleted one, 0 for an edit, 999 for other reasons. A
// failure is logged and does not reach the caller.
void frmTableStatusLevels2015Form::RuleWillChange(int index, const char*, int reason, ado::Recordset& rs) {
  try {
    switch (reason) {
      case ado::adRsnAddNew: ruleOp_ = 1; break;
      case ado::adRsnDelete: ruleOp_ = -1; break;
      case ado::adRsnFirstChange: ruleOp_ = 0; break;
      // The update itself leaves ruleOp_ alone, because the kind noted before it is still needed
      // in RuleChanged. Setting FieldIndex here gives an added row the number of its own rule, so
      // rule 3 is stored with FieldIndex 3.
      case ado::adRsnUpdate: rs.Put("FieldIndex", Variant::FromI4(index)); break;
      default: ruleOp_ = 999; break;
    }
  } catch (const std::exception& e) {
    LogPrintf("frmTableStatusLevels2015 rule %d: %s", index, e.what());
  }
}

void frmTableStatusLevels2015Form::RuleChanged(int index, const char* name, int reason, ado::Recordset& rs) {
  // Only a written update is scripted; the other notifications merely prepare it.
  if (reason != ado::adRsnUpdate) return;
  try {
    // Read before the block is opened, so a value that cannot be converted throws before any
    // script work begins.
    const int32_t value = rs.Get("iValue").AsI4();
    ScriptBlock block(ScriptFolder() + "\\QuilSysValues.SQL");
    // The name travels as an address inside an integer, so the text must stay valid for the whole
    // call.
    block.Entry(25, ruleOp_, reinterpret_cast<intptr_t>(name), index, value);
  } catch (const std::exception& e) {
    LogPrintf("frmTableStatusLevels2015 rule %d script: %s", index, e.what());
  }
}

void frmTableStatusLevels2015Form::SaveEventRules() {
  for (ado::DataControl& dc : AdodcAuto) {
    auto rs = dc.Recordset();
    // A rule without a row has nothing to save, and an unchanged one is not written, so it causes
    // no update to script.
    if (rs && rs->IsOpen() && !rs->IsEOF() && RecordChanged(*rs)) rs->Update();
  }
}

void frmTableStatusLevels2015Form::BindAllowDown() {
  allowDownBinder_->UnbindAll();
  AdodcAutoSwitchDown.RecordSource =
      "SELECT * FROM [SysValues] WHERE [FieldName]='TableStatusAutoAnalysisAllowDown'";
  AdodcAutoSwitchDown.ConnectionString = Module1().MainConnectionString;
  AdodcAutoSwitchDown.Refresh(Module1().SharedConnection.get());
  allowDownBinder_->Bind(chkTableStatusAutoAnalysisAllowDown, "iValue");
  // Without its row there is nothing to switch.
  auto rs = AdodcAutoSwitchDown.Recordset();
  // This comes after the binding, so the disabled box and the cleared tick replace whatever the
  // binding showed.
  const bool row = rs && rs->IsOpen() && !rs->IsEOF();
  if (!row) {
    chkTableStatusAutoAnalysisAllowDown.enabled = false;
    chkTableStatusAutoAnalysisAllowDown.SetValue(0);
  }
}

// Builds one entry per analysis category and remembers each loaded level in loadedRules_, against
// which SaveAnalysisRules later compares. The number cell, column 2, holds the rule's level for
// the click and save routines; column 3 only shows its name. A level of 3 gives "3" and that
// level's name, no rule gives "" and "(no change)".
void frmTableStatusLevels2015Form::LoadAnalysisRules() {
  lvAutoAnalysis.headers = {{"No.", 8.0 / 80}, {"Analysis category", 32.0 / 80}, {"", 3.0 / 80}, {"Status Level", 32.0 / 80}};
  lvAutoAnalysis.entries.clear();
  lvAutoAnalysis.selectedEntry = -1;
  ado::Recordset categories;
  categories.Open(CategoryQuery("*"), *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  for (; !categories.IsEOF(); categories.MoveNext()) {
    const int32_t n = categories.Get("FieldIndex").AsI4();
    std::string name = brenlo::text::TrimRight(categories.Get("sValue").AsText());
    if (name.size() > 25) name.resize(25);
    const Variant rule = SharedSql().QueryValue(
        "SELECT iValue FROM [SysValues] WHERE [FieldName]='TableStatusAutoAnalysis' AND [FieldIndex]=?",
        {Variant::FromI4(n)});
    // A missing row and a NULL value both count as no rule, -1.
    const int level = rule.IsEmpty() || rule.IsNull() ? -1 : rule.AsI4();
    CheckListEntry e;
    // SaveAnalysisRules gets the category number back by dropping the "A", so the prefix must stay
    // one character long.
    e.key = "A" + std::to_string(n);
    e.columns = {" " + std::to_string(n), name, "", kNoChange};
    if (level >= 0) {
      // A level without a row shows its number with an empty name.
      std::string text;
      LevelText(level, 25, text);
      e.columns[2] = std::to_string(level);
      e.columns[3] = text;
    }
    lvAutoAnalysis.entries.push_back(e);
    // The remembered levels cover categories 0 to 200. Higher numbers are listed but not
    // remembered, and saving passes over them.
    if (n >= 0 && n <= 200) loadedRules_[static_cast<size_t>(n)] = level;
  }
  cbAutoAnalysis.SetCode(Variant::Null());
  lvAutoAnalysis.Show();
}

void frmTableStatusLevels2015Form::FillLevelChoice() {
  // Each entry carries its level's number (the first "(no change)"), so that a choice names the
  // level it shows also where level numbers have gaps.
  std::vector<std::pair<int32_t, std::string>> entries = {{-1, kNoChange}};
  ado::Recordset levels;
  // Only levels above 0 can be chosen, though a rule that already holds 0 is still listed with its
  // number.
  levels.Open(std::string(kLevelQuery) + " WHERE [LevelNo] > 0 ORDER BY [SchemeNo], [LevelNo]",
              *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  for (; !levels.IsEOF(); levels.MoveNext())
    entries.emplace_back(levels.Get("LevelNo").AsI4(), brenlo::text::TrimRight(levels.Get("Level").AsText()));
  cbAutoAnalysis.SetList(ValueList::Fixed("LevelNo", "Level", 60, entries));
  cbAutoAnalysis.SetCode(Variant::Null());
  cbAutoAnalysis.Show();
}

// Brings the choice box in line with the selected row. An empty number cell gives -1, the code of
// the "(no change)" entry.
void frmTableStatusLevels2015Form::AnalysisRowClicked() {
  const int row = lvAutoAnalysis.selectedEntry;
  if (row < 0 || row >= static_cast<int>(lvAutoAnalysis.entries.size())) return;
  int64_t level = -1;
  if (!CellNumber(lvAutoAnalysis.entries[static_cast<size_t>(row)].columns[2], level)) level = -1;
  cbAutoAnalysis.SetCode(Variant::FromI4(static_cast<int32_t>(level)));
  cbAutoAnalysis.Show();
}

// Changes only the cells of the list; the database keeps the old rule until SaveAnalysisRules
// runs. Without a selected row or a chosen entry nothing happens, so the code is not read while it
// may be Null.
void frmTableStatusLevels2015Form::AnalysisLevelChosen() {
  const int row = lvAutoAnalysis.selectedEntry;
  if (row < 0 || row >= static_cast<int>(lvAutoAnalysis.entries.size()) || cbAutoAnalysis.ListIndex() < 0) return;
  std::vector<std::string>& cells = lvAutoAnalysis.entries[static_cast<size_t>(row)].columns;
  const int32_t level = cbAutoAnalysis.code.AsI4();
  try {
    std::string text;
    if (level < 0) {
      cells[2].clear();
      cells[3] = kNoChange;
    } else if (LevelText(level, 40, text)) {
      cells[2] = std::to_string(level);
      cells[3] = text;
    } else {
      // The chosen level no longer has a row. The empty number cell is saved as -1, as for "(no
      // change)".
      cells[2].clear();
      cells[3].clear();
    }
  } catch (const std::exception& e) {
    LogPrintf("frmTableStatusLevels2015 analysis rule: %s", e.what());
  }
  lvAutoAnalysis.Show();
}

// Writes the rules whose level differs from the remembered one. If category 12 was loaded without
// a rule and now shows level 3, key "A12" gives n = 12, the cell gives 3, and since 3 differs from
// -1 the row with FieldIndex 12 is updated and scripted.
void frmTableStatusLevels2015Form::SaveAnalysisRules() {
  std::unique_ptr<ScriptBlock> block;
  for (const CheckListEntry& e : lvAutoAnalysis.entries) {
    int64_t n = 0, level = -1;
    if (!CellNumber(e.key.substr(1), n) || n > 200) continue;
    // An empty cell keeps level at -1; a filled one that is not a number leaves the rule
    // untouched.
    if (e.columns.size() > 2 && !e.columns[2].empty() && !CellNumber(e.columns[2], level)) continue;
    if (level == loadedRules_[static_cast<size_t>(n)]) continue;
    SharedSql().ExecuteBound(
        "UPDATE [SysValues] SET [iValue]=? WHERE [FieldName]='TableStatusAutoAnalysis' AND [FieldIndex]=?",
        {Variant::FromI4(static_cast<int32_t>(level)), Variant::FromI4(static_cast<int32_t>(n))});
    // Opened at the first changed rule, so a save without changes opens no script. The table is
    // updated before this, so a statement that throws is neither scripted nor remembered.
    if (!block) block = std::make_unique<ScriptBlock>(ScriptFolder() + "\\QuilSysValues2.SQL");
    // The script line carries its values as text instead of parameters; both are whole numbers and
    // need no quoting.
    std::string line = "UPDATE [SysValues] SET [iValue]=";
    line += std::to_string(level);
    line += " WHERE [FieldName]='TableStatusAutoAnalysis' AND [FieldIndex]=";
    line += std::to_string(n);
    block->Statement(line);
    // Remembering the saved level keeps a second save from writing and scripting the same change
    // again.
    loadedRules_[static_cast<size_t>(n)] = static_cast<int>(level);
  }
}

}  // namespace brenlo::manager
