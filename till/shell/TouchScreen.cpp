#include "till/shell/TouchScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "till/base/Settings.h"
#include "touch/KWTouchPlusBind.h"

namespace {

const brenlo::touch::KWTouchPlusApi& Kwt() { return brenlo::touch::KWTouchPlusBind(); }

bool TouchEnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool TouchAvailable() { return Kwt().KWTouchOpen != nullptr; }

bool TouchWanted() {
  const char* headless = std::getenv("BRENLO_HEADLESS");
  if (headless && std::strcmp(headless, "1") == 0) return false;
  if (!TouchEnvSet("DISPLAY") && !TouchEnvSet("WAYLAND_DISPLAY") && !TouchEnvSet("QT_QPA_PLATFORM")) return false;
  return TouchAvailable();
}

int TouchLoadFonts(const char* file) { return Kwt().KWTLoadFonts ? Kwt().KWTLoadFonts(file) : 0; }

int TouchLoadOverride(const char* file) { return Kwt().KWTouchLoadOverride ? Kwt().KWTouchLoadOverride(file) : 0; }

int TouchSetOption(const char* name) { return Kwt().KWTouchSetOption ? Kwt().KWTouchSetOption(name) : 0; }

void TouchSetOrigin(int x, int y) {
  if (Kwt().KWTSetOrigin) Kwt().KWTSetOrigin(x, y);
}

void TouchSetScrMode(int mode) {
  if (Kwt().KWTSetScrMode) Kwt().KWTSetScrMode(mode);
}

void TouchSetPlatform(int platform) {
  if (Kwt().KWTSetPlatform) Kwt().KWTSetPlatform(platform);
}

int TouchOpen(const char* definitionFile, const char* pictureFile, int edition, int logoFlag) {
  return Kwt().KWTouchOpen ? Kwt().KWTouchOpen(definitionFile, pictureFile, edition, logoFlag) : 0;
}

std::string TouchOpenError() {
  if (!Kwt().KWTGetOpenError) return {};
  std::string text(static_cast<size_t>(std::max(0, Kwt().KWTGetOpenError(nullptr, 0))) + 1, '\0');
  text.resize(static_cast<size_t>(Kwt().KWTGetOpenError(text.data(), static_cast<int>(text.size()))));
  return text;
}

int TouchOpenPicture(std::string& picture) {
  picture.clear();
  if (IniGetString(nullptr, "LOGOFILE", picture) == 0 && !picture.empty()) return 1;
  picture.clear();
  IniGetString(nullptr, "SPLASHFILE", picture);
  return 0;
}

int TouchScreenHandle() {
  KWTWindow handle = nullptr;
  return Kwt().KWTGetScreenHandle && Kwt().KWTGetScreenHandle(&handle) && handle ? 1 : 0;
}

void* TouchScreenWindow() {
  KWTWindow handle = nullptr;
  return Kwt().KWTGetScreenHandle && Kwt().KWTGetScreenHandle(&handle) ? handle : nullptr;
}

void TouchHookKB() {
  if (Kwt().KWTHookKB) Kwt().KWTHookKB();
}

void TouchSetFocus() {
  if (Kwt().KWTSetFocus) Kwt().KWTSetFocus();
}

void TouchClose() {
  if (Kwt().KWTouchClose) Kwt().KWTouchClose();
}
