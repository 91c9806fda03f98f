// What the data transfer wizard does beside its pages: its 22 components with the tables each dumps,
// the output mode's text, the output check, and the transfers to and from a script (the old system
// through clsDataXfer, the current configuration database dumped or loaded, the fingerprint templates).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace brenlo::manager {

class clsDataXfer;

struct TransferComponent {
  const char* caption;
  std::vector<int> tables;                               // the scripter's table numbers it dumps
  std::vector<bool (clsDataXfer::*)()> imports;          // the importer's operations (old system)
  bool oldData = false;                                  // the old system has data of this item
};
// The items of the component list, in their order.
const std::vector<TransferComponent>& TransferComponents();
constexpr int kCustomersItem = 21;

// "(new)" when the output names nothing there yet, else "(Overwrite)" or "(Append)"; "" for the script
// source.
std::string OutputModeText(int source, const std::string& output, bool append);
// The output opened as the library's change script and closed at once (an empty file made where there
// was none); false after the warning "File '<path>' cannot be opened for writing".
bool CheckOutputWritable(const std::string& output);

// A transfer's common state: the components ticked, the prompt line, the user's cancel.
struct WizardRun {
  std::vector<bool> ticked;                              // by component
  std::function<void(const std::string&)> prompt;
  std::function<bool()> cancelled;
  std::string temp;                                      // the temporary script (system path)
  std::string output;
  bool append = false;
};

// Each a transfer of one source; true when it ran to its end and (for the scripts) the output was written.
bool ImportOldSystemToScript(WizardRun& run, clsDataXfer& importer, const std::string& oldFolder);
bool DatabaseToScript(WizardRun& run);
// The script executed on the current configuration database, batch by batch: false after "Script failed
// at line N" with that line in the prompt.
bool ScriptToDatabase(WizardRun& run, const std::string& script);
// The fingerprint library of till 1's settings writes its templates: 1 written, 0 the library's failure
// ("Error with tmp file!"), -1 no library ("Not configured for biometrics").
int BiometricsToScript(WizardRun& run);

}  // namespace brenlo::manager
