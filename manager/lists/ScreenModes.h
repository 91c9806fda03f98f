// The screen modes: which key lists fill the list and function areas of the tills' logged-off, trading
// and payment screens and which layout styles those screens use. The adapter clsSCreenMode lists the
// ScreenModes rows (mode 1 made, and scripted, when the table is empty) and scripts every change
// ("\QuilScreenMode.SQL", library table 21 keyed by ScrnNo); its detail form frmScreenMode2009 picks each
// list from the lists of the location the style shows there.
#pragma once
#include <memory>
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

class frmScreenMode2009Form : public DetailForm {
 public:
  frmScreenMode2009Form();
  // The six sources of list entries ("None", then "  10 Menu" ...): L, L2, F, F2, F3 and L again.
  static constexpr int kSources = 6;
  static const char* const kSourceLocations[kSources];
  static std::string SourceQuery(const std::string& location);
  std::shared_ptr<ValueList> Sources[kSources];
  int16_t TradingStyle = 1, LoggedOffStyle = 1;
  // The sources of the combos for a style, the style written into the row when asked.
  void TradingStyleSet(int style, bool write = true);
  void LoggedOffStyleSet(int style, bool write = true);
  // New: a free number from the prompt ("Enter Screen Mode number", two digits).
  bool NewNumberAsk();
  // Update of a new mode: its number must be free.
  bool NewNumberCheck();
  int16_t NewNumber = 0;

 protected:
  std::string TableName() const override { return "ScreenModes"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void SetKeyEditable(bool on) override;
  bool UpdateCheck() override { return NewNumberCheck(); }
  bool CountsRowsOnDelete() const override { return false; }
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdDelete() override;
  void CmdRestore() override;
  void CmdCancel() override;

 private:
  BoundControl& C(const std::string& name, int index = -1) const { return *Control(name, index); }
  void LoadSources();
  void CommandStates(bool shown);
  // A command's failure in a box: its tag, " Error: " and the failure.
  void Reported(const std::string& tag, const std::function<void()>& command);
};

class clsSCreenMode : public clsCatalogueAdapter {
 public:
  clsSCreenMode();
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  // The four list columns' tips: the list's description ("???" for none).
  bool ListShowXtra(GridCell* cell, std::string& text) override;
  static std::string ListQuery();
  frmScreenMode2009Form& Mode() { return static_cast<frmScreenMode2009Form&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmScreenMode2009Form>(); }
};

}  // namespace brenlo::manager
