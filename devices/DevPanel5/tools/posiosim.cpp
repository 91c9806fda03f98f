// posiosim: plays the terminal's driver on the installation root's device sockets "<root>/dev/POSIO_2K"
// and "<root>/dev/CLC_2K": each request is answered from the script (else from the simulated devices)
// and logged as "<ms> <code hex> <buffer hex>" (the buffer as it came).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/posio/Posio.h"

namespace {

// A signal handler may do very little; setting a volatile sig_atomic_t is allowed, and the main
// loop does the rest.
volatile std::sig_atomic_t g_Stop = 0;

void OnSignal(int) { g_Stop = 1; }

struct Served {
  brenlo::posio::SimDevice* device;
  FILE* log;
  const char* name;
};

// Called by the socket server for each request, with the Served entry as context. The device
// records the request itself, so a longer list after Answer means that the last entry is this one.
// It holds the bytes as they came, while buffer may by now hold the answer.
bool Answer(void* context, uint32_t code, uint8_t* buffer, size_t length, int* error) {
  auto* served = static_cast<Served*>(context);
  const size_t before = served->device->Requests().size();
  const bool ok = served->device->Answer(code, buffer, length, error);
  const auto requests = served->device->Requests();
  if (requests.size() > before) {
    const auto& r = requests.back();
    std::fprintf(served->log, "%lld %x %s\n", static_cast<long long>(r.ms), r.code,
                 brenlo::posio::ToHex(r.request.data(), r.request.size()).c_str());
    // Flushed line by line so that another process can follow the log while this one runs.
    std::fflush(served->log);
  }
  return ok;
}

void Usage(std::ostream& out) {
  out << "usage: posiosim --root DIR [--script FILE] [--log FILE]\n"
         "Plays the terminal's driver on DIR/dev/POSIO_2K and DIR/dev/CLC_2K until stopped (SIGINT,\n"
         "SIGTERM). Each request is logged as '<ms> <code hex> <buffer hex>' (stdout without --log).\n"
         "Script lines: <code hex> <prefix hex|*> [<offset>=<hex>]... [fail=<error>] [once]; a request\n"
         "no line matches is answered by the simulated drawer, keylock and card reader.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, script, logPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves i past it. As the last argument an option has no value, so
    // the test below fails and the program ends with the usage text and 2.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    }
    if ((arg == "--root" && value(root)) || (arg == "--script" && value(script)) || (arg == "--log" && value(logPath)))
      continue;
    Usage(std::cerr);
    return 2;
  }
  if (root.empty()) {
    Usage(std::cerr);
    return 2;
  }
  // Has to come before Listen, since the socket paths are built from this root.
  brenlo::paths::SetInstallRoot(root);
  std::vector<brenlo::posio::ScriptRule> rules;
  if (!script.empty()) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
      std::cerr << "posiosim: cannot read " << script << "\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!brenlo::posio::ParseScript(text.str(), rules, &error)) {
      std::cerr << "posiosim: " << script << " " << error << "\n";
      return 1;
    }
  }
  FILE* log = stdout;
  // Opened for appending, so a second run adds to the log of the first.
  if (!logPath.empty() && !(log = std::fopen(logPath.c_str(), "a"))) {
    std::cerr << "posiosim: cannot write " << logPath << "\n";
    return 1;
  }
  // Both devices get the same rules but keep their own state and request lists, so Answer's count
  // for one is not disturbed by the other.
  brenlo::posio::SimDevice terminal, clerkKeys;
  terminal.SetScript(rules);
  clerkKeys.SetScript(rules);
  brenlo::posio::SocketServer posio, clc;
  std::string error;
  if (!posio.Listen("\\\\.\\POSIO_2K", &error) || !clc.Listen("\\\\.\\CLC_2K", &error)) {
    std::cerr << "posiosim: " << error << "\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cerr << "posiosim: serving " << posio.Path() << " and " << clc.Path() << "\n";
  // The servers get the addresses of these two, which therefore have to live as long as the loop.
  Served a{&terminal, log, "POSIO_2K"}, b{&clerkKeys, log, "CLC_2K"};
  while (!g_Stop) {
    // Only the first poll waits, for up to 20; the second takes what is there. One thread thus
    // serves both sockets and still looks at g_Stop often.
    posio.Poll(20, &Answer, &a);
    clc.Poll(0, &Answer, &b);
  }
  posio.Close();
  clc.Close();
  if (log != stdout) std::fclose(log);
  return 0;
}
