// Routines every detail form and dialog shares, in the part that holds no window: which controls the
// user's rights leave enabled, keeping a form inside the main window, the numeric key filters, the
// number dialogs' readings and the rows of the list-number dialog; and the 7-Zip unpacking.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brenlo::manager {

// A control of a detail form as the permission routines see it: its kind by name ("TextBox",
// "CheckBox", "OptionButton", "RibbonButton", "DataList", "Panel", "TabPanel" are touched; others are
// not), its name and tag ("cmdCommands" buttons carry their command as tag).
struct FormControl {
  std::string kind, name, tag;
  bool enabled = true;
};
bool IsEditControlKind(const std::string& kind);
// Sets Enabled of every data control and cmdCommands button (cmdClose left alone).
void EnableEditControls(std::vector<FormControl*>& controls, bool enabled);
// Switches off what the user may not do: E edit, A add, D delete. Never switches anything on.
void ApplyEditPermissions(std::vector<FormControl*>& controls, bool mayEdit, bool mayAdd, bool mayDelete);
// The session's three answers for the current table's category (false without a current table).
void CurrentEditRights(bool& mayEdit, bool& mayAdd, bool& mayDelete);
// A form's left edge moved so that its right edge stays inside the main window (never below 0).
long KeepFormInsideMain(long formLeft, long formWidth, long mainWidth);
// A value shown through a display format of the "0", "0.0", "0.00" kind (the zeros after the point are
// its decimals): a number with that many decimals; text that is no number, or no format, as it is.
std::string FormatDisplay(const std::string& text, const std::string& format);
// Key filters of numeric boxes: Backspace, Tab and digits stay (and "." for decimals); others give 0.
int16_t KeyDigitsOnly(int16_t key);
int16_t KeyDecimalOnly(int16_t key);
// The number of the number dialogs: a whole number that fits 16 bits, else 0.
int16_t ParseEntryNo(const std::string& text);
// The rows of the list-number dialog: every number 1 to 9999 with the list's description or
// " *** unused list number ***" (list headers from the configuration database).
std::vector<std::pair<int32_t, std::string>> EnterListRows();
std::string EnterListDesc(int32_t number, const std::string* description);

// Unpacks an archive with 7-Zip ("7za", else "7zz") into a folder: the archive path is one argument,
// the options text split at blanks; the UI runs while it works. True only when it started and ended
// with status 0.
// "7za" or "7zz", whichever PATH holds first; "" when neither.
std::string SevenZipProgram();
bool Run7ZipExtract(const std::string& folder, const std::string& archive, const std::string& options);

}  // namespace brenlo::manager
