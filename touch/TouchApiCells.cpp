// Exported functions: cells, zones, fonts and pictures.
#include <cstring>

#include "touch/KWTouchPlus.h"
#include "touch/Panel.h"
#include "touch/TouchCall.h"
#include "touch/TouchText.h"

using namespace brenlo::touch;

namespace {

// Zone-0 reading functions read cell 999 as cell 4.
CKWPanelButtonPlus* ReadCellOf(CKWScreen& s, const char* address, int cell) {
  if (cell == 999) cell = 4;
  if (s.SelectCell(Arg(address), cell) < 0) return nullptr;
  return s.currentCell;
}

template <class Fill>
void PostZoneCommand(const char* address, int cell, int zone, int message, intptr_t p1,
                     intptr_t p2, Fill&& fill) {
  PostCellCommand(address, cell, message, p1, p2, [&](CommandArguments& s) {
    s.argZone = int16_t(zone);
    fill(s);
  });
}

void PostZoneCommand(const char* address, int cell, int zone, int message, intptr_t p1,
                     intptr_t p2) {
  PostZoneCommand(address, cell, zone, message, p1, p2, [](CommandArguments&) {});
}

template <class Fill>
int SendZoneCommand(const char* address, int cell, int zone, int message, intptr_t p1,
                     intptr_t p2, Fill&& fill) {
  return SendCellCommand(address, cell, message, p1, p2, [&](CommandArguments& s) {
    s.argZone = int16_t(zone);
    fill(s);
  });
}

int SendZoneCommand(const char* address, int cell, int zone, int message, intptr_t p1,
                    intptr_t p2) {
  return SendZoneCommand(address, cell, zone, message, p1, p2, [](CommandArguments&) {});
}

}  // namespace

extern "C" {

void KWTCellWrt(const char* address, int cell, int zone, const char* text, int, int, int) {
  PostCellCommand(address, cell, kCmdCellWrite, 0, 0, [&](CommandArguments& s) {
    s.argCellWriteZone = zone;
    s.argText = Arg(text);
  });
}

void KWTCellGetN(const char* address, int cell, int zone, char* text, int length) {
  CopyOut(CellGet(address, cell, zone), text, length > 0 ? size_t(length) : 0);
}

void KWTCellGet(const char* address, int cell, int zone, char* text) {
  KWTCellGetN(address, cell, zone, text, KWT_TEXT_MAX);
}

void KWTCellPrim(const char* address, int cell, int first, int second) {
  PostCellCommand(address, cell, kCmdCellPrim, first, second);
}

void KWTCellMode(const char* address, int cell, int mode, int secondMode) {
  PostCellCommand(address, cell, kCmdCellMode, mode, secondMode);
}

void KWTSetCellVisible(const char* address, int cell, int flag) {
  PostCellCommand(address, cell, kCmdCellOp, 0, flag);
}

void KWTCellInvert(const char* address, int cell) { PostCellCommand(address, cell, kCmdCellOp, 1, 0); }

void KWTCellInvert3D(const char* address, int cell) {
  PostCellCommand(address, cell, kCmdCellOp, 2, 0);
}

void KWTCellPush(const char* address, int cell, int flag) {
  PostCellCommand(address, cell, kCmdCellOp, 9, flag);
}

void KWTCellForce3D(const char* address, int cell, int width) {
  PostCellCommand(address, cell, kCmdCellOp, 11, width);
}

void KWTCellEnable(const char* address, int cell, int flag) {
  PostCellCommand(address, cell, kCmdCellOp, 10, flag);
}

void KWTSetTag(const char* address, int cell, const char* text) {
  PostCellCommand(address, cell, kCmdCellOp, 3, 0, [&](CommandArguments& s) { s.argText = Arg(text); });
}

void KWTGetTagN(const char* address, int cell, char* text, int length) {
  CopyOut(GetTag(address, cell), text, length > 0 ? size_t(length) : 0);
}

void KWTGetTag(const char* address, int cell, char* text) {
  KWTGetTagN(address, cell, text, KWT_TEXT_MAX);
}

void KWTCellSizeBig(const char* address, int cell, int width, int height) {
  PostCellCommand(address, cell, kCmdCellOp, 5, height, [&](CommandArguments& s) { s.argValue = width; });
}

void KWTCellSizeNormal(const char* address, int cell) {
  PostCellCommand(address, cell, kCmdCellOp, 6, 0);
}

int KWTGetCellRectangle(const char* address, int cell, KWTRect* rect) {
  if (!rect) return 0;
  return SendCellCommand(address, cell, kCmdCellOp, 7, reinterpret_cast<intptr_t>(rect));
}

int KWTCellGetCFore(const char* address, int cell) {
  return ReadScreen(0, [&](CKWScreen& s) {
    CKWPanelButtonPlus* c = ReadCellOf(s, address, cell);
    return c ? int(c->zones[0].foreColour) : 0;
  });
}

int KWTCellGetTPams(const char* address, int cell, int* textColour) {
  return ReadScreen(0, [&](CKWScreen& s) {
    CKWPanelButtonPlus* c = ReadCellOf(s, address, cell);
    if (!c) return 0;
    if (textColour) *textColour = c->zones[0].foreColour;
    return 1;
  });
}

int KWTCellGetCPams(const char* address, int cell, int values[3]) {
  return ReadScreen(0, [&](CKWScreen& s) {
    CKWPanelButtonPlus* c = ReadCellOf(s, address, cell);
    if (!c) return 0;
    if (values) {
      values[0] = c->zones[0].backColour;
      values[1] = c->zones[0].borderColour;
      values[2] = c->glyphFlags;
    }
    return 1;
  });
}

// ---- zones ----

void KWTZoneBackColor(const char* address, int cell, int zone, int colour) {
  PostZoneCommand(address, cell, zone, kCmdZoneBack, cell, colour);
}

void KWTZoneForeColor(const char* address, int cell, int zone, int colour) {
  PostZoneCommand(address, cell, zone, kCmdZoneFore, cell, colour);
}

void KWTZoneColor(const char* address, int cell, int zone, int textColour, int backColour) {
  PostZoneCommand(address, cell, zone, kCmdZoneColours, textColour, backColour);
}

void KWTCellBackColor(const char* address, int cell, int colour) {
  KWTZoneBackColor(address, cell, 0, colour);
}

void KWTCellForeColor(const char* address, int cell, int colour) {
  KWTZoneForeColor(address, cell, 0, colour);
}

void KWTSetCellColor(const char* address, int cell, int textColour, int backColour, int) {
  KWTZoneColor(address, cell, 0, textColour, backColour);
}

void KWTZoneAlignTextH(const char* address, int cell, int zone, int alignment) {
  PostZoneCommand(address, cell, zone, kCmdCellOp, 8, 0,
                  [&](CommandArguments& s) { s.argValue = int16_t(alignment); });
}

void KWTZoneAlignTextV(const char* address, int cell, int zone, int alignment) {
  PostZoneCommand(address, cell, zone, kCmdCellOp, 8, 1,
                  [&](CommandArguments& s) { s.argValue = int16_t(alignment); });
}

void KWTSetZones(const char* address, int cell, int zones) {
  PostCellCommand(address, cell, kCmdZoneGeometry, 0, int16_t(zones));
}

void KWTZoneSize(const char* address, int cell, int zone, const KWTRect* percent) {
  if (!percent) return;
  PostZoneCommand(address, cell, zone, kCmdZoneGeometry, 1, 0,
                  [&](CommandArguments& s) { s.argExtents = *percent; });
}

void KWTZoneSize2(const char* address, int cell, int zone, float left, float top, float right,
                  float bottom) {
  PostZoneCommand(address, cell, zone, kCmdZoneGeometry, 3, 0,
                  [&](CommandArguments& s) { s.argZoneRect = {left, top, right, bottom}; });
}

void KWTZoneScale(const char* address, int cell, int zone, int percent) {
  KWTRect r{(100 - percent) / 2, (100 - percent) / 2, (100 + percent) / 2, (100 + percent) / 2};
  KWTZoneSize(address, cell, zone, &r);
}

void KWTZoneBorder(const char* address, int cell, int zone, int width, int colour) {
  PostZoneCommand(address, cell, zone, kCmdZoneGeometry, 2, colour,
                  [&](CommandArguments& s) { s.argValue = int16_t(width); });
}

void KWTSetFont(const char* address, int cell, int zone, float size, const char* style) {
  PostZoneCommand(address, cell, zone, kCmdFont, 1, 0, [&](CommandArguments& s) {
    s.argSize = size;
    s.argText = Arg(style);
    s.argValue = style != nullptr;
  });
}

void KWTSetFontName(const char* address, int cell, const char* face) {
  PostCellCommand(address, cell, kCmdFont, 0, 0, [&](CommandArguments& s) { s.argFace = Arg(face); });
}

int KWTGetFont(const char* address, int cell, int zone, KWTLogFont* font) {
  if (!font) return 0;
  std::memset(font, 0, sizeof(*font));
  return SendZoneCommand(address, cell, zone, kCmdReadFont, 0, reinterpret_cast<intptr_t>(font));
}

void KWTSetImage(const char* address, int cell, int zone, const char* pictureFile) {
  bool given = pictureFile && *pictureFile;
  PostZoneCommand(address, cell, zone, kCmdPicture, 0, given,
                  [&](CommandArguments& s) { s.argText = Arg(pictureFile); });
}

void KWTSetImageStyle(const char* address, int cell, int zone, int style, int mask) {
  PostZoneCommand(address, cell, zone, kCmdPicture, 1, style,
                  [&](CommandArguments& s) { s.argValue = mask; });
}

void KWTSetImageFromResource(const char* address, int cell, int zone, KWTModule module,
                             int resource) {
  PostZoneCommand(address, cell, zone, kCmdPicture, 2, resource,
                  [&](CommandArguments& s) { s.argModule = module; });
}

}  // extern "C"

namespace brenlo::touch {

std::string CellGet(const char* address, int cell, int zone) {
  return ReadScreen(std::string(), [&](CKWScreen& s) {
    if (!s.ResolveCell(Arg(address), cell) || !s.currentCell) return std::string();
    if (zone < 0 || zone >= s.currentCell->zoneCount) return std::string();
    return s.currentCell->zones[size_t(zone)].text;
  });
}

std::string GetTag(const char* address, int cell) {
  CKWScreen* s = Lib().screen.load();
  if (!s) return std::string();
  // The command leaves the tag in the text argument; the lock keeps it there until read.
  std::lock_guard<std::recursive_mutex> hold(s->screenLock);
  SendCellCommand(address, cell, kCmdCellOp, 4, 0, [](CommandArguments& screen) { screen.argText.clear(); });
  return s->argText;
}

}  // namespace brenlo::touch
