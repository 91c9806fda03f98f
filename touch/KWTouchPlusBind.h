// The touch engine's C functions bound by name at run time, for every program that draws through it
// (the till's shell, trading screens and dialogs). Each function is looked up in the process (a program
// that links the engine) or else in "libKWTouchPlus.so" beside the program, and typed as its one
// declaration in touch/KWTouchPlus.h (decltype(&KWTLoadFonts)), so the compiler checks every call. A
// function the engine does not have, or every function when the engine is not there (a till without a
// display), is null: callers test before they call.
#pragma once

#include "platform/dynlib/DynLib.h"
#include "touch/KWTouchPlus.h"

// Every exported function of touch/KWTouchPlus.h but the overloaded KWTFloorTable, bound on its own.
#define KWTOUCHPLUS_FUNCTIONS(X) \
  X(KWTouchOpen) X(KWTouchOpenSingle) X(KWTouchClose) X(KWTGetOpenError) X(KWTSetPlatform) X(KWTSetScrMode) X(KWTSetOrigin) \
  X(KWTGetSize) X(KWTGetScreenHandle) X(KWTScreenHandle) X(KWTScreenCWnd) X(KWTGethInstance) X(KWTGetColours) \
  X(KWTouchAllowInvisibleButs) X(KWTouchSetOption) X(KWTouchLoadOverride) X(KWTLoadFonts) X(KWTSetFocus) \
  X(KWTFlushAll) X(KWTSetKBInputMode) X(KWTHookKB) X(KWTShowPanel) X(KWTRemovePanel) X(KWTMoveToXY) \
  X(KWTResToExtents) X(KWTIsVisible) X(KWTSetCurrent) X(KWTGetRect) X(KWTGetTrueRect) X(KWTGetHWnd) \
  X(KWTGetPanColour) X(KWTGetPanAt) X(KWTGetPanAtN) X(KWTGetCells) X(KWTPanFlip) X(KWTPanDuplicate) \
  X(KWTPanRemove) X(KWTPanelLock) X(KWTCellWrt) X(KWTCellGet) X(KWTCellGetN) X(KWTCellPrim) X(KWTCellMode) \
  X(KWTSetCellVisible) X(KWTCellInvert) X(KWTCellInvert3D) X(KWTCellPush) X(KWTCellForce3D) X(KWTCellEnable) \
  X(KWTSetTag) X(KWTGetTag) X(KWTGetTagN) X(KWTCellSizeBig) X(KWTCellSizeNormal) X(KWTGetCellRectangle) \
  X(KWTCellGetCFore) X(KWTCellGetTPams) X(KWTCellGetCPams) X(KWTZoneBackColor) X(KWTZoneForeColor) \
  X(KWTZoneColor) X(KWTCellBackColor) X(KWTCellForeColor) X(KWTSetCellColor) X(KWTZoneAlignTextH) \
  X(KWTZoneAlignTextV) X(KWTSetZones) X(KWTZoneSize) X(KWTZoneSize2) X(KWTZoneScale) X(KWTZoneBorder) \
  X(KWTSetFont) X(KWTSetFontName) X(KWTGetFont) X(KWTSetImage) X(KWTSetImageStyle) X(KWTSetImageFromResource) \
  X(KWTPollTouch) X(KWTPollTouchN) X(KWTPollTouchGetXPam) X(KWTIsTouched) X(KWTPanIsTouched) \
  X(KWTIListGetSelected) X(KWTIListWrite) X(KWTIListClear) X(KWTIListVoid) X(KWTIListSetSelectionMode) \
  X(KWTIListSelect) X(KWTIListSetRowColor) X(KWTIListSetRowColorX) X(KWTIListGetColParams) \
  X(KWTIListSetColParams) X(KWTIListSetScrollBars) X(KWTIListSetNItems) X(KWTIListHold) X(KWTIListRefresh) \
  X(KWTIListWithTotal) X(KWTIListScrollTo) X(KWTIListGetItemArea) X(KWTIListSetParam) X(KWTIListSetParam2) \
  X(KWTIListSetParams) X(KWTGridHold) X(KWTGridEmbiggen) X(KWTGridGetRows) X(KWTGridGetCols) X(KWTGridWrt) \
  X(KWTGridReset) X(KWTFloorLoad) X(KWTSetFloorLoadZoom) X(KWTFloorGetTableNo) X(KWTFloorGetSplit) \
  X(KWTFloorTableText) X(KWTFloorRefreshText) X(KWTKBCreate) X(KWTKBClose) X(KWTKBLock) X(KWTKBMode)

namespace brenlo::touch {

struct KWTouchPlusApi {
#define KWTOUCHPLUS_MEMBER(name) decltype(&::name) name = nullptr;
  KWTOUCHPLUS_FUNCTIONS(KWTOUCHPLUS_MEMBER)
#undef KWTOUCHPLUS_MEMBER
  decltype(static_cast<void (*)(const char*, int, int, int)>(&::KWTFloorTable)) KWTFloorTable = nullptr;
};

// Binds every function once (the engine's library is loaded on the first call); later calls give the
// same table.
inline const KWTouchPlusApi& KWTouchPlusBind() {
  static const KWTouchPlusApi api = [] {
    KWTouchPlusApi a;
    void* library = nullptr;
    bool loaded = false;
    auto bind = [&](const char* name) -> void* {
      if (void* f = dynlib::FindInProcess(name)) return f;
      if (!loaded) {
        library = dynlib::Load("libKWTouchPlus.so");
        loaded = true;
      }
      return dynlib::Symbol(library, name);
    };
#define KWTOUCHPLUS_BIND(name) a.name = reinterpret_cast<decltype(a.name)>(bind(#name));
    KWTOUCHPLUS_FUNCTIONS(KWTOUCHPLUS_BIND)
    KWTOUCHPLUS_BIND(KWTFloorTable)
#undef KWTOUCHPLUS_BIND
    return a;
  }();
  return api;
}

}  // namespace brenlo::touch
