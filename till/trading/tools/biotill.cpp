// biotill: the till's fingerprint functions driven headless on a site root: tillscript's lines plus the
// words below, given as arguments (one step each) or as a script. "biotill --help" says how.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/dialogs/BioAdmin.h"
#include "till/dialogs/tools/DialogEngine.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/BioStartup.h"
#include "till/screen/KWTouch.h"
#include "till/trading/tools/TillScript.h"

namespace {

const char kHelp[] =
    "biotill's own words (each may be one STEP argument: biotill --root R [--screen FILE] STEP...):\n"
    "  bind                         the fingerprint library bound as the till's start binds it (the till's\n"
    "                               BioFPLogon and ApplicationCanteen say what it scans for)\n"
    "  identify-user                waits for a finger (as the logon screen does), then the server it\n"
    "                               identifies; prints the number (0 none)\n"
    "  apply-deletions FILE         removes the staff and student templates of the numbers in FILE;\n"
    "                               prints how many sets went\n"
    "  enrol ID ROLE TITLE          the enrolment panel for person ID of ROLE; prints its result and whether\n"
    "                               the person is enrolled afterwards\n"
    "  admin                        the biometric administration menu\n"
    "  With --screen the screens run on the real engine (offscreen) beside the queued touches, answers and\n"
    "  fingerscan lines; without it on the in-memory screen.\n";

// On the real engine a screen runs beside the steps queued for it.
bool Screen(const std::function<void()>& run) {
  // Without an opened engine the function is simply called and the step counts as played, so a
  // false here can come from DialogEngineRun alone.
  if (!brenlo::dialogs::DialogEngineOpened()) {
    run();
    return true;
  }
  return brenlo::dialogs::DialogEngineRun(run, std::cout);
}

// Scanning and recording start first, then input events are taken one by one until a finger scan
// arrives; other events are dropped. A cancel, or a screen that is closing, returns 0, which the
// caller prints just as it prints "no server identified".
int WaitFingerThenIdentify() {
  BioScanStart();
  CDevBioFP::RecordStart();
  for (;;) {
    const InputEvent e = WaitInputEvent();
    if (e.code == kCodeFingerScan) break;
    if (e.code == kCodeCancel || KWTouch().closing) return 0;
  }
  return BioIdentifyUser();
}

// The result says whether the step ran, not what it found: identify-user that prints 0 still
// returns 1 if its screen played.
int Line(const std::string& word, std::istream& in) {
  if (word == "bind") {
    int canteen = 0;
    IniGetInt(nullptr, "ApplicationCanteen", &canteen);
    // The low three bits of g_TillMode are rebuilt and the rest kept: bit 0 is set when BioFPLogon
    // is not 0, bits 1 and 2 take the low two bits of ApplicationCanteen. With BioFPLogon 1 and
    // ApplicationCanteen 2 they become 1 | 4 = 5. This has to be in place before BioFPStartup is
    // called.
    g_TillMode = (g_TillMode & ~7) | (CfgTillInt("BioFPLogon") != 0 ? 1 : 0) | ((canteen & 3) << 1);
    const bool bound = BioFPStartup(g_TillNo, [](const std::string& text, const char* title) {
      std::cout << "message " << title << ": " << text << "\n";
    });
    std::cout << "bind " << (bound ? "bound" : "not bound " + CDevBioFP::MissingEntry()) << "\n";
    return bound ? 1 : 0;
  }
  if (word == "identify-user") {
    int server = 0;
    const bool played = Screen([&server] { server = WaitFingerThenIdentify(); });
    std::cout << "identify-user " << server << "\n";
    return played ? 1 : 0;
  }
  if (word == "apply-deletions") {
    std::string file;
    in >> file;
    std::cout << "apply-deletions " << BioApplyDeletions(file.c_str()) << "\n";
    return 1;
  }
  if (word == "enrol") {
    uint32_t id = 0;
    int role = 0;
    std::string title;
    in >> id >> role;
    // The title is the rest of the line, so it may hold blanks. Reading the two numbers leaves the
    // blank after ROLE in the stream, and that one blank is what gets erased: "enrol 12 1 New
    // starter" gives "New starter".
    std::getline(in, title);
    if (!title.empty() && title[0] == ' ') title.erase(0, 1);
    std::string name = "ID " + std::to_string(id);
    int result = 0;
    const bool played = Screen([&] { result = BioEnrolDialog(id, name, static_cast<uint16_t>(role), title); });
    // Enrolment is asked of CDevBioFP again under the same ID and role, so the line shows the
    // state after the dialog whatever result it gave.
    std::cout << "enrol " << id << " result " << result << " enrolled "
              << CDevBioFP::RegisterCheckId(id, static_cast<uint16_t>(role)) << "\n";
    return played ? 1 : 0;
  }
  if (word == "admin") {
    const bool played = Screen([] { BioAdminMenu(); });
    std::cout << "admin done\n";
    return played ? 1 : 0;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  static const TillScriptWords words{"biotill", kHelp, nullptr, &Line};
  // Steps given as arguments become the lines of a script of their own.
  std::vector<std::string> args(argv, argv + argc);
  std::vector<std::string> options, steps;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // These four options take the next argument with them; otherwise their value would be read as
    // a step. "--root R bind admin" gives the options --root and R and the steps "bind" and
    // "admin". One of the four standing last has no value and is passed on alone by the branch
    // below.
    if ((a == "--root" || a == "--till" || a == "--screen" || a == "--now") && i + 1 < args.size()) {
      options.push_back(a);
      options.push_back(args[++i]);
    } else if (a.rfind("--", 0) == 0 || a == "-h") {
      options.push_back(a);
    } else {
      steps.push_back(a);
    }
  }
  std::string script;
  if (!steps.empty()) {
    // mkstemp replaces the X characters in the array with a name not yet in use and creates the
    // file. Its descriptor is not needed, since the steps are written through the stream opened by
    // name.
    char name[] = "/tmp/biotill-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return std::fprintf(stderr, "biotill: no temporary script\n"), 1;
    ::close(fd);
    // The stream is closed at the end of this block, so the steps are on disk before
    // TillScriptMain opens the script.
    std::ofstream out(name);
    for (const auto& s : steps) out << s << "\n";
    script = name;
  }
  std::vector<std::string> call = {args[0]};
  call.insert(call.end(), options.begin(), options.end());
  if (!script.empty()) call.push_back(script);
  // The pointers lead into the strings of call, which must not change until TillScriptMain has
  // returned.
  std::vector<char*> av;
  for (auto& s : call) av.push_back(s.data());
  const int status = TillScriptMain(static_cast<int>(av.size()), av.data(), &words);
  if (!script.empty()) std::remove(script.c_str());
  return status;
}
