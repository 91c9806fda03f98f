// The hotel interface's panels "GENPICK" (the account list) and "HOTELSHOW" (the account's details) in
// the in-memory touch engine, with the cells the demo site's screen file gives them.
#pragma once
#include "till/screen/testing/FakeTouch.h"

inline void AddHotelPanels() {
  using brenlo::screen::testing::Fake;
  Fake().AddPanel("GENPICK", KWTRect{200, 60, 600, 560}, {{"TITLE", 1}, {"COL1", 10}, {"BUTS", 3}});
  Fake().AddPanel("HOTELSHOW", KWTRect{150, 80, 650, 420},
                  {{"TITLE", 1}, {"COL1", 5}, {"COL2", 5}, {"DONE", 1}, {"CANCEL", 1}});
}
