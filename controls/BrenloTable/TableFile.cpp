// Load and Save of one table: one section of a floor-plan file (a private-profile file) with the
// table's look and position, and the "STATUSDEFS" section with the status colours and texts.
#include <cstdlib>

#include "controls/BrenloTable/BrenloTableCtrl.h"
#include "controls/common/ControlSupport.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace brenlo::controls {
namespace {

using brenlo::text::Format;

// The leading decimal number of a value ("-1 (FFFFFFFF)" is -1); 0 without digits.
int32_t LeadingInt(const std::string& value) {
  // Parsed in 64 bits and then cut to 32, so a colour written as -1 or as 4294967295 gives the
  // same bits.
  return int32_t(uint32_t(std::strtoll(value.c_str(), nullptr, 10)));
}

// Only forward slashes count here, unlike in FileNamePart. A bare file name gives ".", the current
// folder.
std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The file-name part of a path written with either kind of slash.
std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file in a folder, found without regard to case when it exists.
std::string InFolder(const std::string& folder, const std::string& name) {
  // When no file matches, the name is kept as given, so that Save can use the result as the target
  // of a new copy.
  const std::string found = paths::FindNoCase(folder, name);
  return folder + "/" + (found.empty() ? name : found);
}

// LeadingInt stops at the space, so the value reads back exactly and the hexadecimal part is for
// people only: 0x8000000F is written as "-2147483633 (8000000F)".
std::string ColourValue(uint32_t colour) {
  return Format("%d (%08X)", int32_t(colour), colour);
}

// Up to six heights from the first 200 characters, separated by commas or line breaks.
std::array<double, brenlotable::kLabels> ParseHeights(const std::string& value) {
  // Heights that the text does not give stay 0, and DrawLabels leaves out a label of that height.
  std::array<double, brenlotable::kLabels> heights{};
  const std::string text = value.substr(0, 200);
  size_t start = 0;
  // An empty piece counts as a height of 0: "16,,20" gives 16, 0, 20 and then zeros.
  for (size_t i = 0; i < heights.size() && start <= text.size(); ++i) {
    size_t end = text.find_first_of(",\r\n", start);
    if (end == std::string::npos) end = text.size();
    heights[i] = std::atof(text.substr(start, end - start).c_str());
    // After the last piece this lies past the end of the text, which stops the loop.
    start = end + 1;
  }
  return heights;
}

}  // namespace

void CBrenloTableCtrl::ReadStatusDefs(const std::string& path) {
  TableStatusDefs& defs = StatusDefs();
  // The section is not read again for each table of a plan. A file changed under the same name is
  // read again only after ResetStatusDefs or after a table from another file was loaded.
  if (defs.loaded && defs.file == path) return;
  // Noted before the read, so a file whose section cannot be read is not tried again for every
  // table either.
  defs.file = path;
  defs.loaded = true;
  profile::Entries entries;
  bool cut = false;
  if (!profile::ReadSection(path, "STATUSDEFS", entries, brenlotable::kStatusDefsLimit, &cut)) return;
  if (cut)
    ControlLog("BrenloTable: STATUSDEFS of %s is longer than %zu bytes; the rest is left out",
               path.c_str(), brenlotable::kStatusDefsLimit);
  // Levels that the section does not mention keep the colour and text they had. Whole keys are
  // compared, so COL1 does not also match COL10.
  for (const auto& [key, value] : entries) {
    const std::string upper = text::ToUpper(key);
    for (int level = 0; level < brenlotable::kStatusLevels; ++level) {
      if (upper == "COL" + std::to_string(level)) defs.colours[size_t(level)] = uint32_t(LeadingInt(value));
      if (upper == "TEXT" + std::to_string(level)) defs.texts[size_t(level)] = value;
    }
  }
}

bool CBrenloTableCtrl::Load(const std::string& path, int32_t index) {
  // Taken over and reset before anything can return, so a Load that fails uses up the zoom as
  // well.
  const double zoom = zoom_;
  const int32_t zx = zoomX_, zy = zoomY_;
  // The zoom is for this load only.
  zoom_ = 1.0;
  zoomX_ = zoomY_ = 0;
  section_.clear();
  // Has to come before the labels are expanded, because $(STT) takes its text from these
  // definitions.
  ReadStatusDefs(path);

  const std::string name = std::to_string(index);
  profile::Entries entries;
  bool cut = false;
  // The result is not needed: without the section there are no entries, and the TblNo test below
  // ends the load.
  profile::ReadSection(path, name, entries, brenlotable::kSectionLimit, &cut);
  if (cut)
    ControlLog("BrenloTable: section %s of %s is longer than %zu bytes; the rest is left out",
               name.c_str(), path.c_str(), brenlotable::kSectionLimit);
  // Upper-case keys make the lookups below independent of case.
  for (const auto& [key, value] : entries) section_[text::ToUpper(key)] = value;   // the last wins
  auto get = [&](const std::string& key, std::string& value) {
    const auto it = section_.find(text::ToUpper(key));
    if (it == section_.end()) return false;
    value = it->second;
    return true;
  };
  // A missing key leaves the member as it was. Most settings below work this way, so loading into
  // a used control keeps its earlier values where the section is silent.
  auto getInt = [&](const std::string& key, int32_t& out) {
    std::string value;
    if (get(key, value)) out = LeadingInt(value);
  };
  auto getColour = [&](const std::string& key, uint32_t& out) {
    std::string value;
    if (get(key, value)) out = uint32_t(LeadingInt(value));
  };
  // Fractions are cut off: 15 at a factor of 0.5 gives 7.
  auto zoomed = [&](int32_t value) { return int32_t(value * zoom); };

  std::string value;
  // The picture is looked for beside the floor-plan file, under its own file name.
  if (get("BitmapPath", value) && !value.empty())
    bitmapPath_ = InFolder(Folder(path), FileNamePart(value));
  // Taken as written, not looked for beside the floor-plan file as BitmapPath is.
  if (get("BitmapSelPath", value)) bitmapSelPath_ = value;
  // TblNo is what makes a section a table. Without it the number becomes -1 and the shape, labels,
  // colours and geometry stay as they were.
  if (!get("TblNo", value)) {
    values_.tableNo = -1;
    ControlLog("BrenloTable: no table %s in floor-plan file %s", name.c_str(), path.c_str());
    return false;
  }
  // Set before the labels are expanded, since $(TNO) shows it.
  values_.tableNo = LeadingInt(value);
  if (get("BitmapMargin", value)) bitmapMargin_ = zoomed(LeadingInt(value));
  getInt("Shape", shape_);
  for (size_t i = 0; i < labels_.size(); ++i)
    if (get(Format("LABEL%zu", i), value)) {
      labels_[i].templ = value;
      ExpandLabel(labels_[i]);
    }
  // Unlike the other keys, a missing LabelHeights does change the labels: all six heights become
  // 0.
  const auto heights = ParseHeights(get("LabelHeights", value) ? value : std::string());
  for (size_t i = 0; i < labels_.size(); ++i) labels_[i].height = heights[i];
  getColour("BackColor", backColor_);
  if (get("Tag", value)) tag_ = value;
  getInt("Style", style_);
  getColour("TableFill", tableFill_);
  getColour("TableSelFill", tableSelFill_);
  getColour("BorderColor", borderColor_);
  getInt("BorderWidth", borderWidth_);
  for (size_t i = 0; i < labels_.size(); ++i) getColour(Format("PEN%zu", i), labels_[i].pen);
  // Read after TableFill into the same member, so PEN6 decides when the section has both.
  getColour("PEN6", tableFill_);
  getColour("FILL1", labelBack_);
  getColour("FILL2", fill2_);
  for (size_t i = 0; i < labels_.size(); ++i) {
    LabelState& label = labels_[i];
    if (get(Format("FontName%zu", i), value)) label.face = value;
    if (get(Format("FontSize%zu", i), value)) label.size = zoomed(LeadingInt(value));
    getInt(Format("FontBold%zu", i), label.bold);
    getInt(Format("FontItalic%zu", i), label.italic);
    getInt(Format("FontUnderline%zu", i), label.underline);
    // Built once the face, size and style flags have all been read.
    BuildFont(label);
  }
  getInt("StatusBarStyle", statusBarStyle_);
  getColour("StatusBarColour0", statusBarColours_[0]);
  getColour("StatusBarColour1", statusBarColours_[1]);
  getInt("StatusBarWidth", statusBarWidth_);
  // The current value goes in first, so a missing key leaves the flag unchanged.
  int32_t flag = smoking_;
  getInt("Smoking", flag);
  smoking_ = flag != 0;
  getInt("BitmapTransparent", bitmapTransparent_);
  flag = activeBorder_;
  getInt("ActiveBorder", flag);
  activeBorder_ = flag != 0;
  int32_t left = x(), top = y(), w = width(), h = height();
  // The offset is in the file's units and comes off before scaling: Left 300 with offset 100 and
  // factor 0.5 gives 100.
  if (get("Left", value)) left = int32_t((LeadingInt(value) - zx) * zoom);
  if (get("Top", value)) top = int32_t((LeadingInt(value) - zy) * zoom);
  if (get("Width", value)) w = zoomed(LeadingInt(value));
  if (get("Height", value)) h = zoomed(LeadingInt(value));
  // Negative sizes become 0.
  setGeometry(left, top, std::max(0, w), std::max(0, h));
  update();
  return true;
}

// The entries come from the members, not from the section last loaded. Sizes and position go out
// as they stand now, including any zoom applied by Load.
bool CBrenloTableCtrl::Save(const std::string& path, int32_t index) {
  profile::Entries e;
  auto add = [&](const std::string& key, const std::string& value) { e.emplace_back(key, value); };
  auto addInt = [&](const std::string& key, int32_t value) { add(key, std::to_string(value)); };
  add("BitmapPath", bitmapPath_);
  add("BitmapSelPath", bitmapSelPath_);
  addInt("BitmapMargin", bitmapMargin_);
  addInt("Shape", shape_);
  addInt("TblNo", values_.tableNo);
  for (size_t i = 0; i < labels_.size(); ++i) add(Format("LABEL%zu", i), labels_[i].templ);
  std::string heights;
  for (size_t i = 0; i < labels_.size(); ++i)
    heights += Format("%s%.2f", i ? "," : "", labels_[i].height);
  add("LabelHeights", heights);
  add("BackColor", ColourValue(backColor_));
  add("Tag", tag_);
  addInt("Style", style_);
  // A plain signed number without the hexadecimal part; Load reads both forms alike.
  addInt("TableFill", int32_t(tableFill_));
  addInt("TableSelFill", int32_t(tableSelFill_));
  addInt("BorderColor", int32_t(borderColor_));
  addInt("BorderWidth", borderWidth_);
  for (size_t i = 0; i < labels_.size(); ++i) add(Format("PEN%zu", i), ColourValue(labels_[i].pen));
  // The same value as TableFill above, so the two keys agree when Load reads them.
  add("PEN6", ColourValue(tableFill_));
  add("FILL1", ColourValue(labelBack_));
  add("FILL2", ColourValue(fill2_));
  for (size_t i = 0; i < labels_.size(); ++i) {
    add(Format("FontName%zu", i), labels_[i].face);
    addInt(Format("FontSize%zu", i), labels_[i].size);
    addInt(Format("FontBold%zu", i), labels_[i].bold);
    addInt(Format("FontItalic%zu", i), labels_[i].italic);
    addInt(Format("FontUnderline%zu", i), labels_[i].underline);
  }
  addInt("StatusBarStyle", statusBarStyle_);
  addInt("StatusBarColour0", int32_t(statusBarColours_[0]));
  addInt("StatusBarColour1", int32_t(statusBarColours_[1]));
  addInt("StatusBarWidth", statusBarWidth_);
  addInt("Smoking", smoking_ ? 1 : 0);
  addInt("BitmapTransparent", bitmapTransparent_);
  addInt("ActiveBorder", activeBorder_ ? 1 : 0);
  addInt("Left", x());
  addInt("Top", y());
  addInt("Width", width());
  addInt("Height", height());

  // The picture goes beside the floor-plan file under its own file name (never elsewhere).
  if (!bitmapPath_.empty()) {
    const std::string from = paths::Map(bitmapPath_);
    // Built the same way as in Load, so the copy lies where Load will look for it.
    const std::string to = InFolder(Folder(path), FileNamePart(bitmapPath_));
    // The paths are equal when the picture already lies beside the plan, and then nothing is
    // copied. A failed copy is only logged.
    if (from != to && !file::CopyFileReplacing(from, to))
      ControlLog("BrenloTable: picture %s not copied to %s", bitmapPath_.c_str(), to.c_str());
  }
  // The return value tells only whether the section was written, not whether the picture was
  // copied.
  return profile::WriteSection(path, std::to_string(index), e);
}

}  // namespace brenlo::controls
