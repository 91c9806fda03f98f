#include "till/peripherals/Install.h"

#include "devices/DevPanel5/Library.h"
#include "till/base/Log.h"

namespace brenlo::peripherals {

void Install() {
  devpanel5::SetLogSink([](const char* line) { LogPrintf("%s", line); });
}

}  // namespace brenlo::peripherals
