// A window manager for tests: the windows the test lays out, and every call made on them as a line
// ("show 7 restore", "show 7 max", "raise 7 top", "minimize 7", "close 7", "title 7 TEXT", "move 7
// L T W H", "noframe 7"). Header
// only; tests put it in place with SetWindowManagerForTest.
#pragma once
#include <string>
#include <vector>

#include "platform/windows/WindowManager.h"

namespace brenlo::wm {

class FakeWindowManager : public WindowManager {
 public:
  bool available = true;
  std::vector<TopWindow> windows;
  std::vector<std::string> calls;
  bool Available() override { return available; }
  std::vector<TopWindow> List() override { return available ? windows : std::vector<TopWindow>{}; }
  void Minimize(uint64_t id) override { calls.push_back("minimize " + std::to_string(id)); }
  void Hide(uint64_t id) override { calls.push_back("hide " + std::to_string(id)); }
  void Show(uint64_t id, Placement p) override {
    calls.push_back("show " + std::to_string(id) +
                    (p == Placement::Maximized ? " max" : p == Placement::Restored ? " restore" : ""));
  }
  void Raise(uint64_t id, bool topmost) override {
    calls.push_back("raise " + std::to_string(id) + (topmost ? " top" : ""));
  }
  void Close(uint64_t id) override { calls.push_back("close " + std::to_string(id)); }
  void SetTitle(uint64_t id, const std::string& title) override {
    calls.push_back("title " + std::to_string(id) + " " + title);
    for (auto& w : windows)
      if (w.id == id) w.title = title;
  }
  void Move(uint64_t id, int left, int top, int width, int height) override {
    calls.push_back("move " + std::to_string(id) + " " + std::to_string(left) + " " + std::to_string(top) + " " +
                    std::to_string(width) + " " + std::to_string(height));
  }
  void RemoveFrame(uint64_t id) override { calls.push_back("noframe " + std::to_string(id)); }
  // The windows' frames as the test lays them out, and the screen's size.
  struct Frame {
    uint64_t id;
    int x, y, width, height;
  };
  std::vector<Frame> frames;
  int screenWidth = 1280, screenHeight = 800;
  bool Geometry(uint64_t id, int* x, int* y, int* width, int* height) override {
    for (const Frame& f : frames)
      if (f.id == id) {
        *x = f.x, *y = f.y, *width = f.width, *height = f.height;
        return true;
      }
    return false;
  }
  bool ScreenSize(int* width, int* height) override {
    if (!available) return false;
    *width = screenWidth, *height = screenHeight;
    return true;
  }
};

}  // namespace brenlo::wm
