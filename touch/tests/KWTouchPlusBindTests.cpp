// The typed binding finds every function of the engine's C face by its name.
#include <gtest/gtest.h>

#include "touch/KWTouchPlusBind.h"

namespace {

TEST(KWTouchPlusBind, EveryFunctionOfTheCFaceIsBound) {
  const brenlo::touch::KWTouchPlusApi& api = brenlo::touch::KWTouchPlusBind();
#define KWT_EXPECT_BOUND(name) EXPECT_NE(nullptr, api.name) << #name;
  KWTOUCHPLUS_FUNCTIONS(KWT_EXPECT_BOUND)
  KWT_EXPECT_BOUND(KWTFloorTable)
#undef KWT_EXPECT_BOUND
  EXPECT_EQ(&brenlo::touch::KWTouchPlusBind(), &api);   // bound once
  EXPECT_EQ(api.KWTLoadFonts, &::KWTLoadFonts);          // the engine's own function
}

}  // namespace
