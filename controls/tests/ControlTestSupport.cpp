/*
 * Gives the control tests one QApplication, synthetic mouse input and pixels as text. A test calls
 * EnsureApplication before it makes a widget; later calls find the existing object and return.
 */
#include "ControlTestSupport.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <cstdlib>
#include <ostream>

namespace controltest {

void EnsureApplication() {
  if (QApplication::instance()) return;
  // The last argument 0 keeps a platform already chosen in the environment. Qt reads the variable
  // while QApplication is constructed, so it is set first.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QApplication keeps references to argc and argv, so they must outlive this call.
  static int argc = 1;
  static char name[] = "controls_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.what << "(" << e.id << ", " << e.a << ", " << e.b << ")";
}

bool PaintSpy::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
  // False passes the event on, so the watched widget still paints.
  return false;
}

bool ShowAndPaint(QWidget* widget) {
  widget->show();
  const bool exposed = QTest::qWaitForWindowExposed(widget);
  QApplication::processEvents();
  return exposed;
}

void Press(QWidget* widget, QPoint at) { QTest::mousePress(widget, Qt::LeftButton, {}, at); }
void Release(QWidget* widget, QPoint at) { QTest::mouseRelease(widget, Qt::LeftButton, {}, at); }
void Click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string Rgb(int r, int g, int b) {
  return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

std::string Rgb(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return Rgb(c.red(), c.green(), c.blue());
}

}  // namespace controltest
