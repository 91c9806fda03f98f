// outreachdrive: drives the transfer library as the till binds it, step by step from the command line,
// printing its log lines and status changes, for tests and for looking at a server by hand.
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outreach/KWOutReach.h"
#include "platform/dynlib/DynLib.h"
#include "platform/text/Text.h"

namespace {

const char* kHelp =
    "usage: outreachdrive --lib FILE [--root R] STEP...\n"
    "Loads the transfer library FILE, binds the twelve names the till binds (KWOutReach_Init ...\n"
    "KWOutReach_SetParams, in the till's order) and the other three (RemoteRemove, ResetXfer, RemoveId);\n"
    "a missing one is an error. Sets the log and status callbacks, then runs the steps in order.\n"
    "Prints \"LOG <line>\" for each log line and \"STATUS 0x%05x\" for each status change; a step with\n"
    "a result prints its name and the result (\"to 1\").\n"
    "  --root R                          installation root of the library before init (BRENLO_ROOT)\n"
    "steps:\n"
    "  params IDLE BUSY                  the periods between passes, in seconds\n"
    "  init ROOT SERVER USER PASSWORD PORT  starts the worker (PORT+1000000: passive)\n"
    "  test                              tests the connection: TEST <result>\n"
    "  status                            status <word> step <n>\n"
    "  to LOCAL PATTERN|- REMOTE ID MODE  queues an upload (- : all files)\n"
    "  from REMOTE PATTERN|- LOCAL ID MODE  queues a download\n"
    "  hold ID V                         holds (V 1) or releases (V 0) the jobs of ID\n"
    "  remove ID                         removes the jobs of ID\n"
    "  reset                             empties both queues\n"
    "  probe ID                          probes the uploads of ID (0 all): probe <result> state <n>\n"
    "  kick                              runs a pass now\n"
    "  wait SECONDS                      waits (the worker runs meanwhile)\n"
    "  remoteremove FOLDER NAME          removes FOLDER/NAME on the server\n"
    "  close                             stops the worker\n";

// Held for one whole Print, so that lines printed from different threads do not mix.
std::mutex g_print;

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
  std::lock_guard<std::mutex> lock(g_print);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  // Flushed at once, so a test reading through a pipe sees each line as it happens and not when a
  // buffer fills.
  std::fflush(stdout);
}

void OnLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The line is formatted in full before Print takes the lock, then passed as an argument to %s,
  // so a percent sign in it is not read as a format again.
  std::string line = brenlo::text::FormatV(format, args);
  va_end(args);
  Print("LOG %s\n", line.c_str());
}

void OnStatus(int32_t status) { Print("STATUS 0x%05x\n", static_cast<unsigned>(status)); }

// One function pointer for each library function, named exactly as the exported symbol; the
// binding macro in main relies on this to use one name for both.
struct Api {
  KWOUTREACH_TILL_FUNCTIONS(KWOUTREACH_MEMBER)
  KWOUTREACH_OTHER_FUNCTIONS(KWOUTREACH_MEMBER)
};

// format must hold exactly one %s, which takes what. The result 1 is the exit code that main
// returns.
int Fail(const char* format, const std::string& what) {
  std::fprintf(stderr, "outreachdrive: ");
  std::fprintf(stderr, format, what.c_str());
  std::fprintf(stderr, "\n");
  return 1;
}

// Parses into 64 bits first, so that 3000000000 is refused and not wrapped; on failure value keeps
// what it had.
bool Int(const std::string& text, int32_t& value) {
  long long v = 0;
  if (!brenlo::text::ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string lib;
  size_t i = 0;
  // Options count only before the first step: a word that is neither option, or an option with no
  // value after it, ends the loop and leaves i on it for the steps.
  for (; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (args[i] == "--lib" && i + 1 < args.size()) {
      lib = args[++i];
    } else if (args[i] == "--root" && i + 1 < args.size()) {
      // Set before the library is loaded, so it is in the environment whenever the library reads
      // it.
      setenv("BRENLO_ROOT", args[++i].c_str(), 1);
    } else {
      break;
    }
  }
  if (lib.empty()) return Fail("%s", "--lib FILE is needed (--help)");
  char real[PATH_MAX];
  if (!realpath(lib.c_str(), real)) return Fail("no library %s", lib);
  void* handle = brenlo::dynlib::LoadPath(real);
  if (!handle) return Fail("cannot load %s", lib);
  Api api;
// The name serves as member and, through #name, as symbol. The return leaves main itself, so the
// first missing function ends the run with 1 before any step.
#define KWOUTREACH_BIND(name)                                                              \
  api.name = reinterpret_cast<decltype(api.name)>(brenlo::dynlib::Symbol(handle, #name)); \
  if (!api.name) return Fail("the library lacks %s", #name);
  KWOUTREACH_TILL_FUNCTIONS(KWOUTREACH_BIND)
  KWOUTREACH_OTHER_FUNCTIONS(KWOUTREACH_BIND)
#undef KWOUTREACH_BIND
  api.KWOutReach_SetLog(OnLog);
  api.KWOutReach_SetOnStatusChange(OnStatus);

  // The last state for each ID, handed back to the library at that ID's next probe; an ID not
  // probed before starts from 0.
  std::map<int32_t, int32_t> probeStates;
  // i is already past the step's own word when this is asked: for "--lib F hold 5 1", i is 3 of 5
  // words and need(2) tests 3 + 2 <= 5.
  auto need = [&](size_t count) { return i + count <= args.size(); };
  while (i < args.size()) {
    const std::string step = args[i++];
    auto arg = [&](size_t k) -> const std::string& { return args[i + k]; };
    auto pattern = [](const std::string& p) { return p == "-" ? nullptr : p.c_str(); };
    int32_t a = 0, b = 0;
    // need comes before arg in each condition, so arg cannot read past the end. A failed check
    // falls through to the last branch, which reports the step's word.
    if (step == "params" && need(2) && Int(arg(0), a) && Int(arg(1), b)) {
      int32_t periods[2] = {a, b};
      api.KWOutReach_SetParams(periods);
      i += 2;
    } else if (step == "init" && need(5) && Int(arg(4), a)) {
      Print("init %d\n", api.KWOutReach_Init(arg(0).c_str(), arg(1).c_str(), arg(2).c_str(), arg(3).c_str(), a));
      i += 5;
    } else if (step == "test") {
      Print("TEST %d\n", api.KWOutReach_TestConnection());
    } else if (step == "status") {
      int32_t stepCode = 0;
      int32_t word = api.KWOutReach_GetStatus(&stepCode, nullptr);
      Print("status %d step %d\n", word, stepCode);
    } else if (step == "to" && need(5) && Int(arg(3), a) && Int(arg(4), b)) {
      Print("to %d\n", api.KWOutReach_SetXferTo(arg(0).c_str(), pattern(arg(1)), arg(2).c_str(), a, b));
      i += 5;
    } else if (step == "from" && need(5) && Int(arg(3), a) && Int(arg(4), b)) {
      Print("from %d\n", api.KWOutReach_SetXferFrom(arg(0).c_str(), pattern(arg(1)), arg(2).c_str(), a, b));
      i += 5;
    } else if (step == "hold" && need(2) && Int(arg(0), a) && Int(arg(1), b)) {
      Print("hold %d\n", api.KWOutReach_Hold(a, b));
      i += 2;
    } else if (step == "remove" && need(1) && Int(arg(0), a)) {
      Print("remove %d\n", api.KWOutReach_RemoveId(a));
      i += 1;
    } else if (step == "reset") {
      api.KWOutReach_ResetXfer();
    } else if (step == "probe" && need(1) && Int(arg(0), a)) {
      int32_t& state = probeStates[a];
      int32_t result = api.KWOutReach_ProbeXferTo(a, &state);
      Print("probe %d state %d\n", result, state);
      i += 1;
    } else if (step == "kick") {
      api.KWOutReach_Kick();
    } else if (step == "wait" && need(1) && Int(arg(0), a) && a >= 0 && a <= 3600) {
      std::this_thread::sleep_for(std::chrono::seconds(a));
      i += 1;
    } else if (step == "remoteremove" && need(2)) {
      Print("remoteremove %d\n", api.KWOutReach_RemoteRemove(arg(0).c_str(), arg(1).c_str()));
      i += 2;
    } else if (step == "close") {
      api.KWOutReach_CloseDown();
    } else {
      // Steps are checked only when their turn comes, so those before a bad one have already run.
      return Fail("bad step or arguments at \"%s\" (--help)", step);
    }
  }
  // 0 means that each step was understood and run; a failure the library reports shows only in the
  // printed results.
  return 0;
}
