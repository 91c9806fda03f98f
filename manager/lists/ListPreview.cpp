// The key-list editor's preview: the touch engine opened inside the window's frame with the list's
// panel, the current page drawn into its cells, and the touches read from the engine's queue.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "manager/lists/ListEngine.h"
#include "manager/lists/frmList2005.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"

namespace brenlo::manager {

namespace {

// std::nearbyint follows the current rounding mode, by default half to even: 12.5 gives 12 and
// 17.5 gives 18.
int RoundHalfEvenOf(double v) { return static_cast<int>(std::nearbyint(v)); }

// A button's lines as the engine breaks them: carriage return and line feed between lines (a lone
// carriage return is dropped by the engine), no empty lines at the end, as the till shows the text.
std::string EngineText(std::string text) {
  while (!text.empty() && text.back() == '\r') text.pop_back();
  return TextToCrLf(text);
}

// The engine's functions the editor calls; false (logged once) when the engine is not there.
bool EngineThere(const ListEngineApi& e) {
  // Static, so the missing engine is logged at the first failed check and not again at each
  // redraw.
  static bool logged = false;
  if (e.KWTouchOpenSingle && e.KWTCellWrt && e.KWTPollTouch) return true;
  if (!logged) LogPrintf("the touch engine is not available: the key-list editor has no live preview");
  logged = true;
  return false;
}

}  // namespace

// Also used to reopen a preview that is already running. Timer1 is stopped first, so no poll runs
// while the engine is being closed and opened, and it starts again only when the open succeeded.
void frmList2005::OpenPreview() {
  Timer1.Stop();
  const ListEngineApi& e = ListEngine();
  if (!EngineThere(e)) {
    PreviewOpen = false;
    return;
  }
  // The former session is ended before a new one opens; its panel is removed only while a list is
  // loaded, as in CloseMe.
  if (PreviewOpen) {
    if (ListLoaded) e.KWTRemovePanel(PreviewPanel.c_str(), 1);
    e.KWTouchClose();
  }
  e.KWTSetScrMode(2);
  const std::string file = TouchDefinitionFile();
  e.KWTLoadFonts(file.c_str());
  PreviewOpen = e.KWTouchOpenSingle(file.c_str(), PreviewPanel.c_str(), framList) != 0;
  SizePreviewFrame();
  if (PreviewOpen) Timer1.Start(10);
  e.KWTShowPanel(PreviewPanel.c_str(), 0);
}

void frmList2005::SizePreviewFrame() {
  KWTRect r{0, 0, 0, 0};
  const ListEngineApi& e = ListEngine();
  // Without a rectangle from the engine the panel counts as 0 by 0, and the scroll size alone
  // decides the frame. The margin is an integer division, 1000 / 15 = 66, so a panel 400 wide with
  // scrollWidth 300 gives a frame 466 wide.
  if (!e.KWTGetRect || !e.KWTGetRect(PreviewPanel.c_str(), &r)) r = KWTRect{0, 0, 0, 0};
  // 1000 twips beside the panel (15 twips a pixel).
  frameWidth = std::max(static_cast<int>(r.right), scrollWidth) + 1000 / 15;
  frameHeight = std::max(static_cast<int>(r.bottom), scrollHeight);
  if (previewSized) previewSized();
}

// The label starts with a blank: page 2 of 5 shows as " 2/5".
void frmList2005::ShowPageLabel() {
  std::string label(1, ' ');
  label += std::to_string(CurPage);
  label += '/';
  label += std::to_string(List.NPages);
  Control("labPage")->SetText(label);
}

// Draws page pgno: itm 0 draws every button, another value just that one. A page outside 1 to
// NPages falls back to page 1. CurPage and the label are set even without an engine, so the form
// can still step through pages when nothing can be drawn.
void frmList2005::ListDisplay(int16_t pgno, int16_t itm) {
  const ListEngineApi& e = ListEngine();
  const bool draw = PreviewOpen && EngineThere(e);
  if (draw) e.KWTCellWrt(TitlePanel.c_str(), 0, 0, Description.c_str(), 0, 0, 0);
  // Must run before CurPage changes, because PreviewResetCells works on the page that CurPage
  // still names. A CurPage of 0 means no page has been shown yet.
  if (itm == 0 && CurPage != 0) PreviewResetCells();
  if (pgno < 1 || pgno > List.NPages) pgno = 1;
  CurPage = pgno;
  ShowPageLabel();
  if (!draw) return;
  const char* keys = KeysPanel.c_str();
  // A button whose text and background colours are equal is hidden in the preview unless this box
  // is checked.
  const bool reveal = Control("chkShowInv")->value == 1;
  try {
    for (int16_t n = 1; n <= List.Buttons(); ++n) {
      ListButton& b = List.Item(pgno, n);
      if (itm == 0 || itm == n) {
        const int cell = n - 1;
        if (!reveal && b.Foreground == b.Background) e.KWTSetCellVisible(keys, cell, 0);
        // The four zones as used below: 0 the background, 1 the picture, 2 the text, 3 the
        // button's number in the corner.
        e.KWTSetZones(keys, cell, 4);
        e.KWTZoneBackColor(keys, cell, 0, b.Background);
        e.KWTZoneColor(keys, cell, 2, b.Foreground, -1);
        e.KWTSetFont(keys, cell, 2, b.FontSize, b.Bold ? "B" : "N");
        e.KWTZoneAlignTextV(keys, cell, 2, b.AlignmentV);
        e.KWTZoneAlignTextH(keys, cell, 2, b.AlignmentH);
        e.KWTCellWrt(keys, cell, 2, b.HideText ? "" : EngineText(b.ItemText).c_str(), 0, 0, 0);
        if (!b.Image.empty()) {
          e.KWTZoneScale(keys, cell, 1, b.ImageScale);
          const std::string picture = (Session() ? Session()->ImgUseFolder() : std::string()) + "\\" + b.Image;
          e.KWTSetImage(keys, cell, 1, picture.c_str());
        } else {
          e.KWTSetImage(keys, cell, 1, "0");
        }
        if (Show86) {
          // The loaded header row has precedence for colours, border and size; the form's own
          // fields serve when there is no row. The font of the number comes from the form in both
          // cases.
          const int16_t fore86 = HeaderRow ? static_cast<int16_t>(HeaderRow->Get("Foreground86").AsI4()) : Foreground86;
          const int16_t back86 = HeaderRow ? static_cast<int16_t>(HeaderRow->Get("Background86").AsI4()) : Background86;
          const int16_t border86 = HeaderRow ? static_cast<int16_t>(HeaderRow->Get("Border86").AsI4()) : Border86;
          int w = HeaderRow ? HeaderRow->Get("Width86").AsI4() : Width86;
          int h = HeaderRow ? HeaderRow->Get("Height86").AsI4() : Height86;
          // Width and height are percentages of the cell, so a big button divides them by its span
          // to keep the number box near its usual size. With 30 by 20 on a button 2 wide and 3
          // high, w becomes 15 and h becomes 7. A span of 0 is an ordinary button and must not
          // divide.
          if (b.mx != 0) w = RoundHalfEvenOf(static_cast<double>(w) / b.mx);
          if (b.mx != 0 && b.my != 0) h = RoundHalfEvenOf(static_cast<double>(h) / b.my);
          e.KWTZoneColor(keys, cell, 3, fore86, back86);
          e.KWTZoneBorder(keys, cell, 3, border86 != 0 ? 1 : 0, 0);
          // Anchored to the bottom right corner: w 30 and h 20 give the box from 70,80 to 100,100.
          const KWTRect box{100 - w, 100 - h, 100, 100};
          e.KWTZoneSize(keys, cell, 3, &box);
          e.KWTSetFont(keys, cell, 3, FontSize86, Bold86 ? "B" : "N");
          std::string number(1, ' ');
          number += std::to_string(n);
          e.KWTCellWrt(keys, cell, 3, number.c_str(), 0, 0, 0);
        } else {
          // With numbers switched off the zone is emptied and shrunk to nothing, so a number drawn
          // earlier does not stay.
          e.KWTZoneColor(keys, cell, 3, 0, -1);
          e.KWTZoneBorder(keys, cell, 3, 0, 0);
          const KWTRect none{0, 0, 0, 0};
          e.KWTZoneSize(keys, cell, 3, &none);
          e.KWTCellWrt(keys, cell, 3, "", 0, 0, 0);
        }
      }
      // Enlarging belongs to a full redraw only, when PreviewResetCells has just put the page's
      // cells back to normal size. An exception from here ends the loop, so the buttons after this
      // one are not drawn.
      if (itm == 0 && b.mx != 0) PreviewEnlargeCell(n);
    }
  } catch (const std::exception& ex) {
    Prompt().Box(std::string("Error: ") + ex.what(), MB_OK | MB_ICONEXCLAMATION);
  }
}

// Undoes the big buttons of CurPage on screen and in the list's flags. The flags are cleared even
// when nothing is drawn, since PreviewEnlargeCell reads Hidden to detect overlaps.
void frmList2005::PreviewResetCells() {
  if (CurPage < 1 || CurPage > List.NPages) return;
  const ListEngineApi& e = ListEngine();
  const bool draw = PreviewOpen && EngineThere(e);
  for (int16_t n = 1; n <= List.Buttons(); ++n) {
    ListButton& b = List.Item(CurPage, n);
    if (draw && b.Enlarged) e.KWTCellSizeNormal(KeysPanel.c_str(), n - 1);
    if (draw && b.Hidden) e.KWTSetCellVisible(KeysPanel.c_str(), n - 1, 1);
    b.Enlarged = b.Hidden = false;
  }
}

// Works in two passes: the covered cells are collected first, and the engine and flags are touched
// only when all of them are free. With 5 columns, button 7 at 2 by 2 covers 8, 12 and 13.
void frmList2005::PreviewEnlargeCell(int16_t n) {
  ListButton& big = List.Item(CurPage, n);
  std::vector<int16_t> covered;
  for (int i = 0; i < big.my; ++i)
    for (int j = 0; j < big.mx; ++j) {
      if (i == 0 && j == 0) continue;
      const int m = n + i * List.Cols + j;
      // A big button reaching past the page's last cell.
      if (m > List.Buttons()) throw std::runtime_error("Subscript out of range");
      // The cell already lies under another big button. ListDisplay goes upwards through the
      // buttons, so the earlier one wins and this one stays at normal size.
      if (List.Item(CurPage, m).Hidden) return;
      covered.push_back(static_cast<int16_t>(m));
    }
  const ListEngineApi& e = ListEngine();
  e.KWTCellSizeBig(KeysPanel.c_str(), n - 1, big.mx, big.my);
  big.Enlarged = true;
  for (int16_t m : covered) {
    ListButton& b = List.Item(CurPage, m);
    e.KWTSetCellVisible(KeysPanel.c_str(), m - 1, 0);
    b.Hidden = true;
    // A covered button cannot stay selected: its mark is taken off along with the flag, so the two
    // keep agreeing.
    if (b.Selected) {
      b.Selected = false;
      e.KWTCellInvert3D(KeysPanel.c_str(), m - 1);
    }
  }
}

// The reverse of PreviewEnlargeCell. It finds the covered cells from mx and my, so these must
// still hold the big size when it is called.
void frmList2005::PreviewShrinkCell(int16_t n) {
  ListButton& big = List.Item(CurPage, n);
  const ListEngineApi& e = ListEngine();
  const bool draw = PreviewOpen && EngineThere(e);
  if (draw) e.KWTCellSizeNormal(KeysPanel.c_str(), n - 1);
  big.Enlarged = false;
  for (int i = 0; i < big.my; ++i)
    for (int j = 0; j < big.mx; ++j) {
      if (i == 0 && j == 0) continue;
      const int m = n + i * List.Cols + j;
      // Cells past the end of the page are skipped here, where enlarging throws.
      if (m > List.Buttons()) continue;
      if (draw) e.KWTSetCellVisible(KeysPanel.c_str(), m - 1, 1);
      List.Item(CurPage, m).Hidden = false;
    }
}

// May be called repeatedly: once PreviewOpen is false the engine is left alone. Clearing it also
// ends the loop in PollTimer if a touch led here.
void frmList2005::CloseMe() {
  Timer1.Stop();
  if (PreviewOpen) {
    const ListEngineApi& e = ListEngine();
    if (ListLoaded) e.KWTRemovePanel(PreviewPanel.c_str(), 1);
    e.KWTouchClose();
  }
  PreviewOpen = false;
}

// closingForTab_ is true only for the duration of UnloadForClose, so that the unloading can tell
// this close from others.
void frmList2005::CloseForTab() {
  CloseMe();
  closingForTab_ = true;
  UnloadForClose();
  closingForTab_ = false;
}

void frmList2005::ShowInvisibleChanged() {
  if (!ListLoaded) return;
  ClearSelection();
  AreaSet = false;
  const int16_t page = CurPage;
  OpenPreview();
  CurPage = 0;
  ListDisplay(page, 0);
}

}  // namespace brenlo::manager
