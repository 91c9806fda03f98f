// The GUI definition file (KWGUI2005.KWF) and the colours file its palette may name, opened by the
// engine offscreen: unknown words, broken blocks, huge numbers and deep conditions give a screen or a
// refusal, never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/paths/TempRoot.h"
#include "touch/KWTouchPlus.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  root.Write("KWGUI2005.KWF", bytes);
  root.Write("colours.txt", bytes);   // for a palette that reads "FILE colours.txt"
  KWTSetScrMode(1);
  if (KWTouchOpen(root.Path("KWGUI2005.KWF").c_str(), nullptr, 0, 0) == 1) KWTouchClose();
  return 0;
}
