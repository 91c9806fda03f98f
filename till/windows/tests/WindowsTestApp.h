// The one Qt application of the windows' tests (offscreen unless a platform is set), made at the first
// test that draws.
#pragma once
#include <QApplication>

#include "till/windows/Browser.h"

inline QApplication& WindowsTestApp() {
  static int argc = 1;
  static char name[] = "windows_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                       : new QApplication(argc, argv);
  return *app;
}

// The browser without a web view for the tests that look at what a window asks of its browser, not
// at the page; the choice before is back at the end of the scope.
class StandInBrowser {
 public:
  StandInBrowser() : old_(brenlo::windows::SetWebViewWanted(false)) {}
  ~StandInBrowser() { brenlo::windows::SetWebViewWanted(old_); }
  StandInBrowser(const StandInBrowser&) = delete;
  StandInBrowser& operator=(const StandInBrowser&) = delete;

 private:
  bool old_;
};
