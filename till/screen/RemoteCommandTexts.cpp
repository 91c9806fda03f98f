#include "till/screen/RemoteCommandTexts.h"

#include <mutex>
#include <vector>

namespace {

constexpr size_t kSlots = 16;

struct Slot {
  bool used = false;
  std::string text;
};

std::mutex g_TextsLock;
std::vector<Slot> g_Texts(kSlots);

}  // namespace

int RemoteCommandTextPut(const std::string& text) {
  std::lock_guard<std::mutex> hold(g_TextsLock);
  for (size_t i = 0; i < g_Texts.size(); ++i)
    if (!g_Texts[i].used) {
      g_Texts[i] = Slot{true, text};
      return static_cast<int>(i);
    }
  return -1;
}

bool RemoteCommandTextTake(int index, std::string& text) {
  std::lock_guard<std::mutex> hold(g_TextsLock);
  if (index < 0 || index >= static_cast<int>(g_Texts.size()) || !g_Texts[static_cast<size_t>(index)].used) return false;
  text = std::move(g_Texts[static_cast<size_t>(index)].text);
  g_Texts[static_cast<size_t>(index)] = Slot{};
  return true;
}

int RemoteCommandTextsHeld() {
  std::lock_guard<std::mutex> hold(g_TextsLock);
  int n = 0;
  for (const Slot& s : g_Texts) n += s.used;
  return n;
}
