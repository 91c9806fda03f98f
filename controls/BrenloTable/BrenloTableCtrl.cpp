// The members of the table-plan control, its label macros, the process-wide status definitions and
// the system colours. Load and Save are in TableFile.cpp, the drawing in TablePaint.cpp.
#include "controls/BrenloTable/BrenloTableCtrl.h"

#include "controls/common/ControlSupport.h"

namespace brenlo::controls {
namespace {

// Each call gives a new object with an empty file name and loaded false, so assigning it over the
// shared definitions also forgets which file was read.
TableStatusDefs BuiltInStatusDefs() {
  TableStatusDefs defs;
  // One colour for each level 0-10. Level 10 has no colour of its own; DrawShape draws an active
  // border in black for it.
  defs.colours = {0x000000, 0x800000, 0x008000, 0x000080, 0x808000, 0x008080,
                  0x800080, 0xC00020, 0x00C020, 0x2000C0, brenlotable::kNone};
  for (int i = 0; i < brenlotable::kStatusLevels; ++i) defs.texts[size_t(i)] = "Status " + std::to_string(i);
  return defs;
}

// The system colours of the classic Windows scheme, by index (COLOR_SCROLLBAR ... COLOR_INFOBK).
constexpr uint32_t kSystemColours[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF};

// High bit set, index 15, so ColourOfOle turns it into 0xF0F0F0.
constexpr uint32_t kButtonFace = 0x8000000F;   // the container's usual back colour

}  // namespace

// The object is built at the first call, so the order in which static objects start up does not
// matter. Callers get the one shared object: a change made through the reference shows in every
// table at its next paint or label expansion.
TableStatusDefs& StatusDefs() {
  static TableStatusDefs defs = BuiltInStatusDefs();
  return defs;
}

// This clears the remembered file as well, so the next Load reads STATUSDEFS again even from the
// same path.
void ResetStatusDefs() { StatusDefs() = BuiltInStatusDefs(); }

uint32_t ColourOfOle(uint32_t ole) {
  // A plain colour loses its top byte. kNone has the high bit set and an index past the table, so
  // it would come out as black; code that means to draw nothing has to test for kNone before it
  // calls this.
  if ((ole & 0x80000000u) == 0) return ole & 0xFFFFFF;
  const uint32_t index = ole & 0xFFFF;
  return index < std::size(kSystemColours) ? kSystemColours[index] : 0x000000;
}

// Works in two passes. Macro values go in after the backslashes are done and are not scanned
// again, so a table name that holds a backslash or "$(TNO)" shows just as it was entered.
std::string ExpandTableLabel(const std::string& templ, const TableLabelValues& v) {
  // Backslashes first: two make one backslash, one makes a line break.
  std::string broken;
  for (size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] != '\\') {
      broken += templ[i];
    } else if (i + 1 < templ.size() && templ[i + 1] == '\\') {
      broken += '\\';
      ++i;
    } else {
      // Only the backslash is replaced: the character after it stays in the text, and a backslash
      // at the very end gives a line break too.
      broken += '\n';
    }
  }
  // Then the macros: a dollar sign with six characters from it that name one; any other stays.
  std::string out;
  for (size_t i = 0; i < broken.size(); ++i) {
    if (broken[i] != '$' || i + 6 > broken.size()) {
      out += broken[i];
      continue;
    }
    const std::string name = broken.substr(i, 6);
    std::string value;
    // Table 12 with split 2 shows "12.2"; with split 0 it shows "12".
    if (name == "$(TNO)")
      value = v.split != 0 ? std::to_string(v.tableNo) + "." + std::to_string(v.split)
                           : std::to_string(v.tableNo);
    else if (name == "$(TDS)") value = v.tableName;
    else if (name == "$(CVN)") value = std::to_string(v.covers);
    else if (name == "$(OPT)") value = v.openTime;
    else if (name == "$(ACT)") value = v.accessTime;
    else if (name == "$(STN)") value = std::to_string(v.status);
    else if (name == "$(STT)")
      // Levels beyond the named ones show their number.
      value = v.status >= 0 && v.status < brenlotable::kStatusLevels
                  ? StatusDefs().texts[size_t(v.status)]
                  : std::to_string(v.status);
    else if (name == "$(SVN)") value = v.serverNo != 0 ? std::to_string(v.serverNo) : "";
    else if (name == "$(SVD)") value = v.serverName;
    else {
      // Only the dollar sign is copied and the scan goes on with the next character, so "$$(TNO)"
      // for table 5 becomes "$5".
      out += broken[i];
      continue;
    }
    out += value;
    // Five here and one from the loop step over the six characters of the macro.
    i += 5;
  }
  return out;
}

CBrenloTableCtrl::CBrenloTableCtrl(QWidget* parent, int id, IKWControlEvents* sink)
    : QWidget(parent), id_(id), sink_(sink), backColor_(kButtonFace) {
  // Shown by the time macros until the host sets real times.
  values_.openTime = values_.accessTime = "--:--";
  for (LabelState& label : labels_) BuildFont(label);
}

void CBrenloTableCtrl::AboutBox() { ShowAboutBox(this, "BrenloTable", brenlotable::kVersion); }

// The font is derived from the label's face, size and style flags. Code that changes one of them
// must call this afterwards, or DrawLabels goes on using the old font.
void CBrenloTableCtrl::BuildFont(LabelState& label) {
  label.font = MakeFont(label.face, label.size, label.bold != 0, label.italic != 0,
                        label.underline != 0);
}

// The index is checked before the change runs, so the setters below can pass their lambda without
// a check of their own.
void CBrenloTableCtrl::ChangeLabelFont(short index, const std::function<void(LabelState&)>& change) {
  if (!ValidLabel(index)) return;
  change(labels_[size_t(index)]);
  BuildFont(labels_[size_t(index)]);
  update();
}

// Setters such as Covers or ServerName only store the value, and the labels keep their old text
// until they are expanded again. A host can set several values and then call this once.
void CBrenloTableCtrl::RefreshText() {
  for (LabelState& label : labels_) ExpandLabel(label);
  update();
}

// Index 6, one past the labels, reads the table fill, which the floor-plan file also holds under
// PEN6.
uint32_t CBrenloTableCtrl::Pen(short index) {
  if (ValidLabel(index)) return labels_[size_t(index)].pen;
  return index == brenlotable::kLabels ? tableFill_ : 0;
}

void CBrenloTableCtrl::Pen(short index, uint32_t colour) {
  if (!ValidLabel(index)) return;
  labels_[size_t(index)].pen = colour;
  update();
}

std::string CBrenloTableCtrl::FontName(short index) {
  return ValidLabel(index) ? labels_[size_t(index)].face : std::string();
}

void CBrenloTableCtrl::FontName(short index, const std::string& face) {
  ChangeLabelFont(index, [&](LabelState& label) { label.face = face; });
}

int32_t CBrenloTableCtrl::FontSize(short index) {
  return ValidLabel(index) ? labels_[size_t(index)].size : 0;
}

void CBrenloTableCtrl::FontSize(short index, int32_t tenths) {
  ChangeLabelFont(index, [&](LabelState& label) { label.size = tenths; });
}

int32_t CBrenloTableCtrl::FontBold(short index) {
  return ValidLabel(index) ? labels_[size_t(index)].bold : 0;
}

void CBrenloTableCtrl::FontBold(short index, int32_t on) {
  ChangeLabelFont(index, [&](LabelState& label) { label.bold = on; });
}

int32_t CBrenloTableCtrl::FontItalic(short index) {
  return ValidLabel(index) ? labels_[size_t(index)].italic : 0;
}

void CBrenloTableCtrl::FontItalic(short index, int32_t on) {
  ChangeLabelFont(index, [&](LabelState& label) { label.italic = on; });
}

int32_t CBrenloTableCtrl::FontUnderline(short index) {
  return ValidLabel(index) ? labels_[size_t(index)].underline : 0;
}

void CBrenloTableCtrl::FontUnderline(short index, int32_t on) {
  ChangeLabelFont(index, [&](LabelState& label) { label.underline = on; });
}

std::string CBrenloTableCtrl::Label(short index) {
  return ValidLabel(index) ? labels_[size_t(index)].templ : std::string();
}

void CBrenloTableCtrl::Label(short index, const std::string& text) {
  if (!ValidLabel(index)) return;
  labels_[size_t(index)].templ = text;
  ExpandLabel(labels_[size_t(index)]);
  update();
}

double CBrenloTableCtrl::LabelHeight(short index) {
  return ValidLabel(index) ? labels_[size_t(index)].height : 0.0;
}

void CBrenloTableCtrl::LabelHeight(short index, double percent) {
  // The small margin lets through a percentage that rounding has pushed just over 100. A rejected
  // value leaves the old height in place.
  if (!ValidLabel(index) || percent < 0 || percent > 100.001) return;
  labels_[size_t(index)].height = percent;
}

uint32_t CBrenloTableCtrl::StatusBarColour(short index) {
  return index == 0 || index == 1 ? statusBarColours_[size_t(index)] : 0;
}

void CBrenloTableCtrl::StatusBarColour(short index, uint32_t colour) {
  if (index != 0 && index != 1) return;
  statusBarColours_[size_t(index)] = colour;
  update();
}

// A level without a name gives an empty text here, while the $(STT) macro shows its number.
std::string CBrenloTableCtrl::StateText(int32_t state) {
  return state >= 0 && state < brenlotable::kStatusLevels ? StatusDefs().texts[size_t(state)]
                                                          : std::string();
}

// Nothing moves yet: the next Load uses these values and resets them, so call this before each
// Load that is to be zoomed.
void CBrenloTableCtrl::SetLoadZoom(int32_t xOffset, int32_t yOffset, double factor) {
  zoomX_ = xOffset;
  zoomY_ = yOffset;
  zoom_ = factor;
}

}  // namespace brenlo::controls
