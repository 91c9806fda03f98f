/*
 * Keeps one slot for each warning in a fixed table and shows the pending ones in a message box. A
 * raise finds the slot of its number and fills it under g_Lock; a second raise before the showing
 * overwrites the first, so the warning comes up once, with the latest numbers. WarningShow takes
 * out the first set slot in table order, one a call.
 */
#include "till/trading/Warnings.h"

#include <mutex>
#include <string>

#include "till/base/Log.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenServices.h"

namespace {

// The order in which pending warnings are shown; the special entries stand for the training texts,
// the free text and the silent warning.
enum Special { kTraining = -1, kNotTraining = -2, kFreeText = -3, kSilent = -4 };
// A position here is also the index into g_Pending, so a number may stand only once: 8 has slot 6,
// as 7 is absent.
constexpr int kOrder[] = {1,  2,  3,  4,  5,  6,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18, kTraining, kNotTraining, 25,
                          26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, kFreeText, kSilent, 44,
                          45, 47};
constexpr int kCount = sizeof kOrder / sizeof kOrder[0];

struct Pending {
  bool set = false;
  int a = 0, b = 0;
};
std::mutex g_Lock;
Pending g_Pending[kCount];
std::string g_FreeText;

// Warnings that share their argument with another: 2 shows the number of 1, 11 the number of 8.
int Slot(int number) {
  for (int i = 0; i < kCount; ++i)
    if (kOrder[i] == number) return i;
  return -1;
}

void Raise(int number, int a, int b) {
  const int slot = Slot(number);
  if (slot < 0) {
    LogPrintf("WarningRaise: no warning %d", number);
    return;
  }
  std::lock_guard<std::mutex> hold(g_Lock);
  g_Pending[slot] = Pending{true, a, b};
}

}  // namespace

void WarningRaise(int number, int a, int b) {
  // The special entries are negative, so -1 passed on from here would raise the training text.
  if (number < 0) return;
  Raise(number, a, b);
  // The shared arguments.
  std::lock_guard<std::mutex> hold(g_Lock);
  // Only the argument is copied and the other's set flag stays as it was: after a raise of 2 with
  // a = 5, a 1 that is already pending shows 5 too.
  if (number == 1 || number == 2) g_Pending[Slot(number == 1 ? 2 : 1)].a = a;
  if (number == 8 || number == 11) g_Pending[Slot(number == 8 ? 11 : 8)].a = a;
}

void WarningRaiseTraining(bool trainingTransaction) { Raise(trainingTransaction ? kTraining : kNotTraining, 0, 0); }

void WarningRaiseText(const char* text) {
  Raise(kFreeText, 0, 0);
  std::lock_guard<std::mutex> hold(g_Lock);
  g_FreeText = text ? text : "";
}

void WarningRaiseSilent() { Raise(kSilent, 0, 0); }

void WarningsClear() {
  std::lock_guard<std::mutex> hold(g_Lock);
  for (Pending& p : g_Pending) p = Pending{};
  g_FreeText.clear();
}

bool WarningShow(const char* title) {
  int number = 0;
  Pending taken;
  std::string freeText;
  {
    // The lock covers only the taking. It is released before the box opens, so other threads can
    // raise warnings while the box is up.
    std::lock_guard<std::mutex> hold(g_Lock);
    int i = 0;
    while (i < kCount && !g_Pending[i].set) ++i;
    if (i == kCount) return false;
    number = kOrder[i];
    taken = g_Pending[i];
    g_Pending[i].set = false;
    if (number == kFreeText) freeText.swap(g_FreeText);
  }
  std::string text;
  switch (number) {
    // Its slot was emptied above, so it is used up without a box.
    case kSilent: return false;
    case kTraining: text = "This is a training transaction.\nIt must stay with a training server"; break;
    case kNotTraining: text = "This is not a training transaction."; break;
    case kFreeText: text = freeText; break;
    default: text = ErrorText(number, taken.a, taken.b);
  }
  GlobalMsgBox().MessageOk(title ? title : "${N} warning", "%s", text.c_str());
  return true;
}
