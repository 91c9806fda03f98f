// Quil8: the back-office manager.
#include <QApplication>

#include "manager/shell/ui/StartUp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quil8");
  brenlo::manager::StartOptions options;
  for (int i = 1; i < argc; ++i) options.arguments.push_back(argv[i]);
  return brenlo::manager::Module1Main(options);
}
