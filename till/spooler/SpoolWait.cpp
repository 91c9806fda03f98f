#include "till/spooler/SpoolWait.h"

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/screen/CellUtil.h"
#include "till/screen/ScreenClock.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/Spooler.h"

namespace brenlo::spooler {

int WaitForSpooler(int maxSeconds) {
  SpoolDrainMark(0);
  for (int waited = 0;; ++waited) {
    SpoolDrainMark(2);   // a printer in trouble finishes nothing: it is not waited for
    if (SpoolDrainMark(1)) {
      if (waited) ShowStatusPrompt("", 15);
      return 1;
    }
    if (waited >= maxSeconds) {
      // Whatever is still waiting stays where it is: the scan takes no more jobs until resumed.
      SpoolPauseLook(1);
      ShowStatusPrompt("", 15);
      LogPrintf("WaitForSpooler: jobs still waiting after %d seconds; the spooler's scan is paused", maxSeconds);
      return 0;
    }
    ShowStatusPrompt(text::Format("waiting for spooler to finish...%d (max %d)", waited, maxSeconds).c_str(), 15);
    InputSleepMs(1000);
  }
}

}  // namespace brenlo::spooler
