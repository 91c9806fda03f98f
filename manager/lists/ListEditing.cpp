// Editing the selected buttons of the key-list editor's current page: the tool menu's Clear, Copy and
// Paste, the action of one button, colours, big buttons, pictures, texts and the button look, each
// shown on the preview at once; and the list header's "86" look.
#include <cmath>

#include "manager/lists/ListActions.h"
#include "manager/lists/ListEngine.h"
#include "manager/lists/frmList2005.h"
#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// A button cleared: plain, empty and drawn in one colour on another of the same (an invisible key).
void ClearButton(ListButton& b) {
  b.FuncType = 0;
  b.FuncValue = 0;
  b.Foreground = 20;
  b.Background = 20;
  b.Size = 1;
  b.mx = 0;
  b.my = 0;
  b.ItemText.clear();
  b.FontSize = 11;
  b.Bold = false;
  b.AlignmentH = 1;
  b.AlignmentV = 1;
  b.Image.clear();
  b.ImageSource.clear();
  b.ImageScale = 100;
}

}  // namespace

void frmList2005::ForEachSelected(const std::function<void(int16_t n)>& each) {
  for (int16_t n = 0;;) {
    NextSelected(n);
    if (n == 0) return;
    each(n);
  }
}

void frmList2005::MenuToolChosen(const std::string& id) {
  const ListMenuTool* t = MenuTool(id);
  if (!t || !t->enabled) return;
  if (id == "ID_ItemClear") ItemsClear();
  else if (id == "ID_ItemEdit") ItemEditTouched();
  else if (id == "ID_ItemCopy") ItemsCopy();
  else if (id == "ID_ItemPaste") ItemsPaste();
  else if (id == "ID_AutoFill") AutoFill(false);
  else if (id == "ID_AutoFillWithMods") AutoFill(true);
  ShowAll();
}

void frmList2005::ItemsClear() {
  if (!AreaSet || CurPage == 0) return;
  PreviewResetCells();
  for (int r = AreaTop; r < AreaTop + AreaHeight; ++r)
    for (int c = AreaLeft; c < AreaLeft + AreaWidth; ++c)
      ClearButton(Current(static_cast<int16_t>(CellIndex(static_cast<int16_t>(r), static_cast<int16_t>(c)) + 1)));
  ListDisplay(CurPage, 0);
}

void frmList2005::ItemsCopy() {
  if (!AreaSet) return;
  CopyBuffer.clear();
  CopyHeight = AreaHeight;
  CopyWidth = AreaWidth;
  for (int r = AreaTop; r < AreaTop + AreaHeight; ++r)
    for (int c = AreaLeft; c < AreaLeft + AreaWidth; ++c)
      CopyBuffer.push_back(Current(static_cast<int16_t>(CellIndex(static_cast<int16_t>(r), static_cast<int16_t>(c)) + 1)));
}

void frmList2005::ItemsPaste() {
  if (!AreaSet) return;
  std::vector<int16_t> targets;
  bool fits = AreaWidth == CopyWidth && AreaHeight == CopyHeight && !CopyBuffer.empty();
  for (int r = AreaTop; fits && r < AreaTop + AreaHeight; ++r)
    for (int c = AreaLeft; fits && c < AreaLeft + AreaWidth; ++c) {
      const int16_t n = static_cast<int16_t>(CellIndex(static_cast<int16_t>(r), static_cast<int16_t>(c)) + 1);
      const ListButton& from = CopyBuffer[targets.size()];
      fits = Current(n).mx == from.mx && Current(n).my == from.my;
      targets.push_back(n);
    }
  if (!fits) {
    Prompt().Box("Copy/Paste area size/shape do not match", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  for (size_t i = 0; i < targets.size(); ++i) Current(targets[i]) = CopyBuffer[i];
  ListDisplay(CurPage, 0);
}

// -- the action of one button

void frmList2005::ItemKeyClick() {
  Timer2.Stop();
  if (!AreaSet) {
    Prompt().Box("No buttons are selected!", MB_OK | MB_ICONEXCLAMATION);
  } else if (SingleButtonSelected()) {
    const int16_t n = static_cast<int16_t>(CellIndex(AreaTop, AreaLeft) + 1);
    if (Current(n).Selected) EditItemAction(static_cast<int16_t>(n - 1));
    else Prompt().Box("Selection error 100!", MB_OK | MB_ICONEXCLAMATION);
  } else {
    Prompt().Box("Only one button may be selected!", MB_OK | MB_ICONEXCLAMATION);
  }
  ShowAll();
}

void frmList2005::ItemKeyPressed() {
  SetAllPLUs(false);
  Timer2.Start(500);
}

void frmList2005::ItemKeyReleased() { Timer2.Stop(); }

// -- colours

int32_t frmList2005::ComplementColour(int32_t colour) { return colour ^ 0xFFFFFF; }

void frmList2005::ShowCommandColour(bool background, int p) {
  BoundControl& c = *Control(background ? "sscBG" : "sscFG");
  c.backColor = p >= 0 && p <= 100 ? Module1().Colours[p] : 0;
  c.foreColor = ComplementColour(c.backColor);
  c.SetText(std::string(background ? "Background" : "Foreground") + "\r\n" + std::to_string(p));
}

void frmList2005::PickItemColour(const std::string& kind) {
  const bool back = kind == "b";
  if (!AreaSet) {
    Prompt().Box("No buttons are selected!", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  int16_t preselected = 0;
  if (SingleButtonSelected()) {
    const ListButton& b = Current(static_cast<int16_t>(CellIndex(AreaTop, AreaLeft) + 1));
    preselected = static_cast<int16_t>((back ? b.Background : b.Foreground) + 1);
  }
  const int16_t chosen = ColourPicker().PickColour(
      back ? "Pick background (button face) colour" : "Pick foreground (text) colour", preselected, false, 0, 0);
  if (chosen < 1 || chosen > 64) return;
  ForEachSelected([&](int16_t n) {
    (back ? Current(n).Background : Current(n).Foreground) = chosen - 1;
    ListDisplay(CurPage, n);
  });
  ShowCommandColour(back, chosen);
  ShowAll();
}

// -- big buttons, pictures, texts

void frmList2005::Embiggen() {
  if (Refreshing || !AreaSet) return;
  const int16_t n = static_cast<int16_t>(CellIndex(AreaTop, AreaLeft) + 1);
  PreviewShrinkCell(n);
  BoundControl& big = *Control("sscEmbiggen");
  ListButton& b = Current(n);
  if (big.tip == "large") {
    b.mx = AreaWidth;
    b.my = AreaHeight;
    try {
      if (PreviewOpen) PreviewEnlargeCell(n);
    } catch (const std::exception& e) {
      Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
    }
    AreaWidth = AreaHeight = 1;
  } else if (big.tip == "normal") {
    b.mx = b.my = 0;
    AreaWidth = AreaHeight = 1;
  }
  ClearSelection();
  ShowSelection();
  ShowAll();
}

void frmList2005::ImageBrowse() {
  std::string path;
  if (!Chooser().ChooseFileOfType("Picture", "",
                                  "All files (*.*)|*.*|Pictures (*.ico;*.bmp;*.gif;*.tif;*.jpg;*.png;*.wmf;*.emf)|"
                                  "*.ico;*.bmp;*.gif;*.tif;*.jpg;*.png;*.wmf;*.emf",
                                  path) ||
      path.empty())
    return;
  const size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  Control("labImageName")->SetText(name);
  const bool was = Refreshing;
  Refreshing = true;
  Control("txtImageSource")->SetText(path);
  Refreshing = was;
  const ListEngineApi& e = ListEngine();
  ForEachSelected([&](int16_t n) {
    Current(n).Image = name;
    Current(n).ImageSource = path;
    if (PreviewOpen && e.KWTSetImage) e.KWTSetImage(KeysPanel.c_str(), n - 1, 1, path.c_str());
  });
  ShowAll();
}

void frmList2005::ItemTextChanged() {
  if (Refreshing || !SingleButtonSelected()) return;
  const int16_t n = static_cast<int16_t>(CellIndex(AreaTop, AreaLeft) + 1);
  ListButton& b = Current(n);
  b.ItemText = TextFromCrLf(Control("txtItemText")->text);
  ListDisplay(CurPage, n);
}

void frmList2005::TextDefault() {
  int16_t n = 0;
  NextSelected(n);
  if (n == 0) return;
  try {
    DefaultItemText(Current(n));
  } catch (const std::exception& e) {
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  Control("txtItemText")->SetText(TextToCrLf(Current(n).ItemText));
  ShowAll();
}

// -- the look of the selected buttons

void frmList2005::BoldClicked() {
  const int v = Control("chkBold")->value;
  if (Refreshing || v == 2) return;
  const ListEngineApi& e = ListEngine();
  ForEachSelected([&](int16_t n) {
    ListButton& b = Current(n);
    b.Bold = v == 1;
    if (PreviewOpen && e.KWTSetFont) e.KWTSetFont(KeysPanel.c_str(), n - 1, 2, b.FontSize, b.Bold ? "B" : "N");
  });
}

void frmList2005::TextSizeClicked() {
  const std::string t(brenlo::text::TrimBlanks(Control("cmbTextSize")->text));
  if (Refreshing || t.empty()) return;
  const float size = static_cast<float>(LeadingDecimal(t));
  const ListEngineApi& e = ListEngine();
  ForEachSelected([&](int16_t n) {
    ListButton& b = Current(n);
    b.FontSize = size;
    if (PreviewOpen && e.KWTSetFont) e.KWTSetFont(KeysPanel.c_str(), n - 1, 2, size, b.Bold ? "B" : "N");
  });
}

void frmList2005::AlignVClicked(int index) {
  if (Refreshing) return;
  // The group keeps one option set.
  for (int i = 0; i < 3; ++i)
    if (i != index) Control("optAlignV", i)->value = 0;
  const ListEngineApi& e = ListEngine();
  ForEachSelected([&](int16_t n) {
    Current(n).AlignmentV = static_cast<int16_t>(index);
    if (PreviewOpen && e.KWTZoneAlignTextV) e.KWTZoneAlignTextV(KeysPanel.c_str(), n - 1, 2, index);
  });
  ShowAll();
}

void frmList2005::HideTextClicked() {
  if (Refreshing) return;
  const int v = Control("chkHideText")->value;
  // Each button drawn again: zone 2 empty, or its own text.
  ForEachSelected([&](int16_t n) {
    Current(n).HideText = v == 1;
    ListDisplay(CurPage, n);
  });
}

void frmList2005::TextDefaultOnlyClicked() {
  const int c = Control("chkTextDefaultOnly")->value;
  if (Refreshing || c == 2) return;
  try {
    ForEachSelected([&](int16_t n) {
      ListButton& b = Current(n);
      b.TextDefaultOnly = c == 1;
      DefaultItemText(b);
      if (SingleButtonSelected()) Control("txtItemText")->SetText(TextToCrLf(b.ItemText));
    });
  } catch (const std::exception& e) {
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
  }
  Control("txtItemText")->enabled = c != 1;
  Control("sscTextDefault")->enabled = c != 1 && SingleButtonSelected();
  ShowAll();
}

void frmList2005::ImageScaleClicked() {
  if (Refreshing) return;
  const int scale = static_cast<int>(std::lround(LeadingDecimal(Control("cmbImageScale")->text)));
  const ListEngineApi& e = ListEngine();
  ForEachSelected([&](int16_t n) {
    Current(n).ImageScale = static_cast<int16_t>(scale);
    if (PreviewOpen && e.KWTZoneScale) e.KWTZoneScale(KeysPanel.c_str(), n - 1, 1, scale);
  });
}

void frmList2005::RemoveImage() {
  const ListEngineApi& e = ListEngine();
  ForEachSelected([&](int16_t n) {
    Current(n).Image.clear();
    Current(n).ImageSource.clear();
    if (PreviewOpen && e.KWTSetImage) e.KWTSetImage(KeysPanel.c_str(), n - 1, 1, "0");
  });
  Control("labImageName")->SetText("");
  ShowAll();
}

void frmList2005::RemoveTexts() {
  const ListEngineApi& e = ListEngine();
  ForEachSelected([&](int16_t n) {
    Current(n).ItemText.clear();
    if (PreviewOpen && e.KWTCellWrt) e.KWTCellWrt(KeysPanel.c_str(), n - 1, 2, "", 0, 0, 0);
  });
  const bool was = Refreshing;
  Refreshing = true;
  Control("txtItemText")->SetText("");
  Refreshing = was;
  ShowAll();
}

// -- the list's "86" look

void frmList2005::Bold86Clicked() {
  if (!HeaderRow) return;
  Bold86 = Control("chkBold86")->value != 0;
  HeaderRow->Put("FontSpecifier86", Variant::FromText(MakeFontSpecifier(FontSize86, Bold86)));
}

void frmList2005::Border86Clicked() {
  if (!HeaderRow) return;
  Border86 = Control("chkBorder86")->value != 0 ? 1 : 0;
  HeaderRow->Put("Border86", Variant::FromI4(Border86));
}

void frmList2005::TextSize86Changed() {
  const std::string t(brenlo::text::TrimBlanks(Control("cmbTextSize86")->text));
  if (Refreshing || !HeaderRow || t.empty()) return;
  FontSize86 = static_cast<float>(LeadingDecimal(t));
  HeaderRow->Put("FontSpecifier86", Variant::FromText(MakeFontSpecifier(FontSize86, Bold86)));
}

}  // namespace brenlo::manager
