// Exported functions: item lists, grids, floor plans and the on-screen keyboard.
#include "touch/KWTouchPlus.h"
#include "touch/TouchCall.h"

using namespace brenlo::touch;

namespace {

// A command whose answer is the list result, read before the screen lock is released.
template <class Fill>
int SendListCommand(const char* address, int message, intptr_t p1, intptr_t p2, Fill&& fill) {
  CKWScreen* screen = Lib().screen.load();
  if (!screen) return 0;
  std::lock_guard<std::recursive_mutex> hold(screen->screenLock);
  SendCommand(false, address, message, p1, p2, fill);
  return screen->listResult;
}

// An item-list command with its row in the cell argument.
template <class Fill>
int ItemList(const char* panel, int sub, intptr_t value, int row, Fill&& fill) {
  return SendListCommand(panel, kCmdItemList, sub, value, [&](CommandArguments& s) {
    s.argCell = row;
    fill(s);
  });
}

int ItemList(const char* panel, int sub, intptr_t value, int row = 0) {
  return ItemList(panel, sub, value, row, [](CommandArguments&) {});
}

// An item-list command that returns nothing: posted from other threads.
template <class Fill>
void PostItemList(const char* panel, int sub, intptr_t value, int row, Fill&& fill) {
  PostCommand(panel, kCmdItemList, sub, value, [&](CommandArguments& s) {
    s.argCell = row;
    fill(s);
  });
}

void PostItemList(const char* panel, int sub, intptr_t value, int row = 0) {
  PostItemList(panel, sub, value, row, [](CommandArguments&) {});
}

template <class Fill>
int Grid(const char* grid, int sub, intptr_t value, Fill&& fill) {
  return SendListCommand(grid, kCmdGrid, sub, value, fill);
}

int Grid(const char* grid, int sub, intptr_t value) {
  return Grid(grid, sub, value, [](CommandArguments&) {});
}

}  // namespace

extern "C" {

// ---- item lists ----

int KWTIListGetSelected(const char* panel, int index) { return ItemList(panel, 0, index); }

void KWTIListWrite(const char* panel, int row, const char* text1, const char* text2,
                   const char* text3, const char* text4) {
  PostItemList(panel, 1, 0, row, [&](CommandArguments& s) {
    const char* texts[4] = {text1, text2, text3, text4};
    for (size_t i = 0; i < 4; ++i) {
      s.argTextGiven[i] = texts[i] != nullptr;
      s.argTexts[i] = Arg(texts[i]);
    }
  });
}

void KWTIListClear(const char* panel) { PostItemList(panel, 2, 0); }
void KWTIListVoid(const char* panel, int row, int flag) { PostItemList(panel, 3, flag, row); }
void KWTIListSetSelectionMode(const char* panel, int mode) { PostItemList(panel, 4, mode); }
void KWTIListSelect(const char* panel, int row, int flag) { PostItemList(panel, 5, flag, row); }

void KWTIListSetRowColor(const char* panel, int row, int textColour, int backColour) {
  PostItemList(panel, 6, 0, row, [&](CommandArguments& s) {
    s.argValue = textColour;
    s.argValue2 = backColour;
  });
}

void KWTIListSetRowColorX(const char* panel, int row, int32_t textColour, int32_t backColour) {
  PostItemList(panel, 17, 0, row, [&](CommandArguments& s) {
    s.argValue = textColour;
    s.argValue2 = backColour;
  });
}

void KWTIListGetColParams(const char* panel, float* widths, int32_t* colours,
                          int32_t* orientations) {
  ItemList(panel, 7, 0, 0, [&](CommandArguments& s) { s.argPointers = {widths, colours, orientations}; });
}

void KWTIListSetColParams(const char* panel, const float* widths, const int32_t* colours,
                          const int32_t* orientations) {
  ItemList(panel, 8, 0, 0, [&](CommandArguments& s) {
    s.argPointers = {const_cast<float*>(widths), const_cast<int32_t*>(colours),
                     const_cast<int32_t*>(orientations)};
  });
}

void KWTIListSetScrollBars(const char* panel, int flag) { PostItemList(panel, 9, flag); }
void KWTIListSetNItems(const char* panel, int count) { PostItemList(panel, 10, count); }
void KWTIListHold(const char* panel, int flag) { PostItemList(panel, 13, flag); }
void KWTIListRefresh(const char* panel) { PostItemList(panel, 14, 0); }
void KWTIListWithTotal(const char* panel, int flag) { PostItemList(panel, 15, flag); }
void KWTIListScrollTo(const char* panel, int row) { PostItemList(panel, 16, row); }

int KWTIListGetItemArea(const char* panel, KWTRect* rect) {
  return ItemList(panel, 18, 0, 0, [&](CommandArguments& s) { s.argPointers = {rect, nullptr, nullptr}; });
}

int KWTIListSetParam(const char* panel, int parameter, int value) {
  return ItemList(panel, 19, 0, 0, [&](CommandArguments& s) {
    s.argValue = parameter;
    s.argValue2 = value;
  });
}

int KWTIListSetParam2(const char* panel, int parameter, int value, int value2) {
  return ItemList(panel, 20, 0, 0, [&](CommandArguments& s) {
    s.argValue = parameter;
    s.argValue2 = value;
    s.argValue3 = value2;
  });
}

int KWTIListSetParams(const char* panel, int parameter, const char* text) {
  return ItemList(panel, 21, 0, 0, [&](CommandArguments& s) {
    s.argValue = parameter;
    s.argText = Arg(text);
  });
}

// ---- grids ----

void KWTGridHold(const char* grid, int flag) { PostCommand(grid, kCmdGrid, 0, flag); }

void KWTGridEmbiggen(const char* grid, int row, int column, int across, int down) {
  PostCommand(grid, kCmdGrid, 1, 0, [&](CommandArguments& s) {
    s.argRow = row;
    s.argColumn = column;
    s.argValue = across;
    s.argValue2 = down;
  });
}

int KWTGridGetRows(const char* grid) { return Grid(grid, 2, 0); }
int KWTGridGetCols(const char* grid) { return Grid(grid, 2, 1); }

void KWTGridWrt(const char* grid, int row, int column, const char* text) {
  PostCommand(grid, kCmdGrid, 3, 0, [&](CommandArguments& s) {
    s.argRow = row;
    s.argColumn = column;
    s.argText = Arg(text);
  });
}

void KWTGridReset(const char* grid) { PostCommand(grid, kCmdGrid, 4, 0); }

// ---- floor plans ----

int KWTFloorLoad(const char* panel, const char* file) {
  return SendCommand(false, panel, kCmdFloor, 0, 0, [&](CommandArguments& s) { s.argText = Arg(file); });
}

void KWTSetFloorLoadZoom(const char* panel, int xOffset, int yOffset, double factor) {
  PostCommand(panel, kCmdFloor, 2, xOffset, [&](CommandArguments& s) {
    s.argValue = yOffset;
    s.argSize = factor;
  });
}

int KWTFloorGetTableNo(const char* panel, int index) {
  return SendListCommand(panel, kCmdFloor, 3, 0, [&](CommandArguments& s) { s.argCell = index; });
}

int KWTFloorGetSplit(const char* panel, int index) {
  return SendListCommand(panel, kCmdFloor, 3, 1, [&](CommandArguments& s) { s.argCell = index; });
}

void KWTFloorTable(const char* panel, int index, int property, int number) {
  PostCommand(panel, kCmdFloor, 4, property, [&](CommandArguments& s) {
    s.argCell = index;
    s.argValue = number;
  });
}

void KWTFloorTableText(const char* panel, int index, int property, const char* text) {
  PostCommand(panel, kCmdFloor, 5, property, [&](CommandArguments& s) {
    s.argCell = index;
    s.argText = Arg(text);
  });
}

void KWTFloorRefreshText(const char* panel, int index) {
  PostCommand(panel, kCmdFloor, 6, 0, [&](CommandArguments& s) { s.argCell = index; });
}

// ---- keyboard ----

int KWTKBCreate(const char* panel) { return SendCommand(panel, kCmdKeyboardCreate, 0, 0); }
int KWTKBClose(const char* panel) { return SendCommand(panel, kCmdKeyboardClose, 0, 0); }
int KWTKBLock(const char* panel) { return SendCommand(panel, kCmdKeyboardLock, 0, 0); }

void KWTKBMode(int mode, KWTWindow target) {
  Lib().keyboardMode.store(mode);
  Lib().keyboardTarget.store(target);
}

}  // extern "C"
