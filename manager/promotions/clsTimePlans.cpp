// The time plans' adapters and the plan form.
#include "manager/promotions/clsTimePlans.h"

#include "manager/promotions/clsPromos.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Shows the plans and their entries as a two-band list, turns stored numbers into texts and back,
// and keeps entries in step with their plans. As the grid's data filter, clsTimePlans changes
// values on the way out in AfterGetValue and on the way in in BeforeSetValue. A typed time is
// split there: the hours go on through the cell, while the minutes wait in entries_.pending until
// BeforeRowUpdate puts them in the row. A new plan gets its entry 1 after it is saved, and a
// deleted plan loses its entries once the delete has gone through.
const char* const kTypeTexts[4] = {"Price", "Promo", "MM", "Gate"};
// Indexed by the stored Type, 0 to 3, like the texts above. The blank at the end counts, since
// BeforeSetValue cuts a typed text by the prefix's length.
const char* const kActionPrefixes[4] = {"Band ", "Promo ", "MM ", "Gate "};

// A whole number of a typed text; false when the text is no number.
bool TypedNumber(const std::string& text, int16_t& out) {
  long long n = 0;
  // The range is tested before narrowing: 32767 passes, 32768 is refused and leaves out untouched.
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(text)), n) || n < -32768 || n > 32767) return false;
  out = static_cast<int16_t>(n);
  return true;
}

}  // namespace

// -- the plan form

frmTimePlanForm::frmTimePlanForm()
    : DetailForm("frmTimePlan", "Time Plan Headers"),
      labPlanNo(AddLabel("labPlanNo", "Plan number:")),
      txtName(AddText("txtName", "Plan name:", 40)) {
  width = 5400;
  height = 2400;
  AddCommandBar();
}

std::string frmTimePlanForm::RowSource(ado::Recordset& rs) {
  return "SELECT * FROM TimePlans WHERE PlanNo=" + std::to_string(rs.Get("PlanNo").AsI4());
}

void frmTimePlanForm::BindControls() {
  binder.Bind(txtName, "Name");
  binder.Bind(labPlanNo, "PlanNo");
}

bool frmTimePlanForm::AskNewPlanNumber() {
  NewPlanNo = AskFreeNumber("Enter Plan Number", 3, "SELECT [Name] FROM TimePlans WHERE PlanNo=?", "Plan");
  return NewPlanNo > 0;
}

void frmTimePlanForm::CmdNew() {
  // Changes to the shown row are settled before a number is asked for; a refusal at either step
  // starts no new row.
  if (ado::Recordset* rs = Row(); rs && !ConfirmSaveChanges(*rs)) return;
  if (!AskNewPlanNumber()) return;
  StartNumberedRow(NewPlanNo, "PlanNo");
}

void frmTimePlanForm::CmdUpdate() {
  OpenRow().Update();
  // The plan is written first, so an update that throws makes no entry. Only a tab in the "new"
  // operation gets one; saving an existing plan adds nothing. NewPlanNo still holds the number
  // CmdNew asked for.
  if (clsDBTable* t = CurrentTable(); t && t->TabOp() == "new") AddFirstEntry();
  RowReShow();
}

bool frmTimePlanForm::AddFirstEntry() {
  try {
    ado::Recordset entry;
    // The condition 1=0 matches no row, so the recordset opens with the columns alone, ready for
    // AddNew.
    entry.Open("SELECT * FROM TimePlanEntrys WHERE 1=0", *Module1().SharedConnection, ado::adOpenDynamic,
               ado::adLockOptimistic);
    entry.AddNew();
    entry.Put("PlanNo", Variant::FromI4(NewPlanNo));
    entry.Put("EntryNo", Variant::FromI4(1));
    FillColumnDefaultsTwoKeys("TimePlanEntrys", "PlanNo", "EntryNo", entry);
    entry.Update();
  } catch (const std::exception& e) {
    // Returning here keeps the entry out of the script when the database has refused it.
    Prompt().Box(std::string("TP:AddNewEntry ") + e.what(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // A plan reaching the tills without its entry would switch nothing there.
  ScriptBlock script((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilTimePlanEntrys.SQL");
  // 9 is the entries' library table in kPromotionsFamily; the plan number and entry number 1 are
  // the new row's two keys.
  script.Entry(9, 1, NewPlanNo, 1, 0);
  return true;
}

// -- the entries' adapter

clsTimePlanEntrys::clsTimePlanEntrys() : clsCatalogueAdapter(*FindPromotionsMember("clsTimePlanEntrys")) { (void)Form(); }

void clsTimePlanEntrys::DetailShow(ado::Recordset& rs) {
  frmTimePlanEntryForm& f = Entry();
  f.DatesFlush();
  f.EnableEditControls(true);
  f.DetailShow(rs);
  // The permits come last, because EnableEditControls has just switched the controls on and would
  // otherwise undo them.
  f.ApplyEditPermissions();
}

// Bookmark -1 means that no minutes are waiting. They go only into the entry row they were typed
// for, matched by bookmark and band 1, and are dropped after the first row update whichever row it
// was, so they cannot land in a later one.
void clsTimePlanEntrys::BeforeRowUpdate(GridRow* row, int& cancel) {
  if (!row || pending.bookmark < 0) return;
  if (row->bookmark == pending.bookmark && row->band == 1) {
    try {
      row->SetCell(pending.column, pending.value);
    } catch (const std::exception& e) {
      // The failure is only logged and cancel stays as it was, so the row's update is not stopped
      // here.
      LogPrintf("clsTimePlanEntrys %s: %s", pending.column.c_str(), e.what());
    }
  }
  pending = {};
}

// -- the plans' adapter

clsTimePlans::clsTimePlans() : clsCatalogueAdapter(*FindPromotionsMember("clsTimePlans")) { Prompt().PromptText(kPromptText); }

clsTimePlans::~clsTimePlans() {
  // The grid would otherwise go on calling a destroyed filter. The test leaves alone a filter that
  // another list has set since.
  if (MainFrame* f = Frame(); f && f->Grid().DataFilter() == this) f->Grid().RemoveDataFilter();
  Prompt().PromptUnload();
}

void clsTimePlans::ListLoad(const brenlo::sql::Variant&) {
  if (EnsureFirstRow("SELECT * FROM TimePlans", 1) &&
      EnsureRowByTwoNumbers("SELECT * FROM TimePlanEntrys", "PlanNo", "EntryNo", 1, 1)) {
    // Plan 1 reaches the tills with its entry, so later edits of either find a row there.
    clsDBTable& h = entries_.Helper();
    // ScriptEntry is passed a single number, so the keys, table code and script file have to be
    // set on the helper before it is called.
    h.KeyValue(0) = 1;
    h.KeyValue(1) = 1;
    h.KeyValue(2) = 0;
    h.KeyKind(0) = h.KeyKind(1) = 0;
    h.TableCode = 9;
    h.ScriptFile = entries_.ScriptPath();
    h.ScriptEntry(2);
  }
  if (MainFrame* f = Frame()) {
    // Set before the load, so that cells read while the grid fills already pass through
    // AfterGetValue.
    f->Grid().SetDataFilter(this);
    f->GridLoad(*this, kListQuery, true);
  }
}

void clsTimePlans::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  f->Grid().SetDataFilter(this);
  // A step that throws is dropped and the next one still runs, so one missing column does not cost
  // the rest of the layout.
  auto quietly = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception&) {
    }
  };
  quietly([f] { f->GridKeyColumns(0, "PlanNo"); });
  quietly([f] { f->GridColumnCaption(0, "PlanNo", "Plan"); });
  if (f->Grid().BandCount() > 1) {
    quietly([f] { f->GridKeyColumns(1, "PlanNo", "EntryNo"); });
    quietly([f] { f->GridColumnHide(1, "PlanNo"); });
    for (const auto& column : {std::pair<const char*, const char*>{"EntryNo", "Entry"},
                               {"IPam1", "Action"},
                               {"StartHours", "Start time"},
                               {"EndHours", "End time"}})
      quietly([f, column] { f->GridColumnCaption(1, column.first, column.second); });
    // The minutes are hidden because the time columns show them, but they must stay in the query:
    // AfterGetValue reads them from the row.
    for (const char* key : {"StartMins", "EndMins", "IPam2", "SPam1"}) quietly([f, key] { f->GridColumnHide(1, key); });
  }
  quietly([f] { f->GridAdjust("4,10"); });
  if (f->Grid().BandCount() > 1) quietly([f] { f->GridAdjust0(1, "0, 3, 4, 10, 5, 5,5,5,5,5,5,5, 5.5,0, 5.5,0, 5.5, 5"); });
  entries_.ListViewAdjust();
}

// The helper is asked first and its refusal ends the matter. For a delete, any answer but Yes sets
// the status to cancel, which RecordChangeComplete tests before it touches the entries.
bool clsTimePlans::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  if (!helper_.WillChangeRecord(reason, count, status, rs)) return false;
  if (reason == ado::adRsnDelete &&
      Prompt().Box("This will delete this Time Plan along with its individual entries.\r\nContinue?",
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
    status = ado::adStatusCancel;
    return false;
  }
  // The keys are taken while the row still exists; RecordChangeComplete needs the plan number
  // after the delete.
  FillKeys(rs);
  helper_.TableCode = member_.libraryTable;
  helper_.ScriptFile = ScriptPath();
  return false;
}

bool clsTimePlans::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                        ado::Recordset& rs) {
  helper_.RecordChangeComplete(reason, count, error, status, rs);
  // Only a delete that neither failed nor was cancelled goes on to the entries.
  if (reason != ado::adRsnDelete || error || status == ado::adStatusCancel) return false;
  // The plan's entries go with it, here and on every till.
  try {
    const int32_t plan = helper_.KeyValue(0);
    Module1().SharedConnection->Sql().ExecuteBound("DELETE FROM TimePlanEntrys WHERE PlanNo=?", {Variant::FromI4(plan)});
    if (Session() && Session()->ScriptDest() != 0) {
      ScriptBlock script(Session()->SQLTarget() + "\\QuilTimePlanEntrys.SQL");
      // One statement by PlanNo covers however many entries the plan had, so none has to be
      // scripted singly. With no session or a ScriptDest of 0 nothing is scripted.
      script.Statement("DELETE FROM TimePlanEntrys WHERE PlanNo=" + std::to_string(plan));
    }
  } catch (const std::exception& e) {
    // The plan itself is already deleted at this point, so a failure here is logged and does not
    // change the status.
    LogPrintf("clsTimePlans entries of a deleted plan: %s", e.what());
  }
  return false;
}

void clsTimePlans::ATabClose() {
  clsCatalogueAdapter::ATabClose();
  // The entry editor belongs to entries_, not to this adapter, so it is unloaded separately.
  if (entries_.HasForm()) entries_.Form().UnloadForClose();
}

ado::Recordset* clsTimePlans::RowOf(const GridCell& cell) {
  MainFrame* f = Frame();
  if (!f || cell.bookmark <= 0) return nullptr;
  // One reader a band's recordset, kept while the band shows it.
  std::shared_ptr<ado::Recordset> band = f->BandRecordset(cell.band);
  if (!band) return nullptr;
  // The clone can be moved without moving the grid's own recordset. The weak pointer does not keep
  // an old band alive: once that is gone, lock() gives null, which differs from band, and a new
  // clone is made.
  if (band != readerSource_.lock() || !reader_) {
    reader_ = band->Clone();
    readerSource_ = band;
  }
  // The row returned is the shared reader itself, so the next call moves it; read what is needed
  // before asking for another cell.
  reader_->SetBookmark(cell.bookmark);
  return reader_.get();
}

int32_t clsTimePlans::RowType(const GridCell& cell) {
  try {
    ado::Recordset* rs = RowOf(cell);
    if (!rs) return -1;
    const Variant t = rs->Get("Type");
    // A null or empty Type also gives -1, which falls outside the callers' 0 to 3 test, so the
    // cell keeps its value.
    return t.IsNull() || t.IsEmpty() ? -1 : t.AsI4();
  } catch (const std::exception&) {
    return -1;
  }
}

void clsTimePlans::AfterGetValue(const GridCell* cell, ado::Variant& value) {
  if (!cell || value.IsNull() || value.IsEmpty()) return;
  try {
    if (cell->key == "Type") {
      const int32_t type = value.AsI4();
      // A type outside the table stays a number: 1 shows as "Promo", 4 as 4.
      if (type >= 0 && type < 4) value = Variant::FromText(kTypeTexts[type]);
    } else if (cell->key == "IPam1") {
      const int16_t n = static_cast<int16_t>(value.AsI4());
      const int32_t type = RowType(*cell);
      // The prefix depends on the Type of the same row: type 2 with action 12 shows as "MM 12".
      if (type >= 0 && type < 4) value = Variant::FromText(kActionPrefixes[type] + std::to_string(n));
    } else if (cell->key == "StartHours" || cell->key == "EndHours") {
      ado::Recordset* rs = RowOf(*cell);
      if (!rs) return;
      const int16_t hours = static_cast<int16_t>(value.AsI4());
      // The minutes come from the neighbouring column of the same row: hours 9 and minutes 5 show
      // as "09:05".
      const int16_t minutes = static_cast<int16_t>(rs->Get(cell->key == "StartHours" ? "StartMins" : "EndMins").AsI4());
      value = Variant::FromText(brenlo::text::Format("%02d:%02d", hours, minutes));
    }
  } catch (const std::exception&) {
    // The value stays as it was.
  }
}

void clsTimePlans::BeforeSetValue(const GridCell& cell, const ado::Variant&, ado::Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return;
  try {
    const std::string typed = value.AsText();
    if (cell.key == "Type") {
      // The text must match exactly, capitals included; "Gate" becomes 3, and a text not in the
      // table passes on unchanged.
      for (int16_t t = 0; t < 4; ++t)
        if (typed == kTypeTexts[t]) value = Variant::FromI2(t);
    } else if (cell.key == "IPam1") {
      const int32_t type = RowType(cell);
      if (type < 0 || type > 3) return;
      // The number after the prefix, only when the text reaches past it.
      const size_t from = std::string(kActionPrefixes[type]).size();
      int16_t n = 0;
      // For type 3 the prefix "Gate " has five characters, so "Gate 12" is read from position 5
      // and stored as 12.
      if (typed.size() > from && TypedNumber(typed.substr(from), n)) value = Variant::FromI2(n);
    } else if (cell.key == "StartHours" || cell.key == "EndHours") {
      int16_t hours = 0, minutes = 0;
      // Hours are the first two characters and minutes start at the fourth: "14:05" gives 14 and
      // 5. At least four characters are needed for the minutes to have a digit. A text that fails
      // leaves both the value and the waiting minutes alone.
      if (typed.size() < 4 || !TypedNumber(typed.substr(0, 2), hours) || !TypedNumber(typed.substr(3), minutes)) return;
      // A cell carries one value, so the minutes wait here with their row and column until
      // BeforeRowUpdate.
      entries_.pending = {cell.bookmark, cell.key == "StartHours" ? "StartMins" : "EndMins", Variant::FromI2(minutes)};
      value = Variant::FromI2(hours);
    }
  } catch (const std::exception&) {
    // The value passes on as it was.
  }
}

}  // namespace brenlo::manager
