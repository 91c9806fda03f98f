// The engine inside a program that has its own QApplication (the manager): the program's GUI
// thread is the library thread. Run in a child process of its own, since a process has one
// application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "touch/KWTouchPlus.h"
#include "touch/Library.h"
#include "touch/Panel.h"
#include "touch/Screen.h"
#include "touch/TouchText.h"

namespace {

TEST(HostApplication, CommandsFromWorkersRunOnTheHostsGuiThread) {
  if (!std::getenv("TOUCH_HOST_APP_CHILD")) GTEST_SKIP() << "runs in the child process only";
  int argc = 1;
  char name[] = "host";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  std::string definition = std::string(std::getenv("TOUCH_HOST_APP_CHILD")) + "/host.KWF";
  FILE* f = std::fopen(definition.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("* a screen without panels\r\n", f);
  std::fclose(f);
  KWTSetScrMode(1);
  ASSERT_EQ(KWTouchOpen(definition.c_str(), nullptr, 0, 0), 1);   // direct: this is the GUI thread
  CKWScreen& s = *brenlo::touch::Lib().screen.load();
  EXPECT_EQ(static_cast<QWidget*>(KWTScreenHandle())->thread(), QThread::currentThread());
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "TOP";
  panel->rect = KWTRect{0, 0, 199, 59};
  auto cell = std::make_unique<CKWPanelButtonPlus>();
  cell->name = "KEY";
  cell->rect = cell->definedRect = KWTRect{0, 0, 60, 40};
  CKWPanelButtonPlus* key = &panel->AddCell(std::move(cell));
  CKWPanelEx* raw = panel.get();
  s.AddPanel(std::move(panel), 1);
  raw->Create();
  raw->CreateChildren();

  // A worker's command is posted; the host's loop (here: processEvents) runs it.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    KWTCellWrt("TOP", 0, 0, "from worker", 0, 0, 0);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  // A worker's call that returns nothing is posted without waiting, so it may still be queued when
  // the worker ends: the host's loop runs it on a later pass (bounded, so a lost call fails the test).
  for (int pass = 0; pass < 500 && key->Control()->Cell(-1).text != "from worker"; ++pass)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(key->Control()->Cell(-1).text, "from worker");
  KWTCellWrt("TOP", 0, 0, "direct", 0, 0, 0);
  EXPECT_EQ(key->Control()->Cell(-1).text, "direct");
  KWTouchClose();
}

TEST(HostApplication, RunsInAChildProcess) {
  if (std::getenv("TOUCH_HOST_APP_CHILD")) GTEST_SKIP();
  char folder[] = "/tmp/touchhost.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string command = "TOUCH_HOST_APP_CHILD=" + std::string(folder) +
                        " QT_QPA_PLATFORM=offscreen /proc/" + std::to_string(getpid()) +
                        "/exe --gtest_filter=HostApplication.CommandsFromWorkersRunOnTheHostsGuiThread"
                        " > " + folder + "/out.txt 2>&1";
  int status = std::system(command.c_str());
  std::string out;
  if (FILE* f = std::fopen((std::string(folder) + "/out.txt").c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
