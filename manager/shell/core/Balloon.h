// The help balloon of a "?" picture: its lines (broken only where the text has line feeds, left
// aligned), whether it pops up by itself, and the picture it is attached to, whose tip shows it.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

struct Balloon {
  std::string text;
  bool leftAligned = true;
  bool wordWrap = false;
  bool autoPopup = false;
  BoundControl* picture = nullptr;
  // Sets the text and the pop-up and attaches the balloon to its picture.
  void Set(BoundControl& on, const std::string& lines, bool popup) {
    leftAligned = true;
    wordWrap = false;
    text = lines;
    autoPopup = popup;
    picture = &on;
    on.tip = lines;
    on.Show();
  }
};

}  // namespace brenlo::manager
