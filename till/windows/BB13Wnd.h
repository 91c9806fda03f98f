// A billboard window: the frame (index 0, a frameless top-level window over the whole billboard) or
// one of its three content areas (children of the frame). An area shows one content kind at a time:
// empty, a slide show, a video (the VLC player laid over it), a web page, a picture, the two customer
// lines or the receipt. It lives on the thread of the till's windows and takes the controller's
// commands as posted events (message 1036).
#pragma once
#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "till/windows/BBReceipt.h"
#include "till/windows/BBSettings.h"

namespace brenlo::windows {

class IBrowser;

// What message 1036 carries: the code and, by code, the content (1), the rectangle (40) or the item (10).
struct BBAreaCommand {
  int code = 0;
  int kind = 0;
  std::string text;
  BBRect rect;
  int item = -1;
};

class CBB13_Wnd : public QWidget {
 public:
  CBB13_Wnd(int index, QWidget* parent, const BBColours& colours);
  ~CBB13_Wnd() override;

  void OnAreaCommand(const BBAreaCommand& command);
  int Index() const { return index_; }
  int Kind() const { return kind_; }
  const std::string& Content() const { return content_; }
  const std::string& SlidePath() const { return slide_; }
  int VideoState() const { return videoState_; }
  IBrowser* Browser() const { return browser_.get(); }
  // How many times the window has painted (the drivers grab it at each).
  int Paints() const { return paints_; }
  // The receipt of an area of kind 6 and whether it is set up.
  const CBB13Receipt& Receipt() const { return receipt_; }
  bool ReceiptSetUp() const { return rctSetUp_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void StartKind();
  void Reset();
  void RepaintNow();
  void SetTimer1(int ms);
  void KillTimer1();
  void PaintEmpty(class QPainter& p);
  void PaintPicture(class QPainter& p, const std::string& file, int border, BBColour borderColour);
  void PaintTwoLines(class QPainter& p);
  bool StartVideo();
  void EmbedVideo();
  void StopVideo();
  void ShowWebPage();
  // The receipt window (kind 6).
  void RctInit1();
  void RctInit2();
  bool RctInit(const char* zeroAreaLog);
  void CreateFonts();
  void RefillLines();
  void SetLine(int index);
  void ClearLines();
  void PaintReceipt(class QPainter& p);
  void PaintReceipt1(class QPainter& p) { PaintReceiptRows(p, true); }
  void PaintReceipt2(class QPainter& p) { PaintReceiptRows(p, false); }
  void PaintReceiptRows(class QPainter& p, bool light);

  int index_;
  BBColours colours_;
  int kind_ = kBBEmpty;
  std::string content_;
  std::string slide_;
  int rollMs_ = 7000;
  int fontHeight_ = 300, fontWidth_ = 0;
  bool fontBold_ = true;
  int timer1_ = 0;
  int videoPid_ = 0;
  int videoState_ = 0;
  uint64_t videoWindow_ = 0;
  std::unique_ptr<IBrowser> browser_;
  int paints_ = 0;
  bool ownPaint_ = false;   // a repaint the window asked for (else the whole area is exposed)
  CBB13Receipt receipt_;
  bool rctSetUp_ = false;
  std::array<QFont, CBB13Receipt::kColumns> rctFonts_, rctStrikeFonts_;
};

// The slide show's one search, shared by every slide area (under its own lock).
// Open: false when the folder holds nothing; changed false when it is the folder already open.
bool SlideOpen(const std::string& folder, bool& changed);
// The next picture of the folder into path; false when there is none before the folder's end (the
// search then starts again at its beginning).
bool SlideNext(std::string& path);
bool SlideCurrent(std::string& path);
bool SlideSearchOpen();
void SlideClose();

// A picture file (a Windows path through the drive map) in any format Qt reads; null when it cannot
// be read. Decoded pictures are kept while their file stays the same.
QImage BBLoadPicture(const std::string& file);

// The picture-file test: the name ends, in any case, in .BMP, .GIF, .JPG, .TIF, .WMF, .EMF or .ICO.
bool IsPictureFile(const std::string& name);

// The refocus counter: set to 2 while a video is laid over an area; the trading screen's input loop
// counts it down and raises the touch screen at 0.
void BBSetRefocus();

}  // namespace brenlo::windows
