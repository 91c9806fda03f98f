// A scripted operator and a scripted terminal for the card driver's tests and the eftdrive probe.
//
// The operator's entries, one a line: "swipe TRACK", "key TEXT" (a number, a date, a code; "key" alone
// is an empty entry), "button N" (0 the first button: Yes, proceed, Cancel of the card prompt; 1 the
// second: No, suspend, Manual; 2 the third), "cancel", "press cancel" (Cancel during a driver's wait). A message box with OK takes no entry. When the
// entries run out, a question is answered No and an entry is cancelled.
//
// The terminal's script, one a line: "send RESULT", "wait RESULT [status=BITS] [message=TEXT]",
// "response RESULT [approved=0|1] [responseText=...] [authCode=...] [cardType=...] [terminalId=...]
// [merchantId=...] [entryMode=C|K|P|S] [confirm=A] [sequence=N] [tip=HUNDREDTHS] [nosignature=1]".
// Each kind is taken in order; without a line Send gives 0, Wait gives 0 with no response and
// ReadResponse gives -1. Every Send is logged by kind.
#pragma once
#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "till/eft/EftUi.h"
#include "till/eft/YQEft.h"

namespace brenlo::eft::testing {

class ScriptedUi final : public EftUi {
 public:
  ScriptedUi() = default;
  explicit ScriptedUi(const std::vector<std::string>& entries) { Add(entries); }
  void Add(const std::vector<std::string>& entries);
  void Add(const std::string& entry) { entries_.push_back(entry); }

  void Show(const std::string& title, const std::string& text) override;
  void Close() override {}
  void MessageOk(const std::string& title, const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  int AskChoice(const std::string& title, const char* b1, const char* b2, const char* b3,
                const std::string& text) override;
  int WaitCardOrButtons(const std::string& text, const char* b1, const char* b2, std::string& track) override;
  bool NumberEntry(const std::string& prompt, int maxLength, int decimals, std::string& out) override;
  bool TextEntry(const std::string& prompt, int maxLength, std::string& out) override;
  void Prompt(const std::string& text) override;
  void Beep(int ms) override;
  void FlushCardReader() override {}
  void RemovePayGuide() override {}
  void ClearNumPad() override {}
  // A driver's wait asks: true when the next entry is "press cancel" (taken).
  bool CancelPressed() override;

  // What the operator saw, one line each ("show: ...", "ok: ...", "ask: ...", "entry: ..."); texts of
  // several lines keep their line feeds as "|".
  std::vector<std::string> seen;
  // The texts of the boxes with OK, in order.
  std::vector<std::string> messages;
  size_t Left() const { return entries_.size(); }

 private:
  bool Next(std::string& word, std::string& rest);
  std::deque<std::string> entries_;
};

class ScriptedTerminal : public CYQEft {
 public:
  ScriptedTerminal() = default;
  explicit ScriptedTerminal(const std::vector<std::string>& lines) { Add(lines); }
  void Add(const std::vector<std::string>& lines);

  int Send(int kind) override;
  int Wait(int phase) override;
  int ReadResponse(int kind) override;
  void EndRequest() override { ++endRequests; }

  std::vector<int> sent;   // the kinds of every Send
  int endRequests = 0;

 private:
  std::deque<std::string> sends_, waits_, responses_;
};

// The card tests' fixture: a fresh driver, `ui` as the operator, no current transaction, and every
// voucher captured as text into CapturedVouchers() (emptied). EndCardTest undoes it all.
std::vector<std::string>& CapturedVouchers();
void BeginCardTest(EftUi& ui);
void EndCardTest();

// The till's work thread for the tools and tests: every 10 ms the driver's Tick (the messages posted
// to it, its sockets), every second its SecondTick. Stop it before the driver goes (EftReset).
class DriverWorkThread {
 public:
  DriverWorkThread();
  ~DriverWorkThread();
  DriverWorkThread(const DriverWorkThread&) = delete;
  DriverWorkThread& operator=(const DriverWorkThread&) = delete;
  void Stop();

 private:
  std::atomic<int> stop_{0};
  std::thread thread_;
};

// A driver factory that hands out the scripted terminal `t` for the next EftSetType (it is owned by
// the driver pointer then).
void UseTerminal(ScriptedTerminal* t, int type);

}  // namespace brenlo::eft::testing
