// The command dispatch of the main window: one action per tool ID, each command consuming vParam.
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager {

using ado::Variant;

// Runs the main window's commands by tool ID. ToolDo looks the tool up and DispatchTool calls its
// handler from dispatch_, which BuildDispatch fills once in the constructor. Most table commands
// end in OpenAdapter, which closes the current table before it opens the next; form commands close
// the table themselves where they need to and set workForm_, so that the next CloseCurrentTable
// unloads the form. A handler that throws a standard exception is logged, and the window carries
// on.
void MainFrame::ToolDo(const std::string& id) { DispatchTool(tools.Find(id)); }

void MainFrame::DispatchTool(const Tool& tool) {
  // A row whose opening was put off until after painting is opened now, so the command finds the
  // table in its finished state.
  OpenPendingRow();
  // Copied before the handler runs, because a command dispatched from inside it would blank vParam
  // at its end.
  const Variant p = vParam;
  Module1().ClearOnDetailUnload = true;
  try {
    ShowCommandText(tools.GetToolCaption(tool.id));
  } catch (...) {
  }
  auto it = dispatch_.find(tool.id);
  if (it != dispatch_.end()) {
    try {
      it->second(p);
    } catch (const std::exception& e) {
      LogPrintf("DispatchTool %s: %s", tool.id.c_str(), e.what());
    }
  }
  // Blanked for unknown IDs and failed handlers too, so this parameter cannot reach the next
  // command.
  vParam = Variant::FromText("");
}

void MainFrame::OpenAdapter(const std::string& cls, const Variant& p, bool firstRow, bool batch) {
  // The old table goes before the class is looked up, so an unknown class leaves the window
  // without a table.
  CloseCurrentTable();
  std::unique_ptr<clsDBTable> adapter = CreateAdapter(cls);
  if (!adapter) {
    LogPrintf("No adapter %s", cls.c_str());
    return;
  }
  // The adjusted form also goes to the first row, whose detail is put off until the list has been
  // painted.
  bool ok = firstRow ? OpenTableAdjusted(std::move(adapter), p) : OpenTable(std::move(adapter), p);
  if (ok && batch && current_ && Adodc1.Recordset()) {
    OpenPendingRow();   // the batch form shows the whole list after the first row, as it did
    current_->DetailShow(*Adodc1.Recordset());
  }
}

void MainFrame::SwitchTillPart(int16_t part) {
  // Going to part 2 remembers the row; coming back shows it again (or the row part 2 opened last).
  int band = 0;
  long bookmark = 0;
  // The selection must be read before OpenAdapter, which closes the table and hides the grid. For
  // part 1 the bookmark is left as it was.
  if (part == 2 && grid_.SelectedRow(band, bookmark)) OpenedBookmark = Variant::FromI4(static_cast<int32_t>(bookmark));
  OpenAdapter("clsCfgTill", Variant::FromI4(part), false);
  // Moved out, so the row handed over is used for one switch and not shown again by a later one.
  std::shared_ptr<ado::Recordset> handed = std::move(rsCfgTill);
  try {
    if (current_ && handed) {
      current_->DetailShow(*handed);
      current_->Show();
    }
  } catch (const std::exception& e) {
    LogPrintf("The till settings part %d did not show the row handed over: %s", part, e.what());
  }
  try {
    // Has its own try block, so the row is still selected when showing the detail has failed.
    if (!OpenedBookmark.IsEmpty() && !OpenedBookmark.IsNull()) {
      const long row = OpenedBookmark.AsI4();
      if (std::shared_ptr<ado::Recordset> list = Adodc1.Recordset()) list->SetBookmark(row);
      grid_.ShowRow(row, true);
    }
  } catch (const std::exception& e) {
    LogPrintf("The till list did not select the row of the till settings: %s", e.what());
  }
}

// Handlers capture this, so they must not outlive the frame. View rights are not checked here for
// tables: OpenTable asks the adapter before it loads the list.
void MainFrame::BuildDispatch() {
  auto& d = dispatch_;
  const Variant empty = Variant::FromText("");
  // Table adapters: class, list parameter, first-row selection.
  struct A { const char* id; const char* cls; const char* param; bool first; };
  // Tools may share a class and differ by list parameter: clsFunctions is opened with "T" or with
  // "M". The last value selects OpenTableAdjusted (true) or OpenTable (false).
  const A adapters[] = {
      {"ID_Currency", "clsForex", "", true},           {"ID_FunctionsTrading", "clsFunctions", "T", true},
      {"ID_FunctionsManagement", "clsFunctions", "M", true}, {"ID_Groups", "clsGroups", "", true},
      {"ID_Departments", "clsDepts", "", true},        {"ID_ListsMain1", "clsList", "L", false},
      {"ID_ListsMain2", "clsList", "L2", false},       {"ID_ListsFunction1", "clsList", "F", false},
      {"ID_ListsFunction2", "clsList", "F2", false},   {"ID_ListsFunction3", "clsList", "F3", false},
      {"ID_Loyalty", "clsLoyalty5", "", true},         {"ID_Macros", "clsMacros", "", true},
      {"ID_MixnMatch", "clsMMPlus", "", true},         {"ID_PayMeths", "clsPayMeths", "", true},
      {"ID_PLUModifiers", "clsModifier", "", true},    {"ID_TextSchemes", "clsTextSchemes", "", true},
      {"ID_Billboard", "clsBillboard", "", true},      {"ID_Products", "clsProducts", "", true},
      {"ID_Promotions", "clsPromos", "", true},        {"ID_PromotionPackages", "clsPromoPackage", "", true},
      {"ID_ScreenModes", "clsSCreenMode", "", true},   {"ID_CfgSys", "clsCfgSys", "", true},
      {"ID_Attendance", "clsAttendance", "", true},    {"ID_Customers", "clsCustomers", "", true},
      {"ID_Rooms", "clsRooms", "", true},              {"ID_Servers", "clsServers", "", true},
      {"ID_TablesEdit", "clsTables", "", true},        {"ID_TableGroupAreas", "clsTableGroupAreas", "", true},
      {"ID_TableAreas", "clsTableAreas", "", true},    {"ID_TableStatusLevels", "clsTableStatusLevels", "", true},
      {"ID_TimePlans", "clsTimePlans", "", true},      {"ID_UserProfiles", "clsUserProfiles", "", false},
      {"ID_Users", "clsUsers", "", true},              {"ID_PaidIn", "clsPaidIO", "PAIDIO.IN", true},
      {"ID_PaidOut", "clsPaidIO", "PAIDIO.OUT", true}, {"ID_Allergies", "clsAllergies", "", true},
      {"ID_Analysis", "clsAnalysis", "", true},
  };
  for (const A& a : adapters) {
    // Copied into locals and captured by value, because the loop variable and the array are gone
    // when the handler runs.
    std::string cls = a.cls;
    Variant param = Variant::FromText(a.param);
    bool first = a.first;
    d[a.id] = [this, cls, param, first](const Variant&) { OpenAdapter(cls, param, first); };
  }
  d["ID_Printers"] = [this](const Variant&) {
    OpenAdapter("clsPrinters", Variant::FromText(""), false);
    // Goes to the first row outside OpenTableAdjusted, so deferOpen_ is not set and a row opened
    // by this move is not put off.
    grid_.GotoFirstRow();
  };
  // Passes the command's own parameter on to the list, where the table entries above use a fixed
  // one.
  d["ID_XInterface"] = [this](const Variant& p) { OpenAdapter("clsXInterface", p, true); };
  d["ID_CfgTill"] = [this](const Variant&) { OpenAdapter("clsCfgTill", Variant::FromI4(1), true); };
  d["ID_CfgTill2"] = [this](const Variant&) { OpenAdapter("clsCfgTill", Variant::FromI4(2), true); };
  // The switch commands keep the row across the two parts, while ID_CfgTill and ID_CfgTill2 start
  // at the first row.
  d["ID_CfgTillSwitch"] = [this](const Variant&) { SwitchTillPart(1); };
  d["ID_CfgTill2Switch"] = [this](const Variant&) { SwitchTillPart(2); };
  for (auto [id, cls] : {std::pair{"ID_BatchProducts", "clsBatchProducts"}, {"ID_BatchProductsEdit", "clsBatchProductsEdit"},
                         {"ID_BatchTables", "clsBatchTables"}, {"ID_BatchRooms", "clsBatchRooms"},
                         {"ID_BatchTills", "clsBatchTills"}, {"ID_BatchLists", "clsBatchLists"}}) {
    std::string c = cls;
    // The last argument makes OpenAdapter hand the whole list to the detail form.
    d[id] = [this, c](const Variant&) { OpenAdapter(c, Variant::FromText(""), true, true); };
  }
  // Commands of the frame.
  d["ID_ClearAll"] = [this](const Variant&) {
    BatchMode = false;
    CloseCurrentTable();
    ShowCommandText("");
  };
  // Changes the flag alone. The table on screen stays, and the grid's multiple selection follows
  // at the next GridLoad.
  d["ID_Batch"] = [this](const Variant&) { BatchMode = true; };
  d["ID_Configure"] = [this](const Variant&) { BatchMode = false; };
  d["ID_Edit"] = [this](const Variant&) { UpdateRowTools(); };
  d["ID_Copy"] = [this](const Variant&) { CopyCell(); };
  d["ID_Paste"] = [this](const Variant&) { PasteCell(); };
  d["ID_CopyRow"] = [this](const Variant&) { CopyRow(); };
  d["ID_PasteRow"] = [this](const Variant&) { PasteRowOver(); };
  d["ID_NewRow"] = [this](const Variant&) { NewRow(); };
  d["ID_First"] = [this](const Variant&) { grid_.GotoFirstRow(); };
  d["ID_Next"] = [this](const Variant&) { grid_.GotoNextRow(); };
  d["ID_Last"] = [this](const Variant&) { grid_.GotoLastRow(); };
  d["ID_Previous"] = [this](const Variant&) { grid_.GotoPreviousRow(); };
  d["ID_Exit"] = [this](const Variant&) { forms_.ExitProgram(); };
  d["ID_DataTransferWizard"] = [this](const Variant&) {
    // Asked before anything is closed, so a refusal leaves the current table as it was.
    if (!db.IsAllowed("Data Transfer", 5)) return;
    CloseCurrentTable();
    Prompt().PromptUnload();
    forms_.OpenForm("frmDataXferWiz", kFormWizard, 0);
    // Set after OpenForm, so a form that failed to open with an exception is not taken for an open
    // one.
    workForm_ = true;
  };
  d["ID_ListWizard"] = [this](const Variant&) {
    CloseCurrentTable();
    Prompt().PromptUnload();
    forms_.OpenForm("frmListWizard", kFormWizard, 0);
    workForm_ = true;
  };
  // This form and the next ones open without closing the table and without setting workForm_, so
  // CloseCurrentTable does not unload them.
  d["ID_FileBackup"] = [this](const Variant&) { forms_.OpenForm("frmBackup", kFormWindow, 0); };
  d["ID_FileRestore"] = [this](const Variant&) { forms_.OpenForm("frmRestore", kFormWindow, 0); };
  d["ID_DBServer"] = [this](const Variant&) { forms_.OpenForm("frmBrenloServers", kFormWindow, 0); };
  d["ID_ToolsScanner"] = [this](const Variant&) { forms_.OpenForm("frmToolsScanner", kFormWindow, 0); };
  d["ID_HelpAbout"] = [this](const Variant&) { forms_.OpenForm("frmAbout", kFormModal, 0); };
  d["ID_POSUser"] = [this](const Variant&) { OpenPlainForm("frmPOSUserMenu", true); };
  d["ID_OfferGroups"] = d["ID_OfferGroups1"] = [this](const Variant&) { OpenPlainForm("frmOfferGroups", false); };
  d["ID_More"] = [this](const Variant&) { OpenPlainForm("frmMiscellaneous1", false); };
  d["ID_Style"] = [this](const Variant&) { OpenPlainForm("frmStyles", false); };
  d["ID_DBPendingPrepare"] = [this](const Variant&) { OpenPlainForm("frmDeferredPrepare", true); };
  d["ID_Database"] = [this](const Variant&) {
    CloseCurrentTable();
    Prompt().PromptUnload();
    grid_.Hide();
  };
  d["ID_Logonoff"] = [this](const Variant&) {
    if (db.IsLoggedOn()) db.Logout();
    else db.LoginDo();
  };
  d["ID_DBLocal"] = [this](const Variant&) {
    Module1().SSVersion = Module1().PlatformSSVersion;
    Module1().SSInstance = Module1().PlatformSSInstance;
    // The login is tried after a successful connection; when it is refused, Logout follows. A
    // failed connection skips both.
    if (db.ServerConnect("") && !db.LoginDo()) db.Logout();
  };
  d["ID_DBLive"] = [this](const Variant&) {
    db.LiveUse();
    db.ScriptDestSet(1);
  };
  d["ID_DBDefer"] = [this](const Variant&) {
    // Without the right, the tool keeps its present state.
    if (db.IsAllowed("Deferred", 5)) tools.SetToolEnabled("ID_DBPendingExplore", db.PendingIs());
  };
  d["ID_DBPendingExplore"] = [this](const Variant&) {
    CloseCurrentTable();
    forms_.ExploreFolder(brenlo::paths::Map(db.SQLRoot()));
  };
  // Captured by value, so the position in the list is the number the form receives: ID_OpenSession
  // 0, ID_CloseSession 1, ID_SOD 2, ID_EOD 3. Reordering the list changes what the form is told.
  int op = 0;
  for (const char* id : {"ID_OpenSession", "ID_CloseSession", "ID_SOD", "ID_EOD"}) {
    d[id] = [this, op](const Variant&) {
      CloseCurrentTable();
      forms_.OpenForm("frmRemoteControl", kFormPlain, op);
      workForm_ = true;
    };
    ++op;
  }
  d["ID_KBOFF"] = [this](const Variant&) {
    Module1().KeyboardMode = 0;
    forms_.CloseSoftKeyboard();
  };
  d["ID_KBON"] = [this](const Variant&) {
    // ID_KBON sets mode 1 and ID_KBAUTO mode 2; without the keyboard program both fall back to 0,
    // the value of ID_KBOFF.
    Module1().KeyboardMode = KeyboardProgramPresent ? 1 : 0;
    forms_.ShowSoftKeyboard();
  };
  d["ID_KBAUTO"] = [this](const Variant&) { Module1().KeyboardMode = KeyboardProgramPresent ? 2 : 0; };
}

}  // namespace brenlo::manager
