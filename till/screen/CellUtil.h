// Touch-panel utilities of every screen object: formatted cell writes with an optional mirror cell,
// panels shown and removed by name, a panel's place or a cell's look kept around a change, the
// status prompt and the transfer indicators.
#pragma once
#include <string>

void CellPrintf(const char* panel, int cell, const char* format, ...) __attribute__((format(printf, 3, 4)));
void CellPrintfAt(const char* panel, int cell, int zone, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Sets the mirror pair when both names are given and the target has cells, else clears it.
void MirrorCellSet(const char* source, const char* target);
void ShowPanel(const char* name);
void ShowPanel(const std::string& name);
void RemovePanel(const char* name);
void RemovePanel(const std::string& name);
bool PanelsIntersect(const char* a, const char* b);

class CPanelRectKeeper {
 public:
  explicit CPanelRectKeeper(const char* panel);
  void Restore();

 private:
  std::string panel_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  bool kept_ = false;
};

class CCellKeeper {
 public:
  CCellKeeper(const char* panel, int cell);
  void Restore();

 private:
  std::string panel_;
  int cell_;
  std::string text_;
  int touchParam_ = 0;
  int cellParams_[3] = {};
  std::string tag_;
};

// Colours cell 0 of "SPROMPT", writes the text and shows the panel; an empty text removes the panel
// after writing, a null text only removes it.
void ShowStatusPrompt(const char* text, int colour);
// Shows or hides a cell of the panel's ".XFER" group (the information line's transfer indicators).
void ShowXferIndicator(const char* panel, bool visible, int cell);
