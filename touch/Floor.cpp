/*
 * Shows a floor plan as a panel: a background with one control for each table, loaded from a plan
 * file. A table is known by its index in `tables`, and its control's id is firstCellId plus that
 * index, which is how events find their way back. Load replaces the whole plan, and the setters
 * then change single tables. Lookups go through Table(), so an index outside the plan is ignored
 * or answered with 0. Clicks are queued with the table's number, while press and release switch
 * its selection.
 */
#include "touch/Floor.h"

#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "touch/Library.h"
#include "touch/Pictures.h"
#include "touch/Screen.h"

using brenlo::touch::ColourFromValue;

namespace {

// Holds only a reference to the floor, so it must not outlive it; the floor's destructor destroys
// the window.
class CKWFloorWindow : public QWidget {
 public:
  CKWFloorWindow(CKWFloor& floor, QWidget* parent) : QWidget(parent), floor_(floor) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    floor_.Paint(painter, event->rect());
  }

 private:
  CKWFloor& floor_;
};

}  // namespace

// Owning the entry means owning the widget: erasing it from `tables` also takes the control off
// the screen.
CBrenloTableBut::~CBrenloTableBut() {
  if (control_) delete control_->Widget();
}

CKWFloor::CKWFloor() {
  kind = kPanelFloor;
  firstCellId = kFirstControlId;
  lastCellId = kFirstControlId + kMaxTables - 1;
}

CKWFloor::~CKWFloor() {
  // Tables go before the window. Their widgets are created with the window as parent, and Qt
  // deletes children with their parent, so the other order would delete them twice.
  RemoveTables();
  DestroyWindow();
}

QWidget* CKWFloor::MakeWindow(QWidget* parent) { return new CKWFloorWindow(*this, parent); }

int CKWFloor::Load(const std::string& file) {
  std::string path = brenlo::paths::Map(file);
  if (!brenlo::paths::FileExists(path))
    brenlo::touch::TouchLog("floor plan %s cannot be read: no tables", file.c_str());
  backgroundColour = int32_t(brenlo::profile::ReadInt(path, "General", "Backcolor", 0xA08080));
  std::string picture;
  brenlo::profile::ReadString(path, "General", "BackPicture", picture);
  backgroundPicture = QImage();
  if (!picture.empty() && picture.size() <= 1000)
    backgroundPicture = QImageReader(brenlo::touch::FileNameOf(picture)).read();
  // Dropped because Paint compares only sizes and would go on showing the previous plan's picture
  // in a window of unchanged size.
  memory_ = QPixmap();
  RemoveTables();
  // Becomes 0 only when a control cannot be made, as when there is no window. A missing file or a
  // short plan still returns 1.
  int result = 1;
  for (int i = 0; i < kMaxTables; ++i) {
    BrenloTable* control =
        window_ ? brenlo::touch::Makers().table(window_, firstCellId + i, this) : nullptr;
    if (!control) {
      result = 0;
      break;
    }
    // Wrapped before loading, so that leaving the loop on a failed Load also deletes the unused
    // widget.
    auto table = std::make_unique<CBrenloTableBut>(control);
    control->Widget()->setGeometry(0, 0, 10, 10);
    // The zoom has to be set before Load. It serves one load only and is reset after the loop.
    if (zoomFactor > 0) control->SetLoadZoom(zoomX, zoomY, zoomFactor);
    // The file counts tables from 1, the index from 0.
    if (!control->Load(path, i + 1)) break;   // no such table: the plan ends here
    if (control->Style() == 2) control->Enabled(false);
    control->Widget()->show();
    tables.push_back(std::move(table));
  }
  zoomFactor = 0.0;
  zoomX = zoomY = 0;
  itemCount = int32_t(tables.size());
  if (window_) window_->update();
  return result;
}

CBrenloTableBut* CKWFloor::Table(int index) {
  if (index < 0 || index >= int(tables.size())) return nullptr;
  return tables[size_t(index)].get();
}

int CKWFloor::GetTableNo(int index) {
  CBrenloTableBut* table = Table(index);
  return table ? table->Control().TableNo() : 0;
}

int CKWFloor::GetSplit(int index) {
  CBrenloTableBut* table = Table(index);
  return table ? table->Control().Split() : 0;
}

// Takes the numeric codes only; the text codes belong to SetTableText, and a code of the wrong
// kind does nothing.
void CKWFloor::SetTableNumber(int index, int code, int number) {
  CBrenloTableBut* table = Table(index);
  if (!table) return;
  BrenloTable& t = table->Control();
  switch (code) {
    case 0: t.TableNo(number); break;
    case 2: t.Covers(number); break;
    case 5: t.ServerNo(number); break;
    case 7: t.Status(number); break;
    case 9: t.Split(number); break;
    default: break;
  }
}

void CKWFloor::SetTableText(int index, int code, const std::string& text) {
  CBrenloTableBut* table = Table(index);
  if (!table) return;
  BrenloTable& t = table->Control();
  switch (code) {
    case 1: t.TableName(text); break;
    case 3: t.OpenTime(text); break;
    case 4: t.AccessTime(text); break;
    case 6: t.ServerName(text); break;
    case 8: t.StatusText(text); break;
    default: break;
  }
}

void CKWFloor::RefreshTableText(int index) {
  if (CBrenloTableBut* table = Table(index)) table->Control().RefreshText();
}

void CKWFloor::RemoveTables() {
  tables.clear();
  itemCount = 0;
}

void CKWFloor::Paint(QPainter& painter, const QRect& area) {
  // A background colour of -1 turns off all background painting, the picture included.
  if (backgroundColour == -1 || !window_) return;
  if (backgroundPicture.isNull()) {
    painter.fillRect(area, ColourFromValue(uint32_t(backgroundColour)));
    return;
  }
  // The picture is stretched to the window once and kept, so a repaint only copies pixels until
  // the size changes.
  if (memory_.isNull() || memory_.size() != window_->size()) {
    memory_ = QPixmap(window_->size());
    QPainter scaled(&memory_);
    scaled.drawImage(QRect(QPoint(0, 0), window_->size()), backgroundPicture);
    ++backgroundScalings;
  }
  // An empty area stands for the whole window. Source and target are the same rectangle because
  // the kept picture has the window's size.
  QRect part = area.isEmpty() ? window_->rect() : area;
  painter.drawPixmap(part, memory_, part);
}

// An id outside the loaded tables queues nothing.
void CKWFloor::OnTableClick(int id) {
  int index = id - firstCellId;
  CBrenloTableBut* table = Table(index);
  if (!table) return;
  Queue(brenlo::touch::kTouchClick, index, name, table->Control().TableNo(), true);
}

void CKWFloor::OnTableMouseDown(int id, short button, short shift, int x, int y) {
  OnBtnMouseDown(id, button, shift, x, y);
}

void CKWFloor::OnTableMouseUp(int id, short button, short shift, int x, int y) {
  OnBtnMouseUp(id, button, shift, x, y);
}

void CKWFloor::OnControlPressed(int index, short) {
  if (CBrenloTableBut* table = Table(index)) table->Control().Selected(true);
}

void CKWFloor::OnControlReleased(int index) {
  if (CBrenloTableBut* table = Table(index)) table->Control().Selected(false);
}
