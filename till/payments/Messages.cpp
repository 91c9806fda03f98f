/*
 * Formats operator messages and sends them to message boxes, the prompt or the status line. Texts
 * come either from a printf-style format or from a tag looked up in the text tables. MMess,
 * MMessAsk, MMessWait and MMessClear share one stored line, so a text set by MMess can be asked
 * about afterwards.
 */
#include "till/payments/Messages.h"

#include <cstdarg>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/TextTables.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenServices.h"
#include "till/screen/Touch.h"

namespace {

constexpr const char* kTitle = "${N}";
constexpr int kPromptMax = 80;

std::string& MessageLine() {
  static std::string text;
  return text;
}

std::string FormatArgs(const char* format, va_list args) {
  // A null format gives an empty text and is not passed on to FormatV.
  return format ? brenlo::text::FormatV(format, args) : std::string();
}

}  // namespace

int MessageBoxF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatArgs(format, args);
  va_end(args);
  // The finished text goes through "%s", so a percent sign in it is not taken as a format a second
  // time.
  GlobalMsgBox().MessageOk(kTitle, "%s", text.c_str());
  return 0;
}

bool MessageAskF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatArgs(format, args);
  va_end(args);
  return GlobalMsgBox().AskYesNo(kTitle, "%s", text.c_str());
}

std::string MessageTagText(const char* tag) {
  char line[512];
  // The second table is tried only when the first has no entry; a tag in neither is shown by name,
  // so the gap is visible on screen.
  if (TextGet(tag, line, sizeof line) == 0 || SysTextGet(tag, line, sizeof line) == 0) return line;
  return brenlo::text::Format("?? tag=%s", tag ? tag : "");
}

std::string MessageTagFormat(const char* tag, std::initializer_list<brenlo::text::FormatArg> args) {
  const std::string format = MessageTagText(tag);
  std::string out;
  if (!brenlo::text::FormatChecked(format, args, out))
    LogPrintf("MessageTag %s: text \"%s\" does not fit its values, shown as it stands", tag ? tag : "",
              format.c_str());
  return out;
}

int MessageBoxTagV(const char* tag, std::initializer_list<brenlo::text::FormatArg> args) {
  GlobalMsgBox().MessageOk(kTitle, "%s", MessageTagFormat(tag, args).c_str());
  return 0;
}

bool MessageAskTagV(const char* tag, std::initializer_list<brenlo::text::FormatArg> args) {
  return GlobalMsgBox().AskYesNo(kTitle, "%s", MessageTagFormat(tag, args).c_str());
}

void MPromptF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatArgs(format, args);
  va_end(args);
  // Cuts by bytes, not characters: a text of 95 bytes keeps its first 80.
  if (text.size() > kPromptMax) text.resize(kPromptMax);
  PromptText(text.c_str());
}

void MMess(const char* format, ...) {
  va_list args;
  va_start(args, format);
  MessageLine() = FormatArgs(format, args);
  va_end(args);
  StatusMessageText(MessageLine().c_str());
}

int MMessAsk(const char* button1, const char* button2, const char* button3) {
  // Asks with the line last stored by MMess or MMessWait, so one of them has to run first for the
  // question to have a text.
  return GlobalMsgBox().AskChoice(kTitle, button1, button2, button3, "%s", MessageLine().c_str());
}

void MMessClear() {
  MessageLine().clear();
  StatusMessageText(nullptr);
  PanelHide("BACKING");
}

void MMessWait(const char* text) {
  MessageLine() = text ? text : "";
  GlobalMsgBox().SetText(kTitle, nullptr, nullptr, nullptr, MessageLine().c_str());
  GlobalMsgBox().WaitOkCurrent();
}

int MessageAskAtLine(int lines, const char* text) {
  // Leading newlines push the text down: 3 puts three before it, while counts outside 1 to 19 add
  // none.
  std::string shown(lines > 0 && lines < 20 ? static_cast<size_t>(lines) : 0, '\n');
  shown += text ? text : "";
  // Callers get 13 for yes and 24 for no, not a truth value: both are non-zero.
  return GlobalMsgBox().AskYesNo(kTitle, "%s", shown.c_str()) ? 13 : 24;
}

void NumericPanelPlace(int flag) {
  ScreenTouch& touch = TouchApi();
  KWTRect panel{}, screen{};
  if (!touch.KWTGetRect("NUMERIC", &panel)) return;
  touch.KWTGetSize(&screen);
  const int height = panel.bottom - panel.top;
  // Without the flag the panel sits on the bottom edge: a screen bottom of 768 and a height of 300
  // give 468. A panel taller than the screen would give a negative top, which is raised to 0
  // below.
  const int top = flag ? 0 : screen.bottom - height;
  touch.KWTMoveToXY("NUMERIC", panel.left, top < 0 ? 0 : top, 2);
}
