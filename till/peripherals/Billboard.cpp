#include "till/peripherals/Billboard.h"

#include <atomic>
#include <mutex>

#include "till/base/Log.h"

namespace {

// The mirror's hold depth: changed by the boxes as they open and close, cleared under its lock.
std::atomic<int> g_MirrorDepth{0};
std::mutex g_MirrorDepthLock;
std::atomic<int> g_Refocus{0};

void MirrorPost(int code, int value) {
  if (BillboardHooksGet().mirrorPost) BillboardHooksGet().mirrorPost(code, value);
}

}  // namespace

void BillboardRefocusSet(int polls) { g_Refocus = polls; }

bool BillboardRefocusCountDown() {
  int left = g_Refocus.load();
  while (left > 0 && !g_Refocus.compare_exchange_weak(left, left - 1)) {
  }
  return left == 1;
}

BillboardHooks& BillboardHooksGet() {
  static BillboardHooks hooks;
  return hooks;
}

int CBillBoard::Create(const char* picture) {
  if (BillboardHooksGet().mirrorCreate) return BillboardHooksGet().mirrorCreate(picture);
  if (LogOnce("CBillBoard"))
    LogPrintf("CBillBoard: billboard window not available (image \"%s\")", picture ? picture : "");
  return 0;
}

int CBillBoard::Show(int mode, int left, int top, int right, int bottom) {
  return BillboardHooksGet().mirrorShow ? BillboardHooksGet().mirrorShow(mode, left, top, right, bottom) : 0;
}

void CBillBoard::Hide() { MirrorPost(3, 0); }
void CBillBoard::Repaint() { MirrorPost(4, 0); }
void CBillBoard::Close() { MirrorPost(2, 0); }

void CBillBoard::SetOverlay(int value) {
  if (value) {
    if (g_MirrorDepth.fetch_add(1) == 0) MirrorPost(5, value);
    return;
  }
  int depth = g_MirrorDepth.load();
  while (depth > 0 && !g_MirrorDepth.compare_exchange_weak(depth, depth - 1)) {
  }
  if (depth <= 1) MirrorPost(5, 0);
}

void CBillBoard::ClearOverlay() {
  std::lock_guard<std::mutex> hold(g_MirrorDepthLock);
  if (g_MirrorDepth.exchange(0) != 0) MirrorPost(5, 0);
}

int CBillBoard::OverlayDepth() { return g_MirrorDepth.load(); }

int CBB13::StartUpFromIni() {
  if (BillboardHooksGet().startUpFromIni) return BillboardHooksGet().startUpFromIni();
  if (LogOnce("CBB13")) LogPrintf("CBB13: the billboard customer screen is not available on this till");
  return 0;
}

int CBB13::ShowLayout(int state) {
  return BillboardHooksGet().showLayout ? BillboardHooksGet().showLayout(state) : 0;
}

int CBB13::ShutDown() { return BillboardHooksGet().shutDown ? BillboardHooksGet().shutDown() : 0; }

int CBB13::SetDisplayLine(int line, const char* text) {
  return BillboardHooksGet().setDisplayLine ? BillboardHooksGet().setDisplayLine(line, text) : 0;
}

void CBB13::ClearDisplay() {
  SetDisplayLine(1, "");
  SetDisplayLine(2, "");
}

void CBB13::UpdateDisplay(int event, int value) {
  if (BillboardHooksGet().updateDisplay) BillboardHooksGet().updateDisplay(event, value);
}

void CBB13::CopyTransaction(const CTransaction& tran) {
  if (BillboardHooksGet().copyTransaction) BillboardHooksGet().copyTransaction(tran);
}

void CBB13::PostItemLine(int item) {
  if (BillboardHooksGet().postItemLine) BillboardHooksGet().postItemLine(item);
}

std::string CBB13::Describe() { return BillboardHooksGet().describe ? BillboardHooksGet().describe() : std::string(); }

void CBB13::ClearItemLines() {
  if (BillboardHooksGet().clearItemLines) BillboardHooksGet().clearItemLines();
}
