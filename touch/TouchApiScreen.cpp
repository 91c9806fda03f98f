// Exported functions: screen set-up and queries, panels, touch input and the event queue.
#include <QWidget>
#include <cstdio>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "touch/KWTouchPlus.h"
#include "touch/LibraryThread.h"
#include "touch/Panel.h"
#include "touch/TouchCall.h"
#include "touch/TouchText.h"

using namespace brenlo::touch;

namespace {

// Steps of the open shared by the full screen and the screen inside another window: the reading
// of the definition file, which builds the window and the panels, runs on the library thread.
int OpenScreen(CKWScreen& s, const char* definitionFile) {
  EnsureLibraryThread();
  s.definitionFile = Arg(definitionFile);
  if (Edition2019()) s.colourBaseOne = 1;
  int cx = (s.screenRect.left + s.screenRect.right) / 2;
  int cy = (s.screenRect.top + s.screenRect.bottom) / 2;
  int dx = Edition2019() ? 60 : 100, dy = Edition2019() ? 60 : 40;
  s.loadingBoxRect = KWTRect{cx - dx, cy - dy, cx + dx, cy + dy};
  int opened = 0;
  RunOnLibraryThread([&] { opened = s.LoadDefinition(); });
  return opened;
}

// The window of an earlier open paints on the library thread and reads the picture there.
void SetOpenPicture(CKWScreen& s, const std::string& pictureFile, int logoFlag) {
  RunOnLibraryThread([&] {
    s.pictureFile = pictureFile;
    s.logoFlag = logoFlag;
  });
}

}  // namespace

extern "C" {

int KWTouchOpen(const char* definitionFile, const char* pictureFile, int edition, int logoFlag) {
  CKWScreen& s = ScreenCreate();
  SetOpenPicture(s, Arg(pictureFile), logoFlag);
  s.parentWindow = nullptr;
  s.openedSingle = 0;
  s.singlePanel = 0;
  s.singlePanelName.clear();
  Lib().edition = edition;
  s.screenRect = KWTRect{s.originX, s.originY, s.originX + s.screenWidth, s.originY + s.screenHeight};
  return OpenScreen(s, definitionFile);
}

int KWTouchOpenSingle(const char* definitionFile, const char* panelName, KWTWindow parent) {
  CKWScreen& s = ScreenCreate();
  SetOpenPicture(s, std::string(), s.logoFlag);
  s.parentWindow = static_cast<QWidget*>(parent);
  s.openedSingle = 1;
  s.singlePanelName = Arg(panelName);
  s.singlePanel = s.singlePanelName.empty() ? 0 : 1;
  QSize size = s.parentWindow ? s.parentWindow->size() : QSize(s.screenWidth, s.screenHeight);
  s.screenRect = KWTRect{0, 0, size.width(), size.height()};
  return OpenScreen(s, definitionFile);
}

void KWTouchClose() { ScreenDelete(); }

int KWTGetOpenError(char* text, int size) {
  std::string error;
  if (CKWScreen* s = Lib().screen.load()) RunOnLibraryThread([&] { error = s->openError; });
  if (text && size > 0) std::snprintf(text, static_cast<size_t>(size), "%s", error.c_str());
  return static_cast<int>(error.size());
}

void KWTSetPlatform(int platformCode) { ScreenCreate().platformCode = platformCode; }

void KWTSetScrMode(int mode) {
  static const int kSizes[8][2] = {{640, 480},  {800, 600},   {1024, 768}, {1366, 768},
                                   {1920, 1080}, {1280, 800}, {1920, 1200}, {1024, 600}};
  CKWScreen& s = ScreenCreate();
  if (mode < 0 || mode > 7) return;
  s.screenMode = mode;
  s.screenWidth = kSizes[mode][0];
  s.screenHeight = kSizes[mode][1];
}

void KWTSetOrigin(int x, int y) {
  if (CKWScreen* s = Lib().screen.load()) {
    s->originX = x;
    s->originY = y;
  }
}

void KWTGetSize(KWTRect* rect) {
  if (!rect) return;
  CKWScreen* s = Lib().screen.load();
  *rect = s ? KWTRect{0, 0, s->screenWidth, s->screenHeight} : KWTRect{};
}

int KWTGetScreenHandle(KWTWindow* handle) {
  CKWScreen* s = Lib().screen.load();
  if (!s) return 0;
  if (handle) *handle = s->Window();
  return 1;
}

KWTWindow KWTScreenHandle() {
  CKWScreen* s = Lib().screen.load();
  return s ? s->Window() : nullptr;
}

KWTWindow KWTScreenCWnd() { return KWTScreenHandle(); }

KWTModule KWTGethInstance() { return EngineModule(); }

void KWTGetColours(uint32_t* buffer, int count) {
  CKWScreen* s = Lib().screen.load();
  if (!s || !buffer) return;
  for (int i = 0; i < count && i < 100; ++i) buffer[i] = s->palette[size_t(i)];
}

int KWTouchAllowInvisibleButs(int flag) {
  Lib().allowInvisible = flag;
  return flag;
}

int KWTouchSetOption(const char* name) {
  ScreenCreate();
  Lib().options.push_back(Arg(name));
  return 1;
}

int KWTouchLoadOverride(const char* file) {
  CKWScreen& s = ScreenCreate();
  if (file && s.overrides.Load(brenlo::paths::Map(file))) return 1;
  TouchLog("overrides file %s cannot be read; the overrides loaded before stay", Arg(file).c_str());
  return 0;
}

int KWTLoadFonts(const char* file) {
  CKWScreen* s = Lib().screen.load();
  std::vector<std::string> lines;
  if (!s || !file || !brenlo::text::ReadLines(brenlo::paths::Map(file), lines)) return 0;
  s->ReadFontsSection(lines);
  return 1;
}

void KWTSetFocus() { SendCommand(nullptr, kCmdScreenOp, 0, 0); }

void KWTFlushAll() { SendCommand(true, nullptr, kCmdScreenOp, 1, 0, [](CommandArguments&) {}); }

void KWTSetKBInputMode(int mode) {
  SendCommand(true, nullptr, kCmdScreenOp, 2, mode, [](CommandArguments&) {});
}

void KWTHookKB() {
  CKWScreen* s = Lib().screen.load();
  if (s) RunOnLibraryThread([s] { s->InstallKeyboardHook(); });
}

// ---- panels ----

void KWTShowPanel(const char* address, int topmost) {
  PostCommand(address, kCmdShowPanel, topmost, 0);
}

void KWTRemovePanel(const char* address, int) { PostCommand(address, kCmdHidePanel, 0, 0); }

void KWTMoveToXY(const char* panel, int x, int y, int positionMode) {
  PostCommand(panel, kCmdMovePanel, x, y, [&](CommandArguments& s) { s.argPositionMode = positionMode; });
}

void KWTResToExtents(const char* panel, int left, int top, int right, int bottom,
                     int positionMode) {
  PostCommand(panel, kCmdExtents, 0, 0, [&](CommandArguments& s) {
    s.argExtents = KWTRect{left, top, right, bottom};
    s.argPositionMode = positionMode;
  });
}

int KWTIsVisible(const char* panel) {
  return ReadScreen(0, [&](CKWScreen& s) {
    CKWPanelEx* p = s.FindPanel(Arg(panel));
    return p ? p->visible : 0;
  });
}

int KWTSetCurrent(const char* address) {
  return ReadScreen(0, [&](CKWScreen& s) { return s.SelectCell(Arg(address), 0) >= 0 ? 1 : 0; });
}

int KWTGetRect(const char* panel, KWTRect* rect) {
  return ReadScreen(0, [&](CKWScreen& s) {
    CKWPanelEx* p = s.FindPanel(Arg(panel));
    if (!p) return 0;
    if (rect) *rect = p->rect;
    return 1;
  });
}

int KWTGetTrueRect(const char* panel, KWTRect* rect) {
  if (rect) *rect = KWTRect{};
  return ReadScreen(0, [&](CKWScreen& s) {
    CKWPanelEx* p = s.FindPanel(Arg(panel));
    if (!p) return 0;
    if (rect) {
      *rect = p->rect;
      if (p->mirrored) {
        rect->left = s.screenWidth - p->rect.right;
        rect->right = s.screenWidth - p->rect.left;
      }
    }
    return 1;
  });
}

KWTWindow KWTGetHWnd(const char* panel) {
  return ReadScreen<KWTWindow>(nullptr, [&](CKWScreen& s) -> KWTWindow {
    CKWPanelEx* p = s.FindPanel(Arg(panel));
    return p ? p->Window() : nullptr;
  });
}

int KWTGetPanColour(const char* panel) {
  return ReadScreen(0, [&](CKWScreen& s) {
    CKWPanelEx* p = s.FindPanel(Arg(panel));
    return p ? p->colourIndex : 0;
  });
}

int KWTGetPanAtN(int index, char* name, int length) {
  std::string found;
  if (!GetPanAt(index, found)) return 0;
  CopyOut(found, name, length > 0 ? size_t(length) : 0);
  return 1;
}

int KWTGetPanAt(int index, char* name) { return KWTGetPanAtN(index, name, KWT_NAME_MAX); }

int KWTGetCells(const char* address) {
  return ReadScreen(0, [&](CKWScreen& s) {
    if (!s.ResolveCell(Arg(address), 0)) return 0;
    CKWPanelEx* p = s.currentPanel;
    if (p->kind == kPanelFloor) return p->itemCount;
    if (p->kind != kPanelCells) return 0;
    if (s.currentControl) return s.currentControl->rows * s.currentControl->columns;
    if (!s.currentCell) return 0;
    auto& cells = static_cast<CKWPanelPlus*>(p)->cells;
    int count = 0;
    for (size_t i = size_t(s.currentCellIndex); i < cells.size(); ++i, ++count)
      if (cells[i]->name != s.currentCell->name) break;
    return count;
  });
}

int KWTPanFlip(const char* panel, int mirrored) {
  return SendCommand(panel, kCmdPanelOp, 0, mirrored);
}

int KWTPanDuplicate(const char* panel) { return SendCommand(panel, kCmdPanelOp, 1, 0); }

int KWTPanRemove(const char* panel) { return SendCommand(panel, kCmdPanelOp, 2, 0); }

int KWTPanelLock(const char* panel, int lock) { return SendCommand(panel, kCmdPanelOp, 3, lock); }

// ---- touch input ----

int KWTPollTouchN(int flags, char* panelName, int length, int* cell, int* kind, int* value) {
  std::string panel;
  if (!PollTouch(flags, panel, cell, kind, value)) return 0;
  CopyOut(panel, panelName, length > 0 ? size_t(length) : 0);
  return 1;
}

int KWTPollTouch(int flags, char* panelName, int* cell, int* kind, int* value) {
  return KWTPollTouchN(flags, panelName, KWT_NAME_MAX, cell, kind, value);
}

int KWTPollTouchGetXPam(int flag) {
  CKWScreen* s = Lib().screen.load();
  return s && flag == 0 ? s->lastExtra : 0;
}

int KWTIsTouched() {
  CKWScreen* s = Lib().screen.load();
  return s ? s->touched : 0;
}

int KWTPanIsTouched(const char* panel) {
  return ReadScreen(-1, [&](CKWScreen& s) {
    CKWPanelEx* p = s.FindPanel(Arg(panel));
    return p ? p->PressedCell() : -1;
  });
}

}  // extern "C"

namespace brenlo::touch {

bool GetPanAt(int index, std::string& name) {
  return ReadScreen(false, [&](CKWScreen& s) {
    if (index < 0 || index >= int(s.Panels().size())) return false;
    name = s.Panels()[size_t(index)]->name;
    return true;
  });
}

bool PollTouch(int flags, std::string& panel, int* cell, int* kind, int* value) {
  CKWScreen* s = Lib().screen.load();
  if (!s) return false;
  CKWTouchEvent event;
  if (!s->queue.Poll(flags, s->touched, event, kind)) return false;
  panel = event.panelName;
  if (cell) *cell = event.cell;
  if (kind) *kind = event.kind;
  if (value) *value = event.value;
  s->lastExtra = event.extra;
  return true;
}

}  // namespace brenlo::touch
