/*
 * Edits the spacing and background lines of screen panels, kept in SysValues rows named PANEL_ and
 * a key, and previews them. The rows are loaded into two lists: Current takes the edits, while
 * Loaded stays as read so that closing can tell whether anything changed. Refresh carries the
 * controls into Current, writes the overrides file and then opens the preview, in this order
 * because the engine is given that file. Saving works from Current and not from the controls, so
 * an edit reaches the table only after a Refresh; it then scripts the changed rows for the tills
 * and loads both lists again.
 */
#include "manager/lists/frmStyles.h"

#include <algorithm>
#include <cctype>

#include "manager/lists/ListEngine.h"
#include "manager/lists/ListFormats.h"
#include "manager/reference/SysValueRows.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// The "PANEL_" rows (a range from 'PANEL_' to 'PANELz' misses them where the collation sorts "_" after
// the letters; the sixth character is checked on each row).
const char kPanelRows[] = "SELECT * FROM SysValues WHERE FieldName LIKE 'PANEL%'";
// SaveOverrides tests these lengths before it touches the table. "PANEL_" takes six of the 40
// characters, which leaves 34 for the key.
constexpr size_t kFieldNameMax = 40, kValueMax = 150;

// The location selects the layouts to load, and the prefix goes before each layout's name in the
// combo: "L2" with a layout "5X6" reads "Large list 5X6".
struct StyleLocation {
  const char* location;
  const char* prefix;
};
const StyleLocation kStyleLocations[] = {
    {"L", "Standard list "}, {"L2", "Large list "}, {"F", "Standard function "}, {"F2", "Large function "}};

std::string StylesText(const Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : v.AsText(); }

// A spacing box's text as a whole number within the up-down's range; false for anything else.
bool SpacingOf(const std::string& text, int& value) {
  long long v = 0;
  const std::string t(brenlo::text::TrimBlanks(text));
  // On failure value keeps what it had, so callers set it beforehand.
  if (!brenlo::text::ParseInt(t, v) || v < frmStylesForm::kSpacingMin || v > frmStylesForm::kSpacingMax) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

frmStylesForm::frmStylesForm() : DetailForm("frmStyles", "Screen style adjustment") {
  width = 12000;
  height = 9000;
  AddCombo("cmbPanel", "Display area name:").onClick = [this] { AreaChosen(); };
  const char* const spacing = " inter-button spacing ";
  BoundControl& isDefault = AddCheck("chkISDefault", "default:");
  isDefault.frame = spacing;
  isDefault.onChange = [this] { SpacingDefaultClicked(); };
  const char* const boxes[] = {"horizontal:", "Vertical:"};
  // Box 0 is the horizontal spacing, stored as ISX, and box 1 the vertical one, stored as ISY. The
  // arrows carry the index of the box they change.
  for (int i = 0; i < 2; ++i) {
    BoundControl& box = Add(ControlKind::Text, "txtIS", boxes[i], i);
    box.maxLength = 3;
    box.frame = spacing;
    box.text = "0";
    BoundControl& arrows = Add(ControlKind::UpDown, "UpDown1", "", i);
    arrows.frame = spacing;
    arrows.onArrow = [this, i](int delta) { Step(i, delta); };
  }
  const char* const background = " background colour ";
  BoundControl& bgDefault = AddCheck("chkBGDefault", "default:");
  bgDefault.frame = background;
  bgDefault.onChange = [this] { BackgroundDefaultClicked(); };
  BoundControl& pick = AddButton("cmdPanColour", "pick...");
  pick.frame = background;
  pick.onClick = [this] { PickColour(); };
  BoundControl& swatch = AddLabel("shapBG", "");
  swatch.frame = background;
  swatch.text = "      ";
  swatch.visible = false;
  BoundControl& view = AddButton("cmdView", "&Refresh");
  view.enabled = false;
  view.onClick = [this] { Refresh(); };
  AddButton("cmdSave", "&Update").onClick = [this] { SaveOverrides(); };
  cmdClose = &AddButton("cmdClose", "&Close");
  cmdClose->onClick = [this] { Close(); };
  AddButton("cmdCancel", "C&ancel").onClick = [this] { Cancel(); };

  // The display areas: the list and function panels of the screen file, then the keypad.
  std::vector<std::pair<int32_t, std::string>> entries;
  for (const StyleLocation& l : kStyleLocations) {
    ListFormatList formats;
    LoadListFormats(l.location, formats);
    // Names and panels are parallel lists, so the loop stops at the end of the shorter one.
    for (size_t i = 0; i < formats.formats.size() && i < formats.panels.size(); ++i)
      Areas.push_back({l.prefix + formats.formats[i], formats.panels[i], "K,TITLE,F,LIST"});
  }
  // The descriptor's fields are read by position: the first ends the key of the spacing line, the
  // second goes into its TBUT setting, and the fourth tells whether the area counts as a list.
  // Here the spacing key is "NUMERIC.NUM" and the setting TBUT=INPUT.
  Areas.push_back({"Numeric keypad", "NUMERIC", "NUM,INPUT,T,NUMPAD"});
  // Chosen uses the combo's position as an index into Areas, so the entries must keep the order of
  // that list.
  for (size_t i = 0; i < Areas.size(); ++i) entries.emplace_back(static_cast<int32_t>(i), Areas[i].text);
  C("cmbPanel").list = ValueList::Fixed("Panel", "PanelText", 40, entries);
  OverridesFile = brenlo::paths::Map("DATA\\Overrides.KVR");
  // The rows are loaded before the file is written, so the file starts out with the stored lines
  // before any area is chosen.
  LoadOverrides();
  OverridesToFile();
  try {
    WriteColoursFile();
  } catch (const std::exception& e) {
    LogPrintf("frmStyles colours: %s", e.what());
  }
}

// OnUnload may have closed the preview already; ClosePreview then finds PreviewOpen false and does
// nothing.
frmStylesForm::~frmStylesForm() { ClosePreview(); }

// Fields count from 1, and a missing one gives "". For field 4 of "K,TITLE,F,LIST" start moves to
// 2, 8 and 10. No comma follows there, so the length passed to substr exceeds the rest and the
// text is taken to its end, "LIST".
std::string frmStylesForm::PanelField(const std::string& descriptor, int n) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    start = descriptor.find(',', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return descriptor.substr(start, descriptor.find(',', start) - start);
}

// Reads the number behind the first place where the marker stands: "BG=11" with the marker "BG="
// gives 11. A marker without digits still returns true, with 0; without the marker value stays
// untouched.
bool frmStylesForm::NumberAfter(const std::string& line, const std::string& marker, int& value) {
  const size_t at = line.find(marker);
  if (at == std::string::npos) return false;
  size_t i = at + marker.size();
  const bool negative = i < line.size() && line[i] == '-';
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  long v = 0;
  // A further digit is taken only while v is below 100000, so v ends at 999999 at most and cannot
  // overflow.
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && v < 100000; ++i) v = v * 10 + (line[i] - '0');
  value = static_cast<int>(negative ? -v : v);
  return true;
}

void frmStylesForm::LoadOverrides() {
  Current.clear();
  Loaded.clear();
  try {
    ado::Recordset rs;
    rs.Open(kPanelRows, *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const std::string name = StylesText(rs.Get("FieldName"));
      // The LIKE pattern also lets through names with another sixth character, and "PANEL_" alone
      // has no key. "PANEL_NUMERIC.NUM" passes and gives the key "NUMERIC.NUM".
      if (name.size() <= 6 || name[5] != '_') continue;
      const std::string key = name.substr(6);
      // One line a key: a second row of the same key (another number) is not taken.
      std::string ignored;
      if (GetOverride(key, ignored)) continue;
      const std::string line = StylesText(rs.Get("sValue"));
      Current.emplace_back(key, line);
      Loaded.emplace_back(key, line);
    }
  } catch (const std::exception& e) {
    LogPrintf("frmStyles load: %s", e.what());
  }
}

// The key must match exactly, case included. When it is not found, line is left alone, so
// AreaChosen can start from empty strings and skip the result.
bool frmStylesForm::GetOverride(const std::string& key, std::string& line) const {
  for (const auto& [k, l] : Current)
    if (k == key) {
      line = l;
      return true;
    }
  return false;
}

// A key that is not in the list changes nothing, so callers need no test first.
void frmStylesForm::Remove(Lines& lines, const std::string& key) {
  lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == key; }), lines.end());
}

// The pointer leads into Areas, which the constructor fills; adding areas later could make a held
// pointer invalid. Null means that no area is selected.
const frmStylesForm::Area* frmStylesForm::Chosen() const {
  const int i = C("cmbPanel").ListIndex();
  return i >= 0 && i < static_cast<int>(Areas.size()) ? &Areas[static_cast<size_t>(i)] : nullptr;
}

void frmStylesForm::AreaChosen() {
  const Area* a = Chosen();
  C("cmdView").enabled = a != nullptr;
  if (!a) return ShowAll();
  std::string bg, spacing;
  GetOverride(a->panel, bg);
  GetOverride(a->panel + "." + PanelField(a->descriptor, 1), spacing);
  int x = 0, y = 0;
  // One of the two settings is enough to count as own spacing; the default box is ticked only if
  // both are absent.
  const bool hasX = NumberAfter(spacing, "ISX=", x), hasY = NumberAfter(spacing, "ISY=", y);
  C("txtIS", 0).SetText(hasX ? std::to_string(x) : std::string());
  C("txtIS", 1).SetText(hasY ? std::to_string(y) : std::string());
  C("chkISDefault").SetValue(hasX || hasY ? 0 : 1);
  int colour = 0;
  // The line holds the palette number less one, so BG=11 becomes ColourPos 12. That leaves 0 free
  // to mean the default, which a missing setting or a number outside the palette also gets.
  ColourPos = NumberAfter(bg, "BG=", colour) ? colour + 1 : 0;
  if (ColourPos < 0 || ColourPos > 64) ColourPos = 0;
  ShowSwatch();
  C("chkBGDefault").SetValue(ColourPos == 0 ? 1 : 0);
  // Refresh also builds this area's lines in Current anew from the controls, so choosing an area
  // can already make Current differ from Loaded.
  Refresh();
}

void frmStylesForm::SpacingDefaultClicked() {
  const bool own = C("chkISDefault").value == 0;
  for (int i = 0; i < 2; ++i) {
    BoundControl& box = C("txtIS", i);
    box.enabled = own;
    C("UpDown1", i).enabled = own;
    // Own spacing starts from 0 in an empty box, because ApplyPanelSettings writes numbers only.
    if (own && box.text.empty()) box.SetText("0");
  }
  ShowAll();
}

void frmStylesForm::BackgroundDefaultClicked() {
  C("shapBG").visible = C("chkBGDefault").value == 0;
  ShowAll();
}

void frmStylesForm::ShowSwatch() {
  BoundControl& swatch = C("shapBG");
  // The range test keeps the index within the palette; -1 goes in for the default.
  swatch.backColor = ColourPos >= 1 && ColourPos <= 64 ? Module1().Colours[ColourPos] : -1;
  swatch.Show();
}

void frmStylesForm::Step(int box, int delta) {
  BoundControl& t = C("txtIS", box);
  if (!t.enabled) return;
  int v = 0;
  // Text that SpacingOf refuses counts as 0, even a number beyond the range, which is therefore
  // not pulled to the nearest limit.
  if (!SpacingOf(t.text, v)) v = 0;
  t.SetText(std::to_string(std::clamp(v + delta, kSpacingMin, kSpacingMax)));
  ShowAll();
}

void frmStylesForm::PickColour() {
  const int16_t chosen = ColourPicker().PickColour("Pick background colour", static_cast<int16_t>(ColourPos), false, 0, 0);
  // An answer outside the palette leaves colour and default tick as they are.
  if (chosen < 1 || chosen > 64) return;
  ColourPos = chosen;
  ShowSwatch();
  // The tick has to go as well: ApplyPanelSettings writes a background only with the default off
  // and ColourPos at least 1.
  C("chkBGDefault").SetValue(0);
  ShowAll();
}

void frmStylesForm::Refresh() {
  if (!Chosen()) return;
  // Refused spacing stops here, so the file and the preview keep their last state.
  if (!ApplyPanelSettings()) return;
  OverridesToFile();
  ShowPreview();
  ShowAll();
}

bool frmStylesForm::ApplyPanelSettings() {
  const Area* a = Chosen();
  if (!a) return false;
  const bool ownSpacing = C("chkISDefault").value == 0;
  // The tills split the line at its blanks: the spacing goes in as a plain number or not at all.
  int sx = 0, sy = 0;
  if (ownSpacing) {
    for (int i = 0; i < 2; ++i)
      if (C("txtIS", i).text.empty()) C("txtIS", i).SetText("0");
    // Both boxes are tested before the first Remove, so a refusal leaves Current unchanged.
    if (!SpacingOf(C("txtIS", 0).text, sx) || !SpacingOf(C("txtIS", 1).text, sy)) {
      Prompt().Box("The spacing must be a whole number from " + std::to_string(kSpacingMin) + " to " +
                       std::to_string(kSpacingMax),
                   MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  PreviewPanel = a->panel;
  const std::string spacingKey = a->panel + "." + PanelField(a->descriptor, 1);
  // This holds for the function panels too, as they share the descriptor of the list panels; the
  // keypad is the exception.
  const bool list = PanelField(a->descriptor, 4) == "LIST";
  // The old line always goes first. That keeps one line a key, and with the default ticked none is
  // left.
  Remove(Current, spacingKey);
  if (ownSpacing)
    Current.emplace_back(spacingKey, spacingKey + " TOP=3 TBUT=" + PanelField(a->descriptor, 2) + " ISX=" + std::to_string(sx) +
                                         " ISY=" + std::to_string(sy));
  // The second page has a line of its own, which gets the same background as the panel's line and
  // is removed along with it.
  const std::string page2 = a->panel + ".PAGE:2";
  if (list) Remove(Current, page2);
  Remove(Current, a->panel);
  if (C("chkBGDefault").value == 0 && ColourPos >= 1) {
    // This reverses the reading in AreaChosen: ColourPos 12 is written as BG=11. The blanks in
    // front part the settings from the key, and SaveOverrides looks for the first of them.
    const std::string settings = "  BG=" + std::to_string(ColourPos - 1);
    Current.emplace_back(a->panel, a->panel + settings);
    if (list) Current.emplace_back(page2, page2 + settings);
  }
  return true;
}

bool frmStylesForm::OverridesToFile() {
  if (OverridesFile.empty()) {
    Prompt().Box("Error on opening override file ", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const std::tm now = Now();
  std::vector<std::string> lines{"#TIMESTAMP: " + ShortDate(now) + " " + ShortTime(now)};
  for (const auto& l : Current) lines.push_back(l.second);
  // The folder is made if the path names one; a bare file name skips this.
  const size_t slash = OverridesFile.find_last_of('/');
  if (slash != std::string::npos) brenlo::paths::MakeDirs(OverridesFile.substr(0, slash));
  // Written whole under a temporary name: a till reading it meanwhile never meets half a file.
  if (!brenlo::text::WriteTextFileAtomic(OverridesFile, lines)) {
    Prompt().Box("OverridesToFile: the file " + OverridesFile + " could not be written", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void frmStylesForm::ClosePreview() {
  if (!PreviewOpen) return;
  const ListEngineApi& e = ListEngine();
  // Each engine function is tested before its call, since ListEngine may not supply it.
  if (e.KWTRemovePanel) e.KWTRemovePanel(PreviewPanel.c_str(), 1);
  if (e.KWTouchClose) e.KWTouchClose();
  PreviewOpen = false;
}

void frmStylesForm::ShowPreview() {
  const ListEngineApi& e = ListEngine();
  ClosePreview();
  if (!e.KWTouchOpenSingle || !e.KWTSetScrMode || !e.KWTLoadFonts) {
    // The flag is static, so the message is logged once in the whole run and not on every Refresh.
    static bool logged = false;
    if (!logged) LogPrintf("the touch engine is not available: the style editor has no preview");
    logged = true;
    return;
  }
  const std::string file = TouchDefinitionFile();
  e.KWTSetScrMode(2);
  e.KWTLoadFonts(file.c_str());
  // The overrides are handed over before the panel is opened, which is why Refresh writes the file
  // first.
  if (e.KWTouchLoadOverride) e.KWTouchLoadOverride(OverridesFile.c_str());
  PreviewOpen = e.KWTouchOpenSingle(file.c_str(), PreviewPanel.c_str(), framPan) != 0;
  KWTRect r{0, 0, 0, 0};
  // Without a rectangle all sides are 0, and the frame's size comes from scrollWidth and
  // scrollHeight alone. The width gets 66 pixels more, 1000 / 15 in whole numbers: a panel 600
  // wide in a scroll width of 500 gives 666.
  if (!e.KWTGetRect || !e.KWTGetRect(PreviewPanel.c_str(), &r)) r = KWTRect{0, 0, 0, 0};
  // 1000 twips beside the panel (15 twips a pixel).
  frameWidth = std::max(static_cast<int>(r.right), scrollWidth) + 1000 / 15;
  frameHeight = std::max(static_cast<int>(r.bottom), scrollHeight);
  if (previewSized) previewSized();
  const Area* a = Chosen();
  if (PreviewOpen && a && PanelField(a->descriptor, 4) == "LIST" && e.KWTCellWrt)
    e.KWTCellWrt((PreviewPanel + ".TITLE").c_str(), 0, 0, "List Title", 1, 1, 1);
  // The panel is shown last, after the sample title has been written into it.
  if (PreviewOpen && e.KWTShowPanel) e.KWTShowPanel(PreviewPanel.c_str(), 0);
}

bool frmStylesForm::SaveOverrides() {
  // The panels' looks change on every till: the right to change screen modes is needed.
  if (Session() && !Session()->IsAllowed("Screen Modes", 2)) return false;
  // The lengths are tested for all lines before any is written, so one that is too long stops the
  // save with the table untouched.
  for (const auto& [key, line] : Current)
    if (("PANEL_" + key).size() > kFieldNameMax || line.size() > kValueMax) {
      Prompt().Box("The override line " + key + " is longer than the " + std::to_string(kValueMax) +
                       " characters a row holds (its key at most " + std::to_string(kFieldNameMax - 6) + ")",
                   MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  std::vector<std::string> added, changed, deleted;
  const bool stored = SysValuesWrite(
      [&](brenlo::sql::Connection& sql) {
        for (const auto& [key, line] : Current) {
          // A line without a blank carries no settings and is not written. Its row is not deleted
          // either, because its key is still in Current.
          if (line.find(' ') == std::string::npos) continue;
          const std::string name = "PANEL_" + line.substr(0, line.find(' '));
          // COALESCE turns a null value into "", so an Empty answer can only mean that the row is
          // missing.
          const Variant stored = sql.QueryValue("SELECT COALESCE(sValue, '') FROM SysValues WHERE FieldName=?", {Variant::FromText(name)});
          if (stored.IsEmpty()) {
            sql.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES (?, 0, ?)",
                             {Variant::FromText(name), Variant::FromText(line)});
            added.push_back(name);
          } else if (StylesText(stored) != line) {
            // Equal lines are left alone, so the script for the tills names only rows that
            // changed.
            sql.ExecuteBound("UPDATE SysValues SET sValue=? WHERE FieldName=?", {Variant::FromText(line), Variant::FromText(name)});
            changed.push_back(name);
          }
        }
        ado::Recordset all;
        all.Open(kPanelRows, *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
        for (; !all.IsEOF(); all.MoveNext()) {
          const std::string name = StylesText(all.Get("FieldName"));
          std::string line;
          // A row whose key is no longer in Current was set back to its default and has to go.
          if (name.size() <= 6 || name[5] != '_' || GetOverride(name.substr(6), line)) continue;
          // Rows of the same name are noted once, since the DELETE by FieldName removes them all
          // together. The deletes wait until the walk through the rows is over.
          if (std::find(deleted.begin(), deleted.end(), name) == deleted.end()) deleted.push_back(name);
        }
        for (const std::string& name : deleted) sql.ExecuteBound("DELETE FROM SysValues WHERE FieldName=?", {Variant::FromText(name)});
      },
      "frmStyles save", "The screen style adjustments could not be saved");
  // A failed save ends here, before anything is scripted, and Current keeps the edits.
  if (!stored) return false;
  // The change for the tills once it stands, in one block: added, changed, then deleted rows.
  if (!added.empty() || !changed.empty() || !deleted.empty()) {
    ScriptBlock script((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilSysValues.SQL");
    // Entry gets the address of each name as a number. The three lists are declared outside this
    // block, so the names outlive the script.
    for (const auto& [names, op] : {std::pair{&added, 1}, std::pair{&changed, 0}, std::pair{&deleted, -1}})
      for (const std::string& name : *names) script.Entry(25, op, reinterpret_cast<intptr_t>(name.c_str()), 0, 0);
  }
  // Loaded must match the table again, or closing would ask about changes already saved.
  LoadOverrides();
  return true;
}

// True means that nothing changed. Equal counts and a match for each line of Current are enough,
// as both lists hold one line a key; the order does not matter, since ApplyPanelSettings moves
// rebuilt lines to the end.
bool frmStylesForm::CheckChanges() const {
  if (Current.size() != Loaded.size()) return false;
  for (const auto& line : Current) {
    const auto found = std::find_if(Loaded.begin(), Loaded.end(), [&](const auto& l) { return l.first == line.first; });
    if (found == Loaded.end()) return false;
    if (std::string(brenlo::text::TrimBlanks(found->second)) != line.second) return false;
  }
  return true;
}

DetailForm::UnloadAnswer frmStylesForm::OwnUnloadQuestion() {
  // Cancel has already given the answer, so the edits are dropped without a question.
  if (cancelled_) return kCloseNow;
  return AskSaveOwnValues(!CheckChanges(), [this] { return SaveOverrides(); });
}

void frmStylesForm::OnUnload() {
  ClosePreview();
  if (MainFrame* f = Frame()) f->ScreenStylesDone();
}

void frmStylesForm::Close() {
  // With the flag off, Unload asks about unsaved changes, and the window stays open if it is
  // refused.
  cancelled_ = false;
  if (Unload() && closeWindow) closeWindow();
}

void frmStylesForm::Cancel() {
  // OwnUnloadQuestion reads the flag during Unload. It is cleared right after, so that a form that
  // stays open asks again at the next close.
  cancelled_ = true;
  const bool gone = Unload();
  cancelled_ = false;
  if (gone && closeWindow) closeWindow();
}

}  // namespace brenlo::manager
