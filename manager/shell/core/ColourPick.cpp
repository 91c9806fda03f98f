// Colour picker layout.
#include "manager/shell/core/ColourPick.h"

#include "manager/shell/core/Services.h"

namespace brenlo::manager {

// Computes the places of the swatches and headings, splits a colour number into its parts and
// holds the picker that editors ask. The layout is pure arithmetic on its arguments. The picker is
// one global pointer that is never null, because setting null puts the default back.
ColourPickLayout LayOutColourPick(long frameLeft, long frameTop, long frameWidth, long frameHeight, int px, int py) {
  ColourPickLayout l{};
  const long w = frameWidth / 10 - 3 * px;
  const long h = frameHeight / 7 - 3 * py;
  l.templ = {50, 50, w, h};
  long x = 50 + w + 2 * px, y = 50;
  for (int n = 1; n <= 64; ++n) {
    l.swatch[n] = {x, y, w, h};
    x += w + 2 * px;
    // Swatch 0 takes the first place, so the row ends after 9. With a 6000 by 3360 frame and 15
    // twips per pixel a swatch is 555 by 435, and swatch 10 starts at left 50, top 515.
    if (n % 10 == 9) {
      x = 50;
      y += h + 2 * py;
    }
  }
  for (int j = 1; j <= 9; ++j) l.columnHeadingLeft[j] = l.swatch[j].left + frameLeft + 2 * px;
  for (int k = 1; k <= 6; ++k) l.rowHeadingTop[k] = l.swatch[10 * k].top + 1 + frameTop + 2 * py;
  return l;
}

std::string SwatchTooltip(int n) { return "Colour " + std::to_string(n); }

void ColourParts(int32_t value, int& red, int& green, int& blue) {
  const uint32_t v = static_cast<uint32_t>(value);
  red = static_cast<int>(v & 0xFF);
  green = static_cast<int>((v >> 8) & 0xFF);
  blue = static_cast<int>((v >> 16) & 0xFF);
}

int16_t ColourChooser::PickColour(const std::string& title, int16_t, bool, long, long) {
  LogPrintf("No colour picker: \"%s\" answered with none", title.c_str());
  return 0;
}

namespace {
ColourChooser g_noPicker;
ColourChooser* g_picker = &g_noPicker;
}  // namespace

ColourChooser& ColourPicker() { return *g_picker; }
void SetColourPicker(ColourChooser* picker) { g_picker = picker ? picker : &g_noPicker; }

}  // namespace brenlo::manager
