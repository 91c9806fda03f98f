// The touch-screen engine KWTouchPlus as the shell uses it: bound by name, so that a till without
// the engine or without a display runs headless.
#pragma once
#include <string>

// True when the screen should open: the engine is there and a display is (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM set), unless BRENLO_HEADLESS=1 asks for none.
bool TouchWanted();
bool TouchAvailable();
int TouchLoadFonts(const char* file);
int TouchLoadOverride(const char* file);
int TouchSetOption(const char* name);
void TouchSetOrigin(int x, int y);
void TouchSetScrMode(int mode);
void TouchSetPlatform(int platform);
int TouchOpen(const char* definitionFile, const char* pictureFile, int edition, int logoFlag);
// Why the last TouchOpen failed ("" when it did not, or without the engine).
std::string TouchOpenError();
// The picture of the opening screen: "LOGOFILE" is a logo drawn centred at its own size (answers 1),
// else "SPLASHFILE" is a splash stretched over the whole window (answers 0); empty when neither is set.
int TouchOpenPicture(std::string& picture);
int TouchScreenHandle();
// The touch screen's window, null when it is not open.
void* TouchScreenWindow();
void TouchHookKB();
void TouchSetFocus();
void TouchClose();
