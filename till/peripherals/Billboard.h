// The billboard customer screen of the till. Its window belongs to the till's own windows, which do
// not draw it: the operations keep their state (layout, overlay, nested box count) so that the
// trading screens can call them and tests can read what they asked for.
#pragma once

class CBillBoard {
 public:
  // The billboard window of the customer screen, shown with its image (none: the default picture).
  // It has no window: Start says once that the billboard is not available and answers 0.
  static int Start(const char* image);
  static void Close();   // the window goes, if one was started
  // Nested overlay hold: the first 1 shows the overlay, the last 0 removes it.
  static void SetOverlay(int on);
  static int OverlayDepth();
  // Where the overlay lies: kind 0 none, 1 and 2 at the rectangle.
  static void OverlayPlace(int kind, int left, int top, int right, int bottom);
  static int OverlayKind();
};

class CBB13 {
 public:
  static void ShowLayout(int state);   // 1 logged off, 2 trading, 3 payment
  static int Layout();
  static void ClearDisplay();
};
