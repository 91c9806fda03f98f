// The on-screen keyboard program: started once and kept, restored and minimised by the keyboard mode,
// retitled, closed only when this manager started it; a fake program and a fake window manager.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/SoftKeyboard.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/windows/FakeWindowManager.h"
#include "platform/process/Process.h"

namespace brenlo::manager::test {
namespace {

class SoftKeyboardTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    brenlo::wm::SetWindowManagerForTest(&wm);
    // The keyboard program: a script that stays until it is ended.
    folder = root.Path("Exe");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/FreeVK") << "#!/bin/sh\nexec sleep 30\n";
    std::filesystem::permissions(folder + "/FreeVK", std::filesystem::perms::owner_all);
    SetSoftKeyboardFolder(folder);
  }
  void TearDown() override {
    if (int pid = SoftKeyboardProcess()) started.push_back(pid);
    for (int pid : started) brenlo::process::Terminate(pid, 1000);
    Module1().KeyboardMode = 0;
    brenlo::wm::SetWindowManagerForTest(nullptr);
    SetSoftKeyboardFolder("");
    ManagerTest::TearDown();
  }
  // Shows the keyboard and counts the focus given back.
  void Show() {
    ShowSoftKeyboard([this] { ++refocused; });
  }
  std::vector<int> started;
  std::string folder;
  brenlo::wm::FakeWindowManager wm;
  int refocused = 0;
};

TEST_F(SoftKeyboardTest, ModesStartRestoreAndMinimise) {
  // Mode 0: focus into a box neither starts nor restores the keyboard.
  Module1().KeyboardMode = 0;
  Show();
  EXPECT_EQ(SoftKeyboardProcess(), 0);
  EXPECT_EQ(refocused, 0);
  // Mode 2: the first focus starts the program and gives the focus back.
  Module1().KeyboardMode = 2;
  Show();
  const int pid = SoftKeyboardProcess();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(refocused, 1);
  // Its window shows up: the next focus restores it and gives it the manager's title; no second copy.
  wm.windows.push_back({7, pid, "Free Virtual Keyboard (www.example.net)", "FreeVK", true});
  Show();
  EXPECT_EQ(SoftKeyboardProcess(), pid);
  EXPECT_EQ(wm.calls, (std::vector<std::string>{"show 7 restore", "title 7 Pexon POS Soft Keyboard"}));
  // Focus out minimises it in mode 2, not in mode 1.
  wm.calls.clear();
  HideSoftKeyboard();
  EXPECT_EQ(wm.calls, std::vector<std::string>{"minimize 7"});
  Module1().KeyboardMode = 1;
  wm.calls.clear();
  HideSoftKeyboard();
  EXPECT_TRUE(wm.calls.empty());
  Show();
  EXPECT_EQ(wm.calls, std::vector<std::string>{"show 7 restore"});
}

TEST_F(SoftKeyboardTest, OnlyTheKeyboardThisManagerStartedIsClosed) {
  // A keyboard started by hand is restored and minimised, never closed, never retitled.
  wm.windows.push_back({3, 4242, "Free Virtual Keyboard", "TApplication", true});
  Module1().KeyboardMode = 2;
  Show();
  EXPECT_EQ(SoftKeyboardProcess(), 0);
  EXPECT_EQ(wm.calls, std::vector<std::string>{"show 3 restore"});
  CloseSoftKeyboard();
  EXPECT_EQ(wm.calls.size(), 1u);
  // The one this manager started gets the close request on its window.
  wm.windows.clear();
  Show();
  const int pid = SoftKeyboardProcess();
  ASSERT_GT(pid, 0);
  started.push_back(pid);
  wm.windows.push_back({9, pid, "Pexon POS Soft Keyboard", "FreeVK", true});
  wm.calls.clear();
  CloseSoftKeyboard();
  EXPECT_EQ(wm.calls, std::vector<std::string>{"close 9"});
  EXPECT_EQ(SoftKeyboardProcess(), 0);
  // Without a window to ask (no window manager), the started copy is ended.
  wm.windows.clear();
  wm.available = false;
  Show();
  const int second = SoftKeyboardProcess();
  ASSERT_GT(second, 0);
  EXPECT_NE(second, pid);
  CloseSoftKeyboard();
  EXPECT_FALSE(brenlo::process::StillRunning(second));
}

TEST_F(SoftKeyboardTest, AMissingProgramIsTriedAgainQuietly) {
  std::filesystem::remove(folder + "/FreeVK");
  Module1().KeyboardMode = 2;
  Show();
  EXPECT_EQ(SoftKeyboardProcess(), 0);
  EXPECT_EQ(refocused, 1);   // the form keeps its focus all the same
  Show();
  EXPECT_EQ(SoftKeyboardProcess(), 0);
}

}  // namespace
}  // namespace brenlo::manager::test
