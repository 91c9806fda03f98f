// The barcode formats and reason texts.
#include "manager/reference/frmMiscellaneous1.h"

#include "manager/reference/SysValueRows.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

const char* const kReasonCaptions[7] = {"Voids", "Refunds", "VIP", "Txn voids", "Promos", "Wastage", "No Sales"};
const char* const kReasonKeys[7] = {"VOIDS", "REFUNDS", "VIPS", "TXNVOIDS", "PROMOS", "WASTAGE", "NOSALES"};
const char* const kCodingHelp =
    "Enter coding: 2 digits to identify the code, further digits to represent any digits to skip, 'P's to represent "
    "PLU digits and 'C's to represent price digits";

}  // namespace

frmMiscellaneous1Form::frmMiscellaneous1Form()
    : DetailForm("frmMiscellaneous1", "Miscellaneous"),
      lstEAN(Add(ControlKind::ReportList, "lstEAN", "")),
      txtNewEAN(AddText("txtNewEAN", "", 20)),
      labMsg2(AddLabel("labMsg2", "")),
      firstReasonType_(AddReasonTypes()),
      lstReasons(Add(ControlKind::ReportList, "lstReasons", "")),
      txtReasonNo(AddText("txtReasonNo", "Number:", 2)),
      txtReason(AddText("txtReason", "Text:", 150)),
      chkManual(AddCheck("chkManual", "Manual entry:")),
      labMsg(AddLabel("labMsg", "")) {
  width = 7800;
  height = 5600;
  tabs_.Add("Price embedded barcodes", "EAN");
  tabs_.Add("Reasons", "Reasons");
  pages = tabs_.Captions();
  keyedTabs = &tabs_;
  tabsName = "tab1";
  for (BoundControl* c : {&lstEAN, &txtNewEAN, &labMsg2}) c->page = pages[0];
  for (BoundControl* c : {&lstReasons, &txtReasonNo, &txtReason, &chkManual}) c->page = pages[1];
  labMsg2.text = "Enter new text here";
  lstEAN.headers = {{"Format", 1.0}};
  lstReasons.headers = {{"Reason", 1.0}};
  txtReasonNo.digitsOnly = true;
  labMsg.visible = false;
  lstEAN.onClick = [this] { Select(lstEAN.selectedEntry); };
  lstReasons.onClick = [this] { Select(lstReasons.selectedEntry); };
  chkManual.onClick = [this] { txtReason.enabled = chkManual.value == 0; };
  for (int i = 0; i < 7; ++i)
    optReasonType[i]->onClick = [this, i] {
      for (int k = 0; k < 7; ++k) optReasonType[k]->value = k == i ? 1 : 0;
      reasonType_ = kReasonKeys[i];
      ReasonsLoad();
    };
  onPage = [this](int page) {
    currentTab_ = tabs_.Key(page);
    SetNewPending(false);
    if (currentTab_ == "EAN") EanLoad();
    else optReasonType[0]->UserClick(1);
  };
  AddCommandBar();
  for (BoundControl* b : cmdCommands)
    if (b && b->tip == "restore") b->visible = false;
  EanLoad();
}

frmMiscellaneous1Form::~frmMiscellaneous1Form() = default;

BoundControl& frmMiscellaneous1Form::AddReasonTypes() {
  for (int i = 0; i < 7; ++i) {
    optReasonType[i] = &AddOption("optReasonType", kReasonCaptions[i], i);
    optReasonType[i]->frame = "type";
    optReasonType[i]->page = "Reasons";
  }
  return *optReasonType[0];
}

const char* frmMiscellaneous1Form::ReasonKey(int index) { return index >= 0 && index < 7 ? kReasonKeys[index] : ""; }

bool frmMiscellaneous1Form::FormatValid(const std::string& text) {
  return text.size() > 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

void frmMiscellaneous1Form::EanLoad() {
  currentTab_ = "EAN";
  labMsg.text = kCodingHelp;
  labMsg.visible = false;
  Load();
}

void frmMiscellaneous1Form::ReasonsLoad() {
  currentTab_ = "Reasons";
  labMsg.text = "Select reason to edit or click New";
  labMsg.visible = false;
  Load();
}

void frmMiscellaneous1Form::Load() {
  rows_.clear();
  try {
    ado::Recordset rs;
    rs.Open("SELECT FieldIndex, sValue, iValue FROM SysValues WHERE FieldName=" + brenlo::sql::QuoteLiteral(FieldName()) +
                " ORDER BY FieldIndex",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const Variant text = rs.Get(1);
      rows_.push_back({rs.Get(0).AsI4(), text.IsNull() || text.IsEmpty() ? std::string() : text.AsText(), rs.Get(2).AsI4()});
    }
  } catch (const std::exception& e) {
    LogPrintf("frmMiscellaneous1 %s: %s", FieldName().c_str(), e.what());
  }
  BoundControl& list = currentTab_ == "EAN" ? lstEAN : lstReasons;
  list.entries.clear();
  for (const Row& r : rows_) {
    // A reason shows its number in two characters, then its text.
    const std::string shown = currentTab_ == "EAN" ? r.text : brenlo::text::Format("%-2d", r.number) + r.text;
    list.entries.push_back({std::to_string(r.number), {shown}, false});
  }
  Select(rows_.empty() ? -1 : 0);
}

void frmMiscellaneous1Form::Select(int row) {
  if (newPending_) return;
  selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
  (currentTab_ == "EAN" ? lstEAN : lstReasons).selectedEntry = selected_;
  ShowSelected();
}

void frmMiscellaneous1Form::ShowSelected() {
  const Row r = selected_ >= 0 ? rows_[static_cast<size_t>(selected_)] : Row{};
  if (currentTab_ == "EAN") {
    txtNewEAN.SetText(r.text);
  } else {
    txtReasonNo.SetText(selected_ >= 0 ? std::to_string(r.number) : std::string());
    txtReason.SetText(r.text);
    chkManual.SetValue(r.manual ? 1 : 0);
    txtReason.enabled = r.manual == 0;
  }
  ShowAll();
}

bool frmMiscellaneous1Form::Changed() const {
  const bool ean = currentTab_ == "EAN";
  if (newPending_) return ean ? !txtNewEAN.text.empty() : !txtReason.text.empty() || !txtReasonNo.text.empty();
  if (selected_ < 0) return false;
  const Row& r = rows_[static_cast<size_t>(selected_)];
  if (ean) return txtNewEAN.text != r.text;
  return txtReasonNo.text != std::to_string(r.number) || txtReason.text != r.text || (chkManual.value != 0) != (r.manual != 0);
}

void frmMiscellaneous1Form::SetNewPending(bool on) {
  newPending_ = on;
  if (cmdCommands[0]) cmdCommands[0]->enabled = !on;
  if (cmdCommands[2]) cmdCommands[2]->enabled = !on;
}

void frmMiscellaneous1Form::CmdNew() {
  if (!table_.IsAllowed(3)) return;
  SetNewPending(true);
  if (currentTab_ == "EAN") {
    txtNewEAN.SetText("");
    if (focus) focus("txtNewEAN");
  } else {
    txtReason.SetText("");
    txtReasonNo.SetText("");
    chkManual.SetValue(0);
    txtReason.enabled = true;
    labMsg.text = "Click update when finished";
    if (focus) focus("txtReasonNo");
  }
  labMsg.visible = true;
}

void frmMiscellaneous1Form::CmdUpdate() {
  if (!newPending_ && selected_ < 0) return;
  if (!Save()) return;
  labMsg.visible = false;
}

bool frmMiscellaneous1Form::Save() {
  const bool ean = currentTab_ == "EAN";
  int32_t number = 0;
  if (ean) {
    if (!FormatValid(txtNewEAN.text)) {
      Prompt().Box("Invalid format", MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    number = (txtNewEAN.text[0] - '0') * 10 + (txtNewEAN.text[1] - '0');
  } else {
    long long n = 0;
    if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(txtReasonNo.text)), n) || n < 1 || n > 99) {
      Prompt().Box("Invalid reason number", MB_OK);
      return false;
    }
    number = static_cast<int32_t>(n);
  }
  if (!table_.IsAllowed(newPending_ ? 3 : 2)) return false;
  const std::string name = FieldName();
  const int32_t old = newPending_ ? -1 : rows_[static_cast<size_t>(selected_)].number;
  const std::string text = ean ? txtNewEAN.text : txtReason.text;
  const int32_t manual = !ean && chkManual.value != 0 ? 1 : 0;
  brenlo::sql::Connection& shared = Module1().SharedConnection->Sql();
  try {
    if (number != old && !shared.QueryValue("SELECT FieldIndex FROM SysValues WHERE FieldName=? AND FieldIndex=?",
                                            {Variant::FromText(name), Variant::FromI4(number)}).IsEmpty()) {
      Prompt().Box((ean ? "Format " : "Reason ") + std::to_string(number) + " already exists", MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  } catch (const std::exception& e) {
    LogPrintf("frmMiscellaneous1 save: %s", e.what());
    return false;
  }
  const bool saved = SysValuesWrite(
      [&](brenlo::sql::Connection& sql) {
        if (number == old) {
          if (ean)
            sql.ExecuteBound("UPDATE SysValues SET sValue=? WHERE FieldName=? AND FieldIndex=?",
                             {Variant::FromText(text), Variant::FromText(name), Variant::FromI4(number)});
          else
            sql.ExecuteBound("UPDATE SysValues SET sValue=?, iValue=? WHERE FieldName=? AND FieldIndex=?",
                             {Variant::FromText(text), Variant::FromI4(manual), Variant::FromText(name), Variant::FromI4(number)});
          return;
        }
        if (old >= 0)
          sql.ExecuteBound("DELETE FROM SysValues WHERE FieldName=? AND FieldIndex=?", {Variant::FromText(name), Variant::FromI4(old)});
        sql.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES (?, ?, ?, 0, ?)",
                         {Variant::FromText(name), Variant::FromI4(number), Variant::FromI4(manual), Variant::FromText(text)});
      },
      "frmMiscellaneous1 save", "The change could not be saved");
  if (!saved) return false;
  // What the tills get: the old number's deletion when it moved, then the row.
  OneScriptWarning once;
  if (old >= 0 && old != number) SysValueScript(table_.Helper(), name, old, -1);
  SysValueScript(table_.Helper(), name, number, old < 0 || old != number ? 1 : 0);
  SetNewPending(false);
  Load();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].number == number) Select(static_cast<int>(i));
  return true;
}

void frmMiscellaneous1Form::CmdDelete() {
  if (newPending_ || selected_ < 0) return;
  if (!table_.IsAllowed(4)) return;
  const std::string name = FieldName();
  const int32_t number = rows_[static_cast<size_t>(selected_)].number;
  try {
    Module1().SharedConnection->Sql().ExecuteBound("DELETE FROM SysValues WHERE FieldName=? AND FieldIndex=?",
                                                   {Variant::FromText(name), Variant::FromI4(number)});
  } catch (const std::exception& e) {
    LogPrintf("frmMiscellaneous1 delete: %s", e.what());
    return;
  }
  SysValueScript(table_.Helper(), name, number, -1);
  labMsg.visible = false;
  Load();
}

void frmMiscellaneous1Form::CmdCancel() {
  SetNewPending(false);
  labMsg.visible = false;
  ShowSelected();
}

DetailForm::UnloadAnswer frmMiscellaneous1Form::OwnUnloadQuestion() {
  return AskSaveOwnValues(Changed(), [this] { return Save(); });
}

void frmMiscellaneous1Form::OnUnload() {
  if (MainFrame* f = Frame()) f->MiscellaneousDone();
}

}  // namespace brenlo::manager
