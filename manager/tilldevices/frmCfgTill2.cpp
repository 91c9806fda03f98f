// The second part of a till's settings editor.
#include "manager/tilldevices/frmCfgTill2.h"

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/tillconfig/clsCfgTill.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// Builds the second page set of the till settings, ties its controls to the columns of one
// CfgTills row and hands that row to part 1 on request. The constructor sets up pages, input
// limits and click handlers, RowSource selects the till, BindControls gives the controls their
// columns and lists, and AfterShow adapts what is enabled to the row shown. One table of reasons
// drives both the creation and the binding of the reason boxes. ComPorts appends COM1 to COM9 to
// the entries it is given, so the special choices lead each port list.
std::vector<std::pair<int32_t, std::string>> ComPorts(std::vector<std::pair<int32_t, std::string>> first) {
  for (int n = 1; n <= 9; ++n) first.push_back({n, "COM" + std::to_string(n)});
  return first;
}

// The reason boxes top to bottom: caption and control index.
struct Reason {
  const char* caption;
  // This is the slot in chkReason, not the place on the page: "Voids after" comes second in the
  // table but has index 3.
  int index;
  const char* column;
};
// The indexes must cover 0 to 7 once each. They fill the eight slots of chkReason, and AfterShow
// uses every slot without testing for null.
constexpr Reason kReasons[8] = {{"All item voids", 0, "ReasonVoid"}, {"Voids after", 3, "ReasonVoidAfter"},
                                {"Txn voids", 4, "ReasonTxnVoid"},   {"Refunds", 1, "ReasonRefund"},
                                {"VIPs", 2, "ReasonVIP"},            {"Promos", 5, "ReasonPromo"},
                                {"Wastage", 6, "ReasonWastage"},     {"No Sales", 7, "ReasonNoSale"}};
}  // namespace

// The members are references to controls, so they are initialised in the order the class declares
// them, whatever the order of this list. A control added here needs its declaration at the
// matching place in the header, or the controls are created in another order than they are read
// here.
frmCfgTill2Form::frmCfgTill2Form()
    : DetailForm("frmCfgTill2", "Till Configuration (2)"),
      labTillNo(AddLabel("labTillNo", "Till No:")),
      txtName(AddText("txtName", "Name:", 0)),
      chkProxyTill(AddCheck("chkProxyTill", "Proxy:")),
      dcDrawers(AddCombo("dcDrawers", "Drawers:")),
      txtDrawerWarnTime(AddText("txtDrawerWarnTime", "Warning time(s):", 4)),
      txtDrawerWaitCloseTime(AddText("txtDrawerWaitCloseTime", "Wait close(s):", 4)),
      dcScanPort(AddCombo("dcScanPort", "Scanner port:")),
      dciButtonPort(AddCombo("dciButtonPort", "iButton port:")),
      chkBioFPLogon(AddCheck("chkBioFPLogon", "Enable biometric logon")),
      dcDisplay(AddCombo("dcDisplay", "Display:")),
      dcMSRType(AddCombo("dcMSRType", "MSR Type:")),
      txtEFTTerminalIPA(AddText("txtEFTTerminalIPA", "Attached EFT Terminal IP:", 20)),
      txtEftTerminalCOMPort(AddText("txtEftTerminalCOMPort", "Attached EFT Terminal COM port:", 2)),
      txtBeepPitch(AddText("txtBeepPitch", "Beep pitch (Hz):", 0)),
      dcSmartCardReaderType(AddCombo("dcSmartCardReaderType", "Smartcard Reader Type:")),
      chkBeepEnable(AddCheck("chkBeepEnable", "Beep enable:")),
      chkSmartcardLogon(AddCheck("chkSmartcardLogon", "Enable smartcard logon:")),
      chkSmartCardLoyaltyEnable(AddCheck("chkSmartCardLoyaltyEnable", "Enable smartcard loyalty:")),
      chkPrintVoidTrx(AddCheck("chkPrintVoidTrx", "void transactions:")),
      chkPrintVoidBefore(AddCheck("chkPrintVoidBefore", "voids before KP:")),
      chkPrintVoidAfter(AddCheck("chkPrintVoidAfter", "voids after KP:")),
      cmdPrintVoidAll(AddButton("cmdPrintVoidAll", "set all")),
      cmdPrintVoidNone(AddButton("cmdPrintVoidNone", "clear all")),
      btnGoto1(AddButton("btnGoto1", "<< 1")) {
  // These names are used as keys: each control's page repeats one of them, and AfterShow compares
  // them with the tab asked for by part 1.
  pages = {"Physical", "Specials", "Reasons"};
  tabsName = "SSActiveTabs1";
  // Name and proxy flag are shown for information only; AfterShow disables them again for each
  // row.
  txtName.enabled = chkProxyTill.enabled = false;
  for (BoundControl* c : {&dcDrawers, &txtDrawerWarnTime, &txtDrawerWaitCloseTime, &dcScanPort, &dciButtonPort,
                          &chkBioFPLogon, &dcDisplay, &dcMSRType, &txtEFTTerminalIPA, &txtEftTerminalCOMPort,
                          &txtBeepPitch, &dcSmartCardReaderType, &chkBeepEnable, &chkSmartcardLogon,
                          &chkSmartCardLoyaltyEnable})
    c->page = "Physical";
  // The drawer times and the terminal's COM port reach the row on every change; the times step 0 to
  // 1000, the port 0 to 99.
  for (BoundControl* c : {&txtDrawerWarnTime, &txtDrawerWaitCloseTime}) {
    c->digitsOnly = c->rightAligned = c->writeThrough = true;
    c->stepMin = 0;
    c->stepMax = 1000;
  }
  txtDrawerWarnTime.tip = "0 will disable";
  txtEftTerminalCOMPort.digitsOnly = txtEftTerminalCOMPort.writeThrough = true;
  txtEftTerminalCOMPort.stepMin = 0;
  txtEftTerminalCOMPort.stepMax = 99;
  txtBeepPitch.digitsOnly = true;
  // A dotted address needs the decimal point, which a digits-only field would refuse.
  txtEFTTerminalIPA.decimalOnly = true;
  for (BoundControl* c : {&chkPrintVoidTrx, &chkPrintVoidBefore, &chkPrintVoidAfter, &cmdPrintVoidAll, &cmdPrintVoidNone})
    c->page = "Specials";
  cmdPrintVoidAll.onClick = [this] { SetAllVoids(true); };
  cmdPrintVoidNone.onClick = [this] { SetAllVoids(false); };
  for (const Reason& r : kReasons) {
    BoundControl& c = Add(ControlKind::Check, "chkReason", r.index == 5 ? "Promos (if promo reason enabled)" : r.caption, r.index);
    c.page = "Reasons";
    // Keeps the control by index so that BindControls and AfterShow reach it without a search.
    chkReason[r.index] = &c;
  }
  btnGoto1.tip = "Till Configuration";
  // The empty text asks for no particular tab of part 1.
  btnGoto1.onClick = [this] { SwitchToPart1(""); };
  AddCommandBar();
  // Has to follow AddCommandBar, which creates these buttons. AfterShow repeats it for each row
  // shown.
  cmdCommands[0]->enabled = cmdCommands[2]->enabled = false;
}

std::string frmCfgTill2Form::RowSource(ado::Recordset& rs) {
  // The till number is remembered here as well as put into the statement. Being a number, it needs
  // no quoting.
  tillNo = static_cast<int16_t>(rs.Get("TillNo").AsI4());
  return "SELECT * FROM CfgTills WHERE TillNo=" + std::to_string(tillNo);
}

void frmCfgTill2Form::BindControls() {
  for (auto [c, column] : std::vector<std::pair<BoundControl*, const char*>>{
           {&labTillNo, "TillNo"}, {&txtName, "Name"}, {&chkProxyTill, "ProxyTill"},
           {&chkPrintVoidTrx, "PrintVoidTrx"}, {&chkPrintVoidBefore, "PrintVoidBefore"},
           {&chkPrintVoidAfter, "PrintVoidAfter"}, {&txtEFTTerminalIPA, "EFTTerminalIPA"},
           {&txtEftTerminalCOMPort, "EFTTerminalCOMPort"}, {&txtDrawerWarnTime, "DrawerWarnTime"},
           {&txtDrawerWaitCloseTime, "DrawerWaitCloseTime"}, {&txtBeepPitch, "BeepPitch"},
           {&chkBeepEnable, "BeepEnable"}, {&chkBioFPLogon, "BioFPLogon"}, {&chkSmartcardLogon, "SmartCardLogon"},
           {&chkSmartCardLoyaltyEnable, "SmartCardLoyaltyEnable"}})
    binder.Bind(*c, column);
  // Relies on the constructor having filled every slot the table names.
  for (const Reason& r : kReasons) binder.Bind(*chkReason[r.index], r.column);
  // Each list stores its entry's value in the edited column; a value without an entry shows empty
  // and stays in the row until an entry is picked.
  const auto list = [this](BoundControl& c, const char* column, std::vector<std::pair<int32_t, std::string>> entries) {
    // The value column of the list bears the name of the edited column, so the two cannot drift
    // apart. With the drawer list, picking "Two" stores 2 in Drawers.
    c.list = ValueList::Fixed(column, "Name", 30, entries);
    binder.Bind(c, column);
  };
  list(dcDrawers, "Drawers", {{0, "None"}, {1, "One"}, {2, "Two"}});
  // A positive value is the COM port's own number, so "COM3" stores 3. Zero and the negative
  // values are left for choices that are not COM ports.
  list(dcScanPort, "ScanPort", ComPorts({{0, "None"}, {-1, "Wedge"}}));
  list(dciButtonPort, "iButtonPort", ComPorts({{0, "None"}, {-1, "Wedge"}, {-2, "MSR integrated"}}));
  list(dcDisplay, "ScrType", {{0, "None"}, {1, "<unused>"}, {2, "Remote 2-Line"}});
  list(dcMSRType, "MSRType", {{0, "None"}, {1, "Standard"}, {2, "External USB"}});
  list(dcSmartCardReaderType, "SmartCardReaderType",
       {{0, "None"}, {-1, "Multi"}, {1, "Gemalto Prox DU/SU"}, {2, "Secugen Hamster Pro Duo"}});
}

void frmCfgTill2Form::AfterShow() {
  cmdCommands[0]->enabled = cmdCommands[2]->enabled = false;
  txtName.enabled = chkProxyTill.enabled = false;
  // Without a row, or when the flag cannot be read, the till counts as an ordinary one and its
  // fields stay enabled.
  bool proxy = false;
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) proxy = rs->Get("ProxyTill").AsBool();
  } catch (const std::exception&) {
  }
  // Set in both directions, so that moving from a proxy till to an ordinary one enables the boxes
  // again.
  for (BoundControl* c : chkReason) c->enabled = !proxy;
  for (BoundControl* c : {&dcDrawers, &dcScanPort, &dciButtonPort, &dcDisplay, &dcMSRType, &txtEFTTerminalIPA,
                          &chkBeepEnable, &chkBioFPLogon, &txtBeepPitch})
    c->enabled = !proxy;
  // The tab part 1 asked for, once.
  if (MainFrame* f = Frame(); f && !f->UseTab.empty()) {
    // The name must match a page exactly. An unknown one changes no page but is cleared below all
    // the same.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == f->UseTab) ShowPage(static_cast<int>(i));
    // Cleared so that the next row shown does not jump back to this tab.
    f->UseTab.clear();
  }
  ShowAll();
}

void frmCfgTill2Form::SetAllVoids(bool on) {
  // Goes through UserClick instead of setting the value, because the click is what carries the
  // change into the row. A disabled box keeps its state.
  for (BoundControl* c : {&chkPrintVoidTrx, &chkPrintVoidBefore, &chkPrintVoidAfter})
    if (c->enabled) c->UserClick(on ? 1 : 0);
  ShowAll();
}

void frmCfgTill2Form::SwitchToPart1(const std::string& tab) {
  MainFrame* f = Frame();
  if (!f) return;
  // The wanted tab travels in the frame's parameter, so it is set before the row is handed over.
  // Without a frame nothing happens at all.
  f->vParam = Variant::FromText(tab);
  HandTillRowOver(*this, "ID_CfgTillSwitch");
}

}  // namespace brenlo::manager
