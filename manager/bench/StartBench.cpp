// The manager's start on an existing site, as a user waits for it: Module1Main from the splash window to
// the main window logged on as "ko" (the databases' set-up pass, the connection, the login), without
// its event loop. Held to a budget of 0.1 s (main's ratio line); the log's lines of the set-up's
// refusals go to DATA\LOG\QUIL8.TXT as they do at every start.
#include <benchmark/benchmark.h>

#include <string>

#include "manager/bench/BenchSite.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/ui/StartUp.h"

using namespace brenlo::manager;

namespace {

// Logs on as ko and takes every box's default.
class StartBenchPrompter : public Prompter {
 public:
  int Box(const std::string&, unsigned) override { return IDOK; }
  bool AskLogin(std::string& user, std::string& password) override {
    user = "ko";
    password.clear();
    return true;
  }
};

void BM_ManagerStart(benchmark::State& state) {
  TheSite();   // the site's databases exist: this is a later start
  StartBenchPrompter prompter;
  StartOptions options;
  options.arguments = {"-NQ", "-S"};   // the local server, whatever server an earlier run saved
  options.prompter = &prompter;
  options.runEventLoop = false;
  for (auto _ : state) {
    if (Module1Main(options) != 0 || !MainSession() || !MainSession()->IsLoggedOn()) {
      state.SkipWithError("the manager did not start logged on (DATA\\LOG\\QUIL8.TXT says why)");
      break;
    }
    state.PauseTiming();
    ShutdownForTests();
    state.ResumeTiming();
  }
  ShutdownForTests();
  SetPrompter(nullptr);   // the start installed this function's prompter
  SetUiPump(nullptr);
  ParseCommandLine("");
  ReconnectAfterMainWindow();
}
BENCHMARK(BM_ManagerStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
