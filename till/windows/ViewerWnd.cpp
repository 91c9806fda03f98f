/*
 * Collects texts one message at a time and shows them in a single dialog that can switch between a
 * text file and a picture. ViewerMessage fills g_ViewerTexts, and the opening message copies it
 * into a new CBrenloScope, whose constructor builds the widgets and chooses the first view.
 * Present then records the view on show, which OnToggle reads to find the other one. The globals
 * are guarded by one non-recursive mutex that the destructor also takes, so it is not held while a
 * window is made or closed.
 */
#include "till/windows/ViewerWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/spooler/SpoolFiles.h"
#include "till/windows/BB13Wnd.h"
#include "till/windows/Browser.h"

namespace brenlo::windows {

namespace {

constexpr int kViewerWidth = 640, kViewerHeight = 480, kViewerButtons = 56;
constexpr size_t kViewerTextLimit = 4u << 20;   // a text page larger than this is shown up to it

// The viewer's texts (from the first text until its window goes) and its window; the window thread's.
std::mutex& ViewerLock() {
  // Allocated once and not deleted, so the lock still exists for a viewer destroyed while the
  // program exits.
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::optional<ViewerTexts> g_ViewerTexts;
CBrenloScope* g_Viewer = nullptr;

QString ViewerQt(const std::string& cp1252) { return QString::fromStdString(text::Cp1252ToUtf8(cp1252)); }

}  // namespace

CBrenloScope::CBrenloScope(QWidget* parent, const ViewerTexts& texts) : QDialog(parent), texts_(texts) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  OnInitDialog();
}

CBrenloScope::~CBrenloScope() {
  browser_.reset();
  std::lock_guard<std::mutex> hold(ViewerLock());
  // A viewer that has been replaced is no longer g_Viewer, and its late destruction must leave the
  // texts and the newer window's entry alone.
  if (g_Viewer == this) {
    g_Viewer = nullptr;
    g_ViewerTexts.reset();
  }
}

void CBrenloScope::OnInitDialog() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(12);
  font.setBold(true);
  resize(kViewerWidth, kViewerHeight);
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : gui->primaryScreen())
      move(screen->geometry().center() - QPoint(kViewerWidth / 2, kViewerHeight / 2));
  }
  wait_ = new QLabel(QStringLiteral("Please wait..."), this);
  wait_->setGeometry(0, 0, kViewerWidth, kViewerHeight - kViewerButtons);
  // The display area is what the button strip leaves: 640 by 480 - 56 = 424. Every view is laid
  // over this rectangle, and the buttons are placed from its bottom edge.
  area_ = QRect(QPoint(0, 0), wait_->size());
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_->hide();
  edit_ = new QPlainTextEdit(this);
  edit_->setReadOnly(true);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setFont(font);
  edit_->hide();
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  toggle_ = new QPushButton(QStringLiteral("Show text"), this);
  fitButton_ = new QPushButton(QStringLiteral("Fit image"), this);
  print_ = new QPushButton(QStringLiteral("Print"), this);
  for (QPushButton* b : {ok_, toggle_, fitButton_, print_}) b->setFont(font);
  toggle_->hide();
  fitButton_->hide();
  print_->hide();
  PlaceButtons();
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  QObject::connect(toggle_, &QPushButton::clicked, this, [this] { OnToggle(); });
  QObject::connect(fitButton_, &QPushButton::clicked, this, [this] { OnFit(); });
  QObject::connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
  browser_ = MakeBrowser(this);
  browser_->Silent(true);
  browser_->Widget()->setGeometry(area_);
  browser_->Widget()->hide();
  setWindowTitle(ViewerQt(texts_.title));
  // A web address wins over a picture and a picture over a text file. Picture and text can be
  // switched between, but the web view hides the switch. With none of the three the waiting label
  // stays.
  if (!texts_.url.empty()) ShowUrl();
  else if (!texts_.pictureFile.empty()) ShowImage();
  else if (!texts_.textFile.empty()) ShowText();
}

void CBrenloScope::PlaceButtons() {
  // QRect's bottom() is the last row inside, 423 for a height of 424, so the buttons start at 432,
  // are 40 high and end 8 pixels above the window's edge. The left three start at 8, 156 and 304,
  // OK at 492.
  const int top = area_.bottom() + 9, w = 140, h = kViewerButtons - 16;
  print_->setGeometry(8, top, w, h);
  fitButton_->setGeometry(8 + w + 8, top, w, h);
  toggle_->setGeometry(8 + 2 * (w + 8), top, w, h);
  ok_->setGeometry(kViewerWidth - 8 - w, top, w, h);
}

bool CBrenloScope::ShowUrl() {
  if (texts_.url.empty() || !browser_) return false;
  picture_->hide();
  edit_->hide();
  fitButton_->hide();
  print_->hide();
  browser_->Navigate(texts_.url, "_top");
  browser_->Widget()->setGeometry(area_);
  browser_->Widget()->show();
  toggle_->hide();
  view_ = kWeb;
  return true;
}

bool CBrenloScope::ShowText() {
  if (texts_.textFile.empty()) return false;
  picture_->hide();
  fitButton_->hide();
  print_->show();
  if (browser_) browser_->Widget()->hide();
  std::vector<uint8_t> bytes;
  if (!file::ReadWholeFile(paths::Map(texts_.textFile), bytes, nullptr, kViewerTextLimit)) return false;
  // The file's lines, each shown on its own row; its bytes are Windows-1252 text.
  std::string joined;
  // Line ends are normalised to a single newline, with a carriage return before it dropped. For
  // "a\r\nb\n" the first pass adds "a" and moves start to 3, the second adds a newline and "b" and
  // moves start to 5, the size, so the final newline makes no empty row. Testing start rather than
  // joined keeps empty lines at the top of the file.
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    if (start > 0) joined += '\n';
    joined.append(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(stop));
    start = end + 1;
  }
  edit_->setPlainText(ViewerQt(joined));
  Present(edit_, kText, !texts_.pictureFile.empty(), "Show image");
  return true;
}

// The switch button appears only when the other kind of file was sent too, and its caption names
// the view it leads to.
void CBrenloScope::Present(QWidget* view, int shown, bool other, const char* toggleCaption) {
  view->setGeometry(area_);
  view->show();
  wait_->hide();
  toggle_->setText(QString::fromLatin1(toggleCaption));
  toggle_->setVisible(other);
  view_ = shown;
}

bool CBrenloScope::ShowImage() {
  if (texts_.pictureFile.empty()) return false;
  print_->hide();
  edit_->hide();
  if (browser_) browser_->Widget()->hide();
  const QImage image = BBLoadPicture(texts_.pictureFile);
  if (image.isNull()) return false;
  // Both comparisons are strict: 639 by 423 fits, 640 by 424 does not. A picture that does not fit
  // is always scaled to the area and gets no fit button; a smaller one is scaled only while fit_
  // is set. Scaling fills the area without keeping the proportions.
  const bool fits = image.height() < area_.height() && image.width() < area_.width();
  const bool stretch = !(fits && !fit_);
  fitButton_->setText(fit_ ? QStringLiteral("Normal size") : QStringLiteral("Fit image"));
  fitButton_->setVisible(fits);
  picture_->setPixmap(QPixmap::fromImage(image));
  picture_->setScaledContents(stretch);
  Present(picture_, kPicture, !texts_.textFile.empty(), "Show text");
  return true;
}

// Works on the pixmap already loaded, so the file is not read again. The caption names what the
// next press will do, and fit_ survives a switch to the text and back.
void CBrenloScope::OnFit() {
  if (fit_) {
    fitButton_->setText(QStringLiteral("Fit image"));
    picture_->setScaledContents(false);
  } else {
    fitButton_->setText(QStringLiteral("Normal size"));
    picture_->setScaledContents(true);
  }
  fit_ = !fit_;
}

void CBrenloScope::OnToggle() {
  if (view_ == kPicture) ShowText();
  else if (view_ == kText) ShowImage();
}

int CBrenloScope::OnPrint() {
  if (texts_.textFile.empty()) return -1;
  // The length is bounded by the field's size, so a printer name that fills it without a
  // terminator is not read past its end.
  const std::string printer(CachedCfgTill.PrRpt, strnlen(CachedCfgTill.PrRpt, sizeof CachedCfgTill.PrRpt));
  return spooler::SpoolTextFile(texts_.textFile, printer.c_str());
}

bool CBrenloScope::PictureStretched() const { return picture_->hasScaledContents(); }

QPushButton* CBrenloScope::ButtonOf(int id) const {
  switch (id) {
    case kOk: return ok_;
    case kToggle: return toggle_;
    case kFit: return fitButton_;
    case kPrint: return print_;
    default: return nullptr;
  }
}

std::string CBrenloScope::Caption(int button) const {
  const QPushButton* b = ButtonOf(button);
  // isHidden tells whether the button itself was hidden, so a caption is also returned while the
  // dialog as a whole is not on the screen.
  return b && !b->isHidden() ? b->text().toStdString() : std::string();
}

std::string CBrenloScope::TextShown() const { return edit_->isHidden() ? std::string() : edit_->toPlainText().toStdString(); }

CBrenloScope* ViewerOpen() {
  std::lock_guard<std::mutex> hold(ViewerLock());
  return g_Viewer;
}

void ViewerMessage(void* screenWindow, intptr_t wparam, const std::string& text) {
  auto* parent = static_cast<QWidget*>(screenWindow);
  if (!text.empty()) {
    std::lock_guard<std::mutex> hold(ViewerLock());
    if (wparam < 0 || wparam > 3) return;
    // The first text creates the set; later ones overwrite only their own field, chosen by wparam
    // in the order of the array below.
    if (!g_ViewerTexts) g_ViewerTexts.emplace();
    std::string* fields[] = {&g_ViewerTexts->title, &g_ViewerTexts->url, &g_ViewerTexts->textFile,
                            &g_ViewerTexts->pictureFile};
    *fields[wparam] = text;
    return;
  }
  if (wparam == -1) {
    CBrenloScope* open = ViewerOpen();
    // Closing deletes the window through WA_DeleteOnClose, and its destructor clears the texts.
    // Only without a window must they be cleared here.
    if (open) open->close();
    std::lock_guard<std::mutex> hold(ViewerLock());
    if (!open) g_ViewerTexts.reset();
    return;
  }
  if (wparam != 0) return;
  ViewerTexts texts;
  {
    std::lock_guard<std::mutex> hold(ViewerLock());
    if (!g_ViewerTexts) return;
    // The stored set stays in place after this copy, so later texts change the next opening and
    // not the window already shown.
    texts = *g_ViewerTexts;
  }
  // Widgets need a QApplication and may be made only on its thread; otherwise the request is
  // dropped and the texts are kept.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
      QThread::currentThread() != QCoreApplication::instance()->thread()) {
    if (LogOnce("CBrenloScope")) LogPrintf("Viewer: no window on this till (no display)");
    return;
  }
  // A second opening shows the texts as they stand now in a new window.
  if (CBrenloScope* old = ViewerOpen()) {
    {
      std::lock_guard<std::mutex> hold(ViewerLock());
      // Unregistered before the close, so that the old window's destructor does not clear the
      // texts.
      g_Viewer = nullptr;
    }
    old->close();
  }
  auto* viewer = new CBrenloScope(parent, texts);
  {
    std::lock_guard<std::mutex> hold(ViewerLock());
    g_Viewer = viewer;
  }
  // Changing a window flag hides a widget in Qt, so this comes before show.
  viewer->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  viewer->show();
  viewer->raise();
}

}  // namespace brenlo::windows
