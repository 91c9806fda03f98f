/*
 * Wraps the touch table, the message boxes and the text tables in small calls by name or number.
 * PanelOn and PanelOff also keep track of which of the three menu panels is current, and
 * CurrentMenuPanel hands that name out. The kitchen-printer mask is read from the settings once
 * and kept until KPSuppressedReset.
 */
#include "till/screen/ScreenServices.h"

#include <cstdarg>
#include <cstring>

#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TextTables.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"

namespace {

std::string g_MenuPanel;
int g_KpMask = 0;
int g_KpState = 0;   // 0 not read, 1 read, 2 none

bool IsMenuPanel(const char* name) {
  return std::strcmp(name, "MMENU") == 0 || std::strcmp(name, "RMENU") == 0 || std::strcmp(name, "UMENU") == 0;
}

std::string ErrorTextWith(int number, std::initializer_list<brenlo::text::FormatArg> args) {
  char format[512] = {};
  std::string tag = brenlo::text::Format("Err%d", number);
  // Without a table entry the tag itself becomes the format, so number 12 is formatted from
  // "Err12".
  if (SysTextGet(tag.c_str(), format, sizeof format) != 0) std::snprintf(format, sizeof format, "%s", tag.c_str());
  std::string out;
  if (!brenlo::text::FormatChecked(format, args, out)) {
    LogPrintf("ErrorText: text of %s does not match its arguments", tag.c_str());
    return format;
  }
  return out;
}

}  // namespace

void KWTCellWrtText(const char* panel, int cell, const char* text) {
  TouchApi().KWTCellWrt(panel, cell, 0, text, 1, 1, 1);
}

void PanelShow(const char* name) { TouchApi().KWTShowPanel(name, 0); }
void PanelHide(const char* name) { TouchApi().KWTRemovePanel(name, 1); }

void PanelOn(const char* name) {
  if (!TouchApi().IsVisible(name)) PanelShow(name);
  // Remembered even when the panel was already visible, so the last menu panel asked for is the
  // current one.
  if (IsMenuPanel(name)) g_MenuPanel = name;
}

void PanelOff(const char* name) {
  if (TouchApi().IsVisible(name)) PanelHide(name);
  // Switching off another panel leaves the current menu name alone.
  if (g_MenuPanel == name) g_MenuPanel.clear();
}

const char* CurrentMenuPanel() { return g_MenuPanel.c_str(); }
void MenuPanelShow() { PanelShow("MENU"); }
void MenuPanelRemove() { PanelHide("MENU"); }

int TradingMessage(const char* text) {
  // The text goes in as an argument, so a percent sign in it is not read as a format.
  GlobalMsgBox().MessageOk("${N} Trading", "%s", text ? text : "");
  return 0;
}

void StatusMessage(const char* format, ...) {
  if (!format || !*format) {
    StatusMessageText(nullptr);
    return;
  }
  va_list args;
  va_start(args, format);
  std::string text = brenlo::text::FormatV(format, args);
  va_end(args);
  StatusMessageText(text.c_str());
}

void ShowStatusPromptWarn(const char* text) { ShowStatusPrompt(text, 15); }

std::string ErrorText(int number) { return ErrorTextWith(number, {}); }
std::string ErrorText(int number, int argument) { return ErrorTextWith(number, {argument}); }
std::string ErrorText(int number, const char* argument) { return ErrorTextWith(number, {argument}); }
std::string ErrorText(int number, int a, int b) { return ErrorTextWith(number, {a, b}); }

// Turns a list of numbers 1 to 9 into bits 0 to 8: "1, 3;9" gives 1 + 4 + 256 = 261. A missing
// setting is remembered as state 2 with mask 0, so it is not looked up again either.
int KPSuppressed() {
  if (g_KpState != 0) return g_KpMask;
  std::string text;
  if (IniGetString(nullptr, "KPSUPPRESS", text) != 0) {
    g_KpState = 2;
    return g_KpMask = 0;
  }
  text = text.substr(0, 60);
  g_KpState = 1;
  g_KpMask = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::strchr(", ;\t", text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !std::strchr(", ;\t", text[i])) ++i;
    std::string token = text.substr(start, i - start);
    // Separators at the end of the text leave an empty token, which is skipped here.
    if (token.empty() || token[0] < '0' || token[0] > '9') continue;
    int n = std::atoi(token.c_str());
    if (n >= 1 && n <= 9) g_KpMask |= 1 << (n - 1);
  }
  return g_KpMask;
}

void KPSuppressedReset() {
  g_KpState = 0;
  g_KpMask = 0;
}

// Pads on the left only: "ABCD" in width 10 gets three blanks, in width 9 two. The width is held
// to 0 to 99 and longer text is cut to it.
std::string CentreText(const std::string& text, int width) {
  if (width > 99) width = 99;
  if (width < 0) width = 0;
  std::string cut = text.substr(0, static_cast<size_t>(width));
  int pad = (width - static_cast<int>(cut.size())) / 2;
  return std::string(static_cast<size_t>(pad), ' ') + cut;
}

NumEntry& NumEntryBuffer() {
  static NumEntry entry;
  return entry;
}

void NumEntryClear() { NumEntryBuffer() = NumEntry{}; }

std::string MoneyFixed(double value) { return brenlo::text::Format("%.2f", value); }
