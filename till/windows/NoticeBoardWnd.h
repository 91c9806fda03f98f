// The notice board: a window beside the touch screen, kept open while logged off, in two modes:
// "Messages", the site's notice-board message file (the master's, below its share on another till),
// reloaded when it changes, and "Noticeboard", a web page in the browser control. Opened, closed,
// hidden under a message box and shown again on the touch engine's window thread.
#pragma once
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "till/windows/Browser.h"

namespace brenlo::windows {

class CBrenloNoticeBoard : public QWidget {
 public:
  CBrenloNoticeBoard(QWidget* parent, const std::string& messagePath);
  ~CBrenloNoticeBoard() override;

  // 1 messages, 2 web page, 0 the other mode than the present one; the old mode.
  int SetMode(int mode);
  int Mode() const { return mode_; }
  void ToggleSize();
  bool Large() const { return large_; }
  // The file into the text, at its end or (stay) where the reader was; false when it cannot be read.
  bool LoadMessages(bool stay);
  // The 5 s check: in messages mode the file reloaded when its modification time changed.
  void Tick();
  void OnExit();
  // Remembers the place and mode and ends the window (it deletes itself).
  void CloseBoard();
  QString Text() const { return edit_->toPlainText(); }
  IBrowser* Browser() const { return browser_.get(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Arrange();
  void ColourButtons();
  void ShowWeb(bool on);

  std::string path_;
  QPlainTextEdit* edit_;
  QPushButton *messages_, *web_, *size_, *exit_;
  std::unique_ptr<IBrowser> browser_;
  int mode_ = 1;
  bool large_ = false;
  bool closing_ = false;
  std::time_t fileTime_ = 0;
  int timerId_ = 0;
};

// The path the board shows on this till: the master's file itself, or on another till the master's
// below its share ("\\NAME" before it), "" when the master's name is not known or is not a plain
// computer name (letters, digits and "-").
std::string NoticeBoardMessagePath(bool master, const std::string& masterName, const std::string& path);

// Message 1835 on the window thread: wparam 0 opens the board over the screen window at the rectangle
// remembered, else at the one given (its record: left, top, right, bottom); -1 closes it.
void NoticeBoardMessage(void* screenWindow, intptr_t wparam, const std::string& record);
// The open board (null none), for the tests and the drivers.
CBrenloNoticeBoard* NoticeBoardOpen();
// Hidden under a message box: true when it was shown before; shown again after.
bool NoticeBoardHideTemp();
void NoticeBoardRestore();
// The shared state the opener and the closer keep: the web page, the mode to open with and the
// remembered rectangle (a board closed stores them back here).
struct NoticeBoardShared {
  std::string url = "about:blank";
  int mode = 0;
  QRect remembered;
  bool hasRemembered = false;
  QRect large;
};
NoticeBoardShared& NoticeBoardState();

}  // namespace brenlo::windows
