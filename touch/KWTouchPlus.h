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

// The engine is built with hidden visibility: only what carries this mark (these functions and the few
// classes its hosts use) is exported from libKWTouchPlus.so.
#define KWTOUCHPLUS_API __attribute__((visibility("default")))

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
KWTOUCHPLUS_API int KWTouchOpen(const char* definitionFile, const char* pictureFile, int edition, int logoFlag);
KWTOUCHPLUS_API int KWTouchOpenSingle(const char* definitionFile, const char* panelName, KWTWindow parent);
KWTOUCHPLUS_API void KWTouchClose();
// Why the last open failed ("" after one that succeeded, or none), copied into text (size bytes with
// its terminating zero); the length of the whole text.
KWTOUCHPLUS_API int KWTGetOpenError(char* text, int size);
KWTOUCHPLUS_API void KWTSetPlatform(int platformCode);
KWTOUCHPLUS_API void KWTSetScrMode(int mode);
KWTOUCHPLUS_API void KWTSetOrigin(int x, int y);
KWTOUCHPLUS_API void KWTGetSize(KWTRect* rect);
KWTOUCHPLUS_API int KWTGetScreenHandle(KWTWindow* handle);
KWTOUCHPLUS_API KWTWindow KWTScreenHandle();
KWTOUCHPLUS_API KWTWindow KWTScreenCWnd();
KWTOUCHPLUS_API KWTModule KWTGethInstance();
KWTOUCHPLUS_API void KWTGetColours(uint32_t* buffer, int count);
KWTOUCHPLUS_API int KWTouchAllowInvisibleButs(int flag);
KWTOUCHPLUS_API int KWTouchSetOption(const char* name);
KWTOUCHPLUS_API int KWTouchLoadOverride(const char* file);
KWTOUCHPLUS_API int KWTLoadFonts(const char* file);
KWTOUCHPLUS_API void KWTSetFocus();
KWTOUCHPLUS_API void KWTFlushAll();
KWTOUCHPLUS_API void KWTSetKBInputMode(int mode);
KWTOUCHPLUS_API void KWTHookKB();

// Panels.
KWTOUCHPLUS_API void KWTShowPanel(const char* address, int topmost);
KWTOUCHPLUS_API void KWTRemovePanel(const char* address, int flag);
KWTOUCHPLUS_API void KWTMoveToXY(const char* panel, int x, int y, int positionMode);
KWTOUCHPLUS_API void KWTResToExtents(const char* panel, int left, int top, int right, int bottom, int positionMode);
KWTOUCHPLUS_API int KWTIsVisible(const char* panel);
KWTOUCHPLUS_API int KWTSetCurrent(const char* address);
KWTOUCHPLUS_API int KWTGetRect(const char* panel, KWTRect* rect);
KWTOUCHPLUS_API int KWTGetTrueRect(const char* panel, KWTRect* rect);
KWTOUCHPLUS_API KWTWindow KWTGetHWnd(const char* panel);
KWTOUCHPLUS_API int KWTGetPanColour(const char* panel);
KWTOUCHPLUS_API int KWTGetPanAt(int index, char* name);                 // name: KWT_NAME_MAX bytes
KWTOUCHPLUS_API int KWTGetPanAtN(int index, char* name, int length);
KWTOUCHPLUS_API int KWTGetCells(const char* address);
KWTOUCHPLUS_API int KWTPanFlip(const char* panel, int mirrored);
KWTOUCHPLUS_API int KWTPanDuplicate(const char* panel);
KWTOUCHPLUS_API int KWTPanRemove(const char* panel);
KWTOUCHPLUS_API int KWTPanelLock(const char* panel, int lock);

// Cells.
KWTOUCHPLUS_API void KWTCellWrt(const char* address, int cell, int zone, const char* text, int unused1, int unused2,
                int unused3);
KWTOUCHPLUS_API void KWTCellGet(const char* address, int cell, int zone, char* text);   // text: KWT_TEXT_MAX bytes
KWTOUCHPLUS_API void KWTCellGetN(const char* address, int cell, int zone, char* text, int length);
KWTOUCHPLUS_API void KWTCellPrim(const char* address, int cell, int first, int second);
KWTOUCHPLUS_API void KWTCellMode(const char* address, int cell, int mode, int secondMode);
KWTOUCHPLUS_API void KWTSetCellVisible(const char* address, int cell, int flag);
KWTOUCHPLUS_API void KWTCellInvert(const char* address, int cell);
KWTOUCHPLUS_API void KWTCellInvert3D(const char* address, int cell);
KWTOUCHPLUS_API void KWTCellPush(const char* address, int cell, int flag);
KWTOUCHPLUS_API void KWTCellForce3D(const char* address, int cell, int width);
KWTOUCHPLUS_API void KWTCellEnable(const char* address, int cell, int flag);
KWTOUCHPLUS_API void KWTSetTag(const char* address, int cell, const char* text);
KWTOUCHPLUS_API void KWTGetTag(const char* address, int cell, char* text);             // text: KWT_TEXT_MAX bytes
KWTOUCHPLUS_API void KWTGetTagN(const char* address, int cell, char* text, int length);
KWTOUCHPLUS_API void KWTCellSizeBig(const char* address, int cell, int width, int height);
KWTOUCHPLUS_API void KWTCellSizeNormal(const char* address, int cell);
KWTOUCHPLUS_API int KWTGetCellRectangle(const char* address, int cell, KWTRect* rect);
KWTOUCHPLUS_API int KWTCellGetCFore(const char* address, int cell);
KWTOUCHPLUS_API int KWTCellGetTPams(const char* address, int cell, int* textColour);
KWTOUCHPLUS_API int KWTCellGetCPams(const char* address, int cell, int values[3]);

// Zones, fonts and pictures.
KWTOUCHPLUS_API void KWTZoneBackColor(const char* address, int cell, int zone, int colour);
KWTOUCHPLUS_API void KWTZoneForeColor(const char* address, int cell, int zone, int colour);
KWTOUCHPLUS_API void KWTZoneColor(const char* address, int cell, int zone, int textColour, int backColour);
KWTOUCHPLUS_API void KWTCellBackColor(const char* address, int cell, int colour);
KWTOUCHPLUS_API void KWTCellForeColor(const char* address, int cell, int colour);
KWTOUCHPLUS_API void KWTSetCellColor(const char* address, int cell, int textColour, int backColour, int unused);
KWTOUCHPLUS_API void KWTZoneAlignTextH(const char* address, int cell, int zone, int alignment);
KWTOUCHPLUS_API void KWTZoneAlignTextV(const char* address, int cell, int zone, int alignment);
KWTOUCHPLUS_API void KWTSetZones(const char* address, int cell, int zones);
KWTOUCHPLUS_API void KWTZoneSize(const char* address, int cell, int zone, const KWTRect* percent);
KWTOUCHPLUS_API void KWTZoneSize2(const char* address, int cell, int zone, float left, float top, float right,
                  float bottom);
KWTOUCHPLUS_API void KWTZoneScale(const char* address, int cell, int zone, int percent);
KWTOUCHPLUS_API void KWTZoneBorder(const char* address, int cell, int zone, int width, int colour);
KWTOUCHPLUS_API void KWTSetFont(const char* address, int cell, int zone, float size, const char* style);
KWTOUCHPLUS_API void KWTSetFontName(const char* address, int cell, const char* face);
KWTOUCHPLUS_API int KWTGetFont(const char* address, int cell, int zone, KWTLogFont* font);
KWTOUCHPLUS_API void KWTSetImage(const char* address, int cell, int zone, const char* pictureFile);
KWTOUCHPLUS_API void KWTSetImageStyle(const char* address, int cell, int zone, int style, int mask);
KWTOUCHPLUS_API void KWTSetImageFromResource(const char* address, int cell, int zone, KWTModule module,
                             int resource);

// Touch input and the event queue.
KWTOUCHPLUS_API int KWTPollTouch(int flags, char* panelName, int* cell, int* kind, int* value);  // KWT_NAME_MAX
KWTOUCHPLUS_API int KWTPollTouchN(int flags, char* panelName, int length, int* cell, int* kind, int* value);
KWTOUCHPLUS_API int KWTPollTouchGetXPam(int flag);
KWTOUCHPLUS_API int KWTIsTouched();
KWTOUCHPLUS_API int KWTPanIsTouched(const char* panel);

// Item lists (the panel must be an item-list panel; rows count from 1 and reach the list as 16-bit
// values). Colours of KWTIListSetRowColor are palette indices (-1 keeps the list's colour), those of
// KWTIListSetRowColorX colour values 0x00BBGGRR. Column parameters are five entries each.
KWTOUCHPLUS_API int KWTIListGetSelected(const char* panel, int index);
KWTOUCHPLUS_API void KWTIListWrite(const char* panel, int row, const char* text1, const char* text2,
                   const char* text3, const char* text4);
KWTOUCHPLUS_API void KWTIListClear(const char* panel);
KWTOUCHPLUS_API void KWTIListVoid(const char* panel, int row, int flag);
KWTOUCHPLUS_API void KWTIListSetSelectionMode(const char* panel, int mode);
KWTOUCHPLUS_API void KWTIListSelect(const char* panel, int row, int flag);
KWTOUCHPLUS_API void KWTIListSetRowColor(const char* panel, int row, int textColour, int backColour);
KWTOUCHPLUS_API void KWTIListSetRowColorX(const char* panel, int row, int32_t textColour, int32_t backColour);
KWTOUCHPLUS_API void KWTIListGetColParams(const char* panel, float* widths, int32_t* colours,
                          int32_t* orientations);
KWTOUCHPLUS_API void KWTIListSetColParams(const char* panel, const float* widths, const int32_t* colours,
                          const int32_t* orientations);
KWTOUCHPLUS_API void KWTIListSetScrollBars(const char* panel, int flag);
KWTOUCHPLUS_API void KWTIListSetNItems(const char* panel, int count);
KWTOUCHPLUS_API void KWTIListHold(const char* panel, int flag);
KWTOUCHPLUS_API void KWTIListRefresh(const char* panel);
KWTOUCHPLUS_API void KWTIListWithTotal(const char* panel, int flag);
KWTOUCHPLUS_API void KWTIListScrollTo(const char* panel, int row);
KWTOUCHPLUS_API int KWTIListGetItemArea(const char* panel, KWTRect* rect);
KWTOUCHPLUS_API int KWTIListSetParam(const char* panel, int parameter, int value);
KWTOUCHPLUS_API int KWTIListSetParam2(const char* panel, int parameter, int value, int value2);
KWTOUCHPLUS_API int KWTIListSetParams(const char* panel, int parameter, const char* text);

// Grids (address: a button panel's name, a full stop and a grid name; rows and columns from 1).
KWTOUCHPLUS_API void KWTGridHold(const char* grid, int flag);
KWTOUCHPLUS_API void KWTGridEmbiggen(const char* grid, int row, int column, int across, int down);
KWTOUCHPLUS_API int KWTGridGetRows(const char* grid);
KWTOUCHPLUS_API int KWTGridGetCols(const char* grid);
KWTOUCHPLUS_API void KWTGridWrt(const char* grid, int row, int column, const char* text);
KWTOUCHPLUS_API void KWTGridReset(const char* grid);

// Floor plans (the panel must be a floor-plan panel; tables by their index from 0). Numeric table
// properties: 0 TableNo, 2 Covers, 5 ServerNo, 7 Status, 9 Split; text properties: 1 TableName,
// 3 OpenTime, 4 AccessTime, 6 ServerName, 8 StatusText. The text form of KWTFloorTable is exported
// as KWTFloorTableText (C has no overloads; C++ callers may use the overload below).
KWTOUCHPLUS_API int KWTFloorLoad(const char* panel, const char* file);
KWTOUCHPLUS_API void KWTSetFloorLoadZoom(const char* panel, int xOffset, int yOffset, double factor);
KWTOUCHPLUS_API int KWTFloorGetTableNo(const char* panel, int index);
KWTOUCHPLUS_API int KWTFloorGetSplit(const char* panel, int index);
KWTOUCHPLUS_API void KWTFloorTable(const char* panel, int index, int property, int number);
KWTOUCHPLUS_API void KWTFloorTableText(const char* panel, int index, int property, const char* text);
KWTOUCHPLUS_API void KWTFloorRefreshText(const char* panel, int index);

// On-screen keyboard. KWTKBMode: mode 0 queues touched keys as key events; any other mode types
// them into the target window (a window of this process, or the focused one when none); bit 0x100
// selects the layout with "@" on the key beside ";".
KWTOUCHPLUS_API int KWTKBCreate(const char* panel);
KWTOUCHPLUS_API int KWTKBClose(const char* panel);
KWTOUCHPLUS_API int KWTKBLock(const char* panel);
KWTOUCHPLUS_API void KWTKBMode(int mode, KWTWindow target);

}  // extern "C"

inline void KWTFloorTable(const char* panel, int index, int property, const char* text) {
  KWTFloorTableText(panel, index, property, text);
}
