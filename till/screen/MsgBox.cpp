// Message boxes: layout of title, message and buttons, the wait for an answer, and the billboard's
// overlay held while any box is shown.
#include "till/screen/MsgBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"
#include "till/base/YQUtil.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/Billboard.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/Touch.h"

namespace {

// Counts running waits, while g_BoxesShown counts boxes on the screen. A status text is shown
// without a wait, so the two can differ.
std::atomic<int> g_BoxesWaiting{0};
std::atomic<int> g_BoxesShown{0};

void BoxOpened() {
  // The overlay follows the number of boxes: the first one sets it, and further boxes change
  // nothing.
  if (g_BoxesShown++ == 0) CBillBoard::SetOverlay(1);
}

void BoxClosed() {
  // Only the last box takes the overlay away. The first test keeps the count from going below
  // zero.
  if (g_BoxesShown > 0 && --g_BoxesShown == 0) CBillBoard::SetOverlay(0);
}

// The questions waiting for an answer, innermost last.
std::mutex g_QuestionsLock;
std::vector<ScreenQuestion>& Questions() {
  static std::vector<ScreenQuestion>* questions = new std::vector<ScreenQuestion>;
  return *questions;
}

// A question on the list while it waits (none when `asks` is false).
class QuestionAsked {
 public:
  // asks_ is remembered so that the destructor removes an entry only if one was added. It removes
  // the last one, which relies on nested questions ending in the reverse order of their start.
  QuestionAsked(bool asks, ScreenQuestion question) : asks_(asks) {
    if (!asks_) return;
    std::lock_guard<std::mutex> hold(g_QuestionsLock);
    Questions().push_back(std::move(question));
  }
  ~QuestionAsked() {
    if (!asks_) return;
    std::lock_guard<std::mutex> hold(g_QuestionsLock);
    if (!Questions().empty()) Questions().pop_back();
  }
  QuestionAsked(const QuestionAsked&) = delete;
  QuestionAsked& operator=(const QuestionAsked&) = delete;

 private:
  bool asks_;
};

// A null format gives an empty message instead of being passed on.
std::string Message(const char* format, va_list args) {
  return format ? brenlo::text::FormatV(format, args) : std::string();
}

// A name that is not empty switches every CMsgBox::Wait to the unattended answer.
std::string& Unattended() {
  static std::string program;
  return program;
}

bool CaptionIs(const std::string& caption, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (brenlo::text::EqualNoCase(caption, n)) return true;
  return false;
}

// The unattended answer to a box with these buttons (see MsgBoxAnswerUnattended).
int UnattendedAnswer(const std::string& message, const std::string (&captions)[3]) {
  const char* given = std::getenv("BRENLO_ANSWER");
  // Only "yes", in any case of letters, counts as yes. Another value, or none, means no.
  const bool yes = given && brenlo::text::EqualNoCase(given, "yes");
  int answer = -1, last = 0;
  for (int i = 0; i < 3; ++i) {
    if (captions[i].empty()) continue;
    last = i;
    // The first matching caption wins: with YES, nothing and NO the answer is 0 for yes and 2 for
    // no.
    if (answer < 0 && CaptionIs(captions[i], yes ? std::initializer_list<const char*>{"YES", "OK"}
                                                  : std::initializer_list<const char*>{"NO", "CANCEL"}))
      answer = i;
  }
  // Nothing matched. Yes takes button 0 and no takes the last button with a caption, so a box with
  // a lone OK in the middle is answered with 1 under no.
  if (answer < 0) answer = yes ? 0 : last;
  std::string line = message;
  // Line breaks become blanks, which keeps question and answer on one line of the log.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  const std::string& chosen = captions[answer].empty() ? std::string("OK") : captions[answer];
  LogPrintf("Question: %s -> %s", line.c_str(), chosen.c_str());
  std::fprintf(stderr, "%s: %s -> %s\n", Unattended().c_str(), line.c_str(), chosen.c_str());
  return answer;
}

}  // namespace

int g_DrawerCount = 1;

std::string ExpandTitle(const char* title) {
  std::string text = ExpandTextTags(title ? title : "");
  ScreenHooks& h = ScreenHooksGet();
  if (h.configuredText) h.configuredText(&text);
  return text;
}

CMsgBox& GlobalMsgBox() {
  static CMsgBox* box = new CMsgBox("MSGBOX");
  return *box;
}
CMsgBox& PromptBox() {
  static CMsgBox* box = new CMsgBox("PROMPTBOX");
  return *box;
}
CMsgBox& Prompt2Box() {
  static CMsgBox* box = new CMsgBox("PROMPT2");
  return *box;
}
void MsgBoxesPanelsReloaded() {
  for (CMsgBox* box : {&GlobalMsgBox(), &PromptBox(), &Prompt2Box()}) box->PanelsReloaded();
}
int MsgBoxesWaiting() { return g_BoxesWaiting; }

// Gives a copy of the innermost question, so the caller can read it after the lock is released.
// With null it only tells whether one is waiting.
bool ScreenQuestionWaiting(ScreenQuestion* question) {
  std::lock_guard<std::mutex> hold(g_QuestionsLock);
  if (Questions().empty()) return false;
  if (question) *question = Questions().back();
  return true;
}

// Lists a question for waits that do not run through CMsgBox::Wait. Scopes have to end in reverse
// order, as the destructor removes the last entry.
ScreenQuestionScope::ScreenQuestionScope(ScreenQuestion question) {
  std::lock_guard<std::mutex> hold(g_QuestionsLock);
  Questions().push_back(std::move(question));
}

ScreenQuestionScope::~ScreenQuestionScope() {
  std::lock_guard<std::mutex> hold(g_QuestionsLock);
  if (!Questions().empty()) Questions().pop_back();
}

void MsgBoxAnswerUnattended(const char* program) { Unattended() = program ? program : ""; }

void CMsgBox::Set(const char* title, const char* caption1, const char* caption2, const char* caption3,
                  const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = Message(format, args);
  va_end(args);
  // A null format is passed on as a null message, which leaves the text on the box as it is, while
  // an empty one clears it.
  SetText(title, caption1, caption2, caption3, format ? message.c_str() : nullptr);
}

// Null has a meaning for each part: a null title hides the title, a null message keeps the earlier
// one and a null caption hides its button. May be called again while the box is shown, to change
// its contents.
void CMsgBox::SetText(const char* title, const char* caption1, const char* caption2, const char* caption3,
                      const char* message) {
  auto& t = TouchApi();
  // Counted only when the box was not shown yet, so that several calls are balanced by one Close.
  if (!shown_) BoxOpened();
  const std::string titleCell = panel_ + ".TITLE";
  title_ = title ? ExpandTitle(title) : std::string();
  if (title) CellPrintf(titleCell.c_str(), 0, "%s", title_.c_str());
  t.KWTSetCellVisible(titleCell.c_str(), 0, title ? 1 : 0);
  if (message) {
    std::string text = message;
    ScreenHooks& h = ScreenHooksGet();
    if (h.configuredText) h.configuredText(&text);
    // Keeps the text after the configured replacement, as shown; Wait lists it as the question.
    message_ = text;
    const std::string msgCell = panel_ + ".MSG";
    t.KWTSetFont(msgCell.c_str(), 0, 0, fontMode == 2 ? 24.0f : 12.0f, "B");
    CellPrintf(msgCell.c_str(), 0, "%s", text.c_str());
  }
  const std::string buts = panel_ + ".BUTS";
  if (!buttonsTagged_) {
    // TouchToEvent turns these tags into kCodeBut1 to kCodeBut3, from which Wait gets its answer.
    t.KWTSetTag(buts.c_str(), 0, "BUT1");
    t.KWTSetTag(buts.c_str(), 1, "BUT2");
    t.KWTSetTag(buts.c_str(), 2, "BUT3");
    buttonsTagged_ = true;
  }
  const char* captions[3] = {caption1, caption2, caption3};
  for (int i = 0; i < 3; ++i) captions_[i] = captions[i] ? captions[i] : "";
  for (int i = 0; i < 3; ++i)
    if (captions[i]) CellPrintf(buts.c_str(), i, "%s", captions[i]);
  ShowPanel(panel_);
  for (int i = 0; i < 3; ++i) t.KWTSetCellVisible(buts.c_str(), i, captions[i] ? 1 : 0);
  // The large font applies to one text only; a caller has to set fontMode again for the next.
  fontMode = 1;
  shown_ = true;
}

// Returns the button's index from 0 to 2, or -1 when the till is stopping. A finger scan, a smart
// card or a time-out that may end the box gives 0, and the first two also set their flag.
int CMsgBox::Wait(bool timeoutEnds) {
  // Leaves before anything is polled or counted, so an unattended program is never held up by a
  // box.
  if (!Unattended().empty()) return UnattendedAnswer(message_, captions_);
  CScannerSuspend scannerOff;
  fingerprintScanned = false;
  smartCardSeen = false;
  const bool fingerStarted = acceptFingerprint && CDevBioFP::Loaded();
  if (fingerStarted) {
    BioScanStart();
    CDevBioFP::RecordStart();
  }
  ScreenHooks& h = ScreenHooksGet();
  ++g_BoxesWaiting;
  // A box that a running time-out will answer is not listed as a question. Being a local object,
  // the entry disappears on every way out.
  const QuestionAsked asked(!(timeoutEnds && TickWait() != 0), ScreenQuestion{panel_, title_, message_});
  const bool hidBoard = h.noticeBoardHideTemp && h.noticeBoardHideTemp();
  int answer = -1;
  bool stopped = false;
  CKWTouch& touch = KWTouch();
  // Close looks at this to find out whether another thread is waiting. The earlier value is kept
  // because waits on one box can be nested, and each way out puts it back.
  const std::thread::id outerWaiter = waiter_.exchange(std::this_thread::get_id());
  while (shown_ && answer < 0) {
    InputEvent e = WaitInputEvent();
    if (touch.closing && e.code == 0) {
      // The 0 only serves to leave the loop; stopped turns the result into -1 below.
      answer = 0;
      stopped = true;
      break;
    }
    const int cls = EventClass(e.code);
    if (e.code >= kCodeBut1 && e.code <= kCodeBut3) {
      answer = e.code - kCodeBut1;
    } else if (e.code == kCodeFingerScan && acceptFingerprint) {
      fingerprintScanned = true;
      answer = 0;
    } else if (cls == kClassSmartCard && acceptSmartCard) {
      smartCardSeen = true;
      answer = 0;
    } else if (cls == kClassInterrupt) {
      // The event is not for this box, so it is put back into the posted slot, where the wait
      // further out will find it.
      touch.Post(e);
      --g_BoxesWaiting;
      waiter_ = outerWaiter;
      InputSleepMs(500);
      if (fingerStarted) BioScanStop();
      return 0;
    } else if (cls == kClassTimeout && timeoutEnds) {
      answer = 0;
    } else if (touch.source == kSrcCell && touch.GetTouchedPanel() == panel_ && touch.GetTouchedCell() == "BUTS") {
      // Takes a touch of this box's buttons that came without one of the kCodeBut codes; the cell
      // number is the answer.
      answer = touch.TouchedCellNo();
    }
  }
  if (answer < 0) {   // closed by another thread
    --g_BoxesWaiting;
    waiter_ = outerWaiter;
    InputSleepMs(100);
    return 0;
  }
  if (fingerStarted) BioScanStop();
  acceptFingerprint = false;
  // The board returns only when no other box is waiting, and only if this wait was the one that
  // hid it.
  if (--g_BoxesWaiting == 0 && hidBoard && h.noticeBoardRestore) h.noticeBoardRestore();
  waiter_ = outerWaiter;
  // A till that stops answers none of the buttons: no question is taken as its first answer.
  return stopped ? -1 : answer;
}

// Shows the box with the contents it already has. Like SetText, it counts the box only once.
void CMsgBox::Open() {
  if (!shown_) BoxOpened();
  shown_ = true;
  ShowPanel(panel_);
}

void CMsgBox::Close() {
  // The exchange lets only one of several closing calls see true, so BoxClosed runs once for each
  // time the box was opened.
  const bool was = shown_.exchange(false);
  acceptFingerprint = false;
  RemovePanel(panel_);
  // A wait on this box in another thread ends at its next look: give it up to 100 ms to see the box
  // closed before this thread can show the box again. With no such wait the close does not pause.
  const std::thread::id waiter = waiter_.load();
  // A wait of this same thread lies further up its own call stack and cannot end while it sleeps
  // here, so it is not waited for.
  if (waiter != std::thread::id() && waiter != std::this_thread::get_id()) {
    for (int waited = 0; waited < 100 && waiter_.load() == waiter; waited += 5) InputSleepMs(5);
  }
  if (was) BoxClosed();
}

namespace {
void JournalAnswer(int sel, const char* title, const char* but1, const char* but2, const char* but3,
                   const std::string& message) {
  // The hook is optional; without it the answer is not recorded.
  if (auto journal = ScreenHooksGet().journalMsgBox) journal(sel, title, but1, but2, but3, message);
}
}  // namespace

// The OK button is cell 1, and 1 is journalled and returned whatever ended the wait. With
// timeoutEnds true, a running time-out closes the box as well.
int CMsgBox::MessageOk(const char* title, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = Message(format, args);
  va_end(args);
  SetText(title, nullptr, "OK", nullptr, message.c_str());
  Wait(true);
  Close();
  JournalAnswer(1, title, nullptr, "OK", nullptr, message);
  return 1;
}

// Returns the index of the button, or -1 when the till stops, so callers should compare with the
// indices they expect. A running time-out does not end this box.
int CMsgBox::AskChoice(const char* title, const char* caption1, const char* caption2, const char* caption3,
                       const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = Message(format, args);
  va_end(args);
  SetText(title, caption1, caption2, caption3, format ? message.c_str() : nullptr);
  int answer = Wait(false);
  Close();
  JournalAnswer(answer, title, caption1, caption2, caption3, format ? message : std::string());
  return answer;
}

// YES is button 0 and NO is button 2, with the middle one hidden. Only 0 counts as yes, so the -1
// of a stopping till reads as no.
bool CMsgBox::AskYesNo(const char* title, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = Message(format, args);
  va_end(args);
  SetText(title, "YES", nullptr, "NO", message.c_str());
  int answer = Wait(false);
  Close();
  JournalAnswer(answer, title, "YES", nullptr, "NO", message);
  return answer == 0;
}

void CMsgBox::WaitOkCurrent() {
  // Shows the box's last message again, now with an OK button. SetText copies the text before it
  // assigns message_, so passing the member to itself does no harm.
  SetText(nullptr, nullptr, "OK", nullptr, message_.c_str());
  Wait(false);
  Close();
}

// Shows a text without buttons and returns at once. The text stays until a later call with null or
// an empty text closes the box.
void StatusMessageText(const char* text) {
  if (!text || !*text) {
    GlobalMsgBox().Close();
    return;
  }
  GlobalMsgBox().SetText(nullptr, nullptr, nullptr, nullptr, text);
}

void PromptText(const char* text) {
  if (!text || !*text) {
    PromptBox().Close();
    return;
  }
  PromptBox().SetText(nullptr, nullptr, nullptr, nullptr, text);
}

// Returns the choice counted from 1, and 0 for a cancel or a closing till.
int PickerChoose(const PickerRequest& request) {
  CScannerSuspend scannerOff;
  auto& t = TouchApi();
  if (!request.keepPosition) {
    KWTRect prompt{}, picker{};
    if (t.KWTGetTrueRect("PROMPTBOX", &prompt) && t.KWTGetTrueRect("PICKER", &picker)) {
      int width = picker.right - picker.left;
      // Centres the picker below the prompt: with a prompt from 100 to 500 and a picker 200 wide,
      // the middle is 300 and x becomes 200.
      int x = (prompt.left + prompt.right) / 2 - width / 2;
      t.KWTMoveToXY("PICKER", x, prompt.bottom + 10, 2);
    }
  }
  int shown = 0;
  const int cells = t.KWTGetCells("PICKER.SEL");
  for (int cell = 0; cell < cells; ++cell) {
    // shown moves on only when a caption was placed. At the null that ends the list it stands
    // still, so the remaining cells are blanked and nothing behind the end is read.
    const char* caption = request.captions ? request.captions[shown] : nullptr;
    if (caption) {
      CellPrintf("PICKER.SEL", cell, "%s", caption);
      // Without an array of flags every caption can be chosen.
      const bool enabled = !request.enabled || request.enabled[shown] != 0;
      t.KWTCellEnable("PICKER.SEL", cell, enabled ? 1 : 0);
      t.KWTCellMode("PICKER.SEL", cell, enabled ? 1 : 0, enabled ? 1 : 0);
      ++shown;
    } else {
      CellPrintf("PICKER.SEL", cell, "%s", "");
      t.KWTCellMode("PICKER.SEL", cell, 0, 0);
      t.KWTCellEnable("PICKER.SEL", cell, 0);
    }
  }
  const std::string title = request.title ? ExpandTitle(request.title) : std::string();
  CellPrintf("PICKER.TITLE", 0, "%s", title.c_str());
  ShowPanel("PICKER");
  std::string choices;
  for (int i = 0; request.captions && i < shown; ++i) choices += (i ? " | " : "") + std::string(request.captions[i]);
  const QuestionAsked asked(true, ScreenQuestion{"PICKER", title, choices});
  int answer = -1;
  CKWTouch& touch = KWTouch();
  while (answer < 0) {
    // Set again on every turn, so the prompt is back if something changed or closed it during the
    // wait.
    if (request.prompt) PromptBox().SetText(request.promptTitle, nullptr, nullptr, nullptr, request.prompt);
    // The raw wait is used because GetInputEvent would put digits into the pad, and here a digit
    // is a choice.
    InputEvent e = WaitInputEvent();
    // A closing till ends the picker even when noCancel forbids the user to leave it.
    if (touch.closing && e.code == 0) answer = 0;
    else if (e.code == kCodeCancel && !request.noCancel) answer = 0;
    else if (touch.source == kSrcCell && touch.GetTouchedPanel() == "PICKER") {
      const std::string group = touch.GetTouchedCell();
      if (group == "X" && !request.noCancel) answer = 0;
      else if (group == "SEL" && touch.TouchedCellNo() < shown) answer = touch.TouchedCellNo() + 1;
    } else if (EventClass(e.code) == kClassChar) {
      // The key '3' gives 3, the same answer as touching cell 2.
      const int n = e.code - '0';
      // A digit may not choose a caption whose cell is disabled, as a touch cannot.
      if (n >= 1 && n <= shown && (!request.enabled || request.enabled[n - 1] != 0)) answer = n;
    }
  }
  if (request.prompt) PromptBox().Close();
  RemovePanel("PICKER");
  return answer;
}

// Returns drawer 1 or 2, or 0 when there is none or the user cancels. With a single drawer nobody
// is asked.
int DrawerChoose(const char* title, bool complain) {
  if (g_DrawerCount <= 0) {
    if (complain) GlobalMsgBox().MessageOk(title, "%s", "No drawers are configured for this till!");
    return 0;
  }
  if (g_DrawerCount == 1) return 1;
  int answer = GlobalMsgBox().AskChoice(title, "Drawer 1", "Cancel", "Drawer 2", "%s", "Select drawer to use");
  // Button 0 is drawer 1 and button 2 is drawer 2. Cancel in the middle gives 1 and a stopping
  // till -1, and both end up as 0, no drawer.
  return answer == 0 ? 1 : answer == 2 ? 2 : 0;
}
