// Small services of the older till code that the screens share: panels by name with the current
// menu panel, message and prompt wrappers, error texts by number, the kitchen-printer suppression
// list, centred text and the numeric entry buffer.
#pragma once
#include <string>

void KWTCellWrtText(const char* panel, int cell, const char* text);
void PanelShow(const char* name);
void PanelHide(const char* name);
void PanelOn(const char* name);
void PanelOff(const char* name);
const char* CurrentMenuPanel();
void MenuPanelShow();
void MenuPanelRemove();
int TradingMessage(const char* text);
void StatusMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowStatusPromptWarn(const char* text);
// The text of "Err<number>" of the system text table filled with the arguments through the checked
// formatter; a missing tag formats "Err<number>" itself; a text that does not match its arguments is
// shown raw and logged.
std::string ErrorText(int number);
std::string ErrorText(int number, int argument);
std::string ErrorText(int number, const char* argument);
std::string ErrorText(int number, int a, int b);
int KPSuppressed();
void KPSuppressedReset();
std::string CentreText(const std::string& text, int width);
void NumEntryClear();
std::string MoneyFixed(double value);

struct NumEntry {
  std::string text;
  int length = 0;
  double value = 0;
};
NumEntry& NumEntryBuffer();
