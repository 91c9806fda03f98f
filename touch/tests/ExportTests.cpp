// Every function of the interface can be bound by its plain name, as the manager binds them.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Looks up the interface's functions by name in the touch library already loaded into this
// process, so a function that is renamed, dropped or exported only under a C++ mangled name shows
// up here by name. No function is called, so a changed parameter list passes unnoticed.
TEST(TouchExports, EveryFunctionIsFoundByItsPlainName) {
  // RTLD_NOLOAD returns a handle only when the library is already in the process and loads nothing
  // itself, so the test program has to bring the library in beforehand. Otherwise the handle is
  // null and the assertion below prints the dlerror text.
  void* library = dlopen("libKWTouchPlus.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  const char* names[] = {
      "KWTouchOpen", "KWTouchOpenSingle", "KWTouchClose", "KWTSetPlatform", "KWTSetScrMode",
      "KWTSetOrigin", "KWTGetSize", "KWTGetScreenHandle", "KWTScreenHandle", "KWTScreenCWnd",
      "KWTGethInstance", "KWTGetColours", "KWTouchAllowInvisibleButs", "KWTouchSetOption",
      "KWTouchLoadOverride", "KWTLoadFonts", "KWTSetFocus", "KWTFlushAll", "KWTSetKBInputMode",
      "KWTHookKB", "KWTShowPanel", "KWTRemovePanel", "KWTMoveToXY", "KWTResToExtents",
      "KWTIsVisible", "KWTSetCurrent", "KWTGetRect", "KWTGetTrueRect", "KWTGetHWnd",
      "KWTGetPanColour", "KWTGetPanAt", "KWTGetCells", "KWTPanFlip", "KWTPanDuplicate",
      "KWTPanRemove", "KWTPanelLock", "KWTCellWrt", "KWTCellGet", "KWTCellPrim", "KWTCellMode",
      "KWTSetCellVisible", "KWTCellInvert", "KWTCellInvert3D", "KWTCellPush", "KWTCellForce3D",
      "KWTCellEnable", "KWTSetTag", "KWTGetTag", "KWTCellSizeBig", "KWTCellSizeNormal",
      "KWTGetCellRectangle", "KWTCellGetCFore", "KWTCellGetTPams", "KWTCellGetCPams",
      "KWTZoneBackColor", "KWTZoneForeColor", "KWTZoneColor", "KWTCellBackColor",
      "KWTCellForeColor", "KWTSetCellColor", "KWTZoneAlignTextH", "KWTZoneAlignTextV",
      "KWTSetZones", "KWTZoneSize", "KWTZoneSize2", "KWTZoneScale", "KWTZoneBorder", "KWTSetFont",
      "KWTSetFontName", "KWTGetFont", "KWTSetImage", "KWTSetImageStyle",
      "KWTSetImageFromResource", "KWTPollTouch", "KWTPollTouchGetXPam", "KWTIsTouched",
      "KWTPanIsTouched", "KWTCellGetN", "KWTGetTagN", "KWTGetPanAtN", "KWTPollTouchN",
      "KWTIListGetSelected", "KWTIListWrite", "KWTIListClear", "KWTIListVoid",
      "KWTIListSetSelectionMode", "KWTIListSelect", "KWTIListSetRowColor", "KWTIListSetRowColorX",
      "KWTIListGetColParams", "KWTIListSetColParams", "KWTIListSetScrollBars", "KWTIListSetNItems",
      "KWTIListHold", "KWTIListRefresh", "KWTIListWithTotal", "KWTIListScrollTo",
      "KWTIListGetItemArea", "KWTIListSetParam", "KWTIListSetParam2", "KWTIListSetParams",
      "KWTGridHold", "KWTGridEmbiggen", "KWTGridGetRows", "KWTGridGetCols", "KWTGridWrt",
      "KWTGridReset", "KWTFloorLoad", "KWTSetFloorLoadZoom", "KWTFloorGetTableNo",
      "KWTFloorGetSplit", "KWTFloorTable", "KWTFloorTableText", "KWTFloorRefreshText",
      "KWTKBCreate", "KWTKBClose", "KWTKBLock", "KWTKBMode"};
  // An EXPECT inside the loop lets one run report all the names not found, where an ASSERT would
  // stop at the first.
  for (const char* name : names) EXPECT_NE(dlsym(library, name), nullptr) << name;
  // Gives back the reference that dlopen added; the library stays loaded for the rest of the
  // program.
  dlclose(library);
}

}  // namespace
