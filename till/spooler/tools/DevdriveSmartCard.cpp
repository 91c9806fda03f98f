#include "till/spooler/tools/DevdriveSmartCard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <type_traits>

#include "devices/DevChipCard/DevChipCard.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/posio/Posio.h"
#include "till/peripherals/SCControl.h"
#include "till/peripherals/SCLink.h"

namespace devdrive {

const char kSmartCardUsage[] =
    "  smartcard STEP...   the contactless reader library DevChipCard (the root's Exe/DevChipCard.so, else\n"
    "                      the one beside devdrive), the rest of the line its DevSC_ exports by name:\n"
    "                      Init [PATTERN], GetReaderCount, SelectReader N, IsCardPresent, IsCardRemoved,\n"
    "                      Connect, Disconnect, GetUID CAPACITY ('<r> <code> <length> <hex>'),\n"
    "                      GetAtrString CAPACITY, getClessCardType ATRHEX, GetError (its text), Close;\n"
    "                      each '<name> <result> <code> [outputs]'\n"
    "  sccontrol TYPE SECONDS [reverse]  the till's reader thread on that library for SECONDS seconds\n"
    "                      with reader type TYPE (-1 every reader, 1 Prox-DU/SU, 2 ACR1251): 'new <uid hex>'\n"
    "                      for each card read (last byte first with reverse)\n";

namespace {

std::string HexOf(const uint8_t* bytes, size_t n) {
  std::string out;
  char two[3];
  for (size_t k = 0; k < n; ++k) {
    std::snprintf(two, sizeof two, "%02X", bytes[k]);
    out += two;
  }
  return out;
}


void* Library() {
  const std::string installed = brenlo::paths::Map("Exe\\DevChipCard.so");
  if (brenlo::paths::FileExists(installed)) return brenlo::dynlib::LoadPath(installed);
  return brenlo::dynlib::LoadPath(brenlo::dynlib::ProgramFolder() + "/DevChipCard.so");
}

// The library's entries bound by name, as the till binds them.
bool BindLibrary(void* lib, std::string& error) {
  CDevSCLink::Entries e;
  auto bind = [&](const char* name, auto& into) {
    into = reinterpret_cast<std::remove_reference_t<decltype(into)>>(brenlo::dynlib::Symbol(lib, name));
    return into != nullptr;
  };
  const bool all = bind("DevSC_GetError", e.GetError) && bind("DevSC_Init", e.Init) && bind("DevSC_Connect", e.Connect) &&
                   bind("DevSC_Disconnect", e.Disconnect) && bind("DevSC_Close", e.Close) &&
                   bind("DevSC_IsCardPresent", e.IsCardPresent) && bind("DevSC_IsCardRemoved", e.IsCardRemoved) &&
                   bind("DevSC_GetUID", e.GetUID) && bind("DevSC_GetAtrString", e.GetAtrString) &&
                   bind("DevSC_getClessCardType", e.getClessCardType);
  if (!all) {
    error = "DevChipCard.so lacks an entry the till needs";
    return false;
  }
  bind("DevSC_GetReaderCount", e.GetReaderCount);
  bind("DevSC_SelectReader", e.SelectReader);
  CDevSCLink::Bind(e);
  return true;
}

// The number at args[at] (decimal, or hex after 0x), taken.
bool NumberArg(const std::vector<std::string>& args, size_t& at, int& v) {
  if (at >= args.size()) return false;
  char* end = nullptr;
  v = static_cast<int>(std::strtol(args[at].c_str(), &end, 0));
  if (!end || *end) return false;
  ++at;
  return true;
}

bool SCControlRun(std::vector<std::string>& args, size_t& at, std::string& error) {
  auto number = [&](int& v) { return NumberArg(args, at, v); };
  int type = 0, seconds = 0;
  if (!number(type) || !number(seconds) || seconds < 0) return error = "sccontrol TYPE SECONDS [reverse]", false;
  const int reverse = at < args.size() && args[at] == "reverse" ? (++at, 1) : 0;
  void* lib = Library();
  if (!lib) return error = "DevChipCard.so cannot be loaded", false;
  if (!BindLibrary(lib, error)) return false;
  CDevSCControl::Start(type);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (CDevSCControl::TakeNewCard()) {
      uint8_t uid[16];
      int length = sizeof uid;
      CDevSCControl::GetUID(uid, length, reverse);
      std::printf("new %s\n", HexOf(uid, std::min<size_t>(static_cast<size_t>(length), sizeof uid)).c_str());
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int stopped = CDevSCControl::Stop();
  std::string text;
  const int failure = CDevSCControl::LastError(&text);
  if (failure) std::printf("last error %d %s\n", failure, text.c_str());
  CDevSCLink::Unload();
  if (!stopped) return error = "the reader thread did not end", false;
  return true;
}

}  // namespace

bool SmartCardStep(std::vector<std::string>& args, size_t& at, bool& ok, std::string& error) {
  if (args[at] == "sccontrol") {
    ++at;
    ok = SCControlRun(args, at, error);
    return true;
  }
  if (args[at] != "smartcard") return false;
  ++at;
  ok = false;
  void* lib = Library();
  if (!lib) {
    error = "DevChipCard.so cannot be loaded";
    return true;
  }
  auto fn = [&](const char* name) { return brenlo::dynlib::Symbol(lib, name); };
  auto getError = reinterpret_cast<decltype(&DevSC_GetError)>(fn("DevSC_GetError"));
  if (!getError) {
    error = "DevChipCard.so has no DevSC_GetError";
    return true;
  }
  auto code = [&] {
    std::string text;
    return getError(text);
  };
  auto show = [&](const std::string& name, int result, const std::string& out) {
    std::printf("%s %d %d%s%s\n", name.c_str(), result, code(), out.empty() ? "" : " ", out.c_str());
    std::fflush(stdout);
  };
  static const char* const kPlain[] = {"GetReaderCount", "IsCardPresent", "IsCardRemoved", "Connect", "Disconnect", "Close"};
  while (at < args.size()) {
    const std::string w = args[at++];
    const std::string export_ = "DevSC_" + w;
    void* f = fn(export_.c_str());
    if (!f) {
      error = "no DevSC_ export " + w;
      return true;
    }
    auto number = [&](int& v) { return NumberArg(args, at, v); };
    bool plain = false;
    for (const char* p : kPlain) plain = plain || w == p;
    if (plain) {
      show(w, reinterpret_cast<int (*)()>(f)(), "");
    } else if (w == "Init") {
      const bool pattern = at < args.size() && !fn(("DevSC_" + args[at]).c_str());
      show(w, reinterpret_cast<decltype(&DevSC_Init)>(f)(pattern ? args[at].c_str() : nullptr), "");
      if (pattern) ++at;
    } else if (w == "SelectReader") {
      int index = 0;
      if (!number(index)) return error = "SelectReader N", true;
      show(w, reinterpret_cast<decltype(&DevSC_SelectReader)>(f)(index), "");
    } else if (w == "GetUID" || w == "GetAtrString") {
      int room = 0;
      if (!number(room) || room < 0 || room > 1024) return error = w + " CAPACITY", true;
      std::vector<uint8_t> bytes(static_cast<size_t>(room) + 1);
      int r = 0;
      size_t n = 0;
      if (w == "GetUID") {
        unsigned length = static_cast<unsigned>(room);
        r = reinterpret_cast<decltype(&DevSC_GetUID)>(f)(bytes.data(), &length);
        n = length;
      } else {
        int length = room;
        r = reinterpret_cast<decltype(&DevSC_GetAtrString)>(f)(bytes.data(), &length);
        n = static_cast<size_t>(length);
      }
      show(w, r, r ? std::to_string(n) + " " + HexOf(bytes.data(), n) : std::string());
    } else if (w == "getClessCardType") {
      std::vector<uint8_t> atr;
      if (at >= args.size() || !brenlo::posio::FromHex(args[at++], atr)) return error = "getClessCardType ATRHEX", true;
      atr.resize(std::max<size_t>(atr.size(), 20), 0);
      show(w, reinterpret_cast<decltype(&DevSC_getClessCardType)>(f)(atr.data()), "");
    } else if (w == "GetError") {
      std::string text;
      const int c = getError(text);
      std::printf("GetError %d %d %s\n", c, c, text.c_str());
    } else {
      error = "no step " + w;
      return true;
    }
  }
  ok = true;
  return true;
}

}  // namespace devdrive
