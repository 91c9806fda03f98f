// The members of the item list: the line model, the columns and fonts, and what each member asks
// to repaint. The drawing and the touch handling are in ItemListPaint.cpp.
#include "controls/KWItemList/KWItemListCtrl.h"

#include <cstdlib>
#include <optional>

#include "controls/common/ControlSupport.h"
#include "platform/registry/Registry.h"

namespace brenlo::controls {
namespace {

// Empty until the first query or an explicit setting, then shared by every list in the process.
// The constructor copies the outcome into layout2019_, so a later change does not reach lists that
// already exist.
std::optional<int> g_edition;

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

int ItemListEdition() {
  if (!g_edition) {
    // The value is text (at most 100 bytes) read as a leading number; 0 when it is missing.
    std::string value;
    int edition = 0;
    if (registry::ReadString(registry::kPlatformKey, "Edition", value))
      edition = std::atoi(value.substr(0, 100).c_str());
    // A missing value is cached as 0 too, so the registry is not asked again until a negative
    // SetItemListEdition empties the cache.
    g_edition = edition;
  }
  return *g_edition;
}

void SetItemListEdition(int edition) {
  if (edition < 0)
    g_edition.reset();
  else
    g_edition = edition;
}

CKWItemListCtrl::CKWItemListCtrl(QWidget* parent, int id, IKWControlEvents* sink)
    : QWidget(parent), id_(id), sink_(sink), layout2019_(ItemListEdition() == 2019) {
  // Every paint draws all it owns, so the pixels of a partial repaint's untouched lines stay.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The header gives touchMargin_ no initial value, so it must be set here before anything reads
  // it.
  touchMargin_ = layout2019_ ? 5 : 0;
  template_.owner = this;
  // Colours are 0x00BBGGRR: 0xE0FFFF is a light yellow for the line number, 0xFFE0E0 a light blue
  // that only the classic layout gives column 3.
  template_.background = {0xE0FFFF, kWhite, kWhite, layout2019_ ? kWhite : 0xFFE0E0, kWhite};
  template_.textColour = {0x909090, 0, 0, 0, 0};
  const int lineTenths[5] = {80, 100, 160, 160, 160};
  for (size_t i = 0; i < 5; ++i) lineSpecs_[i].tenths = lineTenths[i];
  // The last share is what the other four leave, 20.5 percent. ComputeColumnWidths does not read
  // it; GetColParams reports it.
  widthPercent_[4] = 100.0 - 5.0 - 11.0 - 52.5 - 11.0;
  BuildFonts();
  barFont_ = MakeFont("Tahoma", 80, false, false, false);
  ApplyGeometry();
}

void CKWItemListCtrl::AboutBox() { ShowAboutBox(this, "KWItemList", kwitemlist::kVersion); }

// Bounded by the array and not by nItems_, so it also gives the blank lines kept ready past the
// last item. The pointer is good only until lines_ grows or is cleared.
const CItemLine* CKWItemListCtrl::Line(int row) const {
  return row >= 1 && size_t(row) <= lines_.size() ? &lines_[size_t(row - 1)] : nullptr;
}

// Turns the specs into ready QFonts, with a struck-out twin for each line font. A changed spec has
// no effect until this has run again, which is why SetFont calls it before asking for a paint.
void CKWItemListCtrl::BuildFonts() {
  for (size_t i = 0; i < 5; ++i) {
    const FontSpec& l = lineSpecs_[i];
    lineFonts_[i] = MakeFont(l.face, l.tenths, l.bold, l.italic, l.underline);
    struckFonts_[i] = MakeFont(l.face, l.tenths, l.bold, l.italic, l.underline, true);
    const FontSpec& t = totalSpecs_[i];
    totalFonts_[i] = MakeFont(t.face, t.tenths, t.bold, t.italic, t.underline);
  }
}

void CKWItemListCtrl::ComputeColumnWidths() {
  const int w = itemArea_.width();
  int sum = 0;
  for (size_t i = 0; i < 4; ++i) {
    pixelWidth_[i] = int(w * (widthPercent_[i] / 100.0));
    sum += pixelWidth_[i];
  }
  // The last column takes the rounding loss, so the five always add up to the full width. For 596
  // pixels the first four are cut to 29, 65, 312 and 65, which leaves 125; the label part is then
  // 406 and the value part 190.
  pixelWidth_[4] = w - sum;
  labelPartWidth_ = pixelWidth_[0] + pixelWidth_[1] + pixelWidth_[2];
  valuePartWidth_ = w - labelPartWidth_;
}

// Only ever appends. New lines are copies of the template, which is dirty, so the next partial
// repaint draws them.
void CKWItemListCtrl::GrowLines(size_t count) {
  while (lines_.size() < count) lines_.push_back(template_);
}

void CKWItemListCtrl::WithTotal(bool on) {
  withTotal_ = on;
  ApplyGeometry();
  update();
}

// Every change of mode drops the whole selection, even when the same mode is set again. A repaint
// is asked for only if a line was really selected.
void CKWItemListCtrl::SelectMode(short mode) {
  selectMode_ = mode;
  bool any = false;
  for (CItemLine& line : lines_)
    if (line.selected) {
      line.selected = 0;
      line.dirty = 1;
      any = true;
    }
  if (any) {
    partial_ = true;
    RequestRepaint();
  }
}

void CKWItemListCtrl::NItems(int32_t n) {
  // The count can only be lowered here; it grows by writing the row after the last one.
  if (n < 0 || n >= nItems_) return;
  // Going from 5 items to 3 resets indexes 3 and 4, that is rows 4 and 5, so no old text or mark
  // returns when those rows are written again.
  for (int32_t i = n; i < nItems_ && size_t(i) < lines_.size(); ++i) lines_[size_t(i)] = template_;
  if (firstVisible_ > n) firstVisible_ = 0;
  nItems_ = n;
  textPage_ = 0;
}

void CKWItemListCtrl::Clear() {
  nItems_ = 0;
  firstVisible_ = 0;
  lines_.clear();
  // Without the partial flag the next paint covers the whole control, which is needed because no
  // dirty line is left to name the old pixels.
  partial_ = false;
  hold_ = 0;
  totalLabel_.clear();
  totalValue_.clear();
  update();
}

void CKWItemListCtrl::SetColours(short row, int32_t fore, int32_t back) {
  if (row < 1 || size_t(row) > lines_.size()) return;
  CItemLine& line = lines_[size_t(row - 1)];
  // Only these three columns take the colours; the line number and column 3 keep theirs. A value
  // of -1 leaves that half of the pair as it is.
  for (size_t column : {1, 2, 4}) {
    if (fore != -1) line.textColour[column] = uint32_t(fore);
    if (back != -1) line.background[column] = uint32_t(back);
  }
  line.dirty = 1;
  partial_ = true;
  RequestRepaint();
}

void CKWItemListCtrl::SetFont(short which, short column, const std::string& face, double size,
                              const std::string& style) {
  if (column < 0 || column > 4) return;
  // Zero addresses the total row's fonts, any other value those of the lines.
  FontSpec& spec = which != 0 ? lineSpecs_[size_t(column)] : totalSpecs_[size_t(column)];
  if (!face.empty()) spec.face = face;
  // A given style replaces all three flags: "BU" sets bold and underline and switches italic off.
  // An empty one keeps them, as an empty face and a size of 0 do for their parts.
  if (!style.empty()) {
    spec.bold = style.find('B') != std::string::npos;
    spec.italic = style.find('I') != std::string::npos;
    spec.underline = style.find('U') != std::string::npos;
  }
  if (size != 0) spec.tenths = int(size * 10);
  BuildFonts();
  update();
}

// The argument counts selected lines from 1. With rows 2 and 5 selected, 2 gives row 5, while 3 or
// 0 gives 0.
int32_t CKWItemListCtrl::GetSelected(int32_t n) {
  int32_t seen = 0;
  for (int32_t row = 1; row <= nItems_ && size_t(row) <= lines_.size(); ++row)
    if (lines_[size_t(row - 1)].selected && ++seen == n) return row;
  return 0;
}

void CKWItemListCtrl::SetColParams(const float* widths, const int32_t* colours,
                                   const int32_t* orientations) {
  // Each null array leaves its property alone; an array that is given must hold five values.
  for (size_t i = 0; i < 5; ++i) {
    if (widths) widthPercent_[i] = widths[i];
    if (colours)
      for (CItemLine& line : lines_) line.background[i] = uint32_t(colours[i]);
    if (orientations) alignment_[i] = short(orientations[i] & 0xFFFF);
  }
  ComputeColumnWidths();
  update();
}

void CKWItemListCtrl::GetColParams(float* widths, int32_t* colours, int32_t* orientations) {
  for (size_t i = 0; i < 5; ++i) {
    if (widths) widths[i] = float(widthPercent_[i]);
    if (colours) colours[i] = int32_t(template_.background[i]);
    if (orientations) orientations[i] = alignment_[i];
  }
}

void CKWItemListCtrl::ScrollTo(short where) {
  hold_ = 0;
  partial_ = false;
  if (where == 0) firstVisible_ = 0;
  // With 30 items and 20 visible lines the first line becomes index 10, so the last item sits at
  // the bottom. A list shorter than the screen stays where it is.
  if (where == -1 && nItems_ - visibleLines_ >= 0) firstVisible_ = nItems_ - visibleLines_;
  update();
}

// Both SetItem forms end here. A null text keeps what the cell holds, while an empty one clears
// it; SetItem2 never passes null, so it always replaces all four.
void CKWItemListCtrl::WriteLine(short row, const char* const texts[4]) {
  // A negative row is an invalid argument: nothing changes.
  if (row < 0) return;
  // The total row has only a label and a value, so the third and fourth text are ignored.
  if (row == 0) {
    if (texts[0]) totalLabel_ = texts[0];
    if (texts[1]) totalValue_ = texts[1];
    totalChanged_ = true;
  } else {
    // Keeps at least one line object for every position on screen, even while the list has fewer
    // items.
    GrowLines(size_t(std::max<int>(visibleLines_, row)));
    if (row > nItems_ + 1) return;   // no line may be skipped
    // Only an append moves the view; rewriting an existing row leaves the scroll position alone.
    // The 25th item on a 20-line screen makes index 5 the first line.
    const bool appended = row == nItems_ + 1;
    if (appended) ++nItems_;
    CItemLine& line = lines_[size_t(row - 1)];
    line.dirty = 1;
    line.lineNumber = row;
    line.texts[0] = std::to_string(row);
    for (size_t i = 0; i < 4; ++i)
      if (texts[i]) line.texts[i + 1] = texts[i];
    if (appended) {
      // The new line is the last one on screen once the list is longer than the screen. A moved
      // first line makes the next paint a full one.
      firstVisible_ = paintedOnce_ && nItems_ > visibleLines_ ? nItems_ - visibleLines_ : 0;
    }
  }
  partial_ = true;
  textPage_ = 0;
  RequestRepaint();
}

void CKWItemListCtrl::SetItem(short row, const char* c1, const char* c2, const char* c3,
                              const char* c4) {
  const char* const texts[4] = {c1, c2, c3, c4};
  WriteLine(row, texts);
}

void CKWItemListCtrl::SetItem2(short row, const std::string& s1, const std::string& s2,
                               const std::string& s3, const std::string& s4) {
  const char* const texts[4] = {s1.c_str(), s2.c_str(), s3.c_str(), s4.c_str()};
  WriteLine(row, texts);
}

bool CKWItemListCtrl::Select(short row, short value) {
  if (row < 1 || size_t(row) > lines_.size() || selectMode_ == 0) return false;
  bool changed = false;
  // Marks a line dirty only on a real change, so selecting a selected line again costs no repaint.
  auto set = [&](CItemLine& line, int32_t selected) {
    if (line.selected == selected) return;
    line.selected = selected;
    line.dirty = 1;
    changed = true;
  };
  // Mode 1 allows a single selected line, so the others are cleared first. In the other nonzero
  // modes selections add up.
  if (value != 0 && selectMode_ == 1)
    for (size_t i = 0; i < lines_.size(); ++i)
      if (i != size_t(row - 1)) set(lines_[i], 0);
  set(lines_[size_t(row - 1)], value != 0 ? 1 : 0);
  if (changed) {
    partial_ = true;
    RequestRepaint();
  }
  return true;
}

short CKWItemListCtrl::Void(short row) {
  // Both bounds matter: the array may be longer than the item count because of the blank lines
  // GrowLines adds.
  if (row < 1 || row > nItems_ || size_t(row) > lines_.size()) return 0;
  return short(lines_[size_t(row - 1)].voided);
}

void CKWItemListCtrl::Void(short row, short value) {
  if (row < 1 || row > nItems_ || size_t(row) > lines_.size()) return;
  CItemLine& line = lines_[size_t(row - 1)];
  line.voided = value;
  line.dirty = 1;
  partial_ = true;
  RequestRepaint();
}

bool CKWItemListCtrl::GetItemArea(KWTRect* rect) {
  // Right and bottom lie one past the last pixel. They are built from width and height because
  // QRect::right() and bottom() give the last pixel itself: left 2 and width 596 give 598, not
  // 597.
  if (rect)
    *rect = KWTRect{recordedArea_.left(), recordedArea_.top(),
                    recordedArea_.left() + recordedArea_.width(),
                    recordedArea_.top() + recordedArea_.height()};
  return false;
}

bool CKWItemListCtrl::SetParam(int32_t n, int32_t value) {
  if (n == 0) param0_ = value;   // kept; it changes nothing on the screen
  if (n == 10) touchMargin_ = value;
  return n == 0 || n == 10;
}

bool CKWItemListCtrl::SetParam2(int32_t index, int32_t left, int32_t width) {
  // Indexes 20 to 23 address zones 0 to 3, and a negative number keeps that half. Index 21 with
  // left -1 and width 300 turns the default 250, 250 into 250, 300.
  if (index >= 20 && index <= 23) {
    auto& zone = zones_[size_t(index - 20)];
    if (left >= 0) zone.first = left;
    if (width >= 0) zone.second = width;
  }
  return false;
}

bool CKWItemListCtrl::SetParams(int32_t n, const std::string& path) {
  if (n == 1) upPicture_ = path;
  if (n == 2) downPicture_ = path;
  return false;
}

void CKWItemListCtrl::Refresh() {
  hold_ = 0;
  partial_ = false;
  update();
}

}  // namespace brenlo::controls
