// Library-wide state of the touch engine: one per process.
#pragma once
#include <QImage>
#include <atomic>
#include <string>
#include <vector>

#include "touch/IDManager.h"
#include "touch/KWTouchPlus.h"

class CKWScreen;

namespace brenlo::touch {

struct TouchLibrary {
  std::atomic<CKWScreen*> screen{nullptr};
  int allowInvisible = 1;
  // KWTKBMode: written by the caller's thread, read on the library thread at each key.
  std::atomic<int> keyboardMode{0};
  std::atomic<void*> keyboardTarget{nullptr};
  int edition = 0;
  // Commands that return nothing are posted without waiting when called from another thread.
  std::atomic<bool> postCommands{true};
  std::vector<std::string> options;   // in call order, duplicates kept
  CIDManager ids{2000, 1000};          // panel window identifiers
};

KWTOUCHPLUS_API TouchLibrary& Lib();
// The edition-2019 layout and colours, for edition 2019 and later.
inline bool Edition2019() { return Lib().edition >= 2019; }
// A line of the engine's own log (standard error), for what the engine cannot report otherwise.
void TouchLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The screen object, created when none exists (the functions marked as creating it).
KWTOUCHPLUS_API CKWScreen& ScreenCreate();
// Deletes the screen object and its window (on the library thread).
void ScreenDelete();

// Module handle of the engine.
KWTOUCHPLUS_API KWTModule EngineModule();
// A picture of a module's resources: the engine's built-in icons; null when there is none.
QImage ResourcePicture(KWTModule module, int number);

}  // namespace brenlo::touch
