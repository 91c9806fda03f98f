#include "till/peripherals/SCLink.h"

#include <mutex>

#include "devices/DevChipCard/DevChipCard.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"

namespace {

using SCEntries = CDevSCLink::Entries;

std::mutex g_SCLinkMutex;
void* g_SCLibrary = nullptr;
SCEntries g_SC;   // written once by Load (and Unload), before the reader thread starts

template <class F>
bool BindEntry(void* lib, const char* name, F& into) {
  into = reinterpret_cast<F>(brenlo::dynlib::Symbol(lib, name));
  return into != nullptr;
}

}  // namespace

int CDevSCLink::Load() {
  std::lock_guard<std::mutex> lock(g_SCLinkMutex);
  if (g_SCLibrary) return 1;
  void* lib = brenlo::dynlib::LoadPath(brenlo::paths::Map("Exe\\DevChipCard.so"));
  if (!lib) return 0;
  SCEntries e;
  const bool all = BindEntry(lib, "DevSC_GetError", e.GetError) && BindEntry(lib, "DevSC_Init", e.Init) &&
                   BindEntry(lib, "DevSC_Connect", e.Connect) && BindEntry(lib, "DevSC_Disconnect", e.Disconnect) &&
                   BindEntry(lib, "DevSC_Close", e.Close) && BindEntry(lib, "DevSC_IsCardPresent", e.IsCardPresent) &&
                   BindEntry(lib, "DevSC_IsCardRemoved", e.IsCardRemoved) && BindEntry(lib, "DevSC_GetUID", e.GetUID) &&
                   BindEntry(lib, "DevSC_GetAtrString", e.GetAtrString) &&
                   BindEntry(lib, "DevSC_getClessCardType", e.getClessCardType);
  if (!all) {
    brenlo::dynlib::Unload(lib);
    return 0;
  }
  BindEntry(lib, "DevSC_GetReaderCount", e.GetReaderCount);
  BindEntry(lib, "DevSC_SelectReader", e.SelectReader);
  g_SC = e;
  g_SCLibrary = lib;
  return 1;
}

bool CDevSCLink::Bound() { return g_SC.GetError != nullptr; }

int CDevSCLink::GetError(std::string& text) {
  if (!g_SC.GetError) {
    text = "CDevSCLink not initialized";
    return -1;
  }
  return g_SC.GetError(text);
}

int CDevSCLink::Init(const char* pattern) { return g_SC.Init ? g_SC.Init(pattern) : 0; }
int CDevSCLink::Connect() { return g_SC.Connect ? g_SC.Connect() : 0; }
int CDevSCLink::Disconnect() { return g_SC.Disconnect ? g_SC.Disconnect() : 0; }
int CDevSCLink::Close() { return g_SC.Close ? g_SC.Close() : 0; }
int CDevSCLink::IsCardPresent() { return g_SC.IsCardPresent ? g_SC.IsCardPresent() : 0; }
int CDevSCLink::IsCardRemoved() { return g_SC.IsCardRemoved ? g_SC.IsCardRemoved() : 0; }
int CDevSCLink::GetUID(uint8_t* uid, unsigned* length) { return g_SC.GetUID ? g_SC.GetUID(uid, length) : 0; }
int CDevSCLink::GetAtrString(uint8_t* atr, int* length) {
  return g_SC.GetAtrString ? g_SC.GetAtrString(atr, length) : 0;
}
int CDevSCLink::getClessCardType(const uint8_t* atr) { return g_SC.getClessCardType ? g_SC.getClessCardType(atr) : 0; }
int CDevSCLink::GetReaderCount() {
  if (!Bound()) return 0;
  return g_SC.GetReaderCount ? g_SC.GetReaderCount() : 1;
}
int CDevSCLink::SelectReader(int index) { return g_SC.SelectReader ? g_SC.SelectReader(index) : 0; }

void CDevSCLink::Bind(const Entries& entries) {
  std::lock_guard<std::mutex> lock(g_SCLinkMutex);
  g_SC = entries;
}

void CDevSCLink::Unload() {
  std::lock_guard<std::mutex> lock(g_SCLinkMutex);
  g_SC = SCEntries();
  if (g_SCLibrary) brenlo::dynlib::Unload(g_SCLibrary);
  g_SCLibrary = nullptr;
}
