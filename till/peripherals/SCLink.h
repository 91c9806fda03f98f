// CDevSCLink: the till's binding of the contactless reader library DevChipCard. The till links none: it
// loads "<root>/Exe/DevChipCard.so" by path and binds the DevSC_ entry points by name; every call goes
// through the call-throughs here, which answer a harmless default while nothing is bound, so the till
// runs unchanged without the library.
#pragma once
#include <cstdint>
#include <string>

#include "devices/DevChipCard/DevChipCard.h"

class CDevSCLink {
 public:
  // The library's entry points as bound; the last two may be missing.
  struct Entries {
    decltype(&DevSC_GetError) GetError = nullptr;
    decltype(&DevSC_Init) Init = nullptr;
    decltype(&DevSC_Connect) Connect = nullptr;
    decltype(&DevSC_Disconnect) Disconnect = nullptr;
    decltype(&DevSC_Close) Close = nullptr;
    decltype(&DevSC_IsCardPresent) IsCardPresent = nullptr;
    decltype(&DevSC_IsCardRemoved) IsCardRemoved = nullptr;
    decltype(&DevSC_GetUID) GetUID = nullptr;
    decltype(&DevSC_GetAtrString) GetAtrString = nullptr;
    decltype(&DevSC_getClessCardType) getClessCardType = nullptr;
    decltype(&DevSC_GetReaderCount) GetReaderCount = nullptr;
    decltype(&DevSC_SelectReader) SelectReader = nullptr;
  };

  // Loads and binds: the ten required entries (a library missing one is freed again, 0) and, when
  // present, the reader count and selection. 1 when bound.
  static int Load();
  static bool Bound();
  // Unbound: the text "CDevSCLink not initialized", -1.
  static int GetError(std::string& text);
  static int Init(const char* pattern);
  static int Connect();
  static int Disconnect();
  static int Close();
  static int IsCardPresent();
  static int IsCardRemoved();
  static int GetUID(uint8_t* uid, unsigned* length);
  static int GetAtrString(uint8_t* atr, int* length);
  static int getClessCardType(const uint8_t* atr);
  // 1 when the bound library has no reader count; 0 unbound.
  static int GetReaderCount();
  // 0 when the library has no reader selection or nothing is bound.
  static int SelectReader(int index);

  // Binds entries the caller has linked in, in place of a loaded library (tests and tools that play a
  // PC/SC service of their own). Made before the reader thread starts.
  static void Bind(const Entries& entries);
  // The binding forgotten and the library freed (tests).
  static void Unload();
};
