// Touch cells: one touchable key of a cells panel, with up to six text zones, colours, a border, a
// 3-D edge, rounded corners, a picture per zone and an arrow glyph. The cell keeps a full copy of
// every setting, so that it can be built before its button exists, copied, and shown again.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <QPointer>

#include "touch/KWTouchPlus.h"
#include "touch/Pictures.h"
#include "touch/fpBtn.h"

class CKWPanelPlus;
class IfpBtnEvents;
class QWidget;

class CButZone {
 public:
  virtual ~CButZone() = default;

  int32_t shape = 0;            // zone 0: 1 or 2 draws the cell as an ellipse
  uint16_t backColour = 0;      // colour index; 65535 = no background
  uint16_t borderColour = 0;
  uint16_t direction = 0;
  uint16_t foreColour = 15;
  uint16_t alignH = 1;
  uint16_t alignV = 1;
  float fontSize = 11.0f;
  uint16_t style = 0;           // bit 0 bold, bit 1 italic
  std::array<float, 4> rect{0, 0, 100, 100};   // percent of the cell; record k holds kit cell k
  std::string text;
  PictureRef picture;
  std::string bitmapFile, iconFile, imageFile;
  int32_t builtInIcon = 0;
  uint16_t pictureStyle = 1;
  uint16_t pictureIsMask = 0;
};

class KWTOUCHPLUS_API CKWPanelButtonPlus {
 public:
  static constexpr uint16_t kNoColour = 65535;
  static constexpr int kMaxZones = 6;

  CKWPanelButtonPlus() = default;
  // CopyFrom: every setting and the zones in use; the copy has the source's defined rectangle, is
  // not pressed, and has no button and no glyph of its own.
  CKWPanelButtonPlus(const CKWPanelButtonPlus& source);
  CKWPanelButtonPlus& operator=(const CKWPanelButtonPlus&) = delete;
  ~CKWPanelButtonPlus();

  // Settings (the definition file reader fills them).
  int32_t cellNumber = 0;
  int32_t pressed = 0;
  int32_t pressEvents = 0;
  int32_t highlightColour = 15;
  int32_t shadowColour = 0;
  int32_t borderColour = 0;
  int32_t cornerHeight = 0;
  int32_t cornerWidth = 0;
  int32_t threeDWidth = 1;
  int16_t borderWidth = 0;
  KWTRect rect{};
  KWTRect definedRect{};
  std::string name;
  int32_t parentCell = 0;       // 0 the panel; n the cell with index n-1
  int32_t visible = 1;
  int32_t unitWidth = 0, unitHeight = 0;
  int32_t spanRows = 1, spanColumns = 1;   // rows and columns of the definition line that made it
  std::string fontKey;
  int16_t staticFlag = 0;
  int32_t rawText = 0;
  uint16_t glyphFlags = 0;      // 2 left, 4 right, 8 up, 16 down
  uint16_t glyphColour = 0;
  int16_t zoneCount = 1;
  std::array<CButZone, kMaxZones> zones;
  int32_t shownFore = -1;       // colour values last shown for zone 0
  int32_t shownBack = -1;
  std::string tag;

  // The panel the cell belongs to (colours, font aliases and the invisible-cell option come from
  // its screen).
  CKWPanelPlus* panel = nullptr;

  CfpBtn* Control() const { return control_; }
  bool HasWindow() const { return !control_.isNull(); }
  // Creates and sets up the button (showing a cell); false when it cannot be made.
  bool CreateControl(QWidget* parent, int id, IfpBtnEvents* sink);
  void DestroyControl();

  void SetZones(int count, bool show);
  void SetZoneRect(int zone, int left, int top, int right, int bottom);
  void SetZoneExtent(int zone, float left, float top, float width, float height);
  void SetZoneBorder(int zone, int width, int colourIndex);
  int GetZoneFont(int zone, KWTLogFont* font) const;
  void ShowZoneText(const std::string& text, int zone);
  void SetForeColour(int zone, int colourIndex);
  void SetBackColour(int zone, int colourIndex);
  void ApplyForeColour(int zone);
  void ApplyBackColour(int zone);
  void SetAlignH(int zone, int alignment);
  void SetAlignV(int zone, int alignment);
  void SetPictureStyle(int zone, int style, int mask);
  // source: a file name (no module), or a resource number with a module. 1 done, 0 failed.
  int SetImage(const std::string& file, int resource, int zone, KWTModule module);
  void ApplyGlyph();
  void SizeBig(int w, int h);
  void SizeNormal();

  // Drawing of the edges: pushed shows the two 3-D colours exchanged; width as shown.
  void ShowPushed(bool pushed);
  void ShowThreeDWidth(int width);
  void ShowFontFace(const std::string& face);
  void ShowZoneFont(int zone);

  // Face of the cell's font: the font alias table outside screen mode 0, then "Default", then
  // "Courier New".
  std::string FontFace() const;
  uint32_t Colour(int index) const;
  PictureRef Glyph() const { return glyph_; }

 private:
  bool ZoneInUse(int zone) const { return zone >= 0 && zone < zoneCount; }
  void ApplyColour(int zone, bool fore);
  void MoveControl();
  void ShowPicture(int zone, const brenlo::touch::LoadedPicture& loaded);

  QPointer<CfpBtn> control_;   // a button on another cell's button goes with it
  PictureRef glyph_;
};
