// Panels: rectangular child windows of the touch screen window. A cells panel holds touch cells,
// grid areas and edit boxes; an item-list panel hosts one item list. Every panel turns the events of
// its controls into touch events for the caller.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "touch/Cell.h"
#include "touch/Controls.h"
#include "touch/Grid.h"
#include "touch/Keyboard.h"
#include "touch/KWTouchPlus.h"
#include "touch/fpBtn.h"

class CKWScreen;
class QWidget;

enum KWPanelKind { kPanelCells = 3, kPanelFloor = 4, kPanelItems = 5 };

class KWTOUCHPLUS_API CKWPanelEx : public IfpBtnEvents, public IKWControlEvents {
 public:
  static constexpr int kFirstControlId = 4100;

  CKWPanelEx() = default;
  CKWPanelEx(const CKWPanelEx&) = delete;
  CKWPanelEx& operator=(const CKWPanelEx&) = delete;
  ~CKWPanelEx() override;

  int16_t buzzPitch = 0;    // hundreds of hertz; 0 = no buzz on touches
  int16_t buzzTime = 0;     // milliseconds
  int32_t colourIndex = -1;
  int32_t windowId = 0;
  int32_t firstCellId = 0, lastCellId = 0;
  int32_t firstEditId = 0, lastEditId = 0;
  int32_t firstGridId = 0, lastGridId = 0;
  int32_t itemCount = 0;
  int32_t visible = 0;
  KWTRect rect{};           // pixels of the screen window; right and bottom inclusive
  int32_t pressed = 0;
  CKWScreen* screen = nullptr;
  std::string name;
  int32_t noClipping = 0;
  std::array<int16_t, 5> keyColours{-1, -1, -1, -1, 0};
  int32_t kind = 0;
  int32_t mirrored = 0;
  bool topmost = false;     // shown in the always-on-top layer
  bool childrenMade = false;   // a panel built hidden makes its controls when first shown
  std::unique_ptr<CKWKeyboard> keyboard;

  virtual int Duplicate(CKWPanelEx& source, const std::string& newName) { return 0; }
  virtual CKWPanelButtonPlus* GetCell(int index) { return nullptr; }
  virtual int Reposition() { return 1; }
  virtual int CreateChildren() { childrenMade = true; return 1; }
  virtual int MoveTo(int x, int y, int units);
  virtual int SetRect(const KWTRect& r, int units);

  QWidget* Window() const { return window_; }
  int Create();
  void Show(int topmostFlag);
  int Hide();
  int Mirror(int flag);
  virtual int PressedCell() { return -1; }
  // The on-screen keyboard of the panel: made with the panel's colour and key colours (the build's
  // answer), closed (1), or its caps lock switched on (0 without a keyboard).
  int KeyboardCreate();
  int KeyboardClose();
  int KeyboardLock();
  // Puts the window at the panel's rectangle (after a change of extents or a mirror).
  void PlaceWindow();

  // Events of the controls.
  void OnBtnClick(int id) override {}
  void OnBtnMouseDown(int id, short button, short shift, int x, int y) override;
  void OnBtnMouseUp(int id, short button, short shift, int x, int y) override;
  void OnGridTouch(int id, int row, int column) override {}
  void OnListRowClick(int id, int row, int selected) override {}

 protected:
  // Hooks of the press and release of a control inside first cell id .. + item count - 1.
  virtual void OnControlPressed(int index, short button) {}
  virtual void OnControlReleased(int index) {}
  void Queue(int kind, int cell, const std::string& eventName, int extra, bool buzz);
  void DestroyWindow();
  // The panel's window (a floor plan paints its own background).
  virtual QWidget* MakeWindow(QWidget* parent);

  QWidget* window_ = nullptr;
};

class KWTOUCHPLUS_API CKWPanelPlus : public CKWPanelEx {
 public:
  CKWPanelPlus() { kind = kPanelCells; }
  ~CKWPanelPlus() override;

  std::vector<std::unique_ptr<CKWPanelButtonPlus>> cells;
  std::vector<std::unique_ptr<CKWEdit>> edits;
  std::vector<std::unique_ptr<CKWPanelGrid>> grids;

  // Appends a cell (the reader's way of building the panel); returns it.
  CKWPanelButtonPlus& AddCell(std::unique_ptr<CKWPanelButtonPlus> cell);
  CKWPanelGrid& AddGrid(std::unique_ptr<CKWPanelGrid> grid);
  CKWEdit& AddEdit(std::unique_ptr<CKWEdit> edit);

  int Duplicate(CKWPanelEx& source, const std::string& newName) override;
  CKWPanelButtonPlus* GetCell(int index) override;
  int CreateChildren() override;
  int PressedCell() override;

  void OnBtnClick(int id) override;
  void OnGridTouch(int id, int row, int column) override;

 protected:
  void OnControlPressed(int index, short button) override;
  void OnControlReleased(int index) override;
};

class KWTOUCHPLUS_API CKWPanelItems : public CKWPanelEx {
 public:
  CKWPanelItems() { kind = kPanelItems; itemCount = 1; }
  ~CKWPanelItems() override;

  int32_t scroll = 0;   // "SCROLL" of the definition file, kept with the panel
  KWItemList* List() const { return list_; }
  int Reposition() override;
  int CreateChildren() override;
  void SetListFont(short row, short column, const std::string& face, double size,
                   const std::string& style);
  void OnListRowClick(int id, int row, int selected) override;

 private:
  KWItemList* list_ = nullptr;
};
