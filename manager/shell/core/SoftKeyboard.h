// The outside on-screen keyboard "FreeVK" beside the manager, for touch screens without a keyboard:
// shown when an input box takes the focus and minimised when it leaves, as the keyboard mode says
// (0 off, 1 always shown, 2 automatic). The program is started once and kept; its window is found
// through the desktop's window manager (by the process the manager started, or by the keyboard's own
// titles for one started by hand). Only the process the manager started is ever ended.
#pragma once
#include <functional>
#include <string>

namespace brenlo::manager {

// The title the keyboard's main window gets when the manager started it.
inline constexpr char kSoftKeyboardTitle[] = "Pexon POS Soft Keyboard";
// The keyboard program's own title (its application window; its main window adds its web address).
inline constexpr char kFreeVKTitle[] = "Free Virtual Keyboard";

// The folder the keyboard program is started from (the program's folder); set by the main window.
void SetSoftKeyboardFolder(const std::string& folder);

// Restores the keyboard's window, or starts the program when none is found and retitles its main
// window; then refocus gives the focus back to the form that asked. Nothing in mode 0.
void ShowSoftKeyboard(const std::function<void()>& refocus);
// Minimises the keyboard's window unless the mode is 1.
void HideSoftKeyboard();
// Asks the keyboard the manager started to close (its windows get the close request; a copy without
// a window is ended). A keyboard started by hand is left alone.
void CloseSoftKeyboard();
// The process id of the keyboard the manager started while it runs, else 0.
int SoftKeyboardProcess();

}  // namespace brenlo::manager
