// The tills' user menu buttons.
#include "manager/reference/frmPOSUserMenu.h"

#include <vector>

#include "manager/reference/SysValueRows.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/sql/Connection.h"

namespace brenlo::manager {

using ado::Variant;

namespace {
const char* const kTabs[4] = {"1-4", "5 -8", "9-12", "13-14"};
const char* const kTills[4] = {"None", "Slaves only", "Master & Slaves", "Master only"};
}  // namespace

frmPOSUserMenuForm::frmPOSUserMenuForm()
    : DetailForm("frmPOSUserMenu", "POS User Menu"), labTit(AddLabel("labTit", "")) {
  width = 9600;
  height = 5400;
  tabsName = "SSActiveTabs1";
  pages.assign(std::begin(kTabs), std::end(kTabs));
  labTit.text = "User defined buttons in Manager Utility Menu";
  std::vector<std::pair<int32_t, std::string>> tills;
  for (int e = 0; e < 4; ++e) tills.emplace_back(e, kTills[e]);
  for (int i = 0; i < kButtons; ++i) {
    const std::string page = kTabs[i < 12 ? i / 4 : 3];
    Label1[i] = &AddLabel("Label1", "");
    Label1[i]->text = std::to_string(i + 1);
    txtCaption[i] = &AddText("txtCaption", "Button Caption", 0);
    txtCommand[i] = &AddText("txtCommand", "Button Command", 400);
    cmbTills[i] = &AddCombo("cmbTills", "Tills");
    cmbTills[i]->list = ValueList::Fixed("Tills", "TillsText", 20, tills);
    for (BoundControl* c : {Label1[i], txtCaption[i], txtCommand[i], cmbTills[i]}) {
      c->index = i;
      c->page = page;
    }
    cmbTills[i]->SetCode(Variant::FromI4(0));
  }
  AddCommandBar();
  for (BoundControl* b : cmdCommands)
    if (b && (b->tip == "new" || b->tip == "delete" || b->tip == "cancel")) b->enabled = false;
  SetCurrentTable(&umTable_);
  ButtonsLoad();
}

frmPOSUserMenuForm::~frmPOSUserMenuForm() {
  if (CurrentTable() == &umTable_) SetCurrentTable(nullptr);
}

int frmPOSUserMenuForm::EntryOf(double fValue) {
  if (fValue <= 0.001) return 0;
  if (fValue < 1) return 1;
  if (fValue < 2) return 2;
  return 3;
}

double frmPOSUserMenuForm::FValueOf(int entry) {
  static const double kValues[4] = {0, 0.5, 1.5, 2.5};
  return entry >= 0 && entry < 4 ? kValues[entry] : 0;
}

void frmPOSUserMenuForm::ButtonsLoad() {
  for (Row& r : stored_) r = Row{};
  try {
    ado::Recordset rs;
    rs.Open("SELECT * FROM SysValues WHERE FieldName='USERMENU' ORDER BY FieldName, FieldIndex",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const int n = rs.Get("FieldIndex").AsI4();
      if (n < 0 || n >= kButtons) continue;
      const Variant text = rs.Get("sValue");
      const std::string value = text.IsNull() || text.IsEmpty() ? std::string() : text.AsText();
      const int length = rs.Get("iValue").AsI4();
      const size_t split = length < 0 ? 0 : std::min(value.size(), static_cast<size_t>(length));
      stored_[n].caption = value.substr(0, split);
      stored_[n].command = value.substr(split);
      const Variant f = rs.Get("fValue");
      stored_[n].tills = EntryOf(f.IsNull() || f.IsEmpty() ? 0 : f.AsR8());
    }
  } catch (const std::exception& e) {
    LogPrintf("frmPOSUserMenu load: %s", e.what());
  }
  for (int i = 0; i < kButtons; ++i) {
    txtCaption[i]->SetText(stored_[i].caption);
    txtCommand[i]->SetText(stored_[i].command);
    cmbTills[i]->SetCode(Variant::FromI4(stored_[i].tills));
  }
  ShowAll();
}

frmPOSUserMenuForm::Row frmPOSUserMenuForm::Shown(int i) const {
  Row r{txtCaption[i]->text, txtCommand[i]->text, cmbTills[i]->ListIndex()};
  if (r.tills < 0) r.tills = 0;
  return r;
}

bool frmPOSUserMenuForm::Changed() const {
  for (int i = 0; i < kButtons; ++i) {
    const Row r = Shown(i);
    if (r.caption != stored_[i].caption || r.command != stored_[i].command || r.tills != stored_[i].tills) return true;
  }
  return false;
}

bool frmPOSUserMenuForm::ButtonsSave() {
  if (!umTable_.IsAllowed(2)) return false;
  for (int i = 0; i < kButtons; ++i) {
    const Row r = Shown(i);
    if (r.caption.size() + r.command.size() > kValueMax) {
      Prompt().Box("Button " + std::to_string(i + 1) + ": caption and command may hold " + std::to_string(kValueMax) +
                       " characters together",
                   MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  std::vector<int32_t> old;
  const bool saved = SysValuesWrite(
      [&](brenlo::sql::Connection& sql) {
        ado::Recordset rs;
        rs.Open("SELECT FieldIndex FROM SysValues WHERE FieldName='USERMENU' ORDER BY FieldIndex", *Module1().SharedConnection,
                ado::adOpenStatic, ado::adLockReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) old.push_back(rs.Get(0).AsI4());
        sql.Execute("DELETE FROM SysValues WHERE FieldName='USERMENU'");
        for (int i = 0; i < kButtons; ++i) {
          const Row r = Shown(i);
          sql.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('USERMENU', ?, ?, ?, ?)",
                           {Variant::FromI4(i), Variant::FromI4(static_cast<int32_t>(r.caption.size())),
                            Variant::FromR8(FValueOf(r.tills)), Variant::FromText(r.caption + r.command)});
        }
      },
      "frmPOSUserMenu save", "The user menu could not be saved");
  if (!saved) return false;
  for (int i = 0; i < kButtons; ++i) stored_[i] = Shown(i);
  // The change for the tills once it stands: each old row's deletion, then the fourteen new rows.
  OneScriptWarning once;
  for (int32_t n : old) SysValueScript(umTable_.Helper(), "USERMENU", n, -1);
  for (int i = 0; i < kButtons; ++i) SysValueScript(umTable_.Helper(), "USERMENU", i, 1);
  return true;
}

DetailForm::UnloadAnswer frmPOSUserMenuForm::OwnUnloadQuestion() {
  return AskSaveOwnValues(Changed(), [this] { return ButtonsSave(); });
}

}  // namespace brenlo::manager
