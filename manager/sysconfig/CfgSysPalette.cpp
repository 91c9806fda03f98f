// The palette of the system settings' "Colours" tab: 64 numbered colours kept as the SysValues rows
// "Colour" and in the colours file "\Data\Colours.TXT" below the connected system's root, held in
// Module1().Colours (which the key-list, style and table-status editors paint from). Colours stay
// Windows colour numbers (0x00BBGGRR) here; the window turns them into colours of its own.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/sysconfig/clsCfgSys.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

constexpr int kSlots = 64;

std::string ColoursFile() {
  const std::string root = Session() ? Session()->DataRootOfServer() : Module1().DataRoot;
  return brenlo::paths::Map(root + "\\Data\\Colours.TXT");
}

// The stored "Colour" rows by slot (one read).
std::map<int32_t, int32_t> StoredColours() {
  std::map<int32_t, int32_t> stored;
  ado::Recordset rs;
  rs.Open("SELECT FieldIndex, iValue FROM SysValues WHERE FieldName='Colour' ORDER BY FieldIndex", *Module1().SharedConnection,
          ado::adOpenStatic, ado::adLockReadOnly);
  for (; !rs.IsEOF(); rs.MoveNext()) stored[frmCfgSysForm::Number(rs.Get(0))] = frmCfgSysForm::Number(rs.Get(1));
  return stored;
}

bool HexValue(const std::string& line, int32_t& value) {
  if (line.empty() || line.size() > 8) return false;
  uint32_t v = 0;
  for (char ch : line) {
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

void frmCfgSysForm::BuildPalette() {
  if (PaletteBuilt) return;
  PaletteBuilt = true;
  try {
    LoadColours();
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys colours: %s", e.what());
  }
}

void frmCfgSysForm::PaintPalette() {
  const bool editable = PaletteLoaded && C("txtShortName").enabled;
  C("cmdFactoryAll32").enabled = editable;
  if (paletteShown) paletteShown();
  ShowAll();
}

void frmCfgSysForm::MarkSwatch(int slot, bool on) {
  if (on) MarkedSlot = slot;
  else if (MarkedSlot == slot) MarkedSlot = 0;
  if (paletteShown) paletteShown();
}

void frmCfgSysForm::SwatchClicked(int slot) {
  if (slot < 1 || slot > kSlots) return;
  if (SelectedSlot != 0) {
    MarkSwatch(SelectedSlot, false);
    SelectedSlot = 0;
  }
  MarkSwatch(slot, true);
  SelectedSlot = slot;
  ShowFactoryColour(slot);
}

void frmCfgSysForm::ShowFactoryColour(int slot) {
  FactoryColour = -1;
  bool found = false;
  if (slot >= 1 && slot <= 32) {
    try {
      const Variant v = SharedSql().QueryValue("SELECT iValue FROM SysValues WHERE FieldName='ColourInitial' AND FieldIndex=?",
                                               {Variant::FromI4(slot)});
      found = !v.IsEmpty();
      if (found) FactoryColour = frmCfgSysForm::Number(v);
    } catch (const std::exception& e) {
      LogPrintf("frmCfgSys factory colour %d: %s", slot, e.what());
    }
  }
  BoundControl& swatch = C("labFactCol");
  swatch.visible = found;
  if (found) swatch.backColor = FactoryColour;
  C("cmdFactory1").enabled = found && PaletteLoaded && C("txtShortName").enabled;
  ShowAll();
}

void frmCfgSysForm::PickColour() {
  if (SelectedSlot < 1 || SelectedSlot > kSlots) return;
  if (!PaletteLoaded) {
    Prompt().Box("No palette could be loaded: its colours cannot be changed", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!C("txtShortName").enabled) return;
  int32_t colour = Module1().Colours[SelectedSlot];
  // Cancelled: the colour stays as it was.
  if (Chooser().ChooseColour(colour)) Module1().Colours[SelectedSlot] = colour;
  PaintPalette();
  ShowFactoryColour(SelectedSlot);
}

void frmCfgSysForm::RestoreFactorySelected() {
  if (SelectedSlot < 1 || SelectedSlot > 32 || FactoryColour == -1 || !PaletteLoaded) return;
  Module1().Colours[SelectedSlot] = FactoryColour;
  PaintPalette();
}

void frmCfgSysForm::RestoreFactoryAll32() {
  if (!PaletteLoaded) return;
  if (Prompt().Box("Restore factory settings for colours 1-32?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  try {
    ado::Recordset rs;
    rs.Open("SELECT * FROM SysValues WHERE FieldName='ColourInitial'", *Module1().SharedConnection, ado::adOpenStatic,
            ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const int32_t n = frmCfgSysForm::Number(rs.Get("FieldIndex"));
      if (n >= 1 && n <= 32) Module1().Colours[n] = frmCfgSysForm::Number(rs.Get("iValue"));
    }
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys factory colours: %s", e.what());
  }
  PaintPalette();
}

bool frmCfgSysForm::LoadColours() {
  // From the database, which also writes the colours file from it.
  if (WriteColoursFile()) {
    PaletteLoaded = true;
    return true;
  }
  Prompt().Box("Cannot load Colours from Database, \rusing flat file", MB_OK | MB_ICONEXCLAMATION);
  std::vector<uint8_t> probe;
  const std::string file = ColoursFile();
  // Neither the rows nor the file: nothing was read, and nothing may be saved over the tills' palette.
  if (file.empty() || !brenlo::file::ReadWholeFile(file, probe)) {
    LogPrintf("frmCfgSys: no Colour rows and no colours file %s: the palette is not loaded", file.c_str());
    return false;
  }
  ReadColoursFile(file);
  PaletteLoaded = true;
  Module1().ColoursLoaded = true;
  return true;
}

bool frmCfgSysForm::ReadColoursFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (!brenlo::file::ReadWholeFile(path, data, nullptr, 64 * 1024)) return false;
  const std::string text(data.begin(), data.end());
  int slot = 1;
  for (size_t from = 0; from < text.size() && slot <= kSlots;) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    int32_t value = 0;
    // A line that is no colour ends the reading: the slots read so far keep their new values.
    if (!HexValue(line, value)) return false;
    Module1().Colours[slot++] = value;
  }
  return true;
}

bool frmCfgSysForm::SaveColours() {
  if (!PaletteLoaded) return false;
  const std::map<int32_t, int32_t> stored = StoredColours();
  std::vector<std::pair<int, int>> marked;   // slot, operation (1 added, 0 changed)
  for (int j = 1; j <= kSlots; ++j) {
    const auto found = stored.find(j);
    if (found == stored.end()) marked.emplace_back(j, 1);
    else if (found->second != Module1().Colours[j]) marked.emplace_back(j, 0);
  }
  if (marked.empty()) return false;
  // The palette's block carries no marker lines.
  ScriptBlock script((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilSysValues.SQL", false, false);
  auto& sql = SharedSql();
  for (const auto& [slot, op] : marked) {
    const Variant colour = Variant::FromI4(Module1().Colours[slot]);
    if (op == 1)
      sql.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('Colour', ?, ?)", {Variant::FromI4(slot), colour});
    else
      sql.ExecuteBound("UPDATE SysValues SET iValue=? WHERE FieldName='Colour' AND FieldIndex=?", {colour, Variant::FromI4(slot)});
  }
  static const char kKey[] = "Colour";
  for (const auto& [slot, op] : marked) script.Entry(kSysValuesTable, op, reinterpret_cast<intptr_t>(kKey), slot, 0);
  // The colours file from the database, as the tills read it.
  WriteColoursFile();
  return true;
}

int frmCfgSysForm::AskSaveColours() {
  if (!PaletteLoaded) return 0;
  bool changed = false;
  ado::Recordset rs;
  rs.Open("SELECT FieldIndex, iValue FROM SysValues WHERE FieldName='Colour' ORDER BY FieldIndex", *Module1().SharedConnection,
          ado::adOpenStatic, ado::adLockReadOnly);
  // The stored rows in order: a gap, or a colour that differs, is a change; slots after the last row are not.
  for (int i = 1; !rs.IsEOF() && !changed; rs.MoveNext(), ++i) {
    const int32_t n = frmCfgSysForm::Number(rs.Get(0));
    if (n != i) changed = true;
    else if (n > kSlots) break;
    else changed = frmCfgSysForm::Number(rs.Get(1)) != Module1().Colours[n];
  }
  if (!changed) return 0;
  return Prompt().Box("Save changes?", (Module1().ClosingTable ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION);
}

}  // namespace brenlo::manager
