#include "till/peripherals/Billboard.h"

#include <atomic>

#include "till/base/Log.h"

namespace {
std::atomic<int> g_BbDepth{0};
std::atomic<int> g_BbKind{0};
std::atomic<int> g_BbLayout{0};
}  // namespace

int CBillBoard::Start(const char* image) {
  if (LogOnce("CBillBoard"))
    LogPrintf("CBillBoard: billboard window not available (image \"%s\")", image ? image : "");
  return 0;
}

void CBillBoard::Close() {}

void CBillBoard::SetOverlay(int on) {
  if (on) ++g_BbDepth;
  else if (g_BbDepth > 0) --g_BbDepth;
}
int CBillBoard::OverlayDepth() { return g_BbDepth; }
void CBillBoard::OverlayPlace(int kind, int, int, int, int) { g_BbKind = kind; }
int CBillBoard::OverlayKind() { return g_BbKind; }
void CBB13::ShowLayout(int state) { g_BbLayout = state; }
int CBB13::Layout() { return g_BbLayout; }
void CBB13::ClearDisplay() {}
