// The one Qt application of the windows' tests (offscreen unless a platform is set), made at the first
// test that draws.
#pragma once
#include <QApplication>

inline QApplication& WindowsTestApp() {
  static int argc = 1;
  static char name[] = "windows_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                       : new QApplication(argc, argv);
  return *app;
}
