#include "touch/Panel.h"

#include <QPalette>
#include <QWidget>

#include "touch/Keyboard.h"
#include "touch/Library.h"
#include "touch/Screen.h"

using brenlo::touch::Lib;

CKWPanelEx::~CKWPanelEx() { DestroyWindow(); }

void CKWPanelEx::DestroyWindow() {
  keyboard.reset();
  if (!window_) return;
  delete window_;
  window_ = nullptr;
  // 0 is what an exhausted range gave: nothing to give back.
  if (windowId != 0) Lib().ids.Release(windowId, 1);
  windowId = 0;
}

int CKWPanelEx::Create() {
  DestroyWindow();
  windowId = Lib().ids.Allocate(1);
  window_ = MakeWindow(screen ? screen->Window() : nullptr);
  window_->setObjectName(QString::fromStdString("Screen" + name));
  if (colourIndex >= 0 && colourIndex <= 63 && screen) {
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, brenlo::touch::ColourFromValue(screen->Colour(colourIndex)));
    window_->setPalette(pal);
    window_->setAutoFillBackground(true);
  }
  PlaceWindow();
  window_->hide();
  window_->update();
  return 1;
}

QWidget* CKWPanelEx::MakeWindow(QWidget* parent) { return new QWidget(parent); }

int CKWPanelEx::KeyboardCreate() {
  keyboard.reset();
  keyboard = std::make_unique<CKWKeyboard>();
  keyboard->colourIndex = colourIndex;
  for (size_t i = 0; i < keyColours.size(); ++i) keyboard->keyStyle[i] = keyColours[i];
  return keyboard->Create(*this);
}

int CKWPanelEx::KeyboardClose() {
  keyboard.reset();
  return 1;
}

int CKWPanelEx::KeyboardLock() {
  if (!keyboard) return 0;
  keyboard->Lock();
  return 1;
}

void CKWPanelEx::PlaceWindow() {
  if (window_)
    window_->setGeometry(rect.left, rect.top, rect.right + 1 - rect.left,
                         rect.bottom + 1 - rect.top);
}

void CKWPanelEx::Show(int topmostFlag) {
  if (!childrenMade && window_) CreateChildren();
  topmost = topmostFlag != 0 || keyboard;
  if (window_) {
    window_->raise();
    window_->show();
  }
  visible = 1;
  if (!topmost && screen) screen->RaiseTopmostPanels();
}

int CKWPanelEx::Hide() {
  if (window_) {
    window_->lower();
    window_->hide();
  }
  visible = 0;
  return 1;
}

namespace {
bool PanelScale(const CKWScreen* screen, int units, double& sx, double& sy) {
  double w = screen ? screen->screenWidth : 800, h = screen ? screen->screenHeight : 600;
  switch (units) {
    case 0: sx = w / 640.0; sy = h / 480.0; return true;
    case 1: sx = w / 1024.0; sy = h / 1024.0; return true;
    case 2: sx = 1; sy = 1; return true;
    default: return false;
  }
}
}  // namespace

int CKWPanelEx::SetRect(const KWTRect& r, int units) {
  double sx, sy;
  if (!PanelScale(screen, units, sx, sy)) return 0;
  int left = int(r.left * sx), top = int(r.top * sy);
  rect = KWTRect{left, top, left + int((r.right - r.left) * sx), top + int((r.bottom - r.top) * sy)};
  return 1;
}

int CKWPanelEx::MoveTo(int x, int y, int units) {
  double sx, sy;
  if (!PanelScale(screen, units, sx, sy)) return 0;
  int nx = int(x * sx), ny = int(y * sy);
  rect.right += nx - rect.left;
  rect.bottom += ny - rect.top;
  rect.left = nx;
  rect.top = ny;
  PlaceWindow();
  if (window_) window_->update();
  return 1;
}

int CKWPanelEx::Mirror(int flag) {
  if ((flag != 0) == (mirrored != 0)) return 1;
  int w = screen ? screen->screenWidth : 800;
  int left = w - rect.right, right = w - rect.left;
  rect.left = left;
  rect.right = right;
  PlaceWindow();
  mirrored = flag;
  return 1;
}

void CKWPanelEx::Queue(int eventKind, int cell, const std::string& eventName, int extra, bool buzz) {
  if (!screen) return;
  CKWTouchEvent event;
  event.kind = eventKind;
  event.cell = cell;
  event.panelName = eventName;
  event.extra = extra;
  screen->QueueEvent(event, *this, buzz);
}

void CKWPanelEx::OnBtnMouseDown(int id, short button, short, int, int) {
  pressed = 1;
  if (screen) screen->touched = 1;
  if (id < firstCellId || id > firstCellId + itemCount - 1) return;
  OnControlPressed(id - firstCellId, button);
}

void CKWPanelEx::OnBtnMouseUp(int id, short, short, int, int) {
  pressed = 0;
  if (screen) screen->touched = 0;
  if (id < firstCellId || id > firstCellId + itemCount - 1) return;
  OnControlReleased(id - firstCellId);
}

// ---- cells panel ----

CKWPanelPlus::~CKWPanelPlus() {
  // Controls first (children of the panel window), then the window.
  cells.clear();
  edits.clear();
  grids.clear();
  DestroyWindow();
}

CKWPanelButtonPlus& CKWPanelPlus::AddCell(std::unique_ptr<CKWPanelButtonPlus> cell) {
  cell->panel = this;
  cells.push_back(std::move(cell));
  return *cells.back();
}

CKWPanelGrid& CKWPanelPlus::AddGrid(std::unique_ptr<CKWPanelGrid> grid) {
  grids.push_back(std::move(grid));
  return *grids.back();
}

CKWEdit& CKWPanelPlus::AddEdit(std::unique_ptr<CKWEdit> edit) {
  edits.push_back(std::move(edit));
  return *edits.back();
}

CKWPanelButtonPlus* CKWPanelPlus::GetCell(int index) {
  if (index < 0 || index >= int(cells.size())) return nullptr;
  return cells[size_t(index)].get();
}

int CKWPanelPlus::CreateChildren() {
  childrenMade = true;
  int id = kFirstControlId;
  firstGridId = id;
  for (auto& grid : grids) grid->Create(window_, id++, this, *screen);
  lastGridId = id - 1;
  firstCellId = id;
  // Cells are created in list order; a cell placed on another cell needs that cell's button.
  for (size_t i = 0; i < cells.size(); ++i) {
    CKWPanelButtonPlus& cell = *cells[i];
    QWidget* parent = window_;
    if (cell.parentCell > 0 && size_t(cell.parentCell - 1) < i &&
        cells[size_t(cell.parentCell - 1)]->Control())
      parent = cells[size_t(cell.parentCell - 1)]->Control();
    cell.CreateControl(parent, firstCellId + int(i), this);
    if (!cell.visible && cell.Control()) cell.Control()->hide();
  }
  lastCellId = firstCellId + int(cells.size()) - 1;
  itemCount = int(cells.size());
  id = kFirstControlId;
  firstEditId = id;
  for (auto& edit : edits) edit->Create(window_, id++);
  lastEditId = id - 1;
  return 1;
}

int CKWPanelPlus::Duplicate(CKWPanelEx& sourcePanel, const std::string& newName) {
  auto* source = dynamic_cast<CKWPanelPlus*>(&sourcePanel);
  if (!source) return 0;
  buzzPitch = source->buzzPitch;
  buzzTime = source->buzzTime;
  colourIndex = source->colourIndex;
  visible = source->visible;
  rect = source->rect;
  mirrored = source->mirrored;
  screen = source->screen;
  kind = source->kind;
  name = newName;
  for (const auto& from : source->cells) {
    auto copy = std::make_unique<CKWPanelButtonPlus>(*from);
    for (CButZone& zone : copy->zones) zone.picture.reset();
    const CButZone& z0 = from->zones[0];
    if (z0.picture) {
      brenlo::touch::LoadedPicture loaded;
      uint32_t back = copy->Colour(z0.backColour);
      bool done = false;
      if (z0.builtInIcon)
        done = brenlo::touch::PictureOverBackground(
            brenlo::touch::ResourcePicture(brenlo::touch::EngineModule(), z0.builtInIcon), back,
            loaded);
      if (!done && !z0.bitmapFile.empty())
        done = brenlo::touch::LoadZonePicture(z0.bitmapFile, back, loaded);
      if (!done && !z0.imageFile.empty())
        done = brenlo::touch::LoadZonePicture(z0.imageFile, back, loaded);
      if (!done && !z0.iconFile.empty())
        done = brenlo::touch::LoadZonePicture(z0.iconFile, back, loaded);
      if (done) copy->zones[0].picture = loaded.picture;
    }
    AddCell(std::move(copy));
  }
  return 1;
}

int CKWPanelPlus::PressedCell() {
  if (!pressed || cells.empty()) return -1;
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i]->pressed) return int(i);
  return -1;
}

void CKWPanelPlus::OnControlPressed(int index, short button) {
  CKWPanelButtonPlus* cell = GetCell(index);
  if (!cell) return;
  cell->pressed = 1;
  if (cell->pressEvents & button & 3)
    Queue(brenlo::touch::kTouchPress, cell->cellNumber, name + "." + cell->name, 0, false);
  else if (button & 2)
    Queue(brenlo::touch::kTouchRightPress, cell->cellNumber, name + "." + cell->name, 0, false);
}

void CKWPanelPlus::OnControlReleased(int index) {
  CKWPanelButtonPlus* cell = GetCell(index);
  if (!cell) return;
  cell->pressed = 0;
  if (cell->pressEvents)
    Queue(brenlo::touch::kTouchRelease, cell->cellNumber, name + "." + cell->name, 0, false);
}

void CKWPanelPlus::OnBtnClick(int id) {
  CKWPanelButtonPlus* cell = GetCell(id - firstCellId);
  if (!cell || id < firstCellId || id > lastCellId) return;
  Queue(brenlo::touch::kTouchClick, cell->cellNumber, name + "." + cell->name, 0, true);
}

void CKWPanelPlus::OnGridTouch(int id, int row, int column) {
  int index = id - firstGridId;
  if (index < 0 || index >= int(grids.size())) return;
  const CKWPanelGrid& grid = *grids[size_t(index)];
  Queue(brenlo::touch::kTouchClick, (row - 1) * grid.columns + column - 1, name + "." + grid.name, 0,
        true);
}

// ---- item-list panel ----

CKWPanelItems::~CKWPanelItems() {
  if (list_) delete list_->Widget();
  list_ = nullptr;
  DestroyWindow();
}

int CKWPanelItems::CreateChildren() {
  childrenMade = true;
  firstCellId = lastCellId = kFirstControlId;
  list_ = brenlo::touch::Makers().itemList(window_, kFirstControlId, this);
  if (!list_) return 1;
  QWidget* list = list_->Widget();
  list->setGeometry(1, 1, rect.right - rect.left - 2, rect.bottom - rect.top - 2);
  list->show();
  list_->Tag(name);
  return 1;
}

int CKWPanelItems::Reposition() {
  PlaceWindow();
  if (list_) list_->Widget()->setGeometry(1, 1, rect.right - rect.left - 2, rect.bottom - rect.top - 2);
  return 1;
}

void CKWPanelItems::SetListFont(short row, short column, const std::string& face, double size,
                                const std::string& style) {
  if (list_) list_->SetFont(row, column, face, size, style);
}

void CKWPanelItems::OnListRowClick(int, int row, int) {
  Queue(brenlo::touch::kTouchListRow, row, name, 0, true);
}
