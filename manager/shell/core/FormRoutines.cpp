// Form routines without windows, and the 7-Zip unpacking.
#include "manager/shell/core/FormRoutines.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Settles which form controls stay enabled, formats and reads numbers for entry boxes, builds the
// list-number rows and runs 7-Zip. CurrentEditRights asks the session for the current table's
// rights, in the three flags that ApplyEditPermissions takes. EnterListRows reads the list headers
// over the shared connection and has EnterListDesc word each row. Run7ZipExtract gets its program
// from SevenZipProgram and waits for it on a worker thread while the calling thread keeps handling
// events.
bool IsEditControlKind(const std::string& kind) {
  for (const char* k : {"TextBox", "CheckBox", "OptionButton", "OptionButton3D", "RibbonButton", "DataList", "Panel", "TabPanel"})
    if (kind == k) return true;
  return false;
}

void EnableEditControls(std::vector<FormControl*>& controls, bool enabled) {
  for (FormControl* c : controls) {
    if (!IsEditControlKind(c->kind) || c->name == "cmdClose") continue;
    c->enabled = enabled;
  }
}

void ApplyEditPermissions(std::vector<FormControl*>& controls, bool e, bool a, bool d) {
  for (FormControl* c : controls) {
    if (!IsEditControlKind(c->kind)) continue;
    if (c->kind == "RibbonButton" && c->name == "cmdClose") continue;
    if (c->kind == "RibbonButton" && c->name == "cmdCommands") {
      // Each right is combined with the present state, so a button already off stays off. Update
      // and cancel serve both editing and adding, so either right keeps them; a button with
      // another tag is left as it is.
      if (c->tag == "update" || c->tag == "cancel") c->enabled = c->enabled && (e || a);
      else if (c->tag == "new") c->enabled = c->enabled && a;
      else if (c->tag == "delete") c->enabled = c->enabled && d;
      continue;
    }
    c->enabled = c->enabled && (e || a);
  }
}

void CurrentEditRights(bool& e, bool& a, bool& d) {
  // Set before the early return, so without a session or a current table all three rights are
  // denied.
  e = a = d = false;
  clsDB* db = Session();
  clsDBTable* t = CurrentTable();
  if (!db || !t) return;
  const std::string category = t->PermitCategory();
  e = db->IsAllowed0(category, 2);
  a = db->IsAllowed0(category, 3);
  d = db->IsAllowed0(category, 4);
}

std::string FormatDisplay(const std::string& text, const std::string& format) {
  double number = 0;
  // The text goes back untrimmed when it is not a number; the trimmed copy is only for parsing.
  if (format.empty() || !brenlo::text::ParseDouble(brenlo::text::TrimBlanks(text), number)) return text;
  // "00": the whole number in at least that many digits.
  if (format.find_first_not_of('0') == std::string::npos)
    return brenlo::text::Format("%0*.0f", static_cast<int>(format.size()), number);
  // For "0.00" the point is at 1 of 4 characters, which leaves 4 - 1 - 1 = 2 decimals, so 3.14159
  // shows as 3.14.
  const size_t point = format.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(format.size() - point - 1);
  // The digits "%.*f" gives (both exact), without a formatted print per cell of a painted list.
  char digits[128];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, decimals);
  if (ec == std::errc()) return std::string(digits, end);
  // Reached when the digits do not fit the buffer, as with 1e200, which has 201 digits before the
  // point.
  return brenlo::text::Format("%.*f", decimals, number);
}

long KeepFormInsideMain(long left, long width, long mainWidth) {
  long excess = left + width - mainWidth;
  if (excess <= 0) return left;
  // With left 700, width 500 and main width 1000 the excess is 200 and the form moves to 500. A
  // form wider than the main window would go negative, so it stops at 0 and still sticks out on
  // the right.
  return left - excess < 0 ? 0 : left - excess;
}

int16_t KeyDigitsOnly(int16_t key) { return key == 8 || key == 9 || (key >= '0' && key <= '9') ? key : 0; }
int16_t KeyDecimalOnly(int16_t key) { return key == '.' ? key : KeyDigitsOnly(key); }

int16_t ParseEntryNo(const std::string& text) {
  long long v = 0;
  // A typed 0, text that is no number and a number out of range such as 40000 all give 0, so a
  // caller cannot tell them apart.
  if (!brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), v) || v < -32768 || v > 32767) return 0;
  return static_cast<int16_t>(v);
}

std::string EnterListDesc(int32_t n, const std::string* description) {
  std::string d = brenlo::text::Format("%4d", n);
  d += description ? " " + *description : " *** unused list number ***";
  // The number and the blank take five characters, which leaves 35 for the description.
  return d.size() > 40 ? d.substr(0, 40) : d;
}

std::vector<std::pair<int32_t, std::string>> EnterListRows() {
  // One slot more than the highest number, so a list number is its own index; slot 0 stays unused.
  std::vector<std::string> names(10000);
  std::vector<bool> used(10000, false);
  try {
    if (Module1().SharedConnection) {
      ado::Recordset rs;
      rs.Open("SELECT ListNo, Description from ListHdrs ORDER BY ListNo", *Module1().SharedConnection);
      for (; !rs.IsEOF(); rs.MoveNext()) {
        int32_t n = rs.Get(0).AsI4();
        // Keeps the index inside both vectors.
        if (n < 1 || n > 9999) continue;
        used[static_cast<size_t>(n)] = true;
        // A list with a NULL description still counts as used: its row shows the number and no
        // text, not the unused mark.
        names[static_cast<size_t>(n)] = rs.Get(1).IsNull() ? "" : rs.Get(1).AsText();
      }
    }
  } catch (const std::exception& e) {
    // The rows read before the error are kept, and the caller still gets all 9999 rows, the rest
    // marked unused.
    LogPrintf("EnterListRows: %s", e.what());
  }
  std::vector<std::pair<int32_t, std::string>> rows;
  rows.reserve(9999);
  for (int32_t n = 1; n <= 9999; ++n)
    rows.push_back({n, EnterListDesc(n, used[static_cast<size_t>(n)] ? &names[static_cast<size_t>(n)] : nullptr)});
  return rows;
}

std::string SevenZipProgram() {
  const char* path = std::getenv("PATH");
  // The name is the outer loop, so a 7za anywhere in PATH wins over a 7zz in an earlier directory.
  for (const char* name : {"7za", "7zz"}) {
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t p = 0;
    while (p <= dirs.size()) {
      size_t colon = dirs.find(':', p);
      std::string dir = dirs.substr(p, colon == std::string::npos ? std::string::npos : colon - p);
      if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return name;
      if (colon == std::string::npos) break;
      p = colon + 1;
    }
  }
  return {};
}

bool Run7ZipExtract(const std::string& folder, const std::string& archive, const std::string& options) {
  std::vector<std::string> argv{"x"};
  std::string rest = options;
  while (!rest.empty()) {
    size_t b = rest.find_first_not_of(' ');
    if (b == std::string::npos) break;
    size_t e = rest.find(' ', b);
    // For the last word e is npos, and the oversized length makes substr run to the end of the
    // text. Quotes have no meaning here, so an option cannot contain a blank.
    argv.push_back(rest.substr(b, e - b));
    rest = e == std::string::npos ? "" : rest.substr(e);
  }
  argv.push_back(archive);
  const std::string program = SevenZipProgram();
  if (program.empty()) {
    LogPrintf("Run7ZipExtract: no 7-Zip program (7za or 7zz) found");
    return false;
  }
  brenlo::process::ProcessOptions o;
  o.workDir = folder;
  o.stdoutFile = "/dev/null";   // the archiver's listing is no message of the manager's
  std::atomic<bool> done{false};
  bool started = false;
  int status = -1;
  std::string error;
  // The worker writes to this function's locals by reference, so the function must not return
  // before the join; started, status and error are read only after it.
  std::thread worker([&] {
    started = brenlo::process::Run(program, argv, status, &error, o);
    // Set last, as it ends the waiting loop.
    done = true;
  });
  while (!done) {
    DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  if (!started) LogPrintf("Run7ZipExtract: %s did not start: %s", program.c_str(), error.c_str());
  else if (status != 0) LogPrintf("Run7ZipExtract: %s ended with status %d for %s", program.c_str(), status, archive.c_str());
  return started && status == 0;
}

}  // namespace brenlo::manager
