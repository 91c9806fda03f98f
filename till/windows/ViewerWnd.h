// The viewer (CBrenloScope): one item of information over the till's touch screen with a title, a web
// page, a text file (which can be printed on the report printer) or a picture (at its size or
// stretched). The trading screen sends it a product's information pages. It is driven by message 1834
// on the window thread: the texts first (wparam 0 the title, 1 the web address, 2 the text file, 3 the
// picture file), then wparam 0 without a text opens the window, -1 closes it.
#pragma once
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brenlo::windows {

class IBrowser;

// What the viewer was sent; kept until its window is destroyed.
struct ViewerTexts {
  std::string title, url, textFile, pictureFile;
};

class CBrenloScope : public QDialog {
 public:
  enum View { kNone = 0, kWeb = 1, kText = 2, kPicture = 3 };
  enum Button { kOk = 1, kToggle = 1010, kFit = 1011, kPrint = 1012 };

  CBrenloScope(QWidget* parent, const ViewerTexts& texts);
  ~CBrenloScope() override;

  bool ShowUrl();
  bool ShowText();
  bool ShowImage();
  void OnToggle();
  void OnFit();
  // The text file on the till's report printer: SpoolTextFile's result, -1 without a text file.
  int OnPrint();

  int ViewShown() const { return view_; }
  bool Fitted() const { return fit_; }
  bool PictureStretched() const;
  // A button's caption, empty while it is hidden.
  std::string Caption(int button) const;
  std::string TextShown() const;
  IBrowser* Browser() const { return browser_.get(); }
  QRect DisplayArea() const { return area_; }
  const ViewerTexts& Texts() const { return texts_; }

 private:
  void OnInitDialog();
  void PlaceButtons();
  // A view over the display area, with the switch to the other when there is one.
  void Present(QWidget* view, int shown, bool other, const char* toggleCaption);
  QPushButton* ButtonOf(int id) const;

  ViewerTexts texts_;
  QRect area_;
  std::unique_ptr<IBrowser> browser_;
  QLabel* picture_ = nullptr;
  QPlainTextEdit* edit_ = nullptr;
  QLabel* wait_ = nullptr;
  QPushButton *ok_ = nullptr, *toggle_ = nullptr, *fitButton_ = nullptr, *print_ = nullptr;
  bool fit_ = false;
  int view_ = kNone;
};

// Message 1834 on the window thread (the shell hands it over; the window is made over the touch
// screen's window, the parent given).
void ViewerMessage(void* screenWindow, intptr_t wparam, const std::string& text);
// The open viewer (null none), for the tests and the drivers.
CBrenloScope* ViewerOpen();

}  // namespace brenlo::windows
