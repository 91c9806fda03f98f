// The time-plan entry editor.
#include "manager/promotions/frmTimePlanEntry.h"

#include <cmath>
#include <cstdio>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"
#include "platform/sql/OleDate.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Edits one entry of a time plan: its action, its hours and weekdays, and the dates between which
// it runs. Most fields are bound to the row, but three parts are handled by hand: the date
// pickers, which keep typed dates until DatesFlush; the time boxes, which go through
// TimeFieldApply and SetTime; and the choice of item, where WhichListLoad binds a list or a gate
// number depending on the action. The commands therefore flush the dates before they save or ask
// about the row. A check on the recordset refuses a row whose dates are out of order.
const char* const kWeekdays[8] = {"", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Null, empty and unconvertible values all count as 0; where null and 0 must differ, as in
// SetTime, the caller tests for null first.
int32_t NumberOf(const Variant& v) {
  try {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}

// A stored date as days (OLE); false when the value holds none.
bool DateOf(const Variant& v, double& date) {
  // A value of date type is taken as it stands; anything else is read as text, so dates kept in
  // text columns work too.
  if (v.IsNull() || v.IsEmpty()) return false;
  if (v.Type() == brenlo::sql::VarType::Date) {
    date = v.RawDouble();
    return true;
  }
  return brenlo::sql::ParseDateText(std::string(brenlo::text::TrimBlanks(v.AsText())), date);
}

// Drops the time of day; a date that cannot be split into parts gives an empty text.
std::string DateText(double date) {
  int y, m, d, h, mi, s, ms;
  if (!brenlo::sql::OleDateToParts(date, y, m, d, h, mi, s, ms)) return {};
  return brenlo::text::Format("%04d-%02d-%02d", y, m, d);
}

// Accepts only a full yyyy-mm-dd text: "2023-02-28" passes, "2023-2-28" has nine characters and
// fails, and so does the bare mask with month 0. The date may already be overwritten when the
// answer is false, so use it only after true.
bool PickerDate(const BoundControl& picker, double& date) {
  const std::string t(brenlo::text::TrimBlanks(picker.text));
  int y = 0, m = 0, d = 0;
  if (t.size() != 10 || std::sscanf(t.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return false;
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  date = brenlo::sql::OleDateFromParts(y, m, d, 0, 0, 0);
  // 31 February and the like come back as another day: no such date.
  return DateText(date) == t;
}

std::string TwoDigits(int n) { return brenlo::text::Format("%02d", n); }

}  // namespace

// The weekday boxes are made inside the initializer of cmdSetAll, so they are created before the
// two buttons that set and clear them. The time and date controls follow in the body.
frmTimePlanEntryForm::frmTimePlanEntryForm()
    : DetailForm("frmTimePlanEntry", "Time Plan Entries"),
      labPlanNo(AddLabel("labPlanNo", "Plan number:")),
      labEntryNo(AddLabel("labEntryNo", "Entry number:")),
      labPlanName(AddLabel("labPlanName", "Plan name:")),
      OptActive{&AddOption("OptActive", "Off", 0), &AddOption("OptActive", "On", 1)},
      chkAutoNumber(AddCheck("chkAutoNumber", "auto entry number")),
      dcAction(AddCombo("dcAction", "what:")),
      dcWhich(AddCombo("dcWhich", "which:")),
      txtGate(AddText("txtGate", "which:", 0)),
      txtActionName(AddText("txtActionName", "description:", 40)),
      cmdSetAll((MakeWeekdays(), AddButton("cmdSetAll", "set all"))),
      cmdClearAll(AddButton("cmdClearAll", "clearall")) {
  width = 6600;
  height = 6000;
  tabsName = "SSActiveTabs1";
  pages = {"General", "When", "Dates"};
  for (BoundControl* c : {OptActive[0], OptActive[1], &chkAutoNumber, &dcAction, &dcWhich, &txtGate, &txtActionName})
    c->page = "General";
  cmdSetAll.page = cmdClearAll.page = "When";
  // First round the start time, second the end time; within each, 0 is the hours and 1 the
  // minutes.
  for (int i = 0; i < 2; ++i) {
    BoundControl** arrows = i == 0 ? updTimStart : updTimEnd;
    BoundControl** boxes = i == 0 ? txtTimStart : txtTimEnd;
    const char* arrowName = i == 0 ? "updTimStart" : "updTimEnd";
    const char* boxName = i == 0 ? "txtTimStart" : "txtTimEnd";
    // The hours' arrows before the hours, the minutes' after the minutes.
    arrows[0] = &Add(ControlKind::UpDown, arrowName, "", 0);
    boxes[0] = &AddText(boxName, i == 0 ? "start:" : "end:", 2);
    boxes[1] = &AddText(boxName, "", 2);
    arrows[1] = &Add(ControlKind::UpDown, arrowName, "", 1);
    for (int k = 0; k < 2; ++k) {
      boxes[k]->index = k;
      boxes[k]->digitsOnly = true;
      boxes[k]->format = "00";
      // Numbers the four time boxes 0 to 3: start hours, start minutes, end hours, end minutes.
      // The remainder by 2 gives back hours or minutes, so the end minutes are 1 * 2 + 1 = 3, and
      // 3 % 2 = 1 picks the limit of 60.
      const int pair = i * 2 + k;
      boxes[k]->onLeave = [this, pair] { TimeFieldApply(TimeBox(pair), pair % 2); };
      arrows[k]->onArrow = [this, pair](int delta) { TimeStep(pair, delta); };
      // Press and release go to tmrUD, whose onStep below ends in the same TimeStep as a single
      // arrow click.
      arrows[k]->onArrowPress = [this, pair](int y, int h) { tmrUD.Press(pair, y, h); };
      arrows[k]->onArrowRelease = [this] { tmrUD.Release(); };
      for (BoundControl* c : {arrows[k], boxes[k]}) c->page = "When";
    }
  }
  fpbTim0[0] = &AddButton("fpbTim0", "");
  fpbTim0[0]->index = 0;
  AddLabel("labMidnight", "").text = "- set to midnight -";
  fpbTim0[1] = &AddButton("fpbTim0", "");
  fpbTim0[1]->index = 1;
  txtEndPeriod = &AddText("txtEndPeriod", "End period (mins):", 0);
  txtEndPeriod->digitsOnly = true;
  txtEndPeriod->stepMin = 0;
  txtEndPeriod->stepMax = 59;
  txtEndPeriod->writeThrough = true;
  for (BoundControl* c : {fpbTim0[0], fpbTim0[1], txtEndPeriod}) c->page = "When";
  Control("labMidnight")->page = "When";
  pvdFrom = &AddText("pvdFrom", "from:", 10);
  labdowfrom = &AddLabel("labdowfrom", "");
  pvdTo = &AddText("pvdTo", "to:", 10);
  labdowto = &AddLabel("labdowto", "");
  sscToday = &AddButton("sscToday", "today");
  sscDateSame = &AddButton("sscDateSame", "=");
  sscEternity = &AddButton("sscEternity", "eternity");
  for (BoundControl* c : {pvdFrom, labdowfrom, pvdTo, labdowto, sscToday, sscDateSame, sscEternity}) c->page = "Dates";
  AddCommandBar();
  timers.push_back(&tmrUD.timer);
  tmrUD.onStep = [this](int pair, int delta) { TimeStep(pair, delta); };

  // The option's index is also the stored value: 0 off, 1 on. The handler sets both options
  // itself, so exactly one is on after a click even when writing to the row fails.
  for (int i = 0; i < 2; ++i)
    OptActive[i]->onClick = [this, i] {
      OptActive[i]->value = 1;
      OptActive[1 - i]->value = 0;
      try {
        if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) rs->Put("Active", Variant::FromI2(i == 1 ? 1 : 0));
      } catch (const std::exception& e) {
        LogPrintf("frmTimePlanEntry active: %s", e.what());
      }
      ShowAll();
    };
  dcAction.onClick = [this] { WhichListLoad(); };
  cmdSetAll.onClick = [this] {
    for (int d = 1; d <= 7; ++d) chkWeekday[d]->UserClick(1);
  };
  cmdClearAll.onClick = [this] {
    for (int d = 1; d <= 7; ++d) chkWeekday[d]->UserClick(0);
  };
  fpbTim0[0]->onClick = [this] {
    SetTime(*txtTimStart[0], 0);
    SetTime(*txtTimStart[1], 0);
  };
  // The end of the day is 23:59, since the hours run only to 23 and TimeFieldApply would turn 24
  // into 0, the start of the day.
  fpbTim0[1]->onClick = [this] {
    SetTime(*txtTimEnd[0], 23);
    SetTime(*txtTimEnd[1], 59);
  };
  pvdFrom->inputMask = pvdTo->inputMask = "0000-00-00";
  // Only a change by the user marks the date as changed; ShowDates sets showingDates_ while it
  // fills the pickers, but the weekday label follows in both cases.
  pvdFrom->onChange = [this] {
    labdowfrom->SetText(WeekdayName(pvdFrom->text));
    if (!showingDates_) FromDateChanged = true;
  };
  pvdTo->onChange = [this] {
    labdowto->SetText(WeekdayName(pvdTo->text));
    if (!showingDates_) ToDateChanged = true;
  };
  sscToday->onClick = [this] {
    const std::tm now = Now();
    WriteDate("DateFrom", brenlo::sql::OleDateFromParts(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, 0, 0, 0));
  };
  // Copies the from date held in the row; without a row or a date there, nothing happens.
  sscDateSame->onClick = [this] {
    double from = 0;
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF() && DateOf(rs->Get("DateFrom"), from)) WriteDate("DateTo", from);
  };
  // An entry without a practical end gets a real date far ahead, 31 December 9000, and not a null.
  sscEternity->onClick = [this] { WriteDate("DateTo", brenlo::sql::OleDateFromParts(9000, 12, 31, 0, 0, 0)); };

  // A row is added or written only while its dates are in order, as the pickers show them.
  Adodc1.OnWillChangeRecord = [this](int reason, long count, int& status, ado::Recordset& rs) {
    if ((reason == ado::adRsnAddNew || reason == ado::adRsnUpdate) && FromAfterTo()) {
      Prompt().Box("'from' date must be before\r\nor same as 'to' date", MB_OK | MB_ICONEXCLAMATION);
      status = ado::adStatusCancel;
      return;
    }
    if (clsDBTable* t = CurrentTable()) t->WillChangeRecord(reason, count, status, rs);
  };
}

// Indexes run from 1 for Monday to 7 for Sunday, matching kWeekdays, whose entry 0 is a blank
// filler.
void frmTimePlanEntryForm::MakeWeekdays() {
  // Monday to Sunday from top to bottom, on the "When" tab.
  for (int d = 1; d <= 7; ++d) {
    chkWeekday[d] = &AddCheck("chkWeekday", kWeekdays[d]);
    chkWeekday[d]->index = d;
    chkWeekday[d]->page = "When";
  }
}

// A throwaway control carries the text so that PickerDate's rules apply here too; an incomplete or
// impossible date gives an empty name.
std::string frmTimePlanEntryForm::WeekdayName(const std::string& date) {
  static const char* const names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  BoundControl probe(ControlKind::Text, "", "");
  probe.text = date;
  double d = 0;
  if (!PickerDate(probe, d)) return {};
  // Day 0 (30 December 1899) was a Saturday.
  const long long day = static_cast<long long>(std::floor(d));
  // Day 0 gives 6, Saturday, and day 45000 (15 March 2023) gives 45006 % 7 = 3, Wednesday. The
  // second step is for days before 1899-12-30, where the C++ remainder can be negative: day -7
  // gives -1, then 6.
  return names[((day + 6) % 7 + 7) % 7];
}

BoundControl& frmTimePlanEntryForm::TimeBox(int pair) { return pair < 2 ? *txtTimStart[pair] : *txtTimEnd[pair - 2]; }

// Keeps both key numbers in the form, as NextEntryNo and NewEntryNoGet need the plan number later.
// A plan that is not found or has no name leaves the name label blank.
std::string frmTimePlanEntryForm::RowSource(ado::Recordset& rs) {
  CurPlanNo = static_cast<int16_t>(rs.Get("PlanNo").AsI4());
  CurEntryNo = static_cast<int16_t>(rs.Get("EntryNo").AsI4());
  const Variant name = Module1().SharedConnection->Sql().QueryValue("SELECT Name FROM TimePlans WHERE PlanNo=?",
                                                                     {Variant::FromI4(CurPlanNo)});
  labPlanName.text = name.IsNull() || name.IsEmpty() ? std::string() : brenlo::text::TrimRight(name.AsText());
  return "SELECT * FROM TimePlanEntrys WHERE PlanNo=" + std::to_string(CurPlanNo) + " AND EntryNo=" + std::to_string(CurEntryNo);
}

// The pickers, dcWhich and txtGate are missing on purpose: ShowDates and DatesFlush serve the
// dates, and WhichListLoad binds one of the other two.
void frmTimePlanEntryForm::BindControls() {
  binder.Bind(labPlanNo, "PlanNo");
  binder.Bind(labEntryNo, "EntryNo");
  binder.Bind(*txtTimStart[0], "StartHours");
  binder.Bind(*txtTimStart[1], "StartMins");
  binder.Bind(*txtTimEnd[0], "EndHours");
  binder.Bind(*txtTimEnd[1], "EndMins");
  binder.Bind(*txtEndPeriod, "EndPeriod");
  binder.Bind(txtActionName, "Name");
  for (int d = 1; d <= 7; ++d) {
    chkWeekday[d]->caption = kWeekdays[d];
    // The English day names are the column names as well as the captions, so changing a text in
    // kWeekdays would break the binding.
    binder.Bind(*chkWeekday[d], kWeekdays[d]);
  }
  // The codes 0 to 3 are the cases of the switch in WhichListLoad; a new action needs an entry in
  // both.
  dcAction.list = ValueList::Fixed("Type", "TypeName", 20,
                                   {{0, "Set Price Band"}, {1, "Permit Promotion"}, {2, "Enable MixMatch"}, {3, "Operate Gate"}});
  binder.Bind(dcAction, "Type");
}

// The changed marks belong to the pickers' previous contents, so a freshly shown row starts
// without them.
void frmTimePlanEntryForm::AfterShow() {
  WhichListLoad();
  FromDateChanged = ToDateChanged = false;
}

// With no current row, or with a null in Active, the entry shows as off.
void frmTimePlanEntryForm::ShowExtras() {
  ado::Recordset* rs = Row();
  const bool active = rs && !rs->IsEOF() && !rs->IsBOF() && NumberOf(rs->Get("Active")) != 0;
  OptActive[1]->value = active ? 1 : 0;
  OptActive[0]->value = active ? 0 : 1;
  ShowDates();
}

void frmTimePlanEntryForm::ShowDates() {
  ado::Recordset* rs = Row();
  double from = 0, to = 0;
  const bool row = rs && !rs->IsEOF() && !rs->IsBOF();
  // SetText can run the pickers' onChange, which would otherwise mark the dates just shown as
  // changed by the user.
  showingDates_ = true;
  // A picker already changed by the user keeps what it shows until the dates are flushed.
  if (!FromDateChanged) pvdFrom->SetText(row && DateOf(rs->Get("DateFrom"), from) ? DateText(from) : std::string());
  if (!ToDateChanged) pvdTo->SetText(row && DateOf(rs->Get("DateTo"), to) ? DateText(to) : std::string());
  showingDates_ = false;
}

// Used by the date buttons, which write at once and do not wait for DatesFlush. An error while
// writing is only logged.
void frmTimePlanEntryForm::WriteDate(const char* column, double oleDate) {
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) rs->Put(column, Variant::FromDate(oleDate));
  } catch (const std::exception& e) {
    LogPrintf("frmTimePlanEntry %s: %s", column, e.what());
  }
  // Clearing the mark lets ShowDates replace typed text with the row's date, so the button wins
  // over what was in the picker.
  if (std::string(column) == "DateFrom") FromDateChanged = false;
  else ToDateChanged = false;
  ShowDates();
  ShowAll();
}

// Writes only dates that the user changed and that are complete. A blank or impossible text is not
// written and the stored date stays; with the marks cleared, the next ShowDates brings it back.
void frmTimePlanEntryForm::DatesFlush() {
  double d = 0;
  ado::Recordset* rs = Row();
  if (rs && !rs->IsEOF() && !rs->IsBOF()) {
    if (FromDateChanged && PickerDate(*pvdFrom, d)) rs->Put("DateFrom", Variant::FromDate(d));
    if (ToDateChanged && PickerDate(*pvdTo, d)) rs->Put("DateTo", Variant::FromDate(d));
  }
  FromDateChanged = ToDateChanged = false;
}

// Equal dates are in order. If either picker lacks a complete date there is nothing to compare and
// the answer is false, so an entry without dates can be saved.
bool frmTimePlanEntryForm::FromAfterTo() {
  double from = 0, to = 0;
  return PickerDate(*pvdFrom, from) && PickerDate(*pvdTo, to) && from > to;
}

// Fits the item control to the entry's action: price bands, promotions and offers share the list,
// a gate is typed as a number. It must run again whenever the row or its type changes.
void frmTimePlanEntryForm::WhichListLoad() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) return;
  // The type comes from the row and not from the combo, so the row must hold the new choice before
  // this is called.
  const int32_t type = NumberOf(rs->Get("Type"));
  std::shared_ptr<ValueList> list;
  try {
    switch (type) {
      case 0: {
        std::vector<std::pair<int32_t, std::string>> bands;
        for (int n = 1; n <= 10; ++n) bands.push_back({n, "Price band " + std::to_string(n)});
        list = ValueList::Fixed("P1", "P2", 20, bands);
        break;
      }
      case 1:
        list = ValueList::Query(std::string("SELECT PromNo AS P1, Description, ") + "CAST(PromNo AS Varchar) + ' ' + Description AS P2 " +
                                    " FROM Promos ORDER BY PromNo",
                                "P1", "P2");
        break;
      case 2:
        list = ValueList::Query(std::string("SELECT MMNo AS P1, (CAST(MMNo AS Varchar) + ' ' + Description) AS P2 ") +
                                    "FROM MixMatchPlus ORDER BY MMNo",
                                "P1", "P2");
        break;
      case 3: break;
      // An unknown type, like a failed query below, leaves the present controls and bindings as
      // they were.
      default: return;
    }
  } catch (const std::exception& e) {
    LogPrintf("frmTimePlanEntry items: %s", e.what());
    return;
  }
  // Both controls use the column IPam1, so one is unbound before the other is bound; with both
  // bound, a hidden control would still be tied to the value.
  if (type == 3) {
    binder.Unbind(dcWhich);
    dcWhich.visible = false;
    binder.Bind(txtGate, "IPam1");
    txtGate.visible = true;
  } else {
    binder.Unbind(txtGate);
    txtGate.visible = false;
    dcWhich.list = list;
    binder.Bind(dcWhich, "IPam1");
    dcWhich.visible = true;
  }
  ShowAll();
}

// Brings a typed or stepped number into range by wrapping: hours of 24 or more become 0 and -1
// becomes 23. It does not take a remainder, so 75 minutes become 0 and not 15. Blank or unreadable
// text counts as 0.
void frmTimePlanEntryForm::TimeFieldApply(BoundControl& box, int index) {
  if (timeBusy_) return;
  // Stops a second call while SetTime is changing the box; any early return added below must clear
  // the mark, or the time boxes would stop responding.
  timeBusy_ = true;
  const int limit = index == 0 ? 24 : 60;
  long long n = 0;
  const std::string typed(brenlo::text::TrimBlanks(box.text));
  if (!typed.empty() && !brenlo::text::ParseInt(typed, n)) n = 0;
  if (n >= limit) n = 0;
  if (n < 0) n = limit - 1;
  SetTime(box, static_cast<int>(n));
  timeBusy_ = false;
}

void frmTimePlanEntryForm::SetTime(BoundControl& box, int value) {
  try {
    ado::Recordset* rs = Row();
    if (rs && !rs->IsEOF() && !box.dataField.empty()) {
      const Variant now = rs->Get(box.dataField);
      // Writes only a real difference, so leaving a box untouched does not make the row look
      // changed. Null is tested apart because NumberOf gives 0 for it, and a null hour set to 0
      // must still be written.
      if (now.IsNull() || now.IsEmpty() || NumberOf(now) != value) rs->Put(box.dataField, Variant::FromI4(value));
    }
  } catch (const std::exception& e) {
    // The box still shows its two digits.
    LogPrintf("frmTimePlanEntry %s: %s", box.name.c_str(), e.what());
  }
  box.SetText(TwoDigits(value));
}

// Puts the raw sum into the box and lets TimeFieldApply wrap it. There is no carry: from 10:59,
// one minute up gives 10:00.
void frmTimePlanEntryForm::TimeStep(int pair, int delta) {
  BoundControl& box = TimeBox(pair);
  if (!box.enabled) return;
  long long n = 0;
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(box.text)), n)) n = 0;
  box.text = std::to_string(n + delta);
  TimeFieldApply(box, pair % 2);
}

// Finds the lowest free number from 1 up, filling gaps: with entries 1, 2 and 4 the candidate goes
// to 2, then 3, and the 4 ends the search at 3. The rows must come in ascending order for this; a
// plan with no entries gives 1.
int16_t frmTimePlanEntryForm::NextEntryNo() {
  int16_t candidate = 1;
  ado::Recordset rows;
  rows.Open("SELECT PlanNo, EntryNo FROM TimePlanEntrys WHERE PlanNo=" + std::to_string(CurPlanNo) + " ORDER BY PlanNo, EntryNo",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  for (; !rows.IsEOF(); rows.MoveNext()) {
    const int32_t entry = NumberOf(rows.Get("EntryNo"));
    if (entry > candidate) break;
    candidate = static_cast<int16_t>(entry + 1);
  }
  return candidate;
}

bool frmTimePlanEntryForm::NewEntryNoGet() {
  CurEntryNo = chkAutoNumber.value ? NextEntryNo() : Prompt().AskNumber("Enter Plan Entry Number", 3);
  // Zero or less from the prompt counts as no number given, and the new entry is dropped.
  if (CurEntryNo <= 0) return false;
  const Variant name = Module1().SharedConnection->Sql().QueryValue(
      "SELECT Name FROM TimePlanEntrys WHERE PlanNo=? AND EntryNo=?", {Variant::FromI4(CurPlanNo), Variant::FromI4(CurEntryNo)});
  // An empty result means no such row, so the number is free. A null means the row exists without
  // a name, which is why the two are tested separately.
  if (name.IsEmpty()) return true;
  Prompt().Box("Entry " + std::to_string(CurEntryNo) + " already exists\r" +
                   (name.IsNull() ? std::string() : brenlo::text::TrimRight(name.AsText())),
               MB_OK);
  return false;
}

// Typed dates are flushed first so that the question about saving sees them. Nothing is added
// until that question and the entry number are both settled.
void frmTimePlanEntryForm::CmdNew() {
  DatesFlush();
  if (ado::Recordset* rs = Row(); rs && !ConfirmSaveChanges(*rs)) return;
  if (!NewEntryNoGet()) return;
  ado::Recordset& rs = OpenRow();
  if (binder.Bound().empty()) BindControls();
  rs.AddNew();
  // The keys are in the row before the column defaults are filled in, and Active is set after them
  // so that a default cannot replace the 1.
  rs.Put("PlanNo", Variant::FromI4(CurPlanNo));
  rs.Put("EntryNo", Variant::FromI4(CurEntryNo));
  FillColumnDefaultsTwoKeys("TimePlanEntrys", "PlanNo", "EntryNo", rs);
  OptActive[1]->value = 1;
  OptActive[0]->value = 0;
  rs.Put("Active", Variant::FromI2(1));
  binder.ShowRow();
  // The new row may have another type than the last one shown, so the item control is chosen
  // again.
  WhichListLoad();
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
}

void frmTimePlanEntryForm::CmdUpdate() {
  clsDBTable* t = CurrentTable();
  // Only "update" is changed ahead of the write. A "new" stays in place while Update runs and
  // becomes "update2" once it has succeeded, so a write that throws leaves the entry marked as
  // new.
  if (t && t->TabOp() == "update") t->SetTabOp("update2");
  // Must come before Update, or dates typed in the pickers would not be part of what is written.
  DatesFlush();
  OpenRow().Update();
  RowReShow();
  if (t) t->SetTabOp("update2");
}

// The marks are dropped with the change, otherwise a later DatesFlush would write the cancelled
// dates. The type may have gone back too, so the item control is chosen again.
void frmTimePlanEntryForm::CmdCancel() {
  DetailForm::CmdCancel();
  FromDateChanged = ToDateChanged = false;
  WhichListLoad();
}

void frmTimePlanEntryForm::CmdDelete() {
  DetailForm::CmdDelete();
  Unload();
}

void frmTimePlanEntryForm::CmdRestore() {
  DetailForm::CmdRestore();
  FromDateChanged = ToDateChanged = false;
}

void frmTimePlanEntryForm::RowReShow() {
  if (MainFrame* f = Frame()) f->RowReShow2();
}

// Flushing here lets the row's question cover dates that were typed but not yet stored. A failure
// is logged and the question is still asked.
DetailForm::UnloadAnswer frmTimePlanEntryForm::OwnUnloadQuestion() {
  try {
    DatesFlush();
  } catch (const std::exception& e) {
    LogPrintf("frmTimePlanEntry dates: %s", e.what());
  }
  return kAskRow;
}

}  // namespace brenlo::manager
