// The banner marquee: a frameless child window over the touch screen in which one line of large text
// runs from right to left without end, the text following itself after a gap. It lives on the touch
// engine's GUI thread; the first timer tick prepares its two pictures (what lay under it, and the text
// over that), every later tick moves the content left and draws the strip it exposed.
#pragma once
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

#include "till/windows/MarqueeStrip.h"

class CMarquis : public QWidget {
 public:
  explicit CMarquis(QWidget* parent);
  ~CMarquis() override;

  // Places the window (no frame, on top of its parent's other children); true when made.
  bool Create(const QRect& rect);
  void SetText(const QString& text) { text_ = text; }
  // Starts the timer on the first call; shows the window on top.
  void Start();
  // One timer tick (what the timer runs; tests call it directly).
  void Tick();

  int gap = 10;
  QColor textColour = Qt::black;
  int scrollStep = 4;
  int intervalMs = 110;

  int Position() const { return strip_ ? strip_->Position() : -1; }
  int TextWidth() const { return textPicture_.width(); }
  const QPixmap& TextPicture() const { return textPicture_; }
  const QPixmap& BackgroundPicture() const { return background_; }
  const QPixmap& Content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Prepare();

  QPixmap background_, textPicture_, content_;
  QString text_;
  QFont font_;
  int lastStep_ = 0;
  int timerId_ = 0;
  bool hidNoticeBoard_ = false;
  std::unique_ptr<MarqueeStrip> strip_;   // null until prepared
};

// The till's banner over the touch screen window (null parent: no screen): made, configured and started
// on the window's own thread; closed the same way. `colour` is a Windows colour value (red in the low
// byte).
void* BannerOpen(void* screenWindow, const char* text, unsigned colour);
void BannerClose(void* banner);
