// Command handlers of the screen for item lists (1139), floor plans (1149 and the table forms of
// the cell operations), grids (1151) and on-screen keyboards (1145 to 1147).
#include <QPoint>
#include <QWidget>

#include "touch/Floor.h"
#include "touch/Panel.h"
#include "touch/Screen.h"

void CKWScreen::ItemListOperation(int sub, intptr_t value) {
  listResult = 0;
  if (SelectCell(argPanel, 0) < 0 || !currentPanel || currentPanel->kind != kPanelItems) return;
  KWItemList* list = static_cast<CKWPanelItems*>(currentPanel)->List();
  if (!list) return;
  const short row = short(argCell);
  auto colour = [&](int index) { return index == -1 ? -1 : int32_t(Colour(index)); };
  switch (sub) {
    case 0: listResult = list->GetSelected(int32_t(value)); break;
    case 1: {
      const char* texts[4];
      for (size_t i = 0; i < 4; ++i) texts[i] = argTextGiven[i] ? argTexts[i].c_str() : nullptr;
      list->SetItem(row, texts[0], texts[1], texts[2], texts[3]);
      break;
    }
    case 2: list->Clear(); break;
    case 3: list->Void(row, short(value)); break;
    case 4: list->SelectMode(short(value)); break;
    case 5: list->Select(row, short(value)); break;
    case 6: list->SetColours(row, colour(argValue), colour(argValue2)); break;
    case 7:
      list->GetColParams(static_cast<float*>(argPointers[0]), static_cast<int32_t*>(argPointers[1]),
                         static_cast<int32_t*>(argPointers[2]));
      break;
    case 8:
      list->SetColParams(static_cast<const float*>(argPointers[0]),
                         static_cast<const int32_t*>(argPointers[1]),
                         static_cast<const int32_t*>(argPointers[2]));
      break;
    case 10: list->NItems(int32_t(value)); break;
    case 12:
    case 15: list->WithTotal(value != 0); break;
    case 13: list->Hold(int32_t(value)); break;
    case 14: list->Refresh(); break;
    case 16: list->ScrollTo(short(value)); break;
    case 17: list->SetColours(row, argValue, argValue2); break;
    case 18: listResult = list->GetItemArea(static_cast<KWTRect*>(argPointers[0])) ? 1 : 0; break;
    case 19: listResult = list->SetParam(argValue, argValue2) ? 1 : 0; break;
    case 20: listResult = list->SetParam2(argValue, argValue2, argValue3) ? 1 : 0; break;
    case 21: listResult = list->SetParams(argValue, argText) ? 1 : 0; break;
    default: break;   // 9 and 11 do nothing
  }
}

void CKWScreen::FloorOperation(int sub, intptr_t value) {
  CKWPanelEx* panel = FindPanel(argPanel);
  if (!panel || panel->kind != kPanelFloor) return;
  auto* floor = static_cast<CKWFloor*>(panel);
  switch (sub) {
    case 0: commandResult = floor->Load(argText); break;
    case 2:
      floor->zoomX = int32_t(value);
      floor->zoomY = argValue;
      floor->zoomFactor = argSize;
      break;
    case 3:
      if (value == 0) listResult = floor->GetTableNo(argCell);
      else if (value == 1) listResult = floor->GetSplit(argCell);
      break;
    case 4: floor->SetTableNumber(argCell, int(value), argValue); break;
    case 5: floor->SetTableText(argCell, int(value), argText); break;
    case 6: floor->RefreshTableText(argCell); break;
    default: break;   // 1 does nothing
  }
}

void CKWScreen::FloorTableOperation(int sub, intptr_t value) {
  CBrenloTableBut* table = static_cast<CKWFloor*>(currentPanel)->Table(argCell);
  if (!table) return;
  BrenloTable& control = table->Control();
  switch (sub) {
    case 3:
      control.Tag(argText);
      table->tagText = argText;
      break;
    case 4:
      table->tagText = control.Tag();
      argText = table->tagText;
      break;
    case 7:
      if (QWidget* w = control.Widget(); w && value) {
        QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
        *reinterpret_cast<KWTRect*>(value) =
            KWTRect{topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height()};
        commandResult = 1;
      }
      break;
    case 10:
      if (control.Style() != 2) control.Enabled(value != 0);
      break;
    default: break;
  }
}

void CKWScreen::GridOperation(int sub, intptr_t value) {
  listResult = 0;
  CKWPanelGrid* area = ResolveGrid(argPanel);
  if (!area || !area->Control()) return;
  KWGrid& grid = *area->Control();
  switch (sub) {
    case 0: grid.SetHeld(short(value)); break;
    case 1: grid.Embiggen(argRow, argColumn, short(argValue), short(argValue2)); break;
    case 2:
      if (value == 0) listResult = grid.GetRowCount();
      else if (value == 1) listResult = grid.GetColCount();
      break;
    case 3: grid.Write(argRow, argColumn, argText); break;
    case 4: grid.ResetGrid(); break;
    default: break;
  }
}

void CKWScreen::KeyboardCommand(int message, intptr_t p1) {
  CKWPanelEx* panel = FindPanel(argPanel);
  if (!panel) return;
  switch (message) {
    case kCmdKeyboardCreate: commandResult = panel->KeyboardCreate(); break;
    case kCmdKeyboardClose: commandResult = panel->KeyboardClose(); break;
    case kCmdKeyboardLock: commandResult = p1 == 0 ? panel->KeyboardLock() : 0; break;
    default: break;
  }
}
