// Other programs' top-level windows, as the till finds, shows, raises and hides an outside browser: one
// small interface over the desktop's window manager (X11 with the EWMH hints where a display is there;
// nothing listed otherwise), and a seam for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::wm {

struct TopWindow {
  uint64_t id = 0;
  int pid = 0;                 // owning process, 0 when the window does not say
  std::string title;
  std::string className;
  bool visible = false;
  uint64_t owner = 0;          // the window it is transient for, 0 none
  bool maximized = false;
  bool minimized = false;
};

class WindowManager {
 public:
  virtual ~WindowManager() = default;
  // Whether windows can be listed at all (no display: false).
  virtual bool Available() = 0;
  virtual std::vector<TopWindow> List() = 0;
  virtual void Minimize(uint64_t id) = 0;
  virtual void Hide(uint64_t id) = 0;
  // Shows the window: maximised, restored from a minimised state, or as it is.
  enum class Placement { Normal, Maximized, Restored };
  virtual void Show(uint64_t id, Placement placement) = 0;
  // Puts the window on top of the others (among the always-on-top ones when topmost), without moving it.
  virtual void Raise(uint64_t id, bool topmost) = 0;
  // Asks the window to close, as its close box would (the program decides; nothing is killed). A window
  // manager that cannot ask ignores it.
  virtual void Close(uint64_t id) {}
  // Gives the window another title. A window manager that cannot ignores it.
  virtual void SetTitle(uint64_t id, const std::string& title) {}
  // Moves the window to the screen rectangle (left, top, width, height). A window manager that cannot
  // ignores it.
  virtual void Move(uint64_t id, int left, int top, int width, int height) {}
  // Takes the window's caption, border and sizing frame away. A window manager that cannot ignores it.
  virtual void RemoveFrame(uint64_t id) {}
  // The window's frame on the screen; false when it cannot be read (no such window, no display).
  virtual bool Geometry(uint64_t id, int* x, int* y, int* width, int* height) { return false; }
  // The screen's size in pixels; false without a display.
  virtual bool ScreenSize(int* width, int* height) { return false; }
};

// The desktop's window manager of this process (X11 when a display can be opened); tests put their own.
WindowManager& TheWindowManager();
void SetWindowManagerForTest(WindowManager* manager);   // null: the desktop's again

}  // namespace brenlo::wm
