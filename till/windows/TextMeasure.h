// Text widths in the touch screen's fonts, for the dialogs' caret.
#pragma once
#include "touch/KWTouchPlus.h"

// Pixel width of the first length characters of text in the font description; 0 without a GUI.
int DialogTextWidth(const KWTLogFont& font, const char* text, int length);
