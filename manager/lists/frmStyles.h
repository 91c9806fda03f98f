// The panel style editor frmStyles "Screen style adjustment": the spacing between the keys and the
// background colour of each key-list panel of the screen file and of the numeric keypad, without a
// change to the file. Each setting is an override line ("LIST5X6.K TOP=3 TBUT=TITLE ISX=4 ISY=2",
// "LIST5X6  BG=12"), kept as the SysValues row "PANEL_" + its key and sent to the tills in
// "\QuilSysValues.SQL"; the lines are also written to the overrides file "\DATA\Overrides.KVR" that the
// touch engine reads, and the chosen panel is previewed by the engine with them. Without widgets: the
// window (ui/) gives the preview's frame.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmStylesForm : public DetailForm {
 public:
  frmStylesForm();
  ~frmStylesForm() override;

  // A display area of cmbPanel: its text, its panel and its descriptor (spacing cell, title cell,
  // unused, kind "LIST" or "NUMPAD").
  struct Area {
    std::string text, panel, descriptor;
  };
  std::vector<Area> Areas;
  // Override lines by key, in the order they were added (the key is the line up to its first blank).
  using Lines = std::vector<std::pair<std::string, std::string>>;
  Lines Current, Loaded;
  int ColourPos = 0;   // 1 to 64, 0 no background of its own
  bool PreviewOpen = false;
  std::string PreviewPanel;
  std::string OverridesFile;   // below the installation root

  // The preview's frame (the window's, null without one), the scroll area's visible size and the frame's
  // size asked for, in pixels.
  void* framPan = nullptr;
  int scrollWidth = 0, scrollHeight = 0, frameWidth = 0, frameHeight = 0;
  std::function<void()> previewSized;

  // Field n (from 1) of a descriptor, "" when there is none.
  static std::string PanelField(const std::string& descriptor, int n);
  // The number right after marker in line ("ISX=", "BG="); false when the marker is not there.
  static bool NumberAfter(const std::string& line, const std::string& marker, int& value);
  // Both lists from the "PANEL_" rows.
  void LoadOverrides();
  bool GetOverride(const std::string& key, std::string& line) const;
  // A display area chosen: its lines shown in the controls, then Refresh.
  void AreaChosen();
  // Refresh: the chosen area's lines rebuilt from the controls, the overrides file written, the preview
  // drawn again. Spacing that is no whole number from -30 to 50 is refused (a box says so) and nothing
  // changes.
  void Refresh();
  bool ApplyPanelSettings();
  // The overrides file written anew: the time stamp, then every current line (Windows-1252, CR LF),
  // under a temporary name renamed into place. False (with its box) when it could not be.
  bool OverridesToFile();
  void ShowPreview();
  void ClosePreview();
  // The current lines stored as "PANEL_" rows in one transaction (the right to change screen modes
  // needed), then the added, changed and deleted rows scripted for the tills; both lists read again.
  bool SaveOverrides();
  // True when the current lines are those loaded.
  bool CheckChanges() const;
  void PickColour();
  void Close();
  void Cancel();

  static constexpr int kSpacingMin = -30, kSpacingMax = 50;

 protected:
  std::string TableName() const override { return "SysValues"; }
  std::string RowSource(ado::Recordset&) override { return std::string(); }
  void BindControls() override {}
  UnloadAnswer OwnUnloadQuestion() override;
  void OnUnload() override;

 private:
  BoundControl& C(const std::string& name, int index = -1) const { return *Control(name, index); }
  const Area* Chosen() const;
  void SpacingDefaultClicked();
  void BackgroundDefaultClicked();
  void ShowSwatch();
  void Step(int box, int delta);
  static void Remove(Lines& lines, const std::string& key);
  bool cancelled_ = false;
};

}  // namespace brenlo::manager
