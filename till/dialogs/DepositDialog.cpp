#include "till/dialogs/DepositDialog.h"

#include <atomic>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Settings.h"

namespace {

std::atomic<int> g_customerOld{-1};

bool CustomerOld() {
  int v = g_customerOld;
  if (v < 0) {
    v = 0;
    IniGetInt(nullptr, "DEPOSITCUSTOMEROLD", &v);
    g_customerOld = v;
  }
  return v != 0;
}

bool IsTitle(const std::string& word) {
  static const char* const kTitles[] = {"MR", "MR.", "MRS", "MRS.", "MISS", "MS",  "MS.",
                                        "MX", "MX.", "LORD", "DR", "DR.",  "SIR", "LADY"};
  for (const char* t : kTitles)
    if (brenlo::text::EqualNoCase(word, t)) return true;
  return false;
}

}  // namespace

void DepositSplitNameReset() { g_customerOld = -1; }

void DepositSplitName(const std::string& name, std::string& title, std::string& first, std::string& last) {
  title.clear();
  first.clear();
  last.clear();
  std::vector<std::string> words;
  std::string word;
  for (char c : name + " ") {
    if (c == ',' || c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (words.empty()) return;
  if (CustomerOld()) {
    first = words[0];
    if (words.size() > 1) last = words[1];
    return;
  }
  if (words.size() == 1) {
    last = std::string(brenlo::text::TrimBlanks(name));
    return;
  }
  if (IsTitle(words[0])) {
    title = words[0];
    if (words.size() == 2) {
      last = words[1];
    } else {
      first = words[1];
      last = words[2];
    }
    return;
  }
  first = words[0];
  last = words.size() == 2 ? words[1] : words[1] + " " + words[2];
}
