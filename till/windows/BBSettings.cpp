/*
 * Reads the billboard's settings and turns them into colours, content texts and area rectangles.
 * The readers start from a default and let the settings replace it only when they can be read, so
 * a missing or malformed entry leaves the default standing. ReadBBColours collects the colours and
 * widths in one BBColours, with ParseBBColour deciding what counts as a colour. CalcBBLayout reads
 * no settings itself: its caller passes the layout and the split.
 */
#include "till/windows/BBSettings.h"

#include <cctype>

#include "till/base/Config.h"
#include "till/base/Settings.h"

namespace brenlo::windows {

int BBIniInt(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

int BBTillColumn(const char* column) {
  int v = 0;
  CfgTillGetInt(column, &v);
  return v;
}

namespace {

void BBIniColour(const char* key, BBColour& colour) {
  std::string text;
  if (IniGetString(nullptr, key, text) == 0) ParseBBColour(text, colour);
}

}  // namespace

bool ParseBBColour(const std::string& text, BBColour& colour) {
  int parts[3];
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ',' || c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // A run of separators counts as one, so "10, 20 30" passes; a sign, a letter or a fourth
    // number ends the parse here.
    if (!std::isdigit(c) || count == 3) return false;
    int value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value = value * 10 + (text[i++] - '0');
      // Testing after each digit keeps value below 2560, so a long row of digits cannot overflow
      // the int.
      if (value > 255) return false;
    }
    parts[count++] = value;
  }
  if (count != 3) return false;
  colour = BBRgb(parts[0], parts[1], parts[2]);
  return true;
}

BBColours ReadBBColours() {
  BBColours c;
  c.receiptStyle = BBIniInt("BBRCTWINDOW_MODE", 2);
  // Style 1 changes the defaults to black on white before the keys are read, so
  // BBRCTWINDOW_BACKCOL and BBRCTWINDOW_FORECOL still win.
  if (c.receiptStyle == 1) {
    c.receiptBack = BBRgb(255, 255, 255);
    c.receiptFore = BBRgb(0, 0, 0);
  }
  BBIniColour("BBEMPTY_COL", c.empty);
  BBIniColour("BB2LINEDISPLAY_BACKCOL", c.twoLineBack);
  BBIniColour("BB2LINEDISPLAY_FORECOL", c.twoLineFore);
  BBIniColour("BB2LINEDISPLAY_BORDERCOL", c.twoLineBorder);
  BBIniColour("BBIMAGE_BORDERCOL", c.imageBorder);
  BBIniColour("BBRCTWINDOW_BORDERCOL", c.receiptBorder);
  BBIniColour("BBRCTWINDOW_BACKCOL", c.receiptBack);
  BBIniColour("BBRCTWINDOW_FORECOL", c.receiptFore);
  BBIniColour("BBSLIDE_BORDERCOL", c.slideBorder);
  c.imageBorderWidth = BBIniInt("BBIMAGE_BORDERWIDTH", 7);
  c.slideBorderWidth = BBIniInt("BBSLIDE_BORDERWIDTH", 0);
  return c;
}

bool CalcBBLayout(int layout, int width, int height, int split, BBAreas& out) {
  out = BBAreas{};
  out.rect[0] = BBRect{0, 0, width, height};
  out.active[0] = true;
  if (layout < 0 || layout > 6) return false;
  const int W = width, H = height;
  // Height 768 and split 30 give 230 (230.4 cut down), so layout 1 divides at 538; long long keeps
  // the product from overflowing.
  const int hs = static_cast<int>(static_cast<long long>(H) * split / 100);
  const int h12 = static_cast<int>(H * 0.12);
  // An odd width leaves the extra pixel to area 3: 1365 splits into 682 and 683.
  const int half = W / 2;
  auto set = [&](int area, int l, int t, int r, int b) {
    out.rect[area] = BBRect{l, t, r, b};
    out.active[area] = true;
  };
  switch (layout) {
    case 0: set(1, 0, 0, W, H); break;
    case 1: set(1, 0, 0, W, H - hs); set(2, 0, H - hs, W, H); break;
    case 2: set(1, 0, hs, W, H); set(2, 0, 0, W, hs); break;
    case 3: set(1, 0, 0, W, h12); set(2, 0, h12, half, H); set(3, half, h12, W, H); break;
    case 4: set(1, 0, H - h12, W, H); set(2, 0, 0, half, H - h12); set(3, half, 0, W, H - h12); break;
    case 5: set(1, 0, 0, W, h12); set(2, 0, h12, W, H); break;
    default: set(1, 0, H - h12, W, H); set(2, 0, 0, W, H - h12); break;
  }
  return true;
}

std::string BBContentText(int state, int kind) {
  // Any state other than 1 or 2 takes the payment keys.
  const char* prefix = state == 1 ? "BBLOGON_" : state == 2 ? "BBTRADING_" : "BBPAYMENT_";
  const char* suffix = kind == kBBSlides ? "SLIDEFOLDER"
                       : kind == kBBVideo ? "VIDEOFILE"
                       : kind == kBBWeb   ? "URL"
                       : kind == kBBImage ? "IMAGEFILE"
                                          : nullptr;
  std::string text;
  if (suffix) IniGetString(nullptr, (std::string(prefix) + suffix).c_str(), text);
  return text;
}

}  // namespace brenlo::windows
