// The program-wide services every part of the manager reaches: one Prompter for every box and the
// prompt window, one UiPump that lets window events run during long work, and the clock with the
// user's short date and time forms. The windowed program installs its own; tools and tests install
// theirs or keep the defaults (boxes answer their default button and go to the log).
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace brenlo::manager {

// Message-box styles and answers (the values the system compares).
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_ICONCRITICAL = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A message box captioned with the program title ("Quil8"); returns the button pressed.
  virtual int Box(const std::string& text, unsigned style) = 0;
  // A box with a caption of its own (an editor's, "Mix-Match").
  virtual int TitledBox(const std::string& text, unsigned style, const std::string& title) { return Box(text, style); }
  // The one-line waiting window of the editors.
  virtual void PromptText(const std::string& text) {}
  virtual void PromptShow() {}
  virtual void PromptHide() {}
  virtual void PromptUnload() {}
  // The login dialog: false when cancelled; user and password exactly as typed.
  virtual bool AskLogin(std::string& user, std::string& password) { return false; }
  // The number dialog (digits only, at most maxLength of them): 0 when cancelled or left empty.
  virtual int16_t AskNumber(const std::string& caption, int maxLength) { return 0; }
  // The list-number dialog ("Enter or select an unused list number"): 0 when cancelled or unusable.
  virtual int16_t AskListNumber() { return 0; }
};

// The folder and file choosers of the editors: the windowed program installs its dialogs, tests and
// the driver answer them. Without one every chooser is cancelled (and logged).
class Choosers {
 public:
  virtual ~Choosers() = default;
  // The folder or file chosen, starting at start; false when cancelled.
  virtual bool ChooseFolder(const std::string& title, const std::string& start, std::string& chosen);
  virtual bool ChooseFile(const std::string& title, const std::string& start, std::string& chosen);
  // The same, offering the files of a filter ("All files (*.*)|*.*|Pictures (*.bmp;*.png)|*.bmp;*.png":
  // descriptions and patterns in turn); by default the plain file chooser.
  virtual bool ChooseFileOfType(const std::string& title, const std::string& start, const std::string& filter,
                                std::string& chosen) {
    return ChooseFile(title, start, chosen);
  }
  // The system colour dialog in its full form, opened on colour (a Windows colour number, 0x00BBGGRR):
  // the colour chosen goes into it; false when cancelled (colour as it was).
  virtual bool ChooseColour(int32_t& colour);
};

class UiPump {
 public:
  virtual ~UiPump() = default;
  virtual void Pump() {}
  // The hourglass on (nested calls count) and off.
  virtual void SetBusy(bool on) {}
};

// The installed services (never null: defaults until the program installs its own).
Prompter& Prompt();
void SetPrompter(Prompter* prompter);
Choosers& Chooser();
void SetChoosers(Choosers* choosers);   // null: the default again
UiPump& Pump();
void SetUiPump(UiPump* pump);
inline void DoEvents() { Pump().Pump(); }

// The caption of every box.
inline constexpr const char kProgramTitle[] = "Quil8";

// Clock: the current local time, or a fixed one that tests and the driver set.
std::tm Now();
void SetFixedNow(const std::tm* fixed);   // null: the real clock again
// Short date and time of the user's locale (the windowed program installs its locale's forms); the
// defaults are "dd/MM/yyyy" and "HH:mm".
using DateFormatter = std::string (*)(const std::tm&);
void SetShortFormats(DateFormatter date, DateFormatter time);
std::string ShortDate(const std::tm& t);
// The seven abbreviated day names of the user's regional settings, from their first day of the week
// (the windowed program installs its locale's; the default is English from Monday). Windows-1252 text.
using WeekdayNamer = std::vector<std::string> (*)();
void SetWeekdayNames(WeekdayNamer namer);   // null: the default again
std::vector<std::string> WeekdayNames();
std::string ShortTime(const std::tm& t);
// An amount in the user's currency form (the default "£1,234.50", "-£0.50"; Windows-1252 text).
std::string CurrencyText(double amount);

// The manager's log "DATA\LOG\QUIL8.TXT" below the installation root: day, time and text a line.
// Passwords and connection strings never go in unmasked. The file stays open between lines (opened
// again when the root changes or the file was moved or removed) and keeps at most kLogLimitBytes: a
// line that would pass that moves it to "DATA\LOG\QUIL8PRV.TXT" (replacing the one there) and starts
// a new one, as the till's log rolls.
void LogPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline constexpr int64_t kLogLimitBytes = 1024 * 1024;
// The size bound in bytes; 0 gives kLogLimitBytes back.
void SetLogLimit(int64_t bytes);

}  // namespace brenlo::manager
