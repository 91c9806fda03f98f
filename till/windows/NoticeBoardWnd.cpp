/*
 * Opens, closes and hides the notice board, whose message file is loaded at construction and then
 * checked by a timer, while a browser exists only as long as the web page is shown. Place, mode
 * and address outlive the window in NoticeBoardState: closing a board stores its place and mode
 * there, and the next one starts from them. The board pointer and the hidden flag are shared
 * between threads under BoardLock, and OnBoardThread carries work to the window's own thread.
 */
#include "till/windows/NoticeBoardWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QTimerEvent>
#include <cstring>
#include <mutex>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/InitialValues.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/network/MasterState.h"
#include "till/trading/TradingLoop.h"
#include "till/base/YQUtil.h"
#include "till/peripherals/DevBuzzer.h"

namespace brenlo::windows {

namespace {

constexpr int kReloadMs = 5000;
constexpr int kButtonHeight = 44;
const QColor kActiveBack(120, 120, 120);

std::mutex& BoardLock() {
  // Never deleted, so a board destroyed late in the program's exit still finds a live mutex.
  static std::mutex* lock = new std::mutex;
  return *lock;
}
CBrenloNoticeBoard* g_Board = nullptr;
bool g_Hidden = false;

QString Qt8(const std::string& cp1252) { return QString::fromStdString(text::Cp1252ToUtf8(cp1252)); }

// The name goes straight into a share path, so an empty one or one with a separator, dot or space
// is refused.
bool PlainComputerName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

// Runs on the board's thread: at once there, else queued to it (nothing once the board is gone).
template <typename F>
void OnBoardThread(CBrenloNoticeBoard* board, F f) {
  QPointer<CBrenloNoticeBoard> kept(board);
  auto call = [kept, f] {
    if (kept) f(kept.data());
  };
  if (QThread::currentThread() == board->thread()) call();
  else QMetaObject::invokeMethod(board, call, Qt::QueuedConnection);
}

// The master's file, below the master's share on another till.
std::string BoardPath() {
  // Worked out at each opening; a board already open keeps the path it was given.
  const int master = network::MasterTill();
  const char* name = GetTillPCName(master);
  return NoticeBoardMessagePath(g_IsMaster || master == g_TillNo, name ? name : "", tillinit::kNoticeBoardFile);
}

}  // namespace

std::string NoticeBoardMessagePath(bool master, const std::string& masterName, const std::string& path) {
  // For master TILL1, \data\notes.txt becomes \\TILL1\data\notes.txt. No separator is added, so
  // the path must bring its own; one that already starts with two backslashes is left as it is.
  if (master || path.rfind("\\\\", 0) == 0) return path;
  if (!PlainComputerName(masterName)) return "";
  return "\\\\" + masterName + path;
}

CBrenloNoticeBoard::CBrenloNoticeBoard(QWidget* parent, const std::string& messagePath)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), path_(messagePath) {
  setWindowTitle(Qt8(ExpandTextTags("${N} Noticeboard")));
  // The window owns itself: close() leads to its deletion, and the destructor then clears g_Board.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(10);
  setFont(font);
  edit_ = new QPlainTextEdit(this);
  edit_->setReadOnly(true);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setTabStopDistance(32);
  edit_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: rgb(0, 0, 255); }"));
  messages_ = new QPushButton(QStringLiteral("Messages"), this);
  web_ = new QPushButton(QStringLiteral("Noticeboard"), this);
  size_ = new QPushButton(QStringLiteral("Size"), this);
  exit_ = new QPushButton(QStringLiteral("Exit"), this);
  QObject::connect(messages_, &QPushButton::clicked, this, [this] { SetMode(1); });
  QObject::connect(web_, &QPushButton::clicked, this, [this] { SetMode(2); });
  QObject::connect(size_, &QPushButton::clicked, this, [this] { ToggleSize(); });
  QObject::connect(exit_, &QPushButton::clicked, this, [this] { OnExit(); });
  resize(400, 500);
  Arrange();
  if (path_.empty()) {
    // The master's computer name is not known: the board stays empty and is not refreshed.
    SetMode(NoticeBoardState().mode);
    return;
  }
  edit_->setPlainText(QStringLiteral("Trying to open message file..."));
  if (!LoadMessages(false)) edit_->setPlainText(QStringLiteral("Message file could not be opened"));
  // The shared mode starts at 0, which SetMode takes as a switch away from the initial 1, so a
  // first board that was given no mode opens on the web page.
  SetMode(NoticeBoardState().mode);
  // Started even when the first load failed: fileTime_ is then still 0, so a file that turns up
  // later counts as changed and is loaded.
  timerId_ = startTimer(kReloadMs);
}

CBrenloNoticeBoard::~CBrenloNoticeBoard() {
  if (timerId_) killTimer(timerId_);
  std::lock_guard<std::mutex> hold(BoardLock());
  // A replaced board is deleted only after its successor has been registered, and must not clear
  // the successor's pointer.
  if (g_Board == this) {
    g_Board = nullptr;
    g_Hidden = false;
  }
}

bool CBrenloNoticeBoard::LoadMessages(bool stay) {
  const std::string disk = paths::Map(path_);
  std::vector<std::string> lines;
  // A failed read returns before the text is touched, so a reload that fails leaves the old
  // messages on view.
  if (disk.empty() || !text::ReadLines(disk, lines)) return false;
  uint32_t mtime = 0;
  file::FileModTime(disk, mtime);
  fileTime_ = static_cast<std::time_t>(mtime);
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // Taken before the text is replaced, because setPlainText puts the view back at the top.
  const int first = edit_->verticalScrollBar()->value();
  edit_->setPlainText(Qt8(all));
  QScrollBar* bar = edit_->verticalScrollBar();
  bar->setValue(stay ? first : bar->maximum());
  return true;
}

void CBrenloNoticeBoard::Tick() {
  // Changes made while the web page is shown are picked up by the first tick after the return to
  // messages.
  if (mode_ != 1 || path_.empty()) return;
  uint32_t mtime = 0;
  const std::string disk = paths::Map(path_);
  if (disk.empty() || !file::FileModTime(disk, mtime)) return;
  // A change within the second of the last load has the same time: that second is read again.
  if (static_cast<std::time_t>(mtime) != fileTime_ || static_cast<std::time_t>(mtime) >= std::time(nullptr) - 1)
    LoadMessages(true);
}

void CBrenloNoticeBoard::timerEvent(QTimerEvent*) { Tick(); }

int CBrenloNoticeBoard::SetMode(int mode) {
  const int old = mode_;
  // 0 switches from 1 to 2 and from anything else to 1; another value is taken as it is.
  mode_ = mode == 0 ? (mode_ == 1 ? 2 : 1) : mode;
  if (mode == 0 && old != 1 && old != 2) mode_ = 1;
  edit_->setVisible(mode_ != 2);
  // Comes before Arrange, which gives a newly made browser its place.
  ShowWeb(mode_ == 2);
  Arrange();
  ColourButtons();
  return old;
}

void CBrenloNoticeBoard::ColourButtons() {
  const QString active = QStringLiteral("QPushButton { background: rgb(%1, %2, %3); color: white; }")
                             .arg(kActiveBack.red())
                             .arg(kActiveBack.green())
                             .arg(kActiveBack.blue());
  messages_->setStyleSheet(mode_ == 1 ? active : QString());
  web_->setStyleSheet(mode_ == 2 ? active : QString());
}

void CBrenloNoticeBoard::ShowWeb(bool on) {
  if (!on) {
    if (browser_) browser_->Widget()->hide();
    browser_.reset();
    return;
  }
  // Made anew on each call, so pressing the button again loads the page afresh from the address
  // then in the shared state.
  browser_ = MakeBrowser(this);
  browser_->Silent(true);
  browser_->Navigate2(NoticeBoardState().url, 0);
  browser_->Widget()->show();
}

void CBrenloNoticeBoard::Arrange() {
  const int w = width(), h = height();
  // A window of 400 by 500 gives a text area of 392 by 444 and, below it at 452, four buttons 95
  // wide with 4 between them.
  const QRect area(4, 4, std::max(10, w - 8), std::max(10, h - kButtonHeight - 12));
  edit_->setGeometry(area);
  if (browser_) browser_->Widget()->setGeometry(area);
  const int bw = std::max(20, (w - 20) / 4);
  const int y = h - kButtonHeight - 4;
  messages_->setGeometry(4, y, bw, kButtonHeight);
  web_->setGeometry(8 + bw, y, bw, kButtonHeight);
  size_->setGeometry(12 + 2 * bw, y, bw, kButtonHeight);
  exit_->setGeometry(16 + 3 * bw, y, bw, kButtonHeight);
}

void CBrenloNoticeBoard::resizeEvent(QResizeEvent*) { Arrange(); }

void CBrenloNoticeBoard::ToggleSize() {
  NoticeBoardShared& s = NoticeBoardState();
  if (!large_) {
    // The normal place is kept before enlarging, so the way back and the next board both have it.
    // Without a valid large rectangle the size stays, and only the label and the flag change.
    s.remembered = geometry();
    s.hasRemembered = true;
    if (s.large.isValid()) setGeometry(s.large);
    size_->setText(QStringLiteral("Normal"));
  } else {
    if (s.hasRemembered) setGeometry(s.remembered);
    size_->setText(QStringLiteral("Size"));
  }
  large_ = !large_;
}

void CBrenloNoticeBoard::OnExit() {
  DevBeep(50);
  CloseBoard();
}

void CBrenloNoticeBoard::CloseBoard() {
  if (closing_) return;
  closing_ = true;
  NoticeBoardShared& s = NoticeBoardState();
  // A board closed while large leaves the normal place remembered, so the next one does not open
  // large.
  if (!large_) {
    s.remembered = geometry();
    s.hasRemembered = true;
  }
  if (browser_) {
    browser_->Navigate2("about:blank", 0);
    browser_->ExecWB(45, 2);
    browser_->Widget()->hide();
  }
  s.mode = mode_;
  if (s.hasRemembered) {
    const QRect& r = s.remembered;
    // QRect's right and bottom are the last column and row inside: left 100 and width 400 give
    // 499, reported as 500.
    NoticeBoardReport(r.left(), r.top(), r.right() + 1, r.bottom() + 1, mode_);
  }
  close();
}

void CBrenloNoticeBoard::closeEvent(QCloseEvent* event) {
  // A close that did not start in CloseBoard is sent through it, so that place and mode are stored
  // in that case too.
  if (!closing_) {
    CloseBoard();
    return;
  }
  event->accept();
}

NoticeBoardShared& NoticeBoardState() {
  static NoticeBoardShared* s = new NoticeBoardShared;
  return *s;
}

CBrenloNoticeBoard* NoticeBoardOpen() {
  std::lock_guard<std::mutex> hold(BoardLock());
  return g_Board;
}

void NoticeBoardMessage(void* screenWindow, intptr_t wparam, const std::string& record) {
  auto* parent = static_cast<QWidget*>(screenWindow);
  if (wparam == -1) {
    CBrenloNoticeBoard* board = NoticeBoardOpen();
    if (board) OnBoardThread(board, [](CBrenloNoticeBoard* b) { b->CloseBoard(); });
    return;
  }
  if (wparam != 0) return;
  // Windows are made on the application's window thread: over the touch screen's, else only there.
  if (!QApplication::instance() || (!parent && QThread::currentThread() != QApplication::instance()->thread())) {
    LogPrintf("Noticeboard: no window on this till (no display)");
    return;
  }
  // The opener's record: left, top, right, bottom, the mode to open with, the large rectangle's left,
  // top, right and bottom, then the web page address.
  QRect given;
  constexpr size_t kInts = 9;
  // Nine values of 4 bytes: a record shorter than 36 bytes is ignored whole and the shared state
  // stays as it was. Bytes after the 36th are the address.
  if (record.size() >= kInts * 4) {
    int32_t r[kInts];
    std::memcpy(r, record.data(), sizeof r);
    given = QRect(QPoint(r[0], r[1]), QPoint(r[2] - 1, r[3] - 1));
    NoticeBoardShared& s = NoticeBoardState();
    if (r[4] == 1 || r[4] == 2) s.mode = r[4];
    s.large = QRect(QPoint(r[5], r[6]), QPoint(r[7] - 1, r[8] - 1));
    if (record.size() > kInts * 4) s.url = record.substr(kInts * 4);
  }
  auto open = [parent, given] {
    // The old board goes first, because the place and mode it stores on closing are what the new
    // one reads.
    if (CBrenloNoticeBoard* old = NoticeBoardOpen()) old->CloseBoard();
    auto* board = new CBrenloNoticeBoard(parent, BoardPath());
    {
      // Held for the assignments only: NoticeBoardOpen takes the same lock, which is not
      // recursive.
      std::lock_guard<std::mutex> hold(BoardLock());
      g_Board = board;
      g_Hidden = false;
    }
    const NoticeBoardShared& s = NoticeBoardState();
    if (s.hasRemembered) board->setGeometry(s.remembered);
    else if (given.isValid()) board->setGeometry(given);
    board->show();
    board->raise();
  };
  if (parent && QThread::currentThread() != parent->thread()) QMetaObject::invokeMethod(parent, open, Qt::QueuedConnection);
  else open();
}

bool NoticeBoardHideTemp() {
  std::lock_guard<std::mutex> hold(BoardLock());
  // Only the caller that really hid the board gets true, and so knows that it is the one to
  // restore it.
  if (!g_Board || g_Hidden) return false;
  g_Hidden = true;
  CBrenloNoticeBoard* board = g_Board;
  // The lock is still held here, so the board cannot vanish before the call is queued: its
  // destructor waits for the same lock.
  OnBoardThread(board, [](CBrenloNoticeBoard* b) { b->hide(); });
  return true;
}

void NoticeBoardRestore() {
  std::lock_guard<std::mutex> hold(BoardLock());
  // Does nothing when the hidden board was closed or replaced meanwhile, as both clear the flag.
  if (!g_Board || !g_Hidden) return;
  g_Hidden = false;
  CBrenloNoticeBoard* board = g_Board;
  OnBoardThread(board, [](CBrenloNoticeBoard* b) { b->show(); });
}

}  // namespace brenlo::windows
