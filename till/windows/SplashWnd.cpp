/*
 * Builds a frameless dialog of two labels and drives it through three free functions that pass it
 * around as an opaque pointer. Each function converts its text on the calling thread and leaves
 * the widget work to RunOnLibraryThread. The lambdas capture locals by reference, so they depend
 * on that call finishing before the function returns.
 */
#include "till/windows/SplashWnd.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "touch/LibraryThread.h"

CSplashWnd::CSplashWnd(const QString& version) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(12);
  font.setWeight(QFont::Bold);
  setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  version_ = new QLabel(version, this);
  status_ = new QLabel(this);
  for (QLabel* item : {version_, status_}) {
    item->setFont(font);
    item->setAlignment(Qt::AlignCenter);
    layout->addWidget(item);
  }
  status_->setMinimumWidth(360);
  // The final size must be known before centring, since the move subtracts half of it; the status
  // label's 360 pixels and two margins of 24 make the window at least 408 wide.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void CSplashWnd::SetStatus(const QString& text) { status_->setText(text.isEmpty() ? defaultStatus : text); }
QString CSplashWnd::Status() const { return status_->text(); }
QString CSplashWnd::Version() const { return version_->text(); }

void* SplashOpen(const char* version, const char* status) {
  CSplashWnd* splash = nullptr;
  const QString v = QString::fromLatin1(version ? version : "");
  const QString s = QString::fromLatin1(status ? status : "");
  brenlo::touch::RunOnLibraryThread([&] {
    splash = new CSplashWnd(v);
    // Set before SetStatus, whose empty text picks up this default.
    splash->defaultStatus = s;
    splash->SetStatus(QString());
    splash->show();
  });
  return splash;
}

void SplashStatus(void* handle, const char* status) {
  auto* splash = static_cast<CSplashWnd*>(handle);
  if (!splash) return;
  const QString s = QString::fromLatin1(status ? status : "");
  brenlo::touch::RunOnLibraryThread([&] { splash->SetStatus(s); });
}

void SplashClose(void* handle) {
  auto* splash = static_cast<CSplashWnd*>(handle);
  if (!splash) return;
  brenlo::touch::RunOnLibraryThread([&] { delete splash; });
}
