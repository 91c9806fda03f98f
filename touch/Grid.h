// Grid areas and edit boxes of a cells panel.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "touch/KWTouchPlus.h"

class CKWScreen;
class KWGrid;
class IKWControlEvents;
class QWidget;
class QPlainTextEdit;

// A grid control on a cells panel, written to by a running cell index (row by row from 0; -1 all).
class KWTOUCHPLUS_API CKWPanelGrid {
 public:
  CKWPanelGrid() = default;
  CKWPanelGrid(const CKWPanelGrid&) = delete;
  CKWPanelGrid& operator=(const CKWPanelGrid&) = delete;
  ~CKWPanelGrid();

  int32_t columns = 1;
  int32_t rows = 1;
  KWTRect rect{};
  std::string name;
  int32_t visible = 1;
  int32_t enabled = 0;
  int32_t rawText = 0;
  std::string fontKey;
  std::string fontFace;
  std::array<uint16_t, 40> columnWidths{};
  int32_t controlId = 0;
  uint16_t backColourIndex = 0, borderColourIndex = 0, direction = 0, foreColourIndex = 15;
  uint16_t alignH = 1, alignV = 1;
  float fontSize = 11.0f;
  uint16_t style = 0;
  uint32_t foreColour = 0, backColour = 0;
  int32_t lastRow = 0, lastColumn = 0;

  KWGrid* Control() const { return control_; }
  // Creates the control on the panel window with the identifier and sets it up.
  void Create(QWidget* parent, int id, IKWControlEvents* sink, CKWScreen& screen);

  void SetEnabled(int index, int flag);
  void Write(int index, const std::string& text);
  void WriteAt(int row, int column, const std::string& text);
  void SetFont(int index, int height, const std::string& styleText);
  void SetFontName(int index, const std::string& face, int height, const std::string& styleText);
  void SetBackColour(int index, uint32_t colour);
  void SetForeColour(int index, uint32_t colour);
  void SetAlignH(int index, int alignment);
  void SetAlignV(int index, int alignment);

 private:
  // Row and column of a cell index (stored as the last addressed); false when columns <= 0.
  bool Address(int index, int& row, int& column);

  KWGrid* control_ = nullptr;
};

// A plain multi-line text box on a cells panel.
class KWTOUCHPLUS_API CKWEdit {
 public:
  CKWEdit() = default;
  CKWEdit(const CKWEdit&) = delete;
  CKWEdit& operator=(const CKWEdit&) = delete;
  ~CKWEdit();

  KWTRect rect{};
  void Create(QWidget* parent, int id);
  QPlainTextEdit* Control() const { return control_; }

 private:
  QPlainTextEdit* control_ = nullptr;
};
