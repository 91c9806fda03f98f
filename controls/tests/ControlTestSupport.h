// Helpers of the control tests: one application object for the test program, a recorder of the
// events a control reports, mouse actions and pixels of a grabbed control.
#pragma once
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <string>
#include <vector>

#include "touch/Controls.h"

namespace controltest {

// Creates the application object on first use (offscreen when no platform is chosen).
void EnsureApplication();

struct Event {
  std::string what;   // "touch", "row", "click", "dblclick", "down", "up"
  int id, a, b;       // grid: row, column; list: row, selected; table mouse: x, y
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e);

class EventRecorder : public IKWControlEvents {
 public:
  void OnGridTouch(int id, int row, int column) override { events.push_back({"touch", id, row, column}); }
  void OnListRowClick(int id, int row, int selected) override {
    events.push_back({"row", id, row, selected});
  }
  void OnTableClick(int id) override { events.push_back({"click", id, 0, 0}); }
  void OnTableDblClick(int id) override { events.push_back({"dblclick", id, 0, 0}); }
  void OnTableMouseDown(int id, short, short, int x, int y) override {
    events.push_back({"down", id, x, y});
  }
  void OnTableMouseUp(int id, short, short, int x, int y) override {
    events.push_back({"up", id, x, y});
  }
  std::vector<Event> events;
};

// Records the regions of the paints a widget gets.
class PaintSpy : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override;
  std::vector<QRegion> regions;
};

// Shows the widget offscreen and lets it paint; false when it never shows.
bool ShowAndPaint(QWidget* widget);

void Press(QWidget* widget, QPoint at);
void Release(QWidget* widget, QPoint at);
void Click(QWidget* widget, QPoint at);

// The widget drawn as it shows now (every pending paint done first).
QImage Grab(QWidget* widget);
// "r,g,b" of one pixel, readable in a failed expectation.
std::string Rgb(const QImage& image, int x, int y);
std::string Rgb(int r, int g, int b);

}  // namespace controltest
