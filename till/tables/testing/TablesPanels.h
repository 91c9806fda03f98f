// The panels of the table screens in the in-memory touch engine, as the demo site's screen definition
// lays them out: the floor view's floor, pick menu, zoom pad and prompt, and the grouping screen with
// its area choice. For the tests and tabledrive.
#pragma once
#include "till/screen/testing/FakeTouch.h"

namespace tablestest {

inline void AddTablePanels(brenlo::screen::testing::FakeTouch& fake) {
  fake.AddPanel("FloorView", {400, 30, 1024, 700}, {{"", 0}});
  fake.AddPanel("FLOORPICK", {0, 0, 200, 260}, {{"TITLE", 1}, {"K", 12}});
  fake.AddPanel("ZOOM", {0, 0, 120, 120}, {{"", 4}});
  fake.AddPanel("PROMPTLITE", {0, 0, 300, 150}, {{"TITLE", 1}, {"MSG", 1}, {"BUTS", 3}});
  fake.AddPanel("TABLEGROUP", {0, 30, 1024, 700},
                {{"TITLE", 1}, {"LAB0", 1}, {"LAB1", 1}, {"AREA", 1}, {"PROMPT", 1}, {"ISOP", 1}, {"ISGROUP", 1},
                 {"OPBUTS", 6}, {"FBUTS", 3}, {"FOPEN", 1}, {"BUTLEFT", 1}, {"BUTRIGHT", 1}, {"BUSY", 1}, {"EDGE", 1},
                 {"BUTS", 12}});
  fake.AddPanel("AREAPICK", {300, 200, 700, 500}, {{"TITLE", 1}, {"K", 20}, {"EDGE1", 1}, {"X", 1}});
}

}  // namespace tablestest
