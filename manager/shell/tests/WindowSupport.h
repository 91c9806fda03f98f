// The one QApplication of the window tests (offscreen).
#pragma once
#include <QApplication>

namespace brenlo::manager::test {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "manager_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? qobject_cast<QApplication*>(qApp) : new QApplication(argc, argv);
  return *app;
}

}  // namespace brenlo::manager::test
