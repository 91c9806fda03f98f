// The panels of the table screens in the in-memory touch engine, as the demo site's screen definition
// lays them out: the floor view's floor, pick menu, zoom pad and prompt, and the grouping screen with
// its area choice; and the place of a table on a floor plan. For the tests and the drivers.
#pragma once
#include <string>

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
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

// The path of floor F's plan.
inline std::string FloorPlanPath(int floor) {
  return brenlo::paths::Map(brenlo::text::Format("Floors\\Floor%d.yqp", floor));
}

// The cell of floor F's plan that holds table T (the floor view's touch index), -1 when none.
inline int FloorPlanCell(int floor, int table) {
  const std::string path = FloorPlanPath(floor);
  brenlo::profile::Entries entries;
  for (int i = 1; i <= 200 && brenlo::profile::ReadSection(path, std::to_string(i), entries); ++i)
    if (brenlo::profile::ReadInt(path, std::to_string(i), "TblNo", 0) == table) return i - 1;
  return -1;
}

}  // namespace tablestest
