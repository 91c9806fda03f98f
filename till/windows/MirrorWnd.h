// The mirror billboard (CBillBoard): one movable window, "BILLBOARD" 1 to 9, that shows a picture
// (mode 0) or a live copy of a part of the touch screen: the item list while trading (mode 1), a
// rectangle the payment screen gives (mode 2). It follows the touch screen every 2 seconds unless a
// box holds it still; its place in each mode is kept in the till's variables.
#pragma once
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <string>

namespace brenlo::windows {

class CBillBoardWnd : public QWidget {
 public:
  explicit CBillBoardWnd(QWidget* source);
  bool Init(QWidget* source, const std::string& picture);
  // Message 1035: 1 place in a mode (position, rectangle), 2 close, 3 hide, 4 repaint, 5 the hold.
  void Place(int mode, const QPoint& at, const QRect& rect);
  void SetHold(int hold) { hold_ = hold; }
  int Mode() const { return mode_; }
  int Hold() const { return hold_; }
  QRect SourceRect() const { return sourceRect_; }
  bool HasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QPointer<QWidget> source_;
  int mode_ = 0;
  QRect sourceRect_;
  QImage picture_;
  QPoint moved_;
  bool wasMoved_ = false;
  int hold_ = 0;
  int timer_ = 0;
};

// The hooks' work, on the windows' thread for the window itself.
int MirrorCreate(const char* picture);
int MirrorShow(int mode, int left, int top, int right, int bottom);
void MirrorPost(int code, int value);
// The window (null none), for the drivers and the tests; the source the drivers give it.
CBillBoardWnd* MirrorWindow();
void MirrorSetSource(QWidget* source);

}  // namespace brenlo::windows
