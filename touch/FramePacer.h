// Repaints of the screen's cells, handed to Qt at most once a frame. A worker that rewrites a
// screenful of cells changes each one several times in a few milliseconds; painting after every
// change would keep the library thread drawing states nobody sees and hold up the calls behind them.
#pragma once
#include "touch/KWTouchPlus.h"
#include <QWidget>

namespace brenlo::touch {

// The time between two repaints of changed cells (one frame of a 60 Hz display).
constexpr int kFrameMilliseconds = 16;

// On the widget's own thread: `widget` has changed and must be repainted. The first change after a
// quiet frame is repainted as soon as the calls already queued have run (as Qt's own update does);
// later ones wait for the next frame. A widget deleted before then is passed over. `queued` is the
// widget's own mark (a member of it): set while its repaint waits, so a widget is queued once.
void RepaintNextFrame(QWidget* widget, bool& queued);

// Number of times the changed cells of this thread were handed to Qt (for tests and benchmarks).
KWTOUCHPLUS_API long RepaintFrames();

}  // namespace brenlo::touch
