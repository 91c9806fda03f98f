/*
 * Turns touches on the key lists of the trading screen into input events and carries out the
 * paging codes. A touch is offered to the function-key list first, when one is set, and then to
 * the current list of the menu stack; the list that makes the event also reports its number. A
 * paging code given that number finds the same list again, and otherwise works on the current one.
 */
#include "till/trading/ListInput.h"

#include <string>

#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"

namespace {

int g_FunctionKeyList = 0;
int g_TouchedCell = -1;

// A list on the trading screen by number: the stack's entry, else the function-key list.
CYQList2* ListOnScreen(int listNo) {
  CMenuLists& stack = MenuLists();
  // Searched from the last entry down, so the latest of several entries with the same number is
  // found.
  for (int i = stack.Count() - 1; i >= 0; --i)
    if (CYQList2* list = stack.At(i); list && list->ListNo() == listNo) return list;
  return listNo == g_FunctionKeyList ? CYQList2::Cached(listNo) : nullptr;
}

bool FromList(CYQList2* list, const std::string& panel, const std::string& group, int cell, bool synthetic,
              InputEvent& event, int* listNo) {
  if (!list) return false;
  bool made = false;
  g_TouchedCell = -1;
  // A synthetic touch names the list through FUNCIS or LISTIS instead of its page panel, so its
  // cell goes to KeyEvent without a panel check.
  if (synthetic || (panel == list->PagePanel() && group == "K")) {
    made = list->KeyEvent(cell, event);
    if (made) g_TouchedCell = cell;
  } else {
    made = list->TranslateNavTouch(event, panel, group, cell);
  }
  if (made && listNo) *listNo = list->ListNo();
  return made;
}

}  // namespace

int ListTouchedCell() { return g_TouchedCell; }

void SetFunctionKeyList(int listNo) { g_FunctionKeyList = listNo; }

bool ListTouchToEvent(const char* panel, const char* group, int cell, InputEvent& event, int* listNo) {
  const std::string p = panel ? panel : "", g = group ? group : "";
  if (g_FunctionKeyList) {
    CYQList2* functions = ListOnScreen(g_FunctionKeyList);
    if (FromList(functions, p, g, cell, p == "FUNCIS", event, listNo)) return true;
  }
  return FromList(MenuLists().GetCurrent(), p, g, cell, p == "LISTIS", event, listNo);
}

bool ListPageCommand(uint16_t code, int listNo) {
  CYQList2* list = listNo ? ListOnScreen(listNo) : nullptr;
  if (!list) list = MenuLists().GetCurrent();
  if (!list) return true;
  const std::string oldPanel = list->PagePanel();
  const int oldPage = list->Page();
  switch (code) {
    case kCodePageNext:
    case kCodePageNext2: list->StepPage(1); break;
    case kCodePagePrev:
    case kCodePagePrev2: list->StepPage(-1); break;
    case kCodePageFirst: list->GoToPage(1); break;
    case kCodePageTyped: {
      CNumPad& pad = NumPad();
      const int page = pad.value;
      const bool typed = !pad.text.empty();
      pad.Clear();
      // An empty pad or a page outside 1 to Pages() counts as handled: the list stays as it is and
      // is not drawn again, though the pad is already cleared.
      if (!typed || page < 1 || page > list->Pages()) return true;
      list->GoToPage(page);
      break;
    }
    default: return false;
  }
  list->Display(-1);
  // The old panel goes only after the new page is up, and only if it was really left. With own
  // panels the page number tells that, otherwise the panel name; removing it on an unchanged page
  // would take away the panel just displayed.
  if (list->OwnPanels() ? list->Page() != oldPage : list->PagePanel() != oldPanel) RemovePanel(oldPanel);
  return true;
}
