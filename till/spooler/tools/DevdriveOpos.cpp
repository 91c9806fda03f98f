#include "till/spooler/tools/DevdriveOpos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sys/stat.h>

#include "platform/dynlib/DynLib.h"
#include "platform/opos/Opos.h"
#include "platform/paths/Paths.h"
#include "platform/posio/Posio.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/OposStart.h"
#include "till/peripherals/PoleDisplay.h"
#include "till/spooler/PrtDisplay.h"

namespace devdrive {

const char kOposUsage[] =
    "  opos start SCRTYPE  the platform start-up of --platform with that customer display (2 two-line),\n"
    "                      printing its log lines; after it the device object's operations by name:\n"
    "                      McrRead C1 C2 C3 ('McrRead <r> l1=<n> t1=<text> l2=.. t2=.. l3=.. t3=..'),\n"
    "                      McrIButtonStatus ('<r> present=<p> key=<text>'), KeyLockEStatus CAP ('<r>\n"
    "                      <length> <hex>'), GetReturnCodes, McrOpen, McrClose, McrClear,\n"
    "                      McrIButtonSeen, DispOpen, DisplayText ROW COL TEXT, DisplayClear,\n"
    "                      DisplayMarquee ROW TEXT, DispClose, DispSetDirection L|R, DispSetUnitWait MS,\n"
    "                      DispSetRepeatWait MS, DrawerOpenDrawer D, DrawerIsOpen D, DrawerOpen D,\n"
    "                      DrawersClose, KeyLockOpen, KeyLockClose, Finish ('<Op> <result>', '-' for\n"
    "                      none); each waits for the hosts to carry it out\n"
    "  inject LINE         an OPOS event file of that line, played at once\n"
    "  pole OP ARGS        the pole display driver: Start PORT, DisplayText ROW COL TEXT, DisplayClear,\n"
    "                      DisplayMarquee ROW TEXT, Stop, Status ('<Op> <result>')\n"
    "  prtdisplay CLEAR ROW COLUMN SCROLL TEXT   the customer display's text ('prtdisplay <result>')\n"
    "  poledisp EXPORT ARGS  a DevPoleDisp export ('<Export> <result>'): CDPOpen PORT, CDPClose,\n"
    "                      CursorMove T, Brightness L, ClearText, DisplayText TEXT, DisplayTextAt L C TEXT,\n"
    "                      CdpWrite L TEXT; after it those names need no 'poledisp' in front\n";

namespace {

enum class Family { kNone, kOpos, kPoleLib };
Family g_Family = Family::kNone;
int g_Parent = 0;   // the window the hosts hang under

bool Int(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (!end || *end) return false;
  out = static_cast<int>(v);
  return true;
}

struct Args {
  std::vector<std::string>& args;
  size_t& at;
  bool Num(int& v) {
    if (at >= args.size() || !Int(args[at], v)) return false;
    ++at;
    return true;
  }
  bool Text(std::string& t) {
    if (at >= args.size()) return false;
    t = args[at++];
    return true;
  }
};

// The log lines written since offset (their text after the time stamp).
std::string g_LogPath;
long LogSize() {
  struct stat st{};
  return ::stat(g_LogPath.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}
void PrintLogSince(long offset) {
  std::ifstream in(g_LogPath, std::ios::binary);
  in.seekg(offset);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "<till> <date> <time> <text>": the text only
    size_t at = 0;
    for (int field = 0; field < 3 && at != std::string::npos; ++field) at = line.find(' ', at == 0 ? 0 : at + 1);
    std::cout << (at == std::string::npos ? line : line.substr(at + 1)) << "\n";
  }
}

bool OposOp(const std::string& op, Args& a, bool& ok) {
  CDeviceOPOS* d = OposDevice();
  CDeviceOPOS none;
  if (!d) d = &none;
  int n = 0, m = 0;
  std::string text;
  auto print = [&](const std::string& result) { std::cout << op << " " << result << "\n"; };
  if (op == "McrRead") {
    int cap[3];
    if (!a.Num(cap[0]) || !a.Num(cap[1]) || !a.Num(cap[2])) return ok = false, true;
    for (int& c : cap) c = std::max(0, std::min(c, 4096));
    std::string t[3] = {std::string(4097, '\0'), std::string(4097, '\0'), std::string(4097, '\0')};
    int l[3] = {cap[0], cap[1], cap[2]};
    const int r = d->McrRead(t[0].data(), &l[0], t[1].data(), &l[1], t[2].data(), &l[2]);
    std::string out = std::to_string(r);
    for (int i = 0; i < 3; ++i)
      out += brenlo::text::Format(" l%d=%d t%d=%s", i + 1, l[i], i + 1, l[i] > 0 ? t[i].c_str() : "");
    print(out);
  } else if (op == "McrIButtonStatus") {
    std::string key;
    int present = 0;
    const int r = d->McrIButtonStatus(key, present);
    print(brenlo::text::Format("%d present=%d key=%s", r, present, key.c_str()));
  } else if (op == "KeyLockEStatus") {
    if (!a.Num(n) || n < 0 || n > 64) return ok = false, true;
    uint8_t value[64] = {};
    int length = n;
    const int r = d->KeyLockEStatus(value, length);
    std::string hex = r ? brenlo::posio::ToHex(value, static_cast<size_t>(length)) : "";
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    print(brenlo::text::Format("%d %d %s", r, r ? length : 0, hex.c_str()));
  } else if (op == "GetReturnCodes") {
    int32_t result = 0, extended = 0;
    const int r = d->GetReturnCodes(&result, &extended);
    print(brenlo::text::Format("%d %d %d", r, result, extended));
  } else if (op == "McrOpen") print(std::to_string(d->McrOpen(&g_Parent)));
  else if (op == "McrClose") print(std::to_string(d->McrClose()));
  else if (op == "McrClear") d->McrClear(), print("-");
  else if (op == "McrIButtonSeen") print(std::to_string(d->McrIButtonSeen()));
  else if (op == "DispOpen") print(std::to_string(d->DispOpen(&g_Parent)));
  else if (op == "DisplayText") {
    if (!a.Num(n) || !a.Num(m) || !a.Text(text)) return ok = false, true;
    d->DisplayText(n, m, text.c_str());
    print("-");
  } else if (op == "DisplayClear") d->DisplayClear(), print("-");
  else if (op == "DisplayMarquee") {
    if (!a.Num(n) || !a.Text(text)) return ok = false, true;
    d->DisplayMarquee(n, text.c_str());
    print("-");
  } else if (op == "DispClose") print(std::to_string(d->DispClose()));
  else if (op == "DispSetDirection") {
    if (!a.Text(text) || text.empty()) return ok = false, true;
    d->DispSetDirection(text.size() == 1 ? text[0] : std::atoi(text.c_str()));
    print("-");
  } else if (op == "DispSetUnitWait" || op == "DispSetRepeatWait") {
    if (!a.Num(n)) return ok = false, true;
    if (op == "DispSetUnitWait") d->DispSetUnitWait(n);
    else d->DispSetRepeatWait(n);
    print("-");
  } else if (op == "DrawerOpenDrawer" || op == "DrawerIsOpen" || op == "DrawerOpen") {
    if (!a.Num(n)) return ok = false, true;
    print(std::to_string(op == "DrawerOpenDrawer" ? d->DrawerOpenDrawer(n)
                         : op == "DrawerIsOpen"   ? d->DrawerIsOpen(n)
                                                  : d->DrawerOpen(&g_Parent, n)));
  } else if (op == "DrawersClose") print(std::to_string(d->DrawersClose()));
  else if (op == "KeyLockOpen") print(std::to_string(d->KeyLockOpen(&g_Parent)));
  else if (op == "KeyLockClose") print(std::to_string(d->KeyLockClose()));
  else if (op == "Finish") d->Finish(), print("-");
  else return false;
  OposSettle();
  return true;
}

// The pole display library as the till loads it (below the root), else the one beside this program.
void* PoleLibrary() {
  static void* library = [] {
    const std::string installed = brenlo::paths::Map("EXE\\DevPoleDisp.so");
    void* lib = brenlo::paths::FileExists(installed) ? brenlo::dynlib::LoadPath(installed) : nullptr;
    return lib ? lib : brenlo::dynlib::LoadPath(brenlo::dynlib::ProgramFolder() + "/DevPoleDisp.so");
  }();
  return library;
}

bool PoleLibOp(const std::string& op, Args& a, bool& ok, std::string& error) {
  static const char* const kExports[] = {"CDPOpen", "CDPClose", "CursorMove", "Brightness",
                                         "ClearText", "DisplayText", "DisplayTextAt", "CdpWrite"};
  if (std::find(std::begin(kExports), std::end(kExports), op) == std::end(kExports)) return false;
  void* lib = PoleLibrary();
  void* fn = lib ? brenlo::dynlib::Symbol(lib, op.c_str()) : nullptr;
  if (!fn) {
    error = "DevPoleDisp.so or its export " + op + " not found";
    return ok = false, true;
  }
  int n = 0, m = 0;
  std::string text;
  int r = 0;
  if (op == "CDPClose" || op == "ClearText") r = reinterpret_cast<int (*)()>(fn)();
  else if (op == "DisplayText") {
    if (!a.Text(text)) return ok = false, true;
    r = reinterpret_cast<int (*)(const char*)>(fn)(text.c_str());
  } else if (op == "DisplayTextAt") {
    if (!a.Num(n) || !a.Num(m) || !a.Text(text)) return ok = false, true;
    r = reinterpret_cast<int (*)(int, int, const char*)>(fn)(n, m, text.c_str());
  } else if (op == "CdpWrite") {
    if (!a.Num(n) || !a.Text(text)) return ok = false, true;
    r = reinterpret_cast<int (*)(int, const char*)>(fn)(n, text.c_str());
  } else {
    if (!a.Num(n)) return ok = false, true;
    r = reinterpret_cast<int (*)(int)>(fn)(n);
  }
  std::cout << op << " " << r << "\n";
  return true;
}

bool PoleOp(Args& a, bool& ok) {
  std::string op, text;
  int n = 0, m = 0;
  if (!a.Text(op)) return ok = false, true;
  CLineDisplayQarnSeries& pole = CLineDisplayQarnSeries::Instance();
  if (op == "Start") {
    if (!a.Num(n)) return ok = false, true;
    std::cout << op << " " << pole.Start(n) << "\n";
  } else if (op == "DisplayText") {
    if (!a.Num(n) || !a.Num(m) || !a.Text(text)) return ok = false, true;
    pole.DisplayText(n, m, text.c_str());
    std::cout << op << " -\n";
  } else if (op == "DisplayClear") {
    pole.DisplayClear();
    std::cout << op << " -\n";
  } else if (op == "DisplayMarquee") {
    if (!a.Num(n) || !a.Text(text)) return ok = false, true;
    pole.DisplayMarquee(n, text.c_str());
    std::cout << op << " -\n";
  } else if (op == "Stop") {
    std::cout << op << " " << pole.Stop() << "\n";
  } else if (op == "Status") {
    std::cout << op << " " << pole.Status() << "\n";
  } else {
    return ok = false, true;
  }
  return true;
}

}  // namespace

bool OposStep(std::vector<std::string>& args, size_t& at, int platform, bool& ok, std::string& error) {
  ok = true;
  Args a{args, at};
  const std::string word = args[at];
  if (word == "opos") {
    ++at;
    std::string what;
    int scrType = 0;
    if (!a.Text(what) || what != "start" || !a.Num(scrType)) return ok = false, true;
    g_LogPath = brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT");
    const long before = LogSize();
    OposStartPlatform(platform, scrType);
    OposDisplayReadyWait(15000);
    OposSettle();
    PrintLogSince(before);
    g_Family = Family::kOpos;
    return true;
  }
  if (word == "inject") {
    ++at;
    std::string line;
    if (!a.Text(line)) return ok = false, true;
    static int count = 0;
    const std::string folder = brenlo::opos::SimFolder() + "/events";
    ::mkdir(folder.c_str(), 0777);
    const std::string name = brenlo::text::Format("devdrive-%d-%03d.txt", static_cast<int>(::getpid()), ++count);
    {
      std::ofstream out(folder + "/." + name, std::ios::binary);
      out << line << "\n";
    }
    std::rename((folder + "/." + name).c_str(), (folder + "/" + name).c_str());
    brenlo::opos::SimPoll();
    OposSettle();
    return true;
  }
  if (word == "pole") {
    ++at;
    PoleOp(a, ok);
    return true;
  }
  if (word == "prtdisplay") {
    ++at;
    int clear = 0, row = 0, column = 0, scroll = 0;
    std::string text;
    if (!a.Num(clear) || !a.Num(row) || !a.Num(column) || !a.Num(scroll) || !a.Text(text)) return ok = false, true;
    std::cout << "prtdisplay " << brenlo::spooler::PrtDisplayText(clear, row, column, scroll, text.c_str()) << "\n";
    OposSettle();
    return true;
  }
  if (word == "poledisp") {
    ++at;
    std::string op;
    if (!a.Text(op)) return ok = false, true;
    g_Family = Family::kPoleLib;
    if (!PoleLibOp(op, a, ok, error)) {
      error = "unknown DevPoleDisp export " + op;
      ok = false;
    }
    return true;
  }
  if (g_Family == Family::kOpos) {
    ++at;
    if (OposOp(word, a, ok)) return true;
    --at;
  }
  if (g_Family == Family::kPoleLib) {
    ++at;
    if (PoleLibOp(word, a, ok, error)) return true;
    --at;
  }
  return false;
}

}  // namespace devdrive
