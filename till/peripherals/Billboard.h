// The customer screens beside the touch screen: the billboard on a second monitor (CBB13, its layout
// following the till's state, its area 1 repeating the customer display's two lines) and the older
// mirror window (CBillBoard, a picture or a live copy of a part of the touch screen). Their windows
// are the till's own Qt windows; these names, which the trading screens call, forward to them
// through BillboardHooks. Unfilled (a till built without its windows), each answers as the billboard
// switched off does: 0 and nothing shown.
#pragma once
#include <string>

class CTransaction;

// What the windows' owner fills at install; every slot may stay null.
struct BillboardHooks {
  // The billboard (CBB13).
  int (*startUpFromIni)() = nullptr;
  int (*showLayout)(int state) = nullptr;
  int (*shutDown)() = nullptr;
  int (*setDisplayLine)(int line, const char* text) = nullptr;
  void (*updateDisplay)(int event, int value) = nullptr;
  void (*copyTransaction)(const CTransaction& tran) = nullptr;
  void (*postItemLine)(int item) = nullptr;
  void (*clearItemLines)() = nullptr;
  // The mirror window (CBillBoard).
  int (*mirrorCreate)(const char* picture) = nullptr;
  int (*mirrorShow)(int mode, int left, int top, int right, int bottom) = nullptr;
  void (*mirrorPost)(int code, int value) = nullptr;   // 2 close, 3 hide, 4 repaint, 5 hold value
  // The state of both as the till holds it, a line each (the drivers print it).
  std::string (*describe)() = nullptr;
};
BillboardHooks& BillboardHooksGet();

// The refocus counter: a video laid over a billboard area takes the focus, so the area sets the
// counter to 2 and the trading screen's input loop counts it down once a poll; true when it reached 0
// at that poll (the loop then brings the touch screen to the front).
void BillboardRefocusSet(int polls);
bool BillboardRefocusCountDown();

class CBillBoard {
 public:
  // Creates the mirror window hidden (picture null: none); 0 when the till has no such window.
  static int Create(const char* picture);
  // Mode 0 the picture, 1 a copy of the rectangle of the item list, 2 a copy of the given rectangle
  // (touch-screen coordinates); 0 when there is no window.
  static int Show(int mode, int left, int top, int right, int bottom);
  static void Hide();
  static void Repaint();
  static void Close();
  // Nested hold of the copy: the first non-zero holds it still, the last zero lets it follow again.
  static void SetOverlay(int value);
  // Releases every hold left open.
  static void ClearOverlay();
  static int OverlayDepth();
};

class CBB13 {
 public:
  // Starts the billboard at "BB_LEFT", "BB_TOP", "BB_WIDTH", "BB_HEIGHT": non-zero when it runs.
  static int StartUpFromIni();
  // 1 logged off, 2 trading, 3 payment, asked of the billboard's windows: 1 when asked or nothing was to
  // do, 0 when off or no such state (an invalid layout is logged as the windows take it).
  static int ShowLayout(int state);
  static int ShutDown();
  // Area 1's two customer lines: line 1 or 2 stored (text null: only repainted); 0 when not running.
  static int SetDisplayLine(int line, const char* text);
  static void ClearDisplay();
  // The customer-display event (0 clear, 1 logon, 2 to 4 an item, 5 subtotal, 6 tender ...).
  static void UpdateDisplay(int event, int value);
  // The receipt window's copy of the sale, and its lines: an item changed (-1 every line), cleared.
  static void CopyTransaction(const CTransaction& tran);
  static void PostItemLine(int item);
  static void ClearItemLines();
  // The billboard's layout, its areas (kind and place), the two customer lines and the mirror window's
  // mode, place and hold, a line each; empty on a till without these windows.
  static std::string Describe();
};
