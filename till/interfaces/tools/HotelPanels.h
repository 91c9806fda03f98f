// The hotel interfaces' panels "GENPICK" (the account list), "HOTELSHOW" (the account's details),
// "HOTELACC" (the account of a link's charge) and "HOTELPICK" (the accounts the link answered) in the
// in-memory touch engine, with the cells the demo site's screen file gives them.
#pragma once
#include "till/screen/testing/FakeTouch.h"

inline void AddHotelPanels() {
  using brenlo::screen::testing::Fake;
  Fake().AddPanel("GENPICK", KWTRect{200, 60, 600, 560}, {{"TITLE", 1}, {"COL1", 10}, {"BUTS", 3}});
  Fake().AddPanel("HOTELSHOW", KWTRect{150, 80, 650, 420},
                  {{"TITLE", 1}, {"COL1", 5}, {"COL2", 5}, {"DONE", 1}, {"CANCEL", 1}});
  Fake().AddPanel("HOTELACC", KWTRect{160, 90, 640, 360}, {{"COL1", 3}, {"COL2", 3}, {"CLOSE", 1}, {"CANCEL", 1}});
  Fake().AddPanel("HOTELPICK", KWTRect{240, 60, 560, 530}, {{"TITLE", 1}, {"COL1", 8}, {"CANCEL", 1}});
}
