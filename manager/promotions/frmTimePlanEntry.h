// The time-plan entry editor: one row of TimePlanEntrys (keys PlanNo and EntryNo) with what it does
// (a price band, a promotion, an offer or a gate), on which weekdays, between which times of day, with
// which end period and between which dates, and whether it is on. Its changes go through the entries'
// adapter, which checks the permits and scripts them.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/RepeatUpDown.h"

namespace brenlo::manager {

class frmTimePlanEntryForm : public DetailForm {
 public:
  frmTimePlanEntryForm();
  BoundControl& labPlanNo;
  BoundControl& labEntryNo;
  BoundControl& labPlanName;
  BoundControl* OptActive[2];
  BoundControl& chkAutoNumber;
  BoundControl& dcAction;
  BoundControl& dcWhich;
  BoundControl& txtGate;
  BoundControl& txtActionName;
  BoundControl* chkWeekday[8] = {};   // 1 Monday ... 7 Sunday
  BoundControl& cmdSetAll;
  BoundControl& cmdClearAll;
  // Hours at index 0, minutes at 1; each box with its own arrow pair.
  BoundControl* updTimStart[2] = {};
  BoundControl* txtTimStart[2] = {};
  BoundControl* updTimEnd[2] = {};
  BoundControl* txtTimEnd[2] = {};
  BoundControl* fpbTim0[2] = {};
  BoundControl* txtEndPeriod = nullptr;
  BoundControl* pvdFrom = nullptr;
  BoundControl* labdowfrom = nullptr;
  BoundControl* pvdTo = nullptr;
  BoundControl* labdowto = nullptr;
  BoundControl* sscToday = nullptr;
  BoundControl* sscDateSame = nullptr;
  BoundControl* sscEternity = nullptr;
  RepeatUpDown tmrUD;

  int16_t CurPlanNo = 0;
  int16_t CurEntryNo = 0;
  bool FromDateChanged = false;
  bool ToDateChanged = false;

  void DoNew() { RunCommand("new"); }
  void WhichListLoad();
  // A time box's number kept within its limit (24 hours, 60 minutes), written into its column and
  // shown in two digits.
  void TimeFieldApply(BoundControl& box, int index);
  // One arrow step of a time box: pairs 0 and 1 the start's hours and minutes, 2 and 3 the end's.
  void TimeStep(int pair, int delta);
  void DatesFlush();
  bool NewEntryNoGet();
  int16_t NextEntryNo();
  // The dates the two pickers show ("yyyy-mm-dd"); false when a picker holds no date.
  bool FromAfterTo();
  static std::string WeekdayName(const std::string& date);

 protected:
  std::string TableName() const override { return "TimePlanEntrys"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void ShowExtras() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdDelete() override;
  void CmdRestore() override;
  bool CountsRowsOnDelete() const override { return false; }
  void RowReShow() override;
  UnloadAnswer OwnUnloadQuestion() override;

 private:
  void MakeWeekdays();
  void ShowDates();
  void WriteDate(const char* column, double oleDate);
  void SetTime(BoundControl& box, int value);
  BoundControl& TimeBox(int pair);
  bool timeBusy_ = false;
  bool showingDates_ = false;
};

}  // namespace brenlo::manager
