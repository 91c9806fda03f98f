// The keyboard follows the focus of the manager's input boxes (mode 2): up when a box takes the focus,
// minimised when the focus leaves for a button; the program is started only once.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/SoftKeyboard.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/windows/FakeWindowManager.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/frmMain.h"
#include "platform/process/Process.h"

namespace brenlo::manager::test {
namespace {

class SoftKeyboardWindow : public ManagerTest {};

TEST_F(SoftKeyboardWindow, FocusOfTheInputBoxesDrivesTheKeyboard) {
  TestApplication();
  brenlo::wm::FakeWindowManager wm;
  brenlo::wm::SetWindowManagerForTest(&wm);
  const std::string folder = root.Path("Exe");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/FreeVK") << "#!/bin/sh\nexec sleep 30\n";
  std::filesystem::permissions(folder + "/FreeVK", std::filesystem::perms::owner_all);
  ParseCommandLine("");
  {
    frmMain main;
    SetSoftKeyboardFolder(folder);
    Module1().KeyboardMode = 2;
    auto* box = new QLineEdit(&main);
    auto* other = new QLineEdit(&main);
    auto* button = new QPushButton("OK", &main);
    main.show();
    QApplication::setActiveWindow(&main);
    button->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(SoftKeyboardProcess(), 0);
    box->setFocus();
    QApplication::processEvents();
    const int pid = SoftKeyboardProcess();
    ASSERT_GT(pid, 0);
    wm.windows.push_back({5, pid, kSoftKeyboardTitle, "FreeVK", true});
    other->setFocus();                         // the next box restores it: no second copy
    QApplication::processEvents();
    EXPECT_EQ(SoftKeyboardProcess(), pid);
    button->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(wm.calls, (std::vector<std::string>{"show 5 restore", "minimize 5"}));
    // The main window's unload closes the keyboard it started.
    wm.windows.clear();
    main.close();
    EXPECT_EQ(SoftKeyboardProcess(), 0);
    EXPECT_FALSE(brenlo::process::StillRunning(pid));
  }
  Module1().KeyboardMode = 0;
  SetSoftKeyboardFolder("");
  brenlo::wm::SetWindowManagerForTest(nullptr);
}

}  // namespace
}  // namespace brenlo::manager::test
