// std::string forms of the functions that return texts, for the system's own C++ callers.
#pragma once
#include "touch/KWTouchPlus.h"
#include <string>

namespace brenlo::touch {

KWTOUCHPLUS_API std::string CellGet(const char* address, int cell, int zone);
KWTOUCHPLUS_API std::string GetTag(const char* address, int cell);
// False past the end of the panel list.
bool GetPanAt(int index, std::string& name);
// As KWTPollTouch; panel receives the event's panel name.
bool PollTouch(int flags, std::string& panel, int* cell, int* kind, int* value);

}  // namespace brenlo::touch
