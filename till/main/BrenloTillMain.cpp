// BrenloTill: the till program.
#include "till/shell/App.h"

int main(int argc, char** argv) {
  COrvantApp app;
  return app.Main(argc, argv);
}
