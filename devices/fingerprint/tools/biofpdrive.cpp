// biofpdrive: drives one fingerprint library through its BioFP_ functions, one step a word, on the
// configuration database of an installation root. "biofpdrive --help" says how.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "db/KWDB8.h"
#include "devices/fingerprint/BioFP.h"
#include "devices/fpsim/SimFinger.h"
#include "platform/dynlib/DynLib.h"
#include "platform/net/LocalSocket.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

const char kHelp[] =
    "usage: biofpdrive --lib DevFinger16|DevFingerVF|DevFingerFP --root R [--till N] STEP...\n"
    "Loads the fingerprint library (lib<NAME>.so beside this program), opens the configuration database\n"
    "below R and runs each step in turn, printing \"<name> <result> <code>\" and the step's outputs.\n"
    "Steps are the BioFP_ functions by their names without the prefix, with their arguments:\n"
    "  Init MODE (root R, till N) | Close | GetError (prints the text) | GetScannerCount | GetScannerName |\n"
    "  Start | Stop | IsFingerDown | IsScanned | ScanReset | RecordStart | RecordRelease | RecordUse |\n"
    "  RecordTry | RecordEnd | RecordCount | RecordStoreRegister ID ROLE | RecordUpdateRegister ID ROLE DIGIT |\n"
    "  FPDataAddFromOldFile PATH | RemoveID ID ROLE SCRIPT | ScriptID PATH ID ROLE | ScriptAll PATH |\n"
    "  ScriptAllAdd PATH | PushDataPoll MACHINE (\"\": this till is the data master) | ListAll PATH ROLE COUNTS |\n"
    "  RegisterLoad | RegisterRelease | RegisterCheckId ID ROLE | RegisterToFlatFile PATH |\n"
    "  RegisterLoadFromFlatFile PATH | Identify MASK [FILE] (prints the ID) | IdentifyN CAPACITY MASK [FILE]\n"
    "  (prints the IDs) | IdentifyCheck MASK | ImageToFile PATH | Diag FLAGS | Util TYPE VALUE\n"
    "  and: scan S IDENTITY [QUALITY] (drops a scan on simulated scanner S and waits up to 5 s for the\n"
    "  library to report it scanned) | wait SECONDS (until a scan is reported, at most SECONDS).\n"
    "With DevFingerFP and libfprint's virtual reader (its socket named by FP_VIRTUAL_DEVICE_STORAGE, else\n"
    "FP_VIRTUAL_DEVICE), scan sends the reader \"SCAN IDENTITY\" (a QUALITY below 40: \"RETRY 1\", the finger\n"
    "asked again) and S is not used; reader COMMAND sends it any command of its own (\"SET_ENROLL_STAGES 3\").\n"
    "Paths are the system's (relative ones below R). Exit status 0, 1 when a step's arguments are wrong or\n"
    "the library or database cannot be opened, 2 for a usage error.\n";

void* g_Lib = nullptr;
template <class T>
T Get(const char* name) {
  return reinterpret_cast<T>(brenlo::dynlib::Symbol(g_Lib, name));
}

int Code() {
  std::string text;
  return Get<int (*)(std::string&)>("BioFP_GetError")(text);
}

long Num(const std::string& s) { return std::strtol(s.c_str(), nullptr, 0); }

// The socket of libfprint's virtual reader, "" without one.
std::string VirtualReader() {
  for (const char* name : {"FP_VIRTUAL_DEVICE_STORAGE", "FP_VIRTUAL_DEVICE"})
    if (const char* path = std::getenv(name); path && *path) return path;
  return {};
}

// One command to the virtual reader, waiting until it has taken it.
bool ReaderCommand(const std::string& command) {
  std::string error;
  if (brenlo::net::LocalSocketExchange(VirtualReader(), command, 5000, nullptr, &error)) return true;
  std::fprintf(stderr, "biofpdrive: the virtual reader: %s\n", error.c_str());
  return false;
}

bool WaitScanned(double seconds) {
  auto isScanned = Get<int (*)()>("BioFP_IsScanned");
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    if (isScanned()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return isScanned() != 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  std::string lib, root;
  int till = 1;
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (a[i] == "--help" || a[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a[i] == "--lib" && i + 1 < a.size()) lib = a[++i];
    else if (a[i] == "--root" && i + 1 < a.size()) root = a[++i];
    else if (a[i] == "--till" && i + 1 < a.size()) till = static_cast<int>(Num(a[++i]));
    else break;
  }
  if (lib.empty() || root.empty()) {
    std::fprintf(stderr, "biofpdrive: --lib and --root are needed (see --help)\n");
    return 2;
  }
  brenlo::paths::MakeDirs(root);
  brenlo::paths::SetInstallRoot(root);
  const std::string diskRoot = brenlo::paths::InstallRoot();
  setenv("BRENLO_ROOT", diskRoot.c_str(), 1);
  const char* connect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";
  if (DBConnect(connect, "", "", "BRENLODB81") != 1 || DBSetupDB() != 1) {
    std::fprintf(stderr, "biofpdrive: no configuration database below %s\n", diskRoot.c_str());
    return 1;
  }
  DBSetDefaultDB("BRENLODB81");
  const std::string folder = brenlo::dynlib::ProgramFolder();
  g_Lib = brenlo::dynlib::LoadPath(folder + "/lib" + lib + ".so");
  if (!g_Lib || !Get<void*>("BioFP_Init")) {
    std::fprintf(stderr, "biofpdrive: cannot load lib%s.so from %s\n", lib.c_str(), folder.c_str());
    return 1;
  }
  using I0 = int (*)();
  using IS = int (*)(const char*);
  for (; i < a.size(); ++i) {
    const std::string w = a[i];
    auto arg = [&](size_t k) -> std::string { return i + k < a.size() ? a[i + k] : std::string(); };
    auto has = [&](size_t n) { return i + n < a.size(); };
    auto show = [&](const std::string& name, long result, const std::string& out = std::string()) {
      std::printf("%s %ld %d%s%s\n", name.c_str(), result, Code(), out.empty() ? "" : " ", out.c_str());
      std::fflush(stdout);
    };
    if (w == "scan") {
      if (!has(2)) return std::fprintf(stderr, "biofpdrive: scan S IDENTITY [QUALITY]\n"), 1;
      fpsim::Scan scan{arg(2), 80};
      size_t used = 2;
      if (has(3) && !arg(3).empty() && std::isdigit(static_cast<unsigned char>(arg(3)[0]))) {
        scan.quality = static_cast<int>(Num(arg(3)));
        used = 3;
      }
      if (lib == "DevFingerFP") {
        const std::string command =
            scan.quality < fpsim::kMinQuality ? std::string("RETRY 1") : std::string("SCAN ").append(scan.identity);
        if (!ReaderCommand(command)) return 1;
      } else {
        fpsim::DropScan(diskRoot, arg(1), scan);
      }
      std::printf("scan %s %s %d %s\n", arg(1).c_str(), scan.identity.c_str(), scan.quality,
                  WaitScanned(5) ? "scanned" : "not scanned");
      i += used;
      continue;
    }
    if (w == "reader") {
      if (!has(1)) return std::fprintf(stderr, "biofpdrive: reader COMMAND\n"), 1;
      if (!ReaderCommand(arg(1))) return 1;
      std::printf("reader %s\n", arg(1).c_str());
      i += 1;
      continue;
    }
    if (w == "wait") {
      if (!has(1)) return std::fprintf(stderr, "biofpdrive: wait SECONDS\n"), 1;
      std::printf("wait %s\n", WaitScanned(std::strtod(arg(1).c_str(), nullptr)) ? "scanned" : "not scanned");
      i += 1;
      continue;
    }
    const std::string fn = "BioFP_" + w;
    if (!Get<void*>(fn.c_str())) return std::fprintf(stderr, "biofpdrive: no step %s (see --help)\n", w.c_str()), 1;
    static const char* const kPlain[] = {"Close", "GetScannerCount", "Start", "Stop", "IsFingerDown", "IsScanned",
                                         "ScanReset", "RecordStart", "RecordRelease", "RecordUse", "RecordTry",
                                         "RecordEnd", "RecordCount", "RegisterRelease"};
    bool plain = false;
    for (const char* p : kPlain) plain = plain || w == p;
    if (plain) {
      show(w, Get<I0>(fn.c_str())());
    } else if (w == "Init") {
      if (!has(1)) return std::fprintf(stderr, "biofpdrive: Init MODE\n"), 1;
      const int r = Get<int (*)(int, const char*, int)>(fn.c_str())(static_cast<int>(Num(arg(1))), diskRoot.c_str(), till);
      std::string text;
      const int code = Get<int (*)(std::string&)>("BioFP_GetError")(text);
      std::printf("Init %d %d%s%s\n", r, code, text.empty() ? "" : " ", text.c_str());
      i += 1;
    } else if (w == "GetError") {
      std::string text;
      const int code = Get<int (*)(std::string&)>(fn.c_str())(text);
      std::printf("GetError %d %d %s\n", code, code, text.c_str());
    } else if (w == "GetScannerName") {
      show(w, 0, Get<const char* (*)()>(fn.c_str())());
    } else if (w == "RecordStoreRegister" || w == "RegisterCheckId") {
      if (!has(2)) return std::fprintf(stderr, "biofpdrive: %s ID ROLE\n", w.c_str()), 1;
      show(w, Get<int (*)(uint32_t, uint16_t)>(fn.c_str())(Num(arg(1)), static_cast<uint16_t>(Num(arg(2)))));
      i += 2;
    } else if (w == "RecordUpdateRegister" || w == "RemoveID") {
      if (!has(3)) return std::fprintf(stderr, "biofpdrive: %s ID ROLE N\n", w.c_str()), 1;
      if (w == "RemoveID")
        show(w, Get<int (*)(uint32_t, uint16_t, int)>(fn.c_str())(Num(arg(1)), Num(arg(2)), Num(arg(3))));
      else
        show(w, Get<int (*)(uint32_t, uint16_t, uint16_t)>(fn.c_str())(Num(arg(1)), Num(arg(2)), Num(arg(3))));
      i += 3;
    } else if (w == "ScriptID") {
      if (!has(3)) return std::fprintf(stderr, "biofpdrive: ScriptID PATH ID ROLE\n"), 1;
      show(w, Get<int (*)(const char*, uint32_t, uint16_t)>(fn.c_str())(arg(1).c_str(), Num(arg(2)), Num(arg(3))));
      i += 3;
    } else if (w == "ListAll") {
      if (!has(3)) return std::fprintf(stderr, "biofpdrive: ListAll PATH ROLE COUNTS\n"), 1;
      show(w, Get<int (*)(const char*, uint16_t, int)>(fn.c_str())(arg(1).c_str(), Num(arg(2)), Num(arg(3))));
      i += 3;
    } else if (w == "RegisterLoad") {
      show(w, Get<IS>(fn.c_str())(nullptr));
    } else if (w == "PushDataPoll") {
      if (!has(1)) return std::fprintf(stderr, "biofpdrive: PushDataPoll MACHINE\n"), 1;
      show(w, Get<IS>(fn.c_str())(arg(1).empty() ? nullptr : arg(1).c_str()));
      i += 1;
    } else if (w == "FPDataAddFromOldFile" || w == "ScriptAll" || w == "ScriptAllAdd" || w == "RegisterToFlatFile" ||
               w == "RegisterLoadFromFlatFile" || w == "ImageToFile") {
      if (!has(1)) return std::fprintf(stderr, "biofpdrive: %s PATH\n", w.c_str()), 1;
      show(w, Get<IS>(fn.c_str())(arg(1).c_str()));
      i += 1;
    } else if (w == "Identify") {
      if (!has(1)) return std::fprintf(stderr, "biofpdrive: Identify MASK [FILE]\n"), 1;
      const bool file = has(2) && Get<void*>(("BioFP_" + arg(2)).c_str()) == nullptr && arg(2) != "scan" && arg(2) != "wait";
      uint32_t id = 0;
      const int r = Get<int (*)(uint32_t&, int, const char*)>(fn.c_str())(id, Num(arg(1)), file ? arg(2).c_str() : nullptr);
      show(w, r, r ? std::to_string(id) : std::string());
      i += file ? 2 : 1;
    } else if (w == "IdentifyN") {
      if (!has(2)) return std::fprintf(stderr, "biofpdrive: IdentifyN CAPACITY MASK [FILE]\n"), 1;
      const bool file = has(3) && Get<void*>(("BioFP_" + arg(3)).c_str()) == nullptr && arg(3) != "scan" && arg(3) != "wait";
      int count = static_cast<int>(Num(arg(1)));
      std::vector<uint32_t> ids(std::max(count, 0) + 1);
      const int r = Get<int (*)(uint32_t*, int*, int, const char*)>(fn.c_str())(ids.data(), &count, Num(arg(2)),
                                                                           file ? arg(3).c_str() : nullptr);
      std::string out;
      for (int k = 0; r && k < count; ++k) {
        if (k) out += " ";
        out += std::to_string(ids[k]);
      }
      show(w, r, out);
      i += file ? 3 : 2;
    } else if (w == "IdentifyCheck") {
      if (!has(1)) return std::fprintf(stderr, "biofpdrive: IdentifyCheck MASK\n"), 1;
      show(w, Get<uint32_t (*)(uint16_t)>(fn.c_str())(static_cast<uint16_t>(Num(arg(1)))));
      i += 1;
    } else if (w == "Diag" || w == "Util") {
      if (!has(w == "Diag" ? 1 : 2)) return std::fprintf(stderr, "biofpdrive: %s\n", w == "Diag" ? "Diag FLAGS" : "Util TYPE VALUE"), 1;
      if (w == "Diag") {
        show(w, Get<int (*)(uint32_t, uint32_t)>(fn.c_str())(Num(arg(1)), 0));
        i += 1;
      } else {
        show(w, Get<int (*)(int, int)>(fn.c_str())(Num(arg(1)), Num(arg(2))));
        i += 2;
      }
    } else {
      return std::fprintf(stderr, "biofpdrive: no step %s (see --help)\n", w.c_str()), 1;
    }
  }
  Get<I0>("BioFP_Close")();
  return 0;
}
