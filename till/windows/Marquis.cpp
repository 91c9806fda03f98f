#include "till/windows/Marquis.h"

#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>

#include "till/windows/BannerPriority.h"
#include "till/windows/NoticeBoardWnd.h"

namespace {
constexpr int kTimerMs = 110;
}

CMarquis::CMarquis(QWidget* parent) : QWidget(parent) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  // The content moves by scrolling; a paint draws only the strip that the scroll exposed.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

CMarquis::~CMarquis() {
  if (timerId_) killTimer(timerId_);
  if (hidNoticeBoard_) brenlo::windows::NoticeBoardRestore();
}

bool CMarquis::Create(const QRect& rect) {
  setGeometry(rect);
  return true;
}

void CMarquis::Start() {
  // The notice board gives way while the banner runs.
  if (!hidNoticeBoard_) hidNoticeBoard_ = brenlo::windows::NoticeBoardHideTemp();
  if (!strip_ && !timerId_) timerId_ = startTimer(intervalMs > 0 ? intervalMs : kTimerMs);
  raise();
  show();
}

void CMarquis::timerEvent(QTimerEvent*) { Tick(); }

void CMarquis::Prepare() {
  lastStep_ = 0;
  // "Times New Roman" of the till's screens is Liberation Serif here: 48 points, bold, italic.
  font_ = QFont(QStringLiteral("Liberation Serif"));
  font_.setPointSize(48);
  font_.setWeight(QFont::Bold);
  font_.setItalic(true);
  const QFontMetrics metrics(font_);
  const QRect textRect = metrics.boundingRect(rect(), Qt::TextSingleLine, text_);
  const int w = std::max(1, textRect.width());
  const int h = std::max(1, height());
  // What lies under the window, tiled one client width at a time until the text's width is covered.
  QPixmap under(size());
  under.fill(Qt::transparent);
  if (QWidget* p = parentWidget()) {
    const bool wasVisible = isVisible();
    hide();
    under = p->grab(geometry());
    if (wasVisible) show();
  }
  background_ = QPixmap(w, h);
  background_.fill(Qt::black);
  {
    QPainter painter(&background_);
    for (int x = 0; x < w; x += std::max(1, under.width())) painter.drawPixmap(x, 0, under);
  }
  textPicture_ = background_.copy();
  {
    QPainter painter(&textPicture_);
    painter.setFont(font_);
    painter.setPen(textColour);
    painter.drawText(QRect(0, 0, w, h), Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop, text_);
  }
  content_ = QPixmap(size());
  content_.fill(Qt::black);
  {
    QPainter painter(&content_);
    painter.drawPixmap(0, 0, under);
  }
  strip_ = std::make_unique<MarqueeStrip>(w, gap);
}

void CMarquis::Tick() {
  if (!strip_) {
    Prepare();
    return;
  }
  // The content moves left by the step and the strip it exposed at the right edge is drawn; the window
  // shows the content as it now stands (paints never move it, so coalesced paints lose no step).
  lastStep_ = scrollStep;
  content_.scroll(-lastStep_, 0, content_.rect());
  const std::vector<MarqueeBlit> blits = strip_->Tick(lastStep_, content_.width());
  QPainter painter(&content_);
  for (const MarqueeBlit& b : blits)
    painter.drawPixmap(b.dstX, 0, b.text ? textPicture_ : background_, b.srcX, 0, b.width, textPicture_.height());
  painter.end();
  update();
}

void CMarquis::paintEvent(QPaintEvent*) {
  if (content_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, content_);
}

void* BannerOpen(void* screenWindow, const char* text, unsigned colour) {
  auto* parent = static_cast<QWidget*>(screenWindow);
  if (!parent) return nullptr;
  brenlo::windows::BannerPriorityLower();
  CMarquis* banner = nullptr;
  const QString content = QString::fromLatin1(text ? text : "");
  auto make = [&] {
    banner = new CMarquis(parent);
    banner->Create(QRect(QPoint(10, 26), QPoint(1000, 100)));
    banner->SetText(content);
    banner->textColour = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    banner->gap = 50;
    banner->scrollStep = 2;
    banner->intervalMs = 10;
    banner->Start();
  };
  if (QThread::currentThread() == parent->thread()) make();
  else QMetaObject::invokeMethod(parent, make, Qt::BlockingQueuedConnection);
  return banner;
}

void BannerClose(void* handle) {
  auto* banner = static_cast<CMarquis*>(handle);
  if (!banner) return;
  brenlo::windows::BannerPriorityRestore();
  if (QThread::currentThread() == banner->thread()) delete banner;
  else QMetaObject::invokeMethod(banner, [banner] { delete banner; }, Qt::BlockingQueuedConnection);
}
