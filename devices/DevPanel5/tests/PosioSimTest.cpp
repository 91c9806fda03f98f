/*
 * Starts the posiosim program as a process of its own and checks that the library's requests reach
 * it through the socket, by its answers and by the log it leaves. The order is fixed: wait for the
 * socket, make the calls, end the program, then read the log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/posio/Posio.h"
#include "platform/process/Process.h"

namespace {

// posiosim serves the root's driver socket; the library's requests reach it and its log shows them.
TEST(PosioSim, ServesTheDriverSocketAndLogsEachRequest) {
  brenlo::devpanel5::ResetLibrary();
  brenlo::paths::TempRoot root;
  // The scripted bytes are 05 01, low byte first, so KeyCode must give 0x0105.
  ASSERT_TRUE(root.Write("sim.txt", "22201c 01 1=0501\n"));
  int pid = 0;
  std::string error;
  ASSERT_TRUE(brenlo::process::StartTracked(brenlo::dynlib::ProgramFolder() + "/posiosim",
                                            {"--root", root.Root(), "--script", root.Path("sim.txt"), "--log",
                                             root.Path("posio.log")},
                                            &pid, &error))
      << error;
  // Wait for the socket (the simulator may take a while to start on a busy machine).
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The library does not retry a failed open, so a call made before the socket exists would spoil
  // the rest of the test.
  while (!brenlo::paths::FileExists(root.Path("dev/POSIO_2K")) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(brenlo::paths::FileExists(root.Path("dev/POSIO_2K")));
  DevicesInit(1);
  EXPECT_EQ(0x0105, KeyCode());
  DrawerOpen(1);
  EXPECT_EQ(1, DrawerIsOpen(0));
  EXPECT_EQ(1, SioInit(7, 19200, 1));
  brenlo::devpanel5::ResetLibrary();
  EXPECT_TRUE(brenlo::process::Terminate(pid, 10000));
  const std::string log = root.Read("posio.log");
  // The keylock line shows zeros after the 01 because the request is logged as sent, not as
  // answered.
  for (const char* line : {" 22201c 010000\n", " 22200c 0002\n", " 22200c 0100\n", " 222018 000206000a0a\n"})
    EXPECT_NE(std::string::npos, log.find(line)) << line << " in\n" << log;
}

}  // namespace
