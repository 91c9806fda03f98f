#include "touch/Library.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/dynlib/DynLib.h"
#include "touch/Keyboard.h"
#include "touch/LibraryThread.h"
#include "touch/Screen.h"

namespace brenlo::touch {
namespace {

// Deletes what is left of the screen and ends the engine's own GUI thread when the library is
// unloaded.
struct LibraryUnload {
  ~LibraryUnload() {
    if (QCoreApplication::instance()) ScreenDelete();
    StopLibraryThread();
  }
};

}  // namespace

TouchLibrary& Lib() {
  static TouchLibrary library;
  static bool prepared = (PrepareLibraryThread(), true);
  static LibraryUnload unload;
  // The library starts with one screen object without a window.
  static bool screenMade = (library.screen.store(new CKWScreen), true);
  (void)prepared;
  (void)screenMade;
  return library;
}

CKWScreen& ScreenCreate() {
  TouchLibrary& lib = Lib();
  CKWScreen* screen = lib.screen.load();
  if (!screen) {
    screen = new CKWScreen;
    lib.screen.store(screen);
  }
  return *screen;
}

void ScreenDelete() {
  CKWScreen* screen = Lib().screen.exchange(nullptr);
  if (!screen) return;
  RunOnLibraryThread([screen] {
    delete screen;
    FreeIconPictures();   // no key is left to show them
  });
}

void TouchLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::fputs("KWTouchPlus: ", stderr);
  std::vfprintf(stderr, fmt, args);
  std::fputc('\n', stderr);
  va_end(args);
}

KWTModule EngineModule() {
  return brenlo::dynlib::ModuleOf(reinterpret_cast<const void*>(&EngineModule));
}

QImage ResourcePicture(KWTModule module, int number) {
  static const int kBuiltInIcons[] = {27001, 27003, 27004, 27005, 27007, 27009, 27010, 27011,
                                      27012, 27013, 27014, 27016, 27017, 27018, 27019, 27021};
  if (module != EngineModule()) return QImage();
  // The carets of the till's dialogs: the text line's (176) and a dialog value's (184), a solid bar
  // that the zone holding it stretches to its own size.
  if (number == 176 || number == 184) {
    QImage caret(2, 32, QImage::Format_ARGB32);
    caret.fill(Qt::black);
    return caret;
  }
  // The canteen's picture of a record that names no user (205): a grey head and shoulders.
  if (number == 205) {
    QImage person(64, 64, QImage::Format_ARGB32);
    person.fill(Qt::transparent);
    QPainter painter(&person);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150));
    painter.drawEllipse(QRectF(20, 6, 24, 26));
    painter.drawChord(QRectF(8, 36, 48, 48), 0, 180 * 16);
    return person;
  }
  if (std::find(std::begin(kBuiltInIcons), std::end(kBuiltInIcons), number) ==
      std::end(kBuiltInIcons))
    return QImage();
  // The built-in icons are drawn: the arrows of the keyboard, a plain mark for the others.
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::black);
  painter.setPen(Qt::NoPen);
  if (number == 27010 || number == 27013) {
    QPolygonF arrow;
    arrow << QPointF(4, 16) << QPointF(16, 4) << QPointF(16, 11) << QPointF(28, 11)
          << QPointF(28, 21) << QPointF(16, 21) << QPointF(16, 28);
    if (number == 27013) arrow = QTransform(-1, 0, 0, 1, 32, 0).map(arrow);
    painter.drawPolygon(arrow);
  } else {
    painter.drawEllipse(QRectF(6, 6, 20, 20));
  }
  return icon;
}

}  // namespace brenlo::touch
