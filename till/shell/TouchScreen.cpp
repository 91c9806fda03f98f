#include "till/shell/TouchScreen.h"

#include <cstdlib>
#include <cstring>

#include "platform/dynlib/DynLib.h"

namespace {

template <typename F>
F TouchFn(const char* name) {
  return reinterpret_cast<F>(brenlo::dynlib::Bind(name, "KWTouchPlus"));
}

bool TouchEnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool TouchAvailable() { return TouchFn<void*>("KWTouchOpen") != nullptr; }

bool TouchWanted() {
  const char* headless = std::getenv("BRENLO_HEADLESS");
  if (headless && std::strcmp(headless, "1") == 0) return false;
  if (!TouchEnvSet("DISPLAY") && !TouchEnvSet("WAYLAND_DISPLAY") && !TouchEnvSet("QT_QPA_PLATFORM")) return false;
  return TouchAvailable();
}

int TouchLoadFonts(const char* file) {
  auto f = TouchFn<int (*)(const char*)>("KWTLoadFonts");
  return f ? f(file) : 0;
}

int TouchLoadOverride(const char* file) {
  auto f = TouchFn<int (*)(const char*)>("KWTouchLoadOverride");
  return f ? f(file) : 0;
}

int TouchSetOption(const char* name) {
  auto f = TouchFn<int (*)(const char*)>("KWTouchSetOption");
  return f ? f(name) : 0;
}

void TouchSetOrigin(int x, int y) {
  if (auto f = TouchFn<void (*)(int, int)>("KWTSetOrigin")) f(x, y);
}

void TouchSetScrMode(int mode) {
  if (auto f = TouchFn<void (*)(int)>("KWTSetScrMode")) f(mode);
}

void TouchSetPlatform(int platform) {
  if (auto f = TouchFn<void (*)(int)>("KWTSetPlatform")) f(platform);
}

int TouchOpen(const char* definitionFile, const char* pictureFile, int edition, int logoFlag) {
  auto f = TouchFn<int (*)(const char*, const char*, int, int)>("KWTouchOpen");
  return f ? f(definitionFile, pictureFile, edition, logoFlag) : 0;
}

int TouchScreenHandle() {
  auto f = TouchFn<int (*)(void**)>("KWTGetScreenHandle");
  void* handle = nullptr;
  return f && f(&handle) && handle ? 1 : 0;
}

void TouchHookKB() {
  if (auto f = TouchFn<void (*)()>("KWTHookKB")) f();
}

void TouchSetFocus() {
  if (auto f = TouchFn<void (*)()>("KWTSetFocus")) f();
}

void TouchClose() {
  if (auto f = TouchFn<void (*)()>("KWTouchClose")) f();
}
