#include "till/screen/CellUtil.h"

#include <cstdarg>
#include <mutex>

#include "platform/text/Text.h"
#include "till/screen/Touch.h"

namespace {
std::mutex g_MirrorLock;
std::string g_MirrorSource, g_MirrorTarget;
}  // namespace

void CellPrintf(const char* panel, int cell, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = brenlo::text::FormatV(format, args);
  va_end(args);
  TouchApi().KWTCellWrt(panel, cell, 0, text.c_str(), 1, 1, 1);
  std::string target;
  {
    std::lock_guard<std::mutex> hold(g_MirrorLock);
    if (!g_MirrorTarget.empty() && g_MirrorSource == panel) target = g_MirrorTarget;
  }
  if (!target.empty()) TouchApi().KWTCellWrt(target.c_str(), cell, 0, text.c_str(), 1, 1, 1);
}

void CellPrintfAt(const char* panel, int cell, int zone, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = brenlo::text::FormatV(format, args);
  va_end(args);
  TouchApi().KWTCellWrt(panel, cell, zone, text.c_str(), 1, 1, 1);
}

void MirrorCellSet(const char* source, const char* target) {
  std::lock_guard<std::mutex> hold(g_MirrorLock);
  if (source && *source && target && *target && TouchApi().KWTGetCells(target) > 0) {
    g_MirrorSource = source;
    g_MirrorTarget = target;
  } else {
    g_MirrorSource.clear();
    g_MirrorTarget.clear();
  }
}

void ShowPanel(const char* name) { TouchApi().KWTShowPanel(name, 0); }
void ShowPanel(const std::string& name) { ShowPanel(name.c_str()); }
void RemovePanel(const char* name) { TouchApi().KWTRemovePanel(name, 1); }
void RemovePanel(const std::string& name) { RemovePanel(name.c_str()); }

bool PanelsIntersect(const char* a, const char* b) {
  KWTRect ra{}, rb{};
  if (!TouchApi().KWTGetTrueRect(a, &ra) || !TouchApi().KWTGetTrueRect(b, &rb)) return false;
  return ra.left < rb.right && rb.left < ra.right && ra.top < rb.bottom && rb.top < ra.bottom;
}

CPanelRectKeeper::CPanelRectKeeper(const char* panel) : panel_(panel ? panel : "") {
  KWTRect r{};
  if (TouchApi().KWTGetTrueRect(panel_.c_str(), &r)) {
    left_ = r.left;
    top_ = r.top;
    right_ = r.right;
    bottom_ = r.bottom;
    kept_ = true;
  }
}

void CPanelRectKeeper::Restore() {
  if (kept_) TouchApi().KWTResToExtents(panel_.c_str(), left_, top_, right_, bottom_, 2);
  kept_ = false;
}

CCellKeeper::CCellKeeper(const char* panel, int cell) : panel_(panel ? panel : ""), cell_(cell) {
  text_ = TouchApi().CellGetText(panel_.c_str(), cell_, 0).substr(0, 200);
  TouchApi().KWTCellGetTPams(panel_.c_str(), cell_, &touchParam_);
  TouchApi().KWTCellGetCPams(panel_.c_str(), cell_, cellParams_);
  tag_ = TouchApi().TagGet(panel_.c_str(), cell_);
}

void CCellKeeper::Restore() {
  TouchApi().KWTCellBackColor(panel_.c_str(), cell_, cellParams_[0]);
  TouchApi().KWTCellForeColor(panel_.c_str(), cell_, touchParam_);
  CellPrintf(panel_.c_str(), cell_, "%s", text_.c_str());
  TouchApi().KWTSetTag(panel_.c_str(), cell_, tag_.c_str());
}

void ShowStatusPrompt(const char* text, int colour) {
  if (!text) {
    RemovePanel("SPROMPT");
    return;
  }
  TouchApi().KWTZoneColor("SPROMPT", 0, 0, colour, 1);
  CellPrintf("SPROMPT", 0, "%s", text);
  if (*text) ShowPanel("SPROMPT");
  else RemovePanel("SPROMPT");
}

void ShowXferIndicator(const char* panel, bool visible, int cell) {
  std::string address = std::string(panel ? panel : "") + ".XFER";
  TouchApi().KWTSetCellVisible(address.c_str(), cell, visible ? 1 : 0);
}
