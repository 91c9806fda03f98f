/*
 * Checks symbol lookup by name in the running process and in a loaded library, where a failed
 * lookup gives null, and the way back from an address to its module.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dynlib/DynLib.h"

namespace {

TEST(DynLib, BindsFromTheProcessOrALoadedLibrary) {
  EXPECT_NE(nullptr, brenlo::dynlib::FindInProcess("malloc"));
  EXPECT_EQ(nullptr, brenlo::dynlib::FindInProcess("NoSuchExportAnywhere"));
  EXPECT_EQ(nullptr, brenlo::dynlib::Bind("NoSuchExportAnywhere"));
  EXPECT_EQ(nullptr, brenlo::dynlib::Bind("NoSuchExportAnywhere", "NoSuchLibrary"));
  EXPECT_EQ(nullptr, brenlo::dynlib::Load("libNoSuchLibrary.so"));

  // The versioned name is glibc's runtime one; a plain libm.so may be missing or a linker script,
  // which cannot be loaded.
  void* libm = brenlo::dynlib::Load("libm.so.6");
  ASSERT_NE(nullptr, libm);
  auto cosine = reinterpret_cast<double (*)(double)>(brenlo::dynlib::Symbol(libm, "cos"));
  // Asserted, not expected, since calling a null pointer next would crash the whole test program.
  ASSERT_NE(nullptr, cosine);
  EXPECT_DOUBLE_EQ(1.0, cosine(0.0));
  EXPECT_EQ(nullptr, brenlo::dynlib::Symbol(nullptr, "cos"));
  EXPECT_FALSE(brenlo::dynlib::ProgramFolder().empty());
  EXPECT_EQ(brenlo::dynlib::ModuleOf(reinterpret_cast<const void*>(cosine)),
            brenlo::dynlib::ModuleOf(brenlo::dynlib::Symbol(libm, "sin")));   // both in libm
  // This address comes from ordinary linking, not from a symbol lookup.
  EXPECT_NE(nullptr, brenlo::dynlib::ModuleOf(reinterpret_cast<const void*>(&brenlo::dynlib::Load)));
  EXPECT_EQ(nullptr, brenlo::dynlib::ModuleOf(nullptr));
}

}  // namespace
