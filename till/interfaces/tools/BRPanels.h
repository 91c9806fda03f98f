// The card screen "BRCUST" and the address panel "BRCUSTMORE" in the in-memory touch engine, with the
// cells the demo site's screen file gives them.
#pragma once
#include "till/screen/testing/FakeTouch.h"

inline void AddCardServerPanels() {
  using brenlo::screen::testing::Fake;
  Fake().AddPanel("BRCUST", KWTRect{100, 40, 700, 460},
                  {{"TITLE", 1}, {"TXTNO", 1}, {"TXTNAME", 1}, {"TXTEXPIRY", 1}, {"LABBAL", 1}, {"TXTBAL", 1},
                   {"LABPOINTS", 1}, {"TXTPOINTS", 1}, {"TXTMSG", 1}, {"MSGPREV", 1}, {"MSGNEXT", 1}, {"BUTS", 4}});
  Fake().AddPanel("BRCUSTMORE", KWTRect{150, 60, 650, 440},
                  {{"TXTADDR1", 1}, {"TXTADDR2", 1}, {"TXTTOWN", 1}, {"TXTCOUNTY", 1}, {"TXTPOSTCODE", 1}, {"TXTTEL", 1},
                   {"TXTMOB", 1}, {"BUTS", 1}});
}
