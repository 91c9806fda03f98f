// The splash window of the till's start: the program's version and a status line (the start delay's
// countdown, then "initializing"), in bold 12-point Tahoma, centred on the screen. It lives on the touch
// engine's GUI thread; the shell reaches it through its hooks (SplashOpen, SplashStatus, SplashClose).
#pragma once
#include <QDialog>
#include <QString>

class QLabel;

class CSplashWnd : public QDialog {
 public:
  explicit CSplashWnd(const QString& version);
  // The status line; an empty text shows the default status given at the start.
  void SetStatus(const QString& text);
  QString Status() const;
  QString Version() const;
  QString defaultStatus;

 private:
  QLabel* version_ = nullptr;
  QLabel* status_ = nullptr;
};

// The shell's hooks: made and shown with the version text and the first status (null when it cannot
// be made), status changes, and its end; callable from any thread.
void* SplashOpen(const char* version, const char* status);
void SplashStatus(void* splash, const char* status);
void SplashClose(void* splash);
