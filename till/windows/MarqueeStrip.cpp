/*
 * Each tick fills the exposed strip from a position that cycles through the text and then its gap,
 * splitting the strip where it crosses a border.
 */
#include "till/windows/MarqueeStrip.h"

std::vector<MarqueeBlit> MarqueeStrip::Tick(int s, int clientWidth) {
  std::vector<MarqueeBlit> out;
  const int x = clientWidth - s;
  int& p = p_;
  if (p >= 0 && p < w_ - s) {
    out.push_back({true, p, s, x});
  } else if (p >= w_ - s && p < w_) {
    out.push_back({true, p, w_ - p, x});
    if (p + s - w_ > 0) out.push_back({false, 0, p + s - w_, x + (w_ - p)});
  } else if (p >= w_ && p < w_ + g_ - s) {
    out.push_back({false, 0, s, x});
  } else if (p >= w_ + g_ - s && p < w_ + g_) {
    const int back = w_ + g_ - p;
    out.push_back({false, 0, back, x});
    if (s + p - w_ - g_ > 0) out.push_back({true, 0, s + p - w_ - g_, x + back});
    // With 100 text columns, a gap of 50 and a step of 2, position 149 becomes -1 here and 1
    // below.
    p -= w_ + g_;
  }
  p += s;
  return out;
}
