// The macro language's reference.
#include "manager/catalogue/frmMacHelp.h"

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

namespace {

// Two columns of seven: even indices on the left, odd on the right.
const char* const kHelp[14] = {"Fn Function",      "Ln List",          "Mn Macro",     "Yn Payment Method",
                               "Wn Preset Server", "Q  Clear/Quit",    "Zn Modifier",  "n  Number",
                               "Cn Control",       "XE  Enter",        "XC  Clear",    "XO  OK",
                               "XY  Yes",          "XN  NO"};

// Each text is shown exactly as written here, number included. The numbers have gaps (no 3, 8 or
// 9), so a position in the array is not the operation's number.
const char* const kControls[19] = {"1  Next Page",
                                   "2  Previous Page",
                                   "4  Exit List",
                                   "5  List Enter",
                                   "6  List Page 1",
                                   "7  Go to List Page",
                                   "10 Exit Button",
                                   "20 Home Button",
                                   "30 Message Box left button",
                                   "31 Message Box middle button",
                                   "32 Message Box right button",
                                   "50 Beep off in macro",
                                   "51 Beep on in macro",
                                   "52 Beep once in macro",
                                   "60 EXIT button disable",
                                   "61 EXIT button enable",
                                   "70 Restore keypad data",
                                   "71 Restore keypad data (by character)",
                                   "80 Recalculate MixMatch"};

}  // namespace

// CHAR(3) pads the number to three characters and two blanks follow, so a function 5 named Enter
// reads "5", four blanks, "Enter". BETWEEN includes both ends: 15 and 34 are listed, 16 and 33 are
// not. Numbers from 200 up are left out.
const char* const frmMacHelpForm::kFunctionsQuery =
    "SELECT FuncNo,(CAST(FuncNo AS CHAR(3)) + '  ' + Name) AS Func FROM Functions WHERE ((FuncNo NOT BETWEEN 16 AND "
    "33) AND (FuncNo NOT BETWEEN 41 AND 47) AND (FuncNo NOT BETWEEN 60 AND 69) AND (FuncNo <> 9) AND (FuncNo <> 10) "
    "AND (FuncNo <> 35) AND (FuncNo <> 37) AND (FuncNo <> 40) AND (FuncNo <> 54) AND (FuncNo < 200)) ORDER BY FuncNo";

frmMacHelpForm::frmMacHelpForm()
    : DetailForm("frmMacHelp", "Macro Help"),
      dlFunc(Add(ControlKind::ReportList, "dlFunc", "")),
      dlControl(Add(ControlKind::ReportList, "dlControl", "")) {
  // The fourteen labels share one name and are told apart by index. Their texts are set here, so
  // the first tab needs no loading later.
  for (int i = 0; i < 14; ++i) {
    labHelp[i] = &AddLabel("labHelp", "");
    labHelp[i]->index = i;
    labHelp[i]->page = "Macros";
    labHelp[i]->text = kHelp[i];
  }
  width = 6000;
  height = 4200;
  tabsName = "tab1";
  pages = {"Macros", "Functions", "Control Operations"};
  dlFunc.page = "Functions";
  dlControl.page = "Control Operations";
  dlFunc.headers = {{"Func", 1.0}};
  dlControl.headers = {{"Name", 1.0}};
  // Goes by the tab's key, not its caption: the third page reads "Control Operations" but its key
  // is "Control". The lists are filled again on every visit to their tab.
  onPage = [this](int page) {
    const std::string key = TabKey(page);
    if (key == "Functions") LoadFunctions();
    else if (key == "Control") LoadControls();
  };
}

// A page outside 0 to 2 gives an empty text, never null, so the caller can put the result into a
// std::string and simply matches no tab.
const char* frmMacHelpForm::TabKey(int page) {
  static const char* const kKeys[3] = {"Macros", "Functions", "Control"};
  return page >= 0 && page < 3 ? kKeys[page] : "";
}

void frmMacHelpForm::LoadFunctions() {
  // Emptied before the query, so a second visit does not double the rows and a failed query shows
  // an empty list instead of old rows.
  dlFunc.entries.clear();
  try {
    Adodc1.RecordSource = kFunctionsQuery;
    Adodc1.ConnectionString = Module1().MainConnectionString;
    Adodc1.Refresh(Module1().SharedConnection.get());
    // Without a recordset the loop is skipped and the list stays empty.
    if (ado::Recordset* rs = Adodc1.Recordset().get())
      for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        dlFunc.entries.push_back({rs->Get("FuncNo").AsText(), {rs->Get("Func").AsText()}, false});
  } catch (const std::exception& e) {
    LogPrintf("frmMacHelp functions: %s", e.what());
  }
  // Stands after the try block so that the list is redrawn whether the query worked or not.
  dlFunc.Show();
}

void frmMacHelpForm::LoadControls() {
  // Without this a second visit to the tab would show 38 lines instead of 19.
  dlControl.entries.clear();
  for (const char* text : kControls) dlControl.entries.push_back({text, {text}, false});
  dlControl.Show();
}

}  // namespace brenlo::manager
