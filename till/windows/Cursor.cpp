/*
 * Pushes a blank cursor on Qt's override stack to hide, and pops one to show, on the library
 * thread.
 */
#include "till/windows/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "touch/LibraryThread.h"

void CursorShow(int show) {
  brenlo::touch::RunOnLibraryThread([show] {
    if (!show) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  });
}
