// Quil8: the back-office manager.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "manager/shell/ui/StartUp.h"

int main(int argc, char** argv) {
  // Before the application, which needs a display: the help is read on a terminal.
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf(
          "usage: Quil8 [-NQ] [-S SERVER]\n"
          "The back-office manager of the site below BRENLO_ROOT (else ./site). -NQ leaves out the message\n"
          "that names the server it connects to; -S SERVER connects to SERVER (\"-S\" alone: the local one),\n"
          "else to the server saved by the last session.\n");
      return 0;
    }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quil8");
  brenlo::manager::StartOptions options;
  for (int i = 1; i < argc; ++i) options.arguments.push_back(argv[i]);
  return brenlo::manager::Module1Main(options);
}
