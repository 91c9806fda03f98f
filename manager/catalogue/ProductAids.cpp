// The product window's printer image (a picture file stored whole with the product, previewed), its
// quick pick of five lists and its price steps.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/Services.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// Gives the product form its image loading, quick pick and price stepping, all wired to controls
// by InitAids. Choosing a file puts its path and then its bytes into the current row, and the
// preview is drawn from the path the row then holds. The quick pick shares PickCombo: PickPress
// sets it and SpinStep moves its selection. The price steps rewrite a box's text and flush it to
// the row. Errors while writing to the row are logged and do not leave the handlers.
const char* const frmProductForm::kImageFilter =
    "All files (*.*)|*.*|Pictures (*.ico;*.bmp;*.gif;*.tif;*.jpg;*.png;*.wmf;*.emf)|"
    "*.ico;*.bmp;*.gif;*.tif;*.jpg;*.png;*.wmf;*.emf";

namespace {

// The order must match the combos array in PickPress, since button i takes its tip from here and
// its list from there.
const char* const kPickTags[5] = {"dept", "type", "price", "cat", "vat"};

std::string DiskPath(const std::string& path) {
  // An empty path stays empty instead of being mapped, which lets ShowKPImage tell that there is
  // no picture.
  if (path.empty()) return {};
  return path[0] == '/' ? path : brenlo::paths::Map(path);
}

// The number a price box's text begins with (0 when it begins with none).
double PriceOfText(const std::string& text) {
  const std::string t(brenlo::text::TrimBlanks(text));
  size_t end = 0;
  bool dot = false;
  // Takes digits and one dot: "12.50 each" gives 12.5 and "1.2.3" gives 1.2. A minus sign is not
  // accepted, so "-3" gives 0.
  for (; end < t.size() && ((t[end] >= '0' && t[end] <= '9') || (t[end] == '.' && !dot)); ++end)
    if (t[end] == '.') dot = true;
  double v = 0;
  return end > 0 && brenlo::text::ParseDouble(t.substr(0, end), v) ? v : 0;
}

}  // namespace

void frmProductForm::InitAids() {
  for (BoundControl* c : {&sscImageBrowse, &Image1}) c->page = "Printer image";
  sscImageBrowse.onClick = [this] {
    std::string chosen;
    if (!Chooser().ChooseFileOfType("Image file for printing", txtKPImagePath.text, kImageFilter, chosen)) return;
    try {
      txtKPImagePath.SetText(chosen);
      // The path must reach the row before ShowKPImage runs, because the preview reads KPImagePath
      // from the row and not from the box.
      binder.FlushControl(txtKPImagePath);
      doKPImageUpdate = LoadKPImage(chosen);
      // Printing is ticked only when the bytes were stored; a file that could not be read leaves
      // the tick as it was.
      if (doKPImageUpdate) chkImagePrint.SetValue(1);
    } catch (const std::exception& e) {
      LogPrintf("frmProduct image: %s", e.what());
    }
    ShowKPImage();
    ShowAll();
  };
  for (int i = 0; i < 5; ++i) {
    rib1[i] = &Add(ControlKind::Button, "rib1", "", i);
    rib1[i]->tip = kPickTags[i];
    rib1[i]->page = "General";
    rib1[i]->onClick = [this, i] { PickPress(i); };
  }
  for (BoundControl* c : {&spin1, &linSpn1, &rib2}) {
    c->page = "General";
    c->visible = false;
  }
  linSpn1.text = "------";
  spin1.onArrow = [this](int delta) { SpinStep(delta); };
  rib2.onClick = [this] { PickClose(); };
  for (int n = 1; n <= 10; ++n) {
    spnPrice[n] = &Add(ControlKind::UpDown, "spnPrice", "", n);
    spnPrice[n]->page = "Prices";
    spnPrice[n]->onArrow = [this, n](int delta) { StepPrice(n, delta > 0 ? 0.05 : -0.05); };
  }
}

// Puts the whole file into the row's KPImage field without updating the row. False means that the
// file was unreadable, there was no current row or the field refused the bytes.
bool frmProductForm::LoadKPImage(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(DiskPath(path), bytes)) return false;
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return false;
  try {
    rs->Put("KPImage", Variant::FromBytes(std::move(bytes)));
  } catch (const std::exception& e) {
    LogPrintf("frmProduct image %s: %s", path.c_str(), e.what());
    return false;
  }
  return true;
}

void frmProductForm::ShowKPImage() {
  Image1.text.clear();
  std::string path;
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) {
      const Variant p = rs->Get("KPImagePath");
      if (!p.IsNull() && !p.IsEmpty()) path = brenlo::text::TrimRight(p.AsText());
    }
  } catch (const std::exception&) {
  }
  // The preview shows the file named by the path, not the stored bytes; what cannot be read stays empty.
  const std::string disk = DiskPath(path);
  if (!disk.empty() && canShowPicture && canShowPicture(disk)) Image1.text = disk;
  Image1.Show();
}

void frmProductForm::PickPress(int i) {
  BoundControl* button = rib1[i];
  // The button is a toggle: a second press on the same one closes the quick pick.
  button->value = button->value ? 0 : 1;
  if (!button->value) {
    PickClose();
    return;
  }
  BoundControl* const combos[5] = {&dcDept, &dcType, &dcPriceType, &dcCategory, &dcVAT};
  PickCombo = combos[i];
  spin1.visible = linSpn1.visible = rib2.visible = true;
  spin1.tip = PickCombo->text;
  ShowAll();
}

void frmProductForm::PickClose() {
  for (BoundControl* b : rib1) b->value = 0;
  spin1.visible = linSpn1.visible = rib2.visible = false;
  ShowAll();
}

void frmProductForm::SpinStep(int delta) {
  if (!PickCombo || !PickCombo->list || PickCombo->list->Count() == 0) return;
  // Up is the next entry of the list, down the one before; the ends stay where they are.
  const int count = PickCombo->list->Count();
  const int at = PickCombo->ListIndex();
  // With nothing selected either arrow picks entry 0. In a list of five, up from entry 4 is
  // clamped back to 4 and the step ends below without a pick.
  const int next = std::clamp(at < 0 ? 0 : at + (delta > 0 ? 1 : -1), 0, count - 1);
  if (next == at) return;
  PickCombo->UserPick(next);
  spin1.tip = PickCombo->text;
  ShowAll();
}

void frmProductForm::StepPrice(int i, double step) {
  if (i < 1 || i > 10) return;
  BoundControl& box = *txtPrice[i];
  const double v = PriceOfText(box.text) + step;
  // A step that leaves the range is dropped and the text stays: 0.03 less 0.05 is refused, and so
  // is 9999.99 plus 0.05. An empty box counts as 0, so up gives 0.05.
  if (v >= 0 && v < 10000) {
    char shown[32];
    // The tiny nudge rounds half cents away from zero: 1.005 is held slightly below its value and
    // would print as 1.00, but with the nudge it prints as 1.01.
    std::snprintf(shown, sizeof shown, "%.2f", v + (v >= 0 ? 1e-9 : -1e-9));
    box.SetText(shown);
  }
  try {
    // Runs after a refused step too, so a price typed by hand still reaches the row.
    binder.FlushControl(box);
  } catch (const std::exception& e) {
    LogPrintf("frmProduct price %d: %s", i, e.what());
  }
  box.Show();
}

}  // namespace brenlo::manager
