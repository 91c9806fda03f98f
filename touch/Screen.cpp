#include "touch/Screen.h"

#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "devices/DevPanel5/DevPanel5.h"
#include "touch/Floor.h"
#include "touch/KeyboardHook.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"
#include "touch/Panel.h"

using brenlo::touch::ColourFromValue;

namespace {

// The screen window: its background colour, and the open picture painted once.
class CKWScreenWindow : public QWidget {
 public:
  CKWScreenWindow(CKWScreen& screen, QWidget* parent) : QWidget(parent), screen_(screen) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    screen_.pictureJustPainted = 0;
    if (screen_.pictureFile.empty()) return;
    QImage picture = QImageReader(brenlo::touch::FileNameOf(screen_.pictureFile)).read();
    screen_.pictureFile.clear();
    if (picture.isNull()) return;
    QPainter painter(this);
    if (screen_.logoFlag) {
      QRect target(QPoint(0, 0), picture.size());
      target.moveCenter(rect().center());
      painter.drawImage(target, picture);
    } else {
      painter.drawImage(rect(), picture);
    }
    screen_.pictureJustPainted = 1;
  }

 private:
  CKWScreen& screen_;
};

void SplitTouchAddress(const std::string& address, std::string& panel, std::string& cell) {
  size_t dot = address.find('.');
  panel = address.substr(0, dot);
  cell = dot == std::string::npos ? std::string() : address.substr(dot + 1);
}

}  // namespace

CKWScreen::CKWScreen() = default;

CKWScreen::~CKWScreen() {
  hook_.reset();
  panelMap_.clear();
  while (!panels_.empty()) panels_.erase(panels_.begin());
  delete window_;
  window_ = nullptr;
}

uint32_t CKWScreen::Colour(int index) const {
  return unsigned(index) < 64 ? palette[size_t(index)] : 0;
}

std::string CKWScreen::FontFace(const std::string& fontKey) const {
  std::string face;
  if (screenMode != 0) {
    auto it = fontMap.find(fontKey);
    if (fontKey.empty() || it == fontMap.end()) it = fontMap.find("Default");
    if (it != fontMap.end()) face = it->second;
  }
  return face.empty() ? "Courier New" : face;
}

// ---- panels ----

int CKWScreen::AddPanel(std::unique_ptr<CKWPanelEx> panel, int showProgress) {
  panel->screen = this;
  panelMap_[panel->name] = panel.get();
  panels_.push_back(std::move(panel));
  if (showProgress == 1) ShowProgress();
  return 1;
}

CKWPanelEx* CKWScreen::FindPanel(const std::string& name) {
  auto it = panelMap_.find(name);
  CKWPanelEx* panel = it == panelMap_.end() ? nullptr : it->second;
  currentPanel = panel;
  if (panel && panel->kind == kPanelCells) currentButtonPanel = panel;
  return panel;
}

int CKWScreen::RemovePanel(const std::string& name) {
  auto it = std::find_if(panels_.begin(), panels_.end(),
                         [&](const std::unique_ptr<CKWPanelEx>& p) { return p->name == name; });
  if (it == panels_.end()) return 0;
  std::unique_ptr<CKWPanelEx> panel = std::move(*it);
  panels_.erase(it);
  panelMap_.erase(name);
  if (currentPanel == panel.get()) currentPanel = nullptr;
  if (currentButtonPanel == panel.get()) currentButtonPanel = nullptr;
  currentCell = nullptr;
  currentControl = nullptr;
  return 1;
}

void CKWScreen::RaiseTopmostPanels() {
  for (auto& panel : panels_)
    if (panel->topmost && panel->visible && panel->Window()) panel->Window()->raise();
}

// ---- lookups ----

bool CKWScreen::ResolveCell(const std::string& address, int number) {
  currentCell = nullptr;
  currentControl = nullptr;
  currentPanel = nullptr;
  currentButtonPanel = nullptr;
  currentCellName.clear();
  currentCellIndex = 0;
  std::string panelName;
  SplitTouchAddress(address, panelName, currentCellName);
  bool negative = number < 0;
  if (negative) number = 0;
  CKWPanelEx* panel = FindPanel(panelName);
  if (!panel) return false;
  if (panel->kind != kPanelCells) return panel->kind == kPanelItems || number < panel->itemCount;
  auto* cells = static_cast<CKWPanelPlus*>(panel);
  if (currentCellName.empty()) {
    if (cells->cells.empty() && negative) return true;
    if (number >= int(cells->cells.size())) return false;
    currentCell = cells->cells[size_t(number)].get();
    currentCellIndex = number;
    currentButtonPanel = panel;
    return true;
  }
  for (size_t i = 0; i < cells->cells.size(); ++i) {
    CKWPanelButtonPlus& cell = *cells->cells[i];
    if (cell.name == currentCellName && cell.cellNumber == number) {
      currentCell = &cell;
      currentCellIndex = int(i);
      currentButtonPanel = panel;
      return true;
    }
  }
  for (auto& grid : cells->grids) {
    if (grid->name == currentCellName) {
      currentControl = grid.get();
      currentButtonPanel = panel;
      return true;
    }
  }
  return false;
}

CKWPanelGrid* CKWScreen::ResolveGrid(const std::string& address) {
  std::string panelName, gridName;
  SplitTouchAddress(address, panelName, gridName);
  currentControl = nullptr;
  CKWPanelEx* panel = FindPanel(panelName);
  if (!panel || panel->kind != kPanelCells || gridName.empty()) return nullptr;
  for (auto& grid : static_cast<CKWPanelPlus*>(panel)->grids)
    if (grid->name == gridName) return currentControl = grid.get();
  return nullptr;
}

int CKWScreen::FindCellIndex(const std::string& address, int number) {
  if (address.empty()) return -1;
  std::string panelName;
  SplitTouchAddress(address, panelName, currentCellName);
  CKWPanelEx* panel = FindPanel(panelName);
  if (!panel) return -1;
  if (number == -1) number = 0;
  if (panel->kind != kPanelCells)
    return number >= 0 && number < panel->itemCount ? number : -2;
  auto* cells = static_cast<CKWPanelPlus*>(panel);
  int index = -3;
  if (!currentCellName.empty()) {
    for (size_t i = 0; i < cells->cells.size(); ++i)
      if (cells->cells[i]->name == currentCellName && cells->cells[i]->cellNumber == number) {
        index = int(i);
        break;
      }
  } else if (number >= 0 && number < int(cells->cells.size())) {
    index = number;
  }
  if (index >= 0) currentButtonPanel = panel;
  return index;
}

int CKWScreen::SelectCell(const std::string& address, int number) {
  currentCell = nullptr;
  int index = FindCellIndex(address, number);
  if (index < 0) return index;
  if (index >= currentPanel->itemCount) return -2;
  if (currentPanel->kind == kPanelCells) {
    currentCell = static_cast<CKWPanelPlus*>(currentPanel)->cells[size_t(index)].get();
    currentCellIndex = index;
  }
  return index;
}

std::string CKWScreen::FormatCellText(const std::string& text, int raw) {
  std::string out;
  if (raw == 1) {
    out = text;
  } else {
    bool seenOther = false;
    for (char c : text) {
      if (c == '|') {
        if (seenOther) out += "\r\n";
      } else {
        seenOther = true;
        out += c;
      }
    }
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  std::string doubled;
  for (char c : out) {
    doubled += c;
    if (c == '&') doubled += '&';
  }
  return doubled;
}

// ---- window ----

void CKWScreen::CreateWindow() {
  QWidget* old = window_;
  window_ = new CKWScreenWindow(*this, parentWindow);
  if (old) {
    // Opened again without a close: the panels move to the new window before the old one goes.
    for (auto& panel : panels_) {
      QWidget* w = panel->Window();
      if (!w) continue;
      bool shown = !w->isHidden();
      w->setParent(window_);
      w->setVisible(shown);
    }
    delete old;
  }
  window_->setWindowTitle("KwScreen");
  if (!parentWindow) window_->setWindowFlag(Qt::FramelessWindowHint);
  QPalette pal = window_->palette();
  pal.setColor(QPalette::Window, ColourFromValue(Colour(screenValues[1])));
  window_->setPalette(pal);
  window_->setAutoFillBackground(true);
  window_->setGeometry(screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                       screenRect.bottom - screenRect.top);
  window_->show();
}

void CKWScreen::InstallKeyboardHook() {
  if (!hook_) hook_ = std::make_unique<brenlo::touch::CKWKeyboardHook>(*this);
}

// ---- events ----

void CKWScreen::QueueEvent(const CKWTouchEvent& event, const CKWPanelEx& from, bool buzz) {
  queue.Add(event);
  if (buzz && from.buzzPitch != 0) BuzzOneShot(from.buzzTime, int32_t(from.buzzPitch) * 100);
}

// ---- commands ----

void CKWScreen::Send(int message, intptr_t p1, intptr_t p2, CommandArguments arguments) {
  brenlo::touch::RunOnLibraryThread([&] {
    static_cast<CommandArguments&>(*this) = std::move(arguments);
    OnCommand(message, p1, p2);
  });
}

void CKWScreen::Post(int message, intptr_t p1, intptr_t p2, CommandArguments arguments) {
  if (!brenlo::touch::Lib().postCommands.load() || brenlo::touch::OnLibraryThread()) {
    Send(message, p1, p2, std::move(arguments));
    return;
  }
  ++pendingPosts_;
  brenlo::touch::PostToLibraryThread([this, arguments = std::move(arguments), message, p1, p2] {
    static_cast<CommandArguments&>(*this) = arguments;
    OnCommand(message, p1, p2);
    --pendingPosts_;
  });
}

void CKWScreen::Drain() {
  if (pendingPosts_.load() == 0 || brenlo::touch::OnLibraryThread()) return;
  brenlo::touch::RunOnLibraryThread([] {});
}

void CKWScreen::OnCommand(int message, intptr_t p1, intptr_t p2) {
  commandResult = 0;
  listResult = 0;
  switch (message) {
    case kCmdShowPanel: ShowOrHide(true, int(p1)); break;
    case kCmdHidePanel: ShowOrHide(false, 0); break;
    case kCmdCellWrite: WriteCell(); break;
    case kCmdMovePanel:
      if (CKWPanelEx* panel = FindPanel(argPanel)) panel->MoveTo(int(p1), int(p2), argPositionMode);
      break;
    case kCmdCellMode:
      if (SelectCell(argPanel, argCell) < 0) break;
      if (currentCell) {
        currentCell->staticFlag = int16_t(p1 == 0 || p2 == 0);
        if (currentCell->Control()) currentCell->Control()->SetStatic(currentCell->staticFlag);
      } else if (currentPanel && currentPanel->kind == kPanelFloor) {
        // A table that is not active takes no touches (a table of style 2 never does).
        CBrenloTableBut* table = static_cast<CKWFloor*>(currentPanel)->Table(argCell);
        if (table && table->Control().Style() != 2) table->Control().Enabled(p1 != 0);
      }
      break;
    case kCmdZoneFore: ZoneColour(true, int(p2)); break;
    case kCmdZoneBack: ZoneColour(false, int(p2)); break;
    case kCmdZoneColours:
      if (SelectCell(argPanel, argCell) >= 0 && currentCell) {
        if (p1 >= 0 && p1 <= 63) currentCell->SetForeColour(argZone, int(p1));
        if (p2 >= 0 && p2 <= 63) currentCell->SetBackColour(argZone, int(p2));
        else if (p2 == -1 && argZone != 0)
          currentCell->SetBackColour(argZone, CKWPanelButtonPlus::kNoColour);
      }
      break;
    case kCmdFont: FontOperation(int(p1)); break;
    case kCmdCellPrim:
      if (SelectCell(argPanel, argCell) >= 0 && currentCell) {
        if (p1 != -1) currentCell->glyphFlags = uint16_t(p1);
        if (p2 != -1) currentCell->glyphColour = uint16_t(p2);
        currentCell->ApplyGlyph();
      }
      break;
    case kCmdCellOp: CellOperation(int(p1), p2); break;
    case kCmdPanelOp: PanelOperation(int(p1), p2); break;
    case kCmdPicture: PictureOperation(int(p1), p2); break;
    case kCmdZoneGeometry: ZoneGeometry(int(p1), p2); break;
    case kCmdExtents:
      if (CKWPanelEx* panel = FindPanel(argPanel)) {
        panel->SetRect(argExtents, argPositionMode);
        panel->PlaceWindow();
        panel->Reposition();
      }
      break;
    case kCmdReadFont:
      if (SelectCell(argPanel, argCell) >= 0 && currentCell && argZone < currentCell->zoneCount)
        commandResult = currentCell->GetZoneFont(argZone, reinterpret_cast<KWTLogFont*>(p2));
      break;
    case kCmdScreenOp: ScreenOperation(int(p1), p2); break;
    case kCmdItemList: ItemListOperation(int(p1), p2); break;
    case kCmdFloor: FloorOperation(int(p1), p2); break;
    case kCmdGrid: GridOperation(int(p1), p2); break;
    case kCmdKeyboardCreate:
    case kCmdKeyboardClose:
    case kCmdKeyboardLock: KeyboardCommand(message, p1); break;
    default:
      break;
  }
}

void CKWScreen::ShowOrHide(bool show, int topmost) {
  std::string panelName, cellName;
  SplitTouchAddress(argPanel, panelName, cellName);
  CKWPanelEx* panel = FindPanel(panelName);
  if (!panel) return;
  if (cellName.empty()) {
    if (show) panel->Show(topmost);
    else panel->Hide();
    return;
  }
  if (panel->kind != kPanelCells) return;
  auto* cells = static_cast<CKWPanelPlus*>(panel);
  for (auto& cell : cells->cells) {
    if (cell->name != cellName) continue;
    cell->visible = show;
    if (cell->Control()) cell->Control()->setVisible(show);
  }
  for (auto& grid : cells->grids) {
    if (grid->name != cellName) continue;
    grid->visible = show;
    if (grid->Control()) grid->Control()->Widget()->setVisible(show);
  }
}

void CKWScreen::WriteCell() {
  if (!ResolveCell(argPanel, argCell)) return;
  if (currentCell) {
    int zone = argCellWriteZone;
    if (zone < 0 || zone >= currentCell->zoneCount) return;
    std::string text = FormatCellText(argText, currentCell->rawText);
    currentCell->zones[size_t(zone)].text = text;
    currentCell->ShowZoneText(text, zone);
  } else if (currentControl) {
    currentControl->Write(argCell, argText);
  }
}

void CKWScreen::ZoneColour(bool fore, int colour) {
  // The cell number comes as p1 and, from the exported functions, also as the cell argument.
  if (!ResolveCell(argPanel, argCell)) return;
  if (currentCell) {
    if (fore) currentCell->SetForeColour(argZone, colour);
    else if (colour == -1 && argZone != 0)
      currentCell->SetBackColour(argZone, CKWPanelButtonPlus::kNoColour);
    else currentCell->SetBackColour(argZone, colour);
  } else if (currentControl) {
    if (fore) currentControl->SetForeColour(argCell, Colour(colour));
    else currentControl->SetBackColour(argCell, Colour(colour));
  }
}

void CKWScreen::FontOperation(int sub) {
  if (sub == 0) {
    if (SelectCell(argPanel, argCell) >= 0 && currentCell && !argFace.empty())
      currentCell->ShowFontFace(argFace);
    return;
  }
  if (sub != 1 || !ResolveCell(argPanel, argCell)) return;
  if (currentPanel && currentPanel->kind == kPanelItems) {
    static_cast<CKWPanelItems*>(currentPanel)
        ->SetListFont(short(argCell), argZone, std::string(), argSize, argText);
    return;
  }
  if (currentCellName.empty()) return;   // a button panel takes fonts only for named cells
  if (currentCell) {
    if (!currentCell->HasWindow() || argZone < 0 || argZone >= currentCell->zoneCount) return;
    CButZone& zone = currentCell->zones[size_t(argZone)];
    if (argSize > 0.5) zone.fontSize = float(argSize);
    if (argValue) {   // style letters given
      zone.style = uint16_t((argText.find('B') != std::string::npos ? 1 : 0) |
                            (argText.find('I') != std::string::npos ? 2 : 0));
    }
    currentCell->ShowZoneFont(argZone);
  } else if (currentControl) {
    currentControl->SetFont(argCell, int(argSize * 10), argText);
  }
}

void CKWScreen::CellOperation(int sub, intptr_t value) {
  bool withGrids = sub == 8 || sub == 10;
  if (withGrids ? !ResolveCell(argPanel, argCell) : SelectCell(argPanel, argCell) < 0) return;
  CKWPanelButtonPlus* cell = currentCell;
  CfpBtn* control = cell ? cell->Control() : nullptr;
  if (!cell && !currentControl && currentPanel && currentPanel->kind == kPanelFloor) {
    FloorTableOperation(sub, value);
    return;
  }
  switch (sub) {
    case 0:
      if (!control) break;
      if (value == -2) cell->DestroyControl();
      else control->setVisible(value != 0);
      break;
    case 1:
      if (!cell) break;
      std::swap(cell->zones[0].foreColour, cell->zones[0].backColour);
      cell->ApplyBackColour(0);
      cell->ApplyForeColour(0);
      break;
    case 2:
      if (!cell) break;
      std::swap(cell->highlightColour, cell->shadowColour);
      cell->ShowPushed(false);
      break;
    case 3:
      if (cell) cell->tag = argText;
      break;
    case 4:
      argText = cell ? cell->tag : std::string();
      break;
    case 5:
      if (cell) cell->SizeBig(argValue, int(value));
      break;
    case 6:
      if (cell) cell->SizeNormal();
      break;
    case 7:
      if (control && value) {
        QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
        *reinterpret_cast<KWTRect*>(value) =
            KWTRect{topLeft.x(), topLeft.y(), topLeft.x() + control->width(),
                    topLeft.y() + control->height()};
        commandResult = 1;
      }
      break;
    case 8:
      if (cell) {
        if (argZone < 0 || argZone >= cell->zoneCount) break;
        if (value == 0) cell->SetAlignH(argZone, argValue);
        else cell->SetAlignV(argZone, argValue);
      } else if (currentControl) {
        if (value == 0) currentControl->SetAlignH(argCell, argValue);
        else currentControl->SetAlignV(argCell, argValue);
      }
      break;
    case 9:
      if (cell) cell->ShowPushed(value != 0);
      break;
    case 10:
      if (control) control->SetEnabled(value != 0);
      else if (currentControl) currentControl->SetEnabled(argCell, int(value));
      break;
    case 11:
      if (cell) cell->ShowThreeDWidth(std::max(int(value), cell->threeDWidth));
      break;
    default:
      break;
  }
}

namespace {
// The one panel window whose drawing is frozen (one window of the system at a time).
QPointer<QWidget> g_frozenPanelWindow;
}  // namespace

void CKWScreen::PanelOperation(int sub, intptr_t value) {
  switch (sub) {
    case 0:
      if (CKWPanelEx* panel = FindPanel(argPanel)) commandResult = panel->Mirror(int(value));
      break;
    case 1: {
      size_t hash = argPanel.find('#');
      if (FindPanel(argPanel) || hash == std::string::npos) break;
      CKWPanelEx* base = FindPanel(argPanel.substr(0, hash));
      if (!base || base->kind != kPanelCells) break;
      auto copy = std::make_unique<CKWPanelPlus>();
      CKWPanelPlus* made = copy.get();
      int result = made->Duplicate(*base, argPanel);
      if (!result) break;
      AddPanel(std::move(copy), 0);
      made->Create();
      made->CreateChildren();
      commandResult = result;
      break;
    }
    case 2:
      commandResult = RemovePanel(argPanel);
      break;
    case 3:
      if (CKWPanelEx* panel = FindPanel(argPanel)) {
        if (value) {
          if (!g_frozenPanelWindow && panel->Window()) {
            g_frozenPanelWindow = panel->Window();
            g_frozenPanelWindow->setUpdatesEnabled(false);
          }
        } else if (g_frozenPanelWindow) {
          g_frozenPanelWindow->setUpdatesEnabled(true);
          g_frozenPanelWindow = nullptr;
        }
        commandResult = 1;
      }
      break;
    default:
      break;
  }
}

void CKWScreen::PictureOperation(int sub, intptr_t value) {
  if (SelectCell(argPanel, argCell) < 0 || !currentCell) return;
  if (argZone < 0 || argZone >= currentCell->zoneCount) return;
  switch (sub) {
    case 0:
      commandResult = currentCell->SetImage(value ? argText : std::string(), 0, argZone, nullptr);
      break;
    case 1:
      currentCell->SetPictureStyle(argZone, int(value), argValue);
      break;
    case 2:
      commandResult = argModule ? currentCell->SetImage(std::string(), int(value), argZone, argModule)
                                : 0;
      break;
    default:
      break;
  }
}

void CKWScreen::ZoneGeometry(int sub, intptr_t value) {
  if (SelectCell(argPanel, argCell) < 0 || !currentCell) return;
  switch (sub) {
    case 0:
      currentCell->SetZones(int(int16_t(value)), true);
      break;
    case 1:   // the rectangle travels in the extents argument
      currentCell->SetZoneRect(argZone, argExtents.left, argExtents.top, argExtents.right,
                               argExtents.bottom);
      break;
    case 2:
      currentCell->SetZoneBorder(argZone, int16_t(argValue), int(value));
      break;
    case 3:
      currentCell->SetZoneExtent(argZone, argZoneRect[0], argZoneRect[1],
                                 argZoneRect[2] - argZoneRect[0], argZoneRect[3] - argZoneRect[1]);
      break;
    default:
      break;
  }
}

void CKWScreen::ScreenOperation(int sub, intptr_t value) {
  switch (sub) {
    case 0:
      if (window_) {
        window_->activateWindow();
        window_->setFocus();
      }
      break;
    case 1:
      queue.Flush();
      break;
    case 2:
      keyboardInputMode = int(value);
      break;
    default:
      break;
  }
}
