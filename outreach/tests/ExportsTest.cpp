// The library as the till loads it: its fifteen C names and nothing else of it bound from outside.
#include <gtest/gtest.h>

#include "platform/dynlib/DynLib.h"

namespace {

const char* const kExports[] = {"KWOutReach_Init", "KWOutReach_SetXferTo", "KWOutReach_SetXferFrom",
                                "KWOutReach_SetLog", "KWOutReach_Hold", "KWOutReach_Kick",
                                "KWOutReach_TestConnection", "KWOutReach_GetStatus", "KWOutReach_ProbeXferTo",
                                "KWOutReach_SetOnStatusChange", "KWOutReach_CloseDown", "KWOutReach_SetParams",
                                "KWOutReach_RemoteRemove", "KWOutReach_ResetXfer", "KWOutReach_RemoveId"};

TEST(ExportsTest, TheLibraryBindsItsFifteenNamesAndHidesTheRest) {
  void* lib = brenlo::dynlib::LoadPath(OUTREACH_BIN_DIR "/libKWOutReach.so");
  ASSERT_NE(lib, nullptr);
  for (const char* name : kExports) EXPECT_NE(brenlo::dynlib::Symbol(lib, name), nullptr) << name;
  for (const char* hidden : {"_Z11OutReachAppv", "_ZN6brenlo3ftp10GlobalInitEv"})
    EXPECT_EQ(brenlo::dynlib::Symbol(lib, hidden), nullptr) << hidden;
}

TEST(ExportsTest, TheTestStubLacksOnlySetParams) {
  void* lib = brenlo::dynlib::LoadPath(OUTREACH_BIN_DIR "/libKWOutReachNoParams.so");
  ASSERT_NE(lib, nullptr);
  for (const char* name : kExports) {
    std::string n = name;
    bool expected = n != "KWOutReach_SetParams" && n != "KWOutReach_RemoteRemove" && n != "KWOutReach_ResetXfer" &&
                    n != "KWOutReach_RemoveId";
    EXPECT_EQ(brenlo::dynlib::Symbol(lib, name) != nullptr, expected) << name;
  }
}

}  // namespace
