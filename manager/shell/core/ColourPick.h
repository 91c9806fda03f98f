// The layout of the colour picker's swatches and headings, in twips, from the frame's size and the
// screen's twips per pixel; and the colour of a colour-table entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::manager {

struct TwipsRect {
  long left = 0, top = 0, width = 0, height = 0;
};

struct ColourPickLayout {
  TwipsRect templ;               // the hidden swatch 0
  TwipsRect swatch[65];          // 1 to 64, inside the frame
  long columnHeadingLeft[10];    // 1 to 9, on the form (frame left added)
  long rowHeadingTop[7];         // 1 to 6, on the form (frame top added)
};

// The frame fmeCol's size in twips and the whole twips per pixel across (px) and down (py).
ColourPickLayout LayOutColourPick(long frameLeft, long frameTop, long frameWidth, long frameHeight, int px, int py);
// Row and column of a swatch in the 10-column grid.
inline int SwatchRow(int n) { return n / 10; }
inline int SwatchColumn(int n) { return n % 10; }
std::string SwatchTooltip(int n);
// A colour-table entry (Windows order: red in the low byte) as red, green and blue.
void ColourParts(int32_t value, int& red, int& green, int& blue);

// The colour picker as the editors ask it: a title, the number selected when it opens, whether it
// offers "transparent", and where it stands (left and bottom edge on the screen, twips). The answer
// is the number selected when it closed, 0 for none. The windowed program installs its dialog; the
// driver answers from its "swatch" words. Without one the picker answers 0 (and logs it).
class ColourChooser {
 public:
  virtual ~ColourChooser() = default;
  virtual int16_t PickColour(const std::string& title, int16_t selected, bool allowTransparent, long left, long bottom);
};
ColourChooser& ColourPicker();
void SetColourPicker(ColourChooser* picker);   // null: the default again

// The frame's place and size on the form (twips), and the form's width.
inline constexpr long kColourFrameLeft = 600, kColourFrameTop = 450, kColourFrameWidth = 6000, kColourFrameHeight = 3360;
inline constexpr long kColourFormWidth = 7200;

}  // namespace brenlo::manager
