// The two roads of the exported functions: a command handed to the library thread under the screen
// lock, or a direct reading of the stored panels under the screen lock.
#pragma once
#include <cstring>
#include <mutex>
#include <string>

#include "touch/Library.h"
#include "touch/Screen.h"

namespace brenlo::touch {

inline std::string Arg(const char* text) { return text ? text : ""; }

// Copies a text into a caller's buffer of `room` bytes, cut to fit, always terminated.
inline void CopyOut(const std::string& text, char* buffer, size_t room) {
  if (!buffer || room == 0) return;
  size_t n = std::min(text.size(), room - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// Hand-over of one command: screen lock, arguments (the address, then fill), dispatch and wait; the
// command result. Without a screen object (and create not asked) nothing is done and 0 returned.
template <class Fill>
int SendCommand(bool create, const char* address, int message, intptr_t p1, intptr_t p2,
                Fill&& fill) {
  CKWScreen* screen = create ? &ScreenCreate() : Lib().screen.load();
  if (!screen) return 0;
  std::lock_guard<std::recursive_mutex> hold(screen->screenLock);
  CommandArguments arguments;
  arguments.argPanel = Arg(address);
  fill(arguments);
  screen->Send(message, p1, p2, std::move(arguments));
  return screen->commandResult;
}

// The same for a command that returns nothing and writes nothing back: posted without waiting
// when called from another thread (its arguments travel with it, by value).
template <class Fill>
void PostCommand(const char* address, int message, intptr_t p1, intptr_t p2, Fill&& fill) {
  CKWScreen* screen = Lib().screen.load();
  if (!screen) return;
  std::lock_guard<std::recursive_mutex> hold(screen->screenLock);
  CommandArguments arguments;
  arguments.argPanel = Arg(address);
  fill(arguments);
  screen->Post(message, p1, p2, std::move(arguments));
}

inline void PostCommand(const char* address, int message, intptr_t p1, intptr_t p2) {
  PostCommand(address, message, p1, p2, [](CommandArguments&) {});
}

template <class Fill>
void PostCellCommand(const char* address, int cell, int message, intptr_t p1, intptr_t p2,
                     Fill&& fill) {
  PostCommand(address, message, p1, p2, [&](CommandArguments& s) {
    s.argCell = cell;
    fill(s);
  });
}

inline void PostCellCommand(const char* address, int cell, int message, intptr_t p1, intptr_t p2) {
  PostCellCommand(address, cell, message, p1, p2, [](CommandArguments&) {});
}

inline int SendCommand(const char* address, int message, intptr_t p1, intptr_t p2) {
  return SendCommand(false, address, message, p1, p2, [](CommandArguments&) {});
}

// A cell command: the address and cell number, then fill.
template <class Fill>
int SendCellCommand(const char* address, int cell, int message, intptr_t p1, intptr_t p2,
                    Fill&& fill) {
  return SendCommand(false, address, message, p1, p2, [&](CommandArguments& s) {
    s.argCell = cell;
    fill(s);
  });
}

inline int SendCellCommand(const char* address, int cell, int message, intptr_t p1, intptr_t p2) {
  return SendCellCommand(address, cell, message, p1, p2, [](CommandArguments&) {});
}

// Direct reading under the screen lock on the calling thread; fallback without a screen object.
template <class Result, class Read>
Result ReadScreen(Result fallback, Read&& read) {
  CKWScreen* screen = Lib().screen.load();
  if (!screen) return fallback;
  std::lock_guard<std::recursive_mutex> hold(screen->screenLock);
  screen->Drain();
  return read(*screen);
}

}  // namespace brenlo::touch
