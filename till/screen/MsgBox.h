// Message boxes and pickers: a panel with a title, a message and up to three buttons over whatever is
// on screen ("MSGBOX" for messages and questions, "PROMPTBOX" and "PROMPT2" for prompts that stay up
// while the operator types); pickers ("PICKER") choose one of several captions.
#pragma once
#include <atomic>
#include <string>
#include <thread>

class CMsgBox {
 public:
  explicit CMsgBox(const char* panel) : panel_(panel) {}
  virtual ~CMsgBox() = default;

  // Formats the message (none for a null format), lays the box out and shows it; a null caption
  // hides that button.
  void Set(const char* title, const char* caption1, const char* caption2, const char* caption3,
           const char* format, ...) __attribute__((format(printf, 6, 7)));
  void SetText(const char* title, const char* caption1, const char* caption2, const char* caption3,
               const char* message);
  // Waits for the answer: 0, 1, 2 for the buttons; 0 also for a time-out that may end it, a class-50
  // event (posted back for the trading loop) or a fingerprint or smart card it accepts; -1 when the
  // till stops while the box waits (no button was chosen).
  int Wait(bool timeoutEnds);
  void Open();
  void Close();
  bool Shown() const { return shown_; }
  const std::string& Panel() const { return panel_; }
  const std::string& Title() const { return title_; }
  const std::string& Text() const { return message_; }

  int MessageOk(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int AskChoice(const char* title, const char* caption1, const char* caption2, const char* caption3,
                const char* format, ...) __attribute__((format(printf, 6, 7)));
  bool AskYesNo(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Shows the current message with one "OK" and waits for it.
  void WaitOkCurrent();
  // The engine's panels were loaded anew, without the tags of the buttons: the next box tags them again.
  void PanelsReloaded() { buttonsTagged_ = false; }

  int fontMode = 1;             // 2: the next box's message in large type
  bool acceptFingerprint = false;
  bool fingerprintScanned = false;
  bool acceptSmartCard = false;
  bool smartCardSeen = false;

 private:
  std::string panel_;
  bool buttonsTagged_ = false;
  std::string title_;
  std::string message_;
  std::string captions_[3];   // of the buttons shown; empty: hidden
  std::atomic<bool> shown_{false};
  // The thread waiting on this box now (none: a default id), so that a close from another thread lets
  // that wait see the box closed before the box can be shown again.
  std::atomic<std::thread::id> waiter_{};
};

CMsgBox& GlobalMsgBox();     // "MSGBOX"
CMsgBox& PromptBox();        // "PROMPTBOX"
CMsgBox& Prompt2Box();       // "PROMPT2"
// PanelsReloaded of the three boxes.
void MsgBoxesPanelsReloaded();
// Boxes waiting now, across all boxes.
int MsgBoxesWaiting();

// The question the screen waits on now for an answer that only a touch or a key gives (the innermost
// of boxes waiting in turn): a box's panel, title and message, or the picker's title and choices. A
// box that its armed time-out ends is no such question. A driver playing a script on the in-memory
// screen fails on it once its input has run out, instead of waiting for ever.
struct ScreenQuestion {
  std::string panel, title, text;
  std::string what = {};   // how a driver names it when it fails on it; empty: "the box" (the picker's own)
};
bool ScreenQuestionWaiting(ScreenQuestion* question);
// A panel of one's own that waits for a touch only a person gives (a card's information with its
// buttons) is such a question while this lives.
class ScreenQuestionScope {
 public:
  explicit ScreenQuestionScope(ScreenQuestion question);
  ~ScreenQuestionScope();
  ScreenQuestionScope(const ScreenQuestionScope&) = delete;
  ScreenQuestionScope& operator=(const ScreenQuestionScope&) = delete;
};

// A program with nobody at a screen (the command-line tools) answers every box at once as the till
// answers its questions without a display: from the environment's BRENLO_ANSWER, "yes" the button
// captioned Yes or OK, otherwise the one that changes nothing (No or Cancel, else the last one shown).
// The message and the answer go to the log and, under the program's name, to stderr. Null: boxes wait
// for the screen again.
void MsgBoxAnswerUnattended(const char* program);

// Short forms: a message in "MSGBOX" without title or buttons (null or empty closes it); a text in
// "PROMPTBOX" without buttons (empty closes it).
void StatusMessageText(const char* text);
void PromptText(const char* text);

struct PickerRequest {
  const char* const* captions = nullptr;   // null-ended
  const int* enabled = nullptr;            // per caption, 0 disables it
  const char* title = nullptr;
  const char* prompt = nullptr;
  const char* promptTitle = nullptr;
  bool keepPosition = false;
  bool noCancel = false;
};
// 0 for cancel, else the 1-based choice.
int PickerChoose(const PickerRequest& request);
// The drawer to use: 0 none (with a box when complain is set), 1, or the choice of two.
int DrawerChoose(const char* title, bool complain);
// Number of cash drawers of this till (payments set it).
extern int g_DrawerCount;
// Title texts of boxes: "${N}" and "${n}" become the product name.
std::string ExpandTitle(const char* title);
