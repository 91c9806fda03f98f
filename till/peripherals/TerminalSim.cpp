#include "till/peripherals/TerminalSim.h"

#include <memory>

#include "devices/DevPanel5/Library.h"
#include "platform/paths/Paths.h"

brenlo::posio::SimDevice& TerminalSim() {
  static const std::shared_ptr<brenlo::posio::SimDevice> sim = std::make_shared<brenlo::posio::SimDevice>();
  const std::string name = brenlo::devpanel5::DriverName();
  if (brenlo::posio::FakeOf(name) != sim) {
    brenlo::posio::InstallFake(name, sim);
    brenlo::devpanel5::RetryDriver();
  }
  return *sim;
}

bool TerminalSimUnlessServed() {
  if (brenlo::paths::FileExists(brenlo::posio::SocketPath(brenlo::devpanel5::DriverName()))) return false;
  TerminalSim().Reset();
  return true;
}
