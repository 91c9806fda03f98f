// The data transfer wizard's transfers.
#include "manager/transfer/DataXferWizard.h"

#include <cstring>

#include "db/KWDB8.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/transfer/SystemRestore.h"
#include "manager/transfer/clsDataXfer.h"
#include "platform/dynlib/DynLib.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

const std::vector<TransferComponent>& TransferComponents() {
  using X = clsDataXfer;
  static const std::vector<TransferComponent> items = {
      {"Products", {1, 15, 37}, {&X::ImportProd, &X::ImportPresets}, true},
      {"Barcodes", {4}, {&X::ImportBarc}, true},
      {"Servers", {11}, {&X::ImportSrvr}, true},
      {"System configuration file", {3}, {&X::ImportCfgsys}, true},
      {"Till configuration files", {2}, {&X::ImportCfgtill}, true},
      {"Printer configuration files", {5}, {&X::ImportCfgprt}, true},
      {"Tables", {12, 20, 30, 36}, {&X::ImportTable}, true},
      {"Groups & Depts", {13, 14}, {&X::ImportGroup, &X::ImportDept}, true},
      {"Modifiers", {19}, {&X::ImportPlumod}, true},
      {"Time plans", {9, 10}, {&X::ImportTimeplans}, true},
      {"Payment methods", {7}, {&X::ImportPaymeth}, true},
      {"Promotions", {6, 35}, {&X::ImportProms}, true},
      {"Function control", {8}, {&X::ImportFuncctrl}, true},
      {"Macros", {24}, {&X::ImportMac}, true},
      {"Lists & Screens", {21, 22, 23}, {&X::ImportListsNScrns}, true},
      {"Mix & Match", {16}, {&X::ImportMM}, true},
      {"Exchange rates", {17}, {&X::ImportExch}, true},
      {"Loyalty", {18, 29}, {}, false},
      {"Various texts", {25, 31, 32}, {&X::ImportTexts}, true},
      {"Preset Servers", {26}, {}, false},
      {"Offer Groups", {27, 28}, {}, false},
      {"Customers & Rooms", {34}, {}, false},
  };
  return items;
}

std::string OutputModeText(int source, const std::string& output, bool append) {
  if (source == 2) return {};
  const std::string disk = brenlo::paths::Map(output);
  if (disk.empty() || !brenlo::paths::FileExists(disk)) return "(new)";
  return append ? "(Append)" : "(Overwrite)";
}

bool CheckOutputWritable(const std::string& output) {
  const std::string disk = brenlo::paths::Map(output);
  const bool ok = !disk.empty() && ScriptStart(disk.c_str()) == 0;
  ScriptStop();
  if (!ok) Prompt().Box("File '" + output + "' cannot be opened for writing", MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

namespace {

void Say(WizardRun& run, const std::string& text) {
  if (run.prompt) run.prompt(text);
  DoEvents();
}

bool Cancelled(WizardRun& run) { return run.cancelled && run.cancelled(); }

bool CopyToOutput(WizardRun& run) { return General::CopyTextFile(run.temp, run.output, !run.append); }

}  // namespace

bool ImportOldSystemToScript(WizardRun& run, clsDataXfer& importer, const std::string& oldFolder) {
  if (!CheckOutputWritable(run.output)) {
    Say(run, "Output script WRite failed");
    return false;
  }
  brenlo::file::FileRemove(brenlo::paths::Map(run.temp));
  if (!importer.Start()) return false;
  importer.XferBaseDir(oldFolder);
  importer.Destination(run.temp);
  const auto& items = TransferComponents();
  for (size_t i = 0; i < items.size() && !Cancelled(run); ++i) {
    if (i >= run.ticked.size() || !run.ticked[i]) continue;
    for (auto op : items[i].imports) (importer.*op)();
  }
  if (Cancelled(run)) return false;
  Say(run, "Transfer to script complete");
  return CopyToOutput(run);
}

bool DatabaseToScript(WizardRun& run) {
  if (!CheckOutputWritable(run.output)) {
    Say(run, "Output script WRite failed");
    return false;
  }
  const std::string temp = brenlo::paths::Map(run.temp);
  brenlo::file::FileRemove(temp);
  if (temp.empty() || ScriptStart(temp.c_str()) != 0) {
    ScriptStop();
    Say(run, "Output script WRite failed");
    return false;
  }
  const std::tm now = Now();
  char time[16];
  std::strftime(time, sizeof time, "%H:%M:%S", &now);
  ScriptPrint(("-->SRC: Quil8 DataTransferWizard " + ShortDate(now) + " " + time).c_str());
  const auto& items = TransferComponents();
  for (int table = 1; table <= 40 && !Cancelled(run); ++table) {
    bool wanted = false;
    for (size_t i = 0; i < items.size(); ++i)
      for (int t : items[i].tables) wanted = wanted || (t == table && i < run.ticked.size() && run.ticked[i]);
    if (!wanted) continue;
    char name[101] = {};
    const std::string shown = ScriptGetName(table, name, 100) == 0 ? std::string(name) : std::to_string(table);
    Say(run, "Dumping table " + shown);
    ScriptCopyAll(table);
  }
  ScriptStop();
  if (run.ticked.size() > kCustomersItem && run.ticked[kCustomersItem])
    ScriptAll("BrenloDB81", Module1().MainConnectionString.c_str(), Module1().CustomersTableName.c_str(), temp.c_str(), 1);
  if (Cancelled(run)) return false;
  if (!CopyToOutput(run)) {
    Say(run, "Output script WRite failed");
    return false;
  }
  Say(run, "Transfer Database to script complete");
  return true;
}

bool ScriptToDatabase(WizardRun& run, const std::string& script) {
  long line = 0;
  std::string text, error;
  if (RunChangeScript(Module1().MainConnectionString, script, [&run](const std::string& t) { Say(run, "Loading " + t); },
                      &line, &text, &error)) {
    Say(run, "Operation complete");
    return true;
  }
  Say(run, "Script failed at line " + std::to_string(line) + "\n" + text);
  return false;
}

int BiometricsToScript(WizardRun& run) {
  if (!CheckOutputWritable(run.output)) {
    Say(run, "Output script WRite failed");
    return 0;
  }
  const std::string temp = brenlo::paths::Map(run.temp);
  brenlo::file::FileRemove(temp);
  const std::string ini = Module1().DataRoot + "\\Data\\Till001\\Orvant.ini";
  const std::string vf6 = General::IniGet("VF6", "KWNET", ini);
  const std::string vf2016(brenlo::text::TrimBlanks(General::IniGet("VF2016", "KWNET", ini)));
  const std::string fpLinux(brenlo::text::TrimBlanks(General::IniGet("FPLINUX", "KWNET", ini)));
  using ScriptAllFn = int (*)(const char*);
  // The libraries in the order the settings ask, each from the program's search path or the folder of
  // the installation's where the site's set-up lays it out.
  const std::string exe = brenlo::paths::Map(Module1().DataRoot + "\\Exe");
  const std::string bio = exe + "/BinnBio";
  const std::string bioVF6 = exe + "/BinnBioVF6";
  std::vector<std::pair<std::string, std::string>> tries;   // folder ("" the search path), library
  if (!fpLinux.empty() && fpLinux != "0") tries = {{"", "DevFingerFP"}, {exe, "DevFingerFP"}};
  if (vf2016 == "1") {
    tries.push_back({"", "DevFinger16"});
    tries.push_back({bio, "DevFinger16"});
  } else {
    if (vf6 != " 1") tries.push_back({"", "DevFinger15"});
    tries.push_back({"", "DevFingerVF"});
    if (vf6 != " 1") tries.push_back({bio, "DevFinger15"});
    tries.push_back({bioVF6, "DevFingerVF"});
  }
  for (const auto& [folder, name] : tries) {
    void* lib = folder.empty() ? brenlo::dynlib::Load("lib" + name + ".so") : brenlo::dynlib::LoadPath(folder + "/" + name + ".so");
    auto* fn = lib ? reinterpret_cast<ScriptAllFn>(brenlo::dynlib::Symbol(lib, "BioFPScriptAll")) : nullptr;
    if (!fn) continue;
    if (fn(temp.c_str()) == 0) {
      Prompt().Box("Error with tmp file!", MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    CopyToOutput(run);
    Say(run, "Transfer Biometric Database to script complete");
    return 1;
  }
  Prompt().Box("Not configured for biometrics", MB_OK | MB_ICONEXCLAMATION);
  return -1;
}

}  // namespace brenlo::manager
