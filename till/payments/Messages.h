// The payments' message helpers that the trading screens, the printing and the tables call: message and
// question boxes in the global box titled "${N}", boxes whose text is a tag of the text tables, the
// message line with its buttons, and the prompt line. Every text also goes nowhere else: the boxes
// themselves log what they show.
#pragma once
#include <initializer_list>
#include <string>

#include "platform/text/CheckedFormat.h"

// A formatted message in the global box, waiting for OK; 0.
int MessageBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The older yes/no box: true for Yes.
bool MessageAskF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first line of a tag of the user texts ("DATA\Orvold.TXT"), else of the system texts
// ("DATA\OrvoldSYS.TXT"); "?? tag=<tag>" when neither has it.
std::string MessageTagText(const char* tag);
// The tag's text filled with the arguments. The text is edited by users, so each conversion is checked
// against its argument; on a mismatch the raw text is used and the mismatch logged.
std::string MessageTagFormat(const char* tag, std::initializer_list<brenlo::text::FormatArg> args);
int MessageBoxTagV(const char* tag, std::initializer_list<brenlo::text::FormatArg> args);
bool MessageAskTagV(const char* tag, std::initializer_list<brenlo::text::FormatArg> args);
// A message box of a tag's text; 0.
template <typename... A>
int MessageBoxTag(const char* tag, const A&... args) {
  return MessageBoxTagV(tag, {brenlo::text::FormatArg(args)...});
}
// A yes/no question of a tag's text: true for Yes.
template <typename... A>
bool MessageAskTagF(const char* tag, const A&... args) {
  return MessageAskTagV(tag, {brenlo::text::FormatArg(args)...});
}
template <typename... A>
bool AskYesNoTag(const char* tag, const A&... args) {
  return MessageAskTagV(tag, {brenlo::text::FormatArg(args)...});
}

// The prompt line (at most 80 characters); an empty text clears it.
void MPromptF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message line: MMess shows a formatted message ('\n' starts a new line) and keeps it for MMessAsk,
// which adds up to three buttons (null hides one) and gives the one pressed (0 to 2). MMessClear
// removes the message and the "BACKING" panel. MMessWait shows a line until it is acknowledged.
void MMess(const char* format, ...) __attribute__((format(printf, 1, 2)));
int MMessAsk(const char* button1, const char* button2 = nullptr, const char* button3 = nullptr);
void MMessClear();
void MMessWait(const char* text);
// A yes/no question `lines` lines down the box: 13 for Yes, 24 for No.
int MessageAskAtLine(int lines, const char* text);

// Moves the "NUMERIC" panel to the top of the screen for trading (1) or back to the bottom (0).
void NumericPanelPlace(int flag);
