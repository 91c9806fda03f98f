// tillscript with the till's windows: the billboard on the second screen and the mirror window are
// there for its trading to drive (with --screen, on the real touch engine's application).
#include "till/trading/tools/TillScript.h"
#include "till/windows/Install.h"

int main(int argc, char** argv) {
  brenlo::windows::InstallBillboard();
  return TillScriptMain(argc, argv, nullptr);
}
