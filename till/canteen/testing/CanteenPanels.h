// The canteen's identification panels and its user panel in the in-memory touch engine, laid out as the demo site's
// screen file has them, with the tags their buttons report; an answer by caption may touch their
// names and buttons.
#pragma once
#include <string>

#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"

namespace canteentest {

inline void AddCanteenPanels() {
  using brenlo::screen::testing::Fake;
  Fake().AddPanel("MEMBERENTRY", KWTRect{100, 40, 700, 300},
                  {{"TITLE", 1}, {"LABID", 1}, {"LABLASTNAME", 1}, {"LABFIRSTNAME", 1}, {"TXTID", 1},
                   {"TXTLASTNAME", 1}, {"TXTFIRSTNAME", 1}, {"TXTROLE", 1}, {"BUTS", 3}});
  Fake().AddPanel("MEMBERPICK", KWTRect{50, 40, 750, 500},
                  {{"TITLE", 1}, {"SOURCE", 1}, {"PROMPT", 1}, {"PICS", 3}, {"LASTNAMES", 3}, {"FIRSTNAMES", 3},
                   {"BUTS", 2}});
  Fake().AddPanel("MEMBERCONFIRM", KWTRect{150, 60, 650, 460},
                  {{"PIC", 1}, {"LASTNAME", 1}, {"FIRSTNAME", 1}, {"TXTID", 1}, {"BUTS", 2}});
  Fake().AddPanel("CANTEENTRADE", KWTRect{0, 372, 296, 498},
                  {{"PIC", 1}, {"LAMPFINGER", 1}, {"NAMES", 1}, {"POINTS", 1}, {"LABTEXT1", 1}, {"LABTEXT2", 1},
                   {"LABTEXT3", 1}, {"TEXT1", 1}, {"TEXT2", 1}, {"TEXT3", 1}});
  Fake().AddPanel("ALPHAKB", KWTRect{0, 320, 800, 600}, {{"", 40}});
  const struct {
    const char* group;
    int cell;
    const char* caption;
    const char* tag;
  } buttons[] = {{"MEMBERENTRY.BUTS", 0, "Cancel", "CANCEL"}, {"MEMBERENTRY.BUTS", 1, "Clear", "CLEAR"},
                 {"MEMBERENTRY.BUTS", 2, "Continue", "CONTINUE"}, {"MEMBERPICK.BUTS", 0, "Cancel", "CANCEL"},
                 {"MEMBERPICK.BUTS", 1, "More", "MORE"},         {"MEMBERCONFIRM.BUTS", 0, "OK", "OK"},
                 {"MEMBERCONFIRM.BUTS", 1, "Cancel", "CANCEL"}};
  for (const auto& b : buttons) {
    brenlo::screen::testing::FakeCell* cell = Fake().Cell(b.group, b.cell);
    cell->text[0] = b.caption;
    cell->tag = b.tag;
  }
  for (const char* group : {"MEMBERENTRY.BUTS", "MEMBERPICK.BUTS", "MEMBERPICK.LASTNAMES", "MEMBERCONFIRM.BUTS"})
    Fake().answerGroups.push_back(group);
  // The engine makes the on-screen keyboard of the entry panel.
  TouchApi().KWTKBCreate = [](const char*) { return 1; };
}

}  // namespace canteentest
