// The scroll of the banner marquee as numbers: which columns of the text picture and of the background
// picture fill the strip that one tick exposes at the right edge, and where the text stands next.
#pragma once
#include <vector>

struct MarqueeBlit {
  bool text;    // from the text picture, else from the background picture
  int srcX;     // first column
  int width;    // columns
  int dstX;     // column of the window
};

class MarqueeStrip {
 public:
  // W: width of the text (and of both pictures); G: background columns between the end of the text and
  // its next start.
  MarqueeStrip(int textWidth, int gap) : w_(textWidth), g_(gap) {}
  // The strip of one tick that moved the content left by s columns in a window clientWidth wide.
  std::vector<MarqueeBlit> Tick(int s, int clientWidth);
  int Position() const { return p_; }

 private:
  int w_, g_;
  int p_ = 0;   // column of the text picture (counting the gap after it) that enters next
};
