// The function interface of the touch-screen engine KWTouchPlus: plain C functions, exported under
// their own names so that a program can bind them by name (dlsym).
//
// Panels are addressed by a panel name, or a panel name, a full stop and a cell or grid name; the
// cell argument is the cell's position in its panel, or its number within a named group. Colours are
// palette indices 0..63 unless a function says otherwise. Texts are Windows-1252 byte strings.
//
// Output texts: the classic functions take no buffer length. They copy at most the documented maximum
// (KWT_NAME_MAX for panel names and addresses, KWT_TEXT_MAX for cell texts and tags, both counting the
// terminating zero), so a buffer of that size is never overrun. The ...N forms take the buffer length.
#pragma once
#include <cstddef>
#include <cstdint>

#define KWT_NAME_MAX 64
#define KWT_TEXT_MAX 256

// A rectangle in pixels (the Windows RECT layout).
struct KWTRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(KWTRect) == 16);

// A 60-byte font description (the Windows LOGFONT layout, single-byte face name).
#pragma pack(push, 1)
struct KWTLogFont {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char lfFaceName[32];
};
#pragma pack(pop)
static_assert(sizeof(KWTLogFont) == 60);
static_assert(offsetof(KWTLogFont, lfWeight) == 16);
static_assert(offsetof(KWTLogFont, lfItalic) == 20);
static_assert(offsetof(KWTLogFont, lfFaceName) == 28);

// Window handles are the engine's widgets (QWidget*), module handles opaque pointers.
typedef void* KWTWindow;
typedef void* KWTModule;

extern "C" {

// Screen set-up and queries.
int KWTouchOpen(const char* definitionFile, const char* pictureFile, int edition, int logoFlag);
int KWTouchOpenSingle(const char* definitionFile, const char* panelName, KWTWindow parent);
void KWTouchClose();
void KWTSetPlatform(int platformCode);
void KWTSetScrMode(int mode);
void KWTSetOrigin(int x, int y);
void KWTGetSize(KWTRect* rect);
int KWTGetScreenHandle(KWTWindow* handle);
KWTWindow KWTScreenHandle();
KWTWindow KWTScreenCWnd();
KWTModule KWTGethInstance();
void KWTGetColours(uint32_t* buffer, int count);
int KWTouchAllowInvisibleButs(int flag);
int KWTouchSetOption(const char* name);
int KWTouchLoadOverride(const char* file);
int KWTLoadFonts(const char* file);
void KWTSetFocus();
void KWTFlushAll();
void KWTSetKBInputMode(int mode);
void KWTHookKB();

// Panels.
void KWTShowPanel(const char* address, int topmost);
void KWTRemovePanel(const char* address, int flag);
void KWTMoveToXY(const char* panel, int x, int y, int positionMode);
void KWTResToExtents(const char* panel, int left, int top, int right, int bottom, int positionMode);
int KWTIsVisible(const char* panel);
int KWTSetCurrent(const char* address);
int KWTGetRect(const char* panel, KWTRect* rect);
int KWTGetTrueRect(const char* panel, KWTRect* rect);
KWTWindow KWTGetHWnd(const char* panel);
int KWTGetPanColour(const char* panel);
int KWTGetPanAt(int index, char* name);                 // name: KWT_NAME_MAX bytes
int KWTGetPanAtN(int index, char* name, int length);
int KWTGetCells(const char* address);
int KWTPanFlip(const char* panel, int mirrored);
int KWTPanDuplicate(const char* panel);
int KWTPanRemove(const char* panel);
int KWTPanelLock(const char* panel, int lock);

// Cells.
void KWTCellWrt(const char* address, int cell, int zone, const char* text, int unused1, int unused2,
                int unused3);
void KWTCellGet(const char* address, int cell, int zone, char* text);   // text: KWT_TEXT_MAX bytes
void KWTCellGetN(const char* address, int cell, int zone, char* text, int length);
void KWTCellPrim(const char* address, int cell, int first, int second);
void KWTCellMode(const char* address, int cell, int mode, int secondMode);
void KWTSetCellVisible(const char* address, int cell, int flag);
void KWTCellInvert(const char* address, int cell);
void KWTCellInvert3D(const char* address, int cell);
void KWTCellPush(const char* address, int cell, int flag);
void KWTCellForce3D(const char* address, int cell, int width);
void KWTCellEnable(const char* address, int cell, int flag);
void KWTSetTag(const char* address, int cell, const char* text);
void KWTGetTag(const char* address, int cell, char* text);             // text: KWT_TEXT_MAX bytes
void KWTGetTagN(const char* address, int cell, char* text, int length);
void KWTCellSizeBig(const char* address, int cell, int width, int height);
void KWTCellSizeNormal(const char* address, int cell);
int KWTGetCellRectangle(const char* address, int cell, KWTRect* rect);
int KWTCellGetCFore(const char* address, int cell);
int KWTCellGetTPams(const char* address, int cell, int* textColour);
int KWTCellGetCPams(const char* address, int cell, int values[3]);

// Zones, fonts and pictures.
void KWTZoneBackColor(const char* address, int cell, int zone, int colour);
void KWTZoneForeColor(const char* address, int cell, int zone, int colour);
void KWTZoneColor(const char* address, int cell, int zone, int textColour, int backColour);
void KWTCellBackColor(const char* address, int cell, int colour);
void KWTCellForeColor(const char* address, int cell, int colour);
void KWTSetCellColor(const char* address, int cell, int textColour, int backColour, int unused);
void KWTZoneAlignTextH(const char* address, int cell, int zone, int alignment);
void KWTZoneAlignTextV(const char* address, int cell, int zone, int alignment);
void KWTSetZones(const char* address, int cell, int zones);
void KWTZoneSize(const char* address, int cell, int zone, const KWTRect* percent);
void KWTZoneSize2(const char* address, int cell, int zone, float left, float top, float right,
                  float bottom);
void KWTZoneScale(const char* address, int cell, int zone, int percent);
void KWTZoneBorder(const char* address, int cell, int zone, int width, int colour);
void KWTSetFont(const char* address, int cell, int zone, float size, const char* style);
void KWTSetFontName(const char* address, int cell, const char* face);
int KWTGetFont(const char* address, int cell, int zone, KWTLogFont* font);
void KWTSetImage(const char* address, int cell, int zone, const char* pictureFile);
void KWTSetImageStyle(const char* address, int cell, int zone, int style, int mask);
void KWTSetImageFromResource(const char* address, int cell, int zone, KWTModule module,
                             int resource);

// Touch input and the event queue.
int KWTPollTouch(int flags, char* panelName, int* cell, int* kind, int* value);  // KWT_NAME_MAX
int KWTPollTouchN(int flags, char* panelName, int length, int* cell, int* kind, int* value);
int KWTPollTouchGetXPam(int flag);
int KWTIsTouched();
int KWTPanIsTouched(const char* panel);

// Item lists (the panel must be an item-list panel; rows count from 1 and reach the list as 16-bit
// values). Colours of KWTIListSetRowColor are palette indices (-1 keeps the list's colour), those of
// KWTIListSetRowColorX colour values 0x00BBGGRR. Column parameters are five entries each.
int KWTIListGetSelected(const char* panel, int index);
void KWTIListWrite(const char* panel, int row, const char* text1, const char* text2,
                   const char* text3, const char* text4);
void KWTIListClear(const char* panel);
void KWTIListVoid(const char* panel, int row, int flag);
void KWTIListSetSelectionMode(const char* panel, int mode);
void KWTIListSelect(const char* panel, int row, int flag);
void KWTIListSetRowColor(const char* panel, int row, int textColour, int backColour);
void KWTIListSetRowColorX(const char* panel, int row, int32_t textColour, int32_t backColour);
void KWTIListGetColParams(const char* panel, float* widths, int32_t* colours,
                          int32_t* orientations);
void KWTIListSetColParams(const char* panel, const float* widths, const int32_t* colours,
                          const int32_t* orientations);
void KWTIListSetScrollBars(const char* panel, int flag);
void KWTIListSetNItems(const char* panel, int count);
void KWTIListHold(const char* panel, int flag);
void KWTIListRefresh(const char* panel);
void KWTIListWithTotal(const char* panel, int flag);
void KWTIListScrollTo(const char* panel, int row);
int KWTIListGetItemArea(const char* panel, KWTRect* rect);
int KWTIListSetParam(const char* panel, int parameter, int value);
int KWTIListSetParam2(const char* panel, int parameter, int value, int value2);
int KWTIListSetParams(const char* panel, int parameter, const char* text);

// Grids (address: a button panel's name, a full stop and a grid name; rows and columns from 1).
void KWTGridHold(const char* grid, int flag);
void KWTGridEmbiggen(const char* grid, int row, int column, int across, int down);
int KWTGridGetRows(const char* grid);
int KWTGridGetCols(const char* grid);
void KWTGridWrt(const char* grid, int row, int column, const char* text);
void KWTGridReset(const char* grid);

// Floor plans (the panel must be a floor-plan panel; tables by their index from 0). Numeric table
// properties: 0 TableNo, 2 Covers, 5 ServerNo, 7 Status, 9 Split; text properties: 1 TableName,
// 3 OpenTime, 4 AccessTime, 6 ServerName, 8 StatusText. The text form of KWTFloorTable is exported
// as KWTFloorTableText (C has no overloads; C++ callers may use the overload below).
int KWTFloorLoad(const char* panel, const char* file);
void KWTSetFloorLoadZoom(const char* panel, int xOffset, int yOffset, double factor);
int KWTFloorGetTableNo(const char* panel, int index);
int KWTFloorGetSplit(const char* panel, int index);
void KWTFloorTable(const char* panel, int index, int property, int number);
void KWTFloorTableText(const char* panel, int index, int property, const char* text);
void KWTFloorRefreshText(const char* panel, int index);

// On-screen keyboard. KWTKBMode: mode 0 queues touched keys as key events; any other mode types
// them into the target window (a window of this process, or the focused one when none); bit 0x100
// selects the layout with "@" on the key beside ";".
int KWTKBCreate(const char* panel);
int KWTKBClose(const char* panel);
int KWTKBLock(const char* panel);
void KWTKBMode(int mode, KWTWindow target);

}  // extern "C"

inline void KWTFloorTable(const char* panel, int index, int property, const char* text) {
  KWTFloorTableText(panel, index, property, text);
}
