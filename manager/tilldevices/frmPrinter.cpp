// The printer editor.
#include "manager/tilldevices/frmPrinter.h"

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDBTable.h"
#include "manager/tilldevices/PrinterModels.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// Edits one Printers row, found by till number and name. RowSource remembers both, BindControls
// ties the controls to their columns, and AfterShow sets the On/Off pair and lets InterfaceRules
// choose which port controls are visible. PortSet turns those controls back into the Port text
// just before a save, whether by Update or on closing. NameCheck guards both saves against a
// second printer of the same name, reading the current table's operation to tell a new row from an
// edited one. PrinterNames gives the fixed names, with KITCHEN1 to KITCHEN9 in the middle.
std::vector<std::string> PrinterNames() {
  std::vector<std::string> names = {"RECEIPT", "BILL", "SLIP", "REPORT"};
  for (int n = 1; n <= 9; ++n) names.push_back("KITCHEN" + std::to_string(n));
  for (const char* n : {"AUDIT", "CHEQUE", "EFT", "VOUCHER", "DISPLAY"}) names.push_back(n);
  return names;
}
}  // namespace

frmPrinterForm::frmPrinterForm()
    : DetailForm("frmPrinter", "Printers"),
      labTillNo(AddLabel("labTillNo", "Till:")),
      dcInterface(AddCombo("dcInterface", "Interface:")),
      labPortIP(AddLabel("labPortIP", "")),
      labPort(AddLabel("labPort", "")),
      dcChan(AddCombo("dcChan", "")),
      mskIPAddr(AddText("mskIPAddr", "", 15)),
      labFlow(AddLabel("labFlow", "")),
      dcFlow(AddCombo("dcFlow", "Flow control:")),
      txtTopMrg(AddText("txtTopMrg", "Top margin:", 2)),
      txtLinPP(AddText("txtLinPP", "Lines per page:", 3)),
      dcUseImage(AddCombo("dcUseImage", "Image use:")),
      chkAlternateEnable(AddCheck("chkAlternateEnable", "Enable:")),
      txtAlternateTill(AddText("txtAlternateTill", "Till:", 3)),
      dcAlternate(AddCombo("dcAlternate", "Printer:")),
      txtPrinterAlias(AddText("txtPrinterAlias", "Alias:", 30)),
      dcName(AddCombo("dcName", "Printer:")),
      dcType(AddCombo("dcType", "Type:")) {
  pages = {"Main", "Options"};
  labPortIP.text = "Port:";
  labFlow.text = "Flow control:";
  mskIPAddr.decimalOnly = true;
  mskIPAddr.inputMask = "009.009.009.009";   // "###.###.###.###": the address as the tills read it, no blanks
  txtAlternateTill.digitsOnly = true;
  // Creates On before Off, while the index stays equal to the value stored: OptActive[1] is On and
  // OptActive[0] is Off.
  for (int i : {1, 0}) {
    OptActive[i] = &AddOption("OptActive", i ? "On" : "Off", i);
    OptActive[i]->onClick = [this, i] {
      // The partner is cleared by hand so that exactly one of the two is set after a click.
      OptActive[1 - i]->value = 0;
      if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) {
        try {
          // Active has no entry in BindControls, so the click itself writes it into the row.
          rs->Put("Active", Variant::FromBool(i == 1));
        } catch (const std::exception&) {
        }
      }
      ShowAll();
    };
  }
  for (BoundControl* c : {&dcInterface, &labPortIP, &labPort, &dcChan, &mskIPAddr, &labFlow, &dcFlow, &txtTopMrg,
                          &txtLinPP, OptActive[1], OptActive[0], &dcUseImage})
    c->page = "Main";
  for (BoundControl* c : {&chkAlternateEnable, &txtAlternateTill, &dcAlternate, &txtPrinterAlias, &dcName, &dcType})
    c->page = "Options";
  // The name is part of the key by which the row is found, so it can be chosen only for a new
  // printer; CmdNew enables the list.
  dcName.enabled = false;
  dcInterface.onClick = [this] {
    InterfaceRules();
    ShowAll();
  };
  AddCommandBar();
}

std::string frmPrinterForm::RowSource(ado::Recordset& rs) {
  tillNo = static_cast<int16_t>(rs.Get("TillNo").AsI4());
  // Trailing blanks are cut so that a padded value such as "BILL  " equals the plain "BILL" when
  // NameCheck compares it.
  loadedName = std::string(brenlo::text::TrimRight(rs.Get("Name").AsText()));
  labTillNo.text = std::to_string(tillNo);
  // The name is a literal of the statement, quoted as the database quotes text.
  return "SELECT * FROM Printers WHERE TillNo=" + std::to_string(tillNo) + " AND Name=" + brenlo::sql::QuoteLiteral(loadedName);
}

std::string frmPrinterForm::EmptySource() const { return "SELECT * FROM Printers WHERE 1=0"; }

void frmPrinterForm::BindControls() {
  dcName.enabled = false;
  binder.Bind(txtLinPP, "LinPP");
  binder.Bind(txtTopMrg, "TopMrg");
  dcChan.list = ValueList::Fixed("Chan", "Text", 1, {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"}});
  binder.Bind(dcChan, "Chan");
  // One list serves both the printer's own name and its alternate, so an alternate is picked from
  // the same fixed names.
  auto names = ValueList::Texts("Name", 20, PrinterNames());
  dcName.list = names;
  binder.Bind(dcName, "Name");
  dcAlternate.list = names;
  binder.Bind(dcAlternate, "Alternate");
  dcType.list = LoadModelList();
  binder.Bind(dcType, "Type");
  // InterfaceRules and PortSet test these codes: 1 and 2 lead to a local port, 5 and 6 to a
  // network address. A new entry here needs its case there.
  dcInterface.list = ValueList::Fixed("Link", "Name", 20, {{0, "None"}, {1, "Serial"}, {2, "Parallel"}, {5, "TCP/IP Wireless"}, {6, "TCP/IP Cabled"}});
  binder.Bind(dcInterface, "Link");
  dcUseImage.list = ValueList::Fixed("UseImage", "Text", 20, {{0, "None"}, {1, "Dot-matrix"}, {2, "Other"}});
  binder.Bind(dcUseImage, "UseImage");
  dcFlow.list = ValueList::Fixed("FloType", "Name", 20, {{0, "Hardware"}, {1, "XOn/XOff"}});
  binder.Bind(dcFlow, "FloType");
  binder.Bind(txtPrinterAlias, "PrinterAlias");
  binder.Bind(txtAlternateTill, "AlternateTill");
  binder.Bind(chkAlternateEnable, "AlternateEnable");
}

void frmPrinterForm::AfterShow() {
  bool active = false;
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) active = rs->Get("Active").AsBool();
  } catch (const std::exception&) {
  }
  // A missing row or an unreadable flag shows as Off.
  OptActive[1]->value = active ? 1 : 0;
  OptActive[0]->value = active ? 0 : 1;
  // Reads the interface from its combo box, so it has to run after the row's values have been put
  // into the controls.
  InterfaceRules();
  ShowAll();
}

// An interface that is null, empty or not a number counts as 0, which the list calls "None".
int32_t frmPrinterForm::Link() const {
  try {
    return dcInterface.code.IsNull() || dcInterface.code.IsEmpty() ? 0 : dcInterface.code.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}

void frmPrinterForm::InterfaceRules() {
  const int32_t link = Link();
  // This label is more than display: PortSet uses its text as the first part of the stored port.
  labPort.text = link == 1 ? "COM" : link == 2 ? "LPT" : "";
  const bool network = link == 5 || link == 6;
  labPort.visible = dcChan.visible = !network;
  labPortIP.text = network ? "IP Address:" : "Port:";
  mskIPAddr.visible = network;
  // The address box is not bound to a column. It is filled from Port here and written back by
  // PortSet.
  if (network) {
    try {
      if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) mskIPAddr.SetText(std::string(brenlo::text::TrimRight(rs->Get("Port").AsText())));
    } catch (const std::exception&) {
    }
  }
  // Flow control is offered for the serial interface only.
  labFlow.visible = dcFlow.visible = link == 1;
}

void frmPrinterForm::PortSet() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  try {
    const int32_t link = Link();
    const std::string channel = dcChan.code.IsNull() || dcChan.code.IsEmpty() ? std::string() : dcChan.code.AsText();
    // Serial with channel 3 gives "COM3", parallel with channel 1 gives "LPT1", and either network
    // interface gives the address as typed. The label must match the current interface, so
    // InterfaceRules has to have run since the last change.
    rs->Put("Port", Variant::FromText(link == 5 || link == 6 ? mskIPAddr.text : labPort.text + channel));
  } catch (const std::exception&) {
  }
}

bool frmPrinterForm::NameCheck() {
  const std::string chosen = dcName.code.IsNull() || dcName.code.IsEmpty() ? std::string() : dcName.code.AsText();
  clsDBTable* t = CurrentTable();
  const std::string op = t ? t->TabOp() : std::string();
  // An existing printer that keeps its name would find its own row in the query below and be
  // refused, so it passes here. A new row has the operation "new" and is always looked up.
  if ((op == "update" || op == "update2") && chosen == loadedName) return true;
  Variant found;
  try {
    found = SharedSql().QueryValue("SELECT Name FROM Printers WHERE TillNo=? AND Name=?",
                                   {Variant::FromI4(tillNo), Variant::FromText(chosen)});
  } catch (const std::exception&) {
    return true;
  }
  // An Empty result means that this till has no printer of that name. The same name under another
  // till does not count.
  if (found.IsEmpty()) return true;
  Prompt().Box("Printer '" + chosen + "' already exists", MB_OK);
  return false;
}

void frmPrinterForm::CmdNew() {
  // A refusal here leaves the row shown, and any changes in it, as they were.
  if (!ConfirmRowSave()) return;
  ado::Recordset& rs = OpenRow();
  // New can be the first action on this form, before any row was shown, so the controls may still
  // need binding.
  if (binder.Bound().empty()) BindControls();
  rs.AddNew();
  rs.Put("TillNo", Variant::FromI4(tillNo));
  rs.Put("Name", Variant::FromText(""));
  FillColumnDefaults("Printers", "TillNo", rs);
  // Active and Link follow the column defaults so that they win: a new printer starts switched on
  // and serial.
  rs.Put("Active", Variant::FromBool(true));
  rs.Put("Link", Variant::FromI4(1));
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
  binder.ShowRow();
  AfterShow();
  // Must come after BindControls, which disables the list.
  dcName.enabled = true;
  ShowAll();
}

void frmPrinterForm::CmdUpdate() {
  // A refused name returns before anything is written, so the entries stay for correction.
  if (!NameCheck()) return;
  clsDBTable* t = CurrentTable();
  if (t && t->TabOp() == "update") t->SetTabOp("update2");
  // The port has to be composed before Update, or the row would be saved with its former Port
  // text.
  PortSet();
  ado::Recordset& rs = OpenRow();
  rs.Update();
  // The saved name becomes the one the next NameCheck compares with.
  loadedName = dcName.code.IsNull() || dcName.code.IsEmpty() ? std::string() : dcName.code.AsText();
  if (MainFrame* f = Frame()) f->RowReShow2();
}

void frmPrinterForm::CmdRestore() {
  clsDBTable* t = CurrentTable();
  if (!t) return;
  // Restoring returns to the editing of an existing row, so a pending "new" ends and the name is
  // locked again.
  t->SetTabOp("update");
  dcName.enabled = false;
  ado::Recordset& rs = OpenRow();
  t->rsRestore(rs);
  // The restored values are written at once, without NameCheck or PortSet.
  rs.Update();
  if (MainFrame* f = Frame()) f->RowReShow2();
}

void frmPrinterForm::CmdDelete() {
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("delete");
  ado::Recordset& rs = OpenRow();
  // Pending edits are dropped first, so that only the deletion reaches the table.
  rs.CancelUpdate();
  rs.Delete();
  Adodc1.Refresh(Module1().SharedConnection.get());
  if (MainFrame* f = Frame()) f->RowReShow2Q();
}

void frmPrinterForm::CmdCancel() {
  // Undoes what CmdNew set, operation and open name list, before the base class cancels the edit.
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
  dcName.enabled = false;
  DetailForm::CmdCancel();
}

DetailForm::UnloadAnswer frmPrinterForm::OwnUnloadQuestion() {
  ado::Recordset* rs = Row();
  if (!rs) return kCloseNow;
  bool save = false;
  // A false result means the question was not settled, so the form stays; the answer to save or
  // not comes back in the second argument.
  if (!AskSaveChanges(*rs, save)) return kKeepForm;
  if (!save) return kCloseNow;
  // A name already taken keeps the form open so that another can be chosen.
  if (!NameCheck()) return kKeepForm;
  // The port follows the channel and interface on this path too, as Update composes it.
  PortSet();
  try {
    rs->Update();
  } catch (const std::exception& e) {
    LogPrintf("frmPrinter close: the printer was not saved: %s", e.what());
  }
  return kCloseNow;
}

}  // namespace brenlo::manager
