// The status levels of restaurant tables: table TableStatusLevels (keys SchemeNo and LevelNo,
// library table 30, "\QuilTableStatusLevels.SQL"), and the detail form frmTableStatusLevels2015: the
// level's name, dispense printers, category, colours and time limit on its first tab; the automatic
// level rules of the whole system (SysValues rows) on the other two.
#pragma once
#include <array>

#include "manager/tableplan/TablePlanFamily.h"

namespace brenlo::manager {

// The levels of every scheme as a list shows them: the number, a blank and the text.
inline constexpr const char kLevelQuery[] =
    "SELECT [LevelNo], (CAST ([LevelNo] AS VARCHAR(3)) + ' ' + [Text]) AS Level FROM TableStatusLevels ";

class frmTableStatusLevels2015Form : public DetailForm {
 public:
  frmTableStatusLevels2015Form();
  ~frmTableStatusLevels2015Form() override;
  // Level details
  BoundControl& txtLevelNo;
  BoundControl& txtText;
  BoundControl* sscDsp[9] = {};
  BoundControl& dcCategory;
  BoundControl& sscColourFore;
  BoundControl& sscColourBack;
  BoundControl& txtTimeOut;
  BoundControl& dcTimedOutLevel;
  // Auto level switch 1: the event rules, each row in its own data control.
  BoundControl* labAuto[5] = {};
  BoundControl* dcAuto[5] = {};
  BoundControl& lab1;
  ado::DataControl AdodcAuto[5];
  // Auto level switch 2: the analysis-category rules and the switch "Allow switch to lower".
  BoundControl& labAA1;
  BoundControl& lvAutoAnalysis;
  BoundControl& cbAutoAnalysis;
  BoundControl& lab2;
  BoundControl& chkTableStatusAutoAnalysisAllowDown;
  ado::DataControl AdodcAutoSwitchDown;

  int16_t SchemeNo() const { return schemeNo_; }
  int16_t LevelNo() const { return levelNo_; }
  // The categories 1 to 99 that have a name, in FieldIndex order, with the given columns.
  static std::string CategoryQuery(const std::string& columns);
  // The colours of the shown row on both colour buttons (the usual look for a number without an
  // entry), then the analysis-category rules again.
  void ShowColours();
  // The picker for the back ('b') or fore ('f') colour; a number other than 0 goes into the row.
  void PickColour(char which);
  // The rules (their tabs' routines).
  void LoadEventRules();
  void FillLevelChoice();
  void LoadAnalysisRules();
  void SaveAnalysisRules();
  // The rule level of a category as loaded or last saved (-1 no move).
  int LoadedRule(int category) const { return category >= 0 && category <= 200 ? loadedRules_[category] : -1; }

 protected:
  std::string TableName() const override { return "TableStatusLevels"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void UnbindControls() override;
  void AfterShow() override;
  void CmdNew() override {}
  void CmdDelete() override {}
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdRestore() override;
  UnloadAnswer OwnUnloadQuestion() override;

 private:
  void TimeOutChanged();
  void BindAllowDown();
  void SaveEventRules();
  void AnalysisRowClicked();
  void AnalysisLevelChosen();
  // The event rows' own change events: scripted into "\QuilSysValues.SQL" (table 25).
  void RuleWillChange(int index, const char* name, int reason, ado::Recordset& rs);
  void RuleChanged(int index, const char* name, int reason, ado::Recordset& rs);
  std::unique_ptr<Binder> autoBinder_[5];
  std::unique_ptr<Binder> allowDownBinder_;
  int32_t ruleOp_ = 999;
  std::array<int, 201> loadedRules_{};
  int16_t schemeNo_ = 0, levelNo_ = 0;
  bool coloursRead_ = false;
};

class clsTableStatusLevels : public clsTablePlanAdapter {
 public:
  clsTableStatusLevels() : clsTablePlanAdapter("clsTableStatusLevels") {}
  frmTableStatusLevels2015Form& Levels() { return static_cast<frmTableStatusLevels2015Form&>(Form()); }
  void ListViewAdjust() override;
  // A row added in the grid belongs to scheme 1.
  void AfterInsert(GridRow* row) override;
  void DetailShow(ado::Recordset& rs) override;

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmTableStatusLevels2015Form>(); }
  std::string ListQuery() const override { return "SELECT * FROM TableStatusLevels ORDER BY SchemeNo, LevelNo"; }
};

}  // namespace brenlo::manager
