// The billboard's settings: its colours and border widths (read at every start), the content of an
// area by state, and the layouts that divide the billboard into its areas.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace brenlo::windows {

// A colour as the settings hold it: red + 256 × green + 65536 × blue.
using BBColour = uint32_t;
constexpr BBColour BBRgb(int r, int g, int b) { return static_cast<BBColour>(r | (g << 8) | (b << 16)); }

// "r, g, b" (three decimal numbers 0 to 255 separated by commas and/or blanks) into colour; false,
// colour unchanged, for anything else.
bool ParseBBColour(const std::string& text, BBColour& colour);

struct BBColours {
  int receiptStyle = 2;   // "BBRCTWINDOW_MODE"
  BBColour empty = BBRgb(60, 60, 60);
  BBColour twoLineBack = BBRgb(0, 0, 0);
  BBColour twoLineFore = BBRgb(255, 255, 255);
  BBColour twoLineBorder = BBRgb(255, 255, 255);
  BBColour imageBorder = BBRgb(0, 0, 0);
  BBColour receiptBorder = BBRgb(255, 255, 255);
  BBColour receiptBack = BBRgb(0, 0, 0);
  BBColour receiptFore = BBRgb(255, 255, 255);
  BBColour slideBorder = BBRgb(0, 0, 150);
  int imageBorderWidth = 7;
  int slideBorderWidth = 0;
};
// The colours of the settings file (the receipt's two take their defaults from its style).
BBColours ReadBBColours();

// A whole number of the till's settings file, fallback when it is missing or not a number.
int BBIniInt(const char* key, int fallback);
// An int column of this till's row (CfgTills), 0 when it cannot be read.
int BBTillColumn(const char* column);

struct BBRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The areas of a layout on a billboard of width × height, in its own coordinates; index 0 the whole
// billboard, an inactive area empty. split is "BB_LOGONSPLIT" (area 2's share of the height in
// layouts 1 and 2). False for a layout outside 0 to 6 (every area empty).
struct BBAreas {
  std::array<BBRect, 4> rect;
  std::array<bool, 4> active{};
};
bool CalcBBLayout(int layout, int width, int height, int split, BBAreas& out);

// Content kinds of an area, as the manager stores them.
enum BBKind { kBBEmpty = 0, kBBSlides = 1, kBBVideo = 2, kBBWeb = 3, kBBImage = 4, kBBTwoLines = 5, kBBReceipt = 6 };

// The content text of a kind in a state (1 "BBLOGON_", 2 "BBTRADING_", 3 "BBPAYMENT_"): the slide
// folder, video file, URL or image file; empty for the other kinds.
std::string BBContentText(int state, int kind);

}  // namespace brenlo::windows
