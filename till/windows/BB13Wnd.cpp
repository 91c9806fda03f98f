/*
 * Turns the commands sent to one billboard window into what it shows. OnAreaCommand stores a kind
 * and its content, StartKind starts what that kind needs (timer, player process, browser or
 * receipt rows), and paintEvent draws from the stored state. The slide search and the picture
 * cache are shared by the windows and have their own locks; the other state belongs to one window
 * and is used on its widget's thread. A window must have its rectangle before its content, because
 * the browser and the receipt rows are sized when the kind starts.
 */
#include "till/windows/BB13Wnd.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "platform/windows/WindowManager.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/Billboard.h"
#include "till/windows/BB13.h"
#include "till/windows/Browser.h"

namespace brenlo::windows {

namespace {

constexpr int kVideoTickMs = 500;

int BBWndIni(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

// The red part is the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor BBQColour(BBColour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The slide show's search: the folder's entries as listed at its (re)start and the place in them.
struct SlideSearch {
  // Needed because BB13ShutDown calls SlideClose on its caller's thread, which need not be the
  // windows' thread.
  std::mutex lock;
  std::string folder;
  // While true, entries is not empty and next is a valid index into it.
  bool open = false;
  // The disk path of the last picture handed out. A restart leaves it alone; SlideClose empties
  // it.
  std::string recent;
  std::vector<std::string> entries;   // the folder's files, in name order
  size_t next = 0;
};
// Made on first use and never destroyed, so a window that ends late in the program's exit can
// still take the lock.
SlideSearch& Slides() {
  static SlideSearch* s = new SlideSearch;
  return *s;
}

std::string SlideDiskFolder(const std::string& folder) { return paths::Map(folder); }

// Starts the search on the stored folder; false when it finds nothing (then closed).
bool SlideRestart(SlideSearch& s) {
  // The caller holds s.lock. The folder is listed anew, so files added or removed since the last
  // listing count from here on.
  s.entries.clear();
  s.next = 0;
  file::FileNames(SlideDiskFolder(s.folder), "*", [&](const std::string& name) { s.entries.push_back(name); });
  // The order is by bytes, not by number: "10.jpg" comes before "2.jpg", and capitals before small
  // letters.
  std::sort(s.entries.begin(), s.entries.end());
  s.open = !s.entries.empty();
  return s.open;
}

// A picture read at each paint; the decoded picture kept while the file's stamp stays the same.
struct PictureCache {
  std::mutex lock;
  std::map<std::string, std::pair<file::FileStamp, QImage>> pictures;
};
PictureCache& Pictures() {
  static PictureCache* c = new PictureCache;
  return *c;
}


// The player: "VLCPATH", else the Windows default through the drive map, else the system's VLC.
std::string VideoPlayer() {
  std::string player;
  if (IniGetString(nullptr, "VLCPATH", player) == 0 && !player.empty()) {
    // A longer setting is cut to its first 1000 bytes.
    if (player.size() > 1000) player.resize(1000);
    return player;
  }
  const std::string fallback = "C:\\Program Files\\VideoLAN\\VLC\\VLC.EXE";
  if (file::IsRegularFile(paths::Map(fallback))) return fallback;
  // With no player found the Windows path is still returned, and StartVideo logs it if the start
  // fails.
  return file::IsRegularFile("/usr/bin/vlc") ? "/usr/bin/vlc" : fallback;
}

}  // namespace

// Gives a null image when the file cannot be stamped, read or decoded. Failures are not cached, so
// the next paint tries again.
QImage BBLoadPicture(const std::string& file) {
  const std::string disk = paths::Map(file);
  file::FileStamp stamp;
  if (!file::StampOf(disk, stamp)) return {};
  PictureCache& cache = Pictures();
  {
    // Held for the lookup only: reading and decoding run unlocked, so a slow picture does not
    // block other callers. Two callers may then decode the same file, and the later one's image
    // stays.
    std::lock_guard<std::mutex> hold(cache.lock);
    auto found = cache.pictures.find(disk);
    if (found != cache.pictures.end() && found->second.first == stamp) return found->second.second;
  }
  std::vector<uint8_t> bytes;
  if (!file::ReadWholeFile(disk, bytes, nullptr, 64u << 20, &stamp)) return {};
  QImage image;
  if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return {};
  std::lock_guard<std::mutex> hold(cache.lock);
  // A simple bound: when 33 pictures are held the whole map is emptied before the next goes in.
  // Images already handed out stay valid, since QImage copies share their data by reference count.
  if (cache.pictures.size() > 32) cache.pictures.clear();
  cache.pictures[disk] = {stamp, image};
  return image;
}

bool IsPictureFile(const std::string& name) {
  // Only the last four characters are compared, in capitals: "photo.jpg" gives ".JPG" and passes,
  // "photo.jpeg" gives "JPEG" and does not.
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kinds[] = {".BMP", ".GIF", ".JPG", ".TIF", ".WMF", ".EMF", ".ICO"};
  return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return tail == k; });
}

// Sets changed to false only when this folder, compared without case, is already open; the place
// in it is then kept. Otherwise the search restarts, on the stored folder if none is given.
// StartKind uses changed to choose between the next picture and the current one.
bool SlideOpen(const std::string& folder, bool& changed) {
  SlideSearch& s = Slides();
  std::lock_guard<std::mutex> hold(s.lock);
  changed = true;
  if (!folder.empty()) {
    if (s.open && text::EqualNoCase(folder, s.folder)) {
      changed = false;
      return true;
    }
    s.folder = folder;
  }
  s.open = false;
  return SlideRestart(s);
}

// Hands out the next picture, skipping other entries. With "a.jpg" and "b.txt" the first call
// gives a.jpg, the second meets b.txt at the end, relists and returns false, and the third gives
// a.jpg again.
bool SlideNext(std::string& path) {
  SlideSearch& s = Slides();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open) return false;
  const std::string disk = SlideDiskFolder(s.folder);
  while (s.next < s.entries.size()) {
    // A copy, since SlideRestart below empties entries while the name is still needed.
    const std::string name = s.entries[s.next++];
    const bool last = s.next >= s.entries.size();
    const bool passed = IsPictureFile(name) && file::IsRegularFile(disk + "/" + name);
    if (last) SlideRestart(s);
    if (passed) {
      s.recent = disk + "/" + name;
      path = s.recent;
      return true;
    }
    // Stopping at the end of the list keeps a folder without pictures from looping forever under
    // the lock.
    if (last) return false;
  }
  return false;
}

// Lets a second area on the same folder show the picture already up without moving the search on.
bool SlideCurrent(std::string& path) {
  SlideSearch& s = Slides();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open) return false;
  path = s.recent;
  return !path.empty();
}

bool SlideSearchOpen() {
  SlideSearch& s = Slides();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.open;
}

void SlideClose() {
  SlideSearch& s = Slides();
  std::lock_guard<std::mutex> hold(s.lock);
  s.open = false;
  s.folder.clear();
  s.entries.clear();
  s.recent.clear();
  s.next = 0;
}

void BBSetRefocus() { BillboardRefocusSet(2); }

// Without a parent this is a frameless top-level window that takes no focus and stays at the
// bottom; with one it is a plain child, destroyed with its frame.
CBB13_Wnd::CBB13_Wnd(int index, QWidget* parent, const BBColours& colours)
    : QWidget(parent, parent ? Qt::Widget
                             : Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                   Qt::WindowStaysOnBottomHint),
      index_(index),
      colours_(colours) {
  setWindowTitle(QStringLiteral("PexonPOSBBName%1").arg(index + 1));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // Qt then does not clear the window before a paint. The partial receipt paint relies on this:
  // rows it skips keep their pixels.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Seconds to milliseconds: 7 gives 7000. At 0 or less SetTimer1 starts no timer and the first
  // slide stays.
  rollMs_ = BBWndIni("BB_ROLLTIME", 7) * 1000;
  fontHeight_ = BBWndIni("BB_TEXTFONTHEIGHT", 300);
  fontWidth_ = BBWndIni("BB_TEXTFONTWIDTH", 0);
  fontBold_ = BBWndIni("BB_TEXTFONTBOLD", 1) != 0;
}

CBB13_Wnd::~CBB13_Wnd() {
  StopVideo();
  browser_.reset();
  // Clears the slot in the controller's table, so commands that arrive later find no window;
  // BB13ShutDown also waits for the slots to empty.
  BB13WindowGone(index_, this);
}

void CBB13_Wnd::OnAreaCommand(const BBAreaCommand& command) {
  switch (command.code) {
    case 1:
      // Ends the old player before its kind and content are replaced. A browser left by the old
      // kind is ended by Reset: ApplyLayout sends code 30 to the windows before any content.
      StopVideo();
      kind_ = command.kind;
      content_ = command.text;
      StartKind();
      break;
    case 2:
      KillTimer1();
      // Deletion waits for the event loop, so this call can still return through a live window.
      deleteLater();
      break;
    case 4: RepaintNow(); break;
    case 30: Reset(); break;
    case 40:
      // Screen coordinates for the frame, but relative to the frame for its areas.
      setGeometry(command.rect.left, command.rect.top, command.rect.Width(), command.rect.Height());
      show();
      break;
    case 10:
      if (kind_ != kBBReceipt) break;
      if (command.item < 0) RefillLines();
      else SetLine(command.item);
      RepaintNow();
      break;
    case 11:
      if (kind_ != kBBReceipt) break;
      ClearLines();
      RepaintNow();
      break;
    default: break;
  }
}

void CBB13_Wnd::StartKind() {
  switch (kind_) {
    case kBBSlides: {
      bool changed = true;
      if (SlideOpen(content_, changed)) {
        // The area that opens the folder takes its first picture; another area on the same folder
        // joins at the current one.
        const bool got = changed ? SlideNext(slide_) : SlideCurrent(slide_);
        if (got) RepaintNow();
      }
      SetTimer1(rollMs_);
      break;
    }
    case kBBVideo:
      // No timer when the player did not start, as there would be no window to look for.
      if (StartVideo()) SetTimer1(kVideoTickMs);
      break;
    case kBBWeb: ShowWebPage(); break;
    case kBBImage:
      KillTimer1();
      RepaintNow();
      break;
    case kBBTwoLines: RepaintNow(); break;
    case kBBReceipt:
      KillTimer1();
      if (colours_.receiptStyle == 1) RctInit1();
      else RctInit2();
      RepaintNow();
      break;
    default: KillTimer1(); break;
  }
}

void CBB13_Wnd::Reset() {
  StopVideo();
  KillTimer1();
  // Goes before the repaint, as a browser still there would cover the empty area.
  browser_.reset();
  kind_ = kBBEmpty;
  // PaintReceipt draws nothing until RctInit has run again.
  rctSetUp_ = false;
  RepaintNow();
}

void CBB13_Wnd::RepaintNow() {
  // repaint() paints before it returns, so the flag is true only during this paint. With update()
  // the paint would come after the flag was cleared and always count as an exposure.
  ownPaint_ = true;
  repaint();
  ownPaint_ = false;
}

void CBB13_Wnd::SetTimer1(int ms) {
  KillTimer1();
  if (ms > 0) timer1_ = startTimer(ms);
}

void CBB13_Wnd::KillTimer1() {
  // 0 stands for no timer; Qt's timer ids are never 0.
  if (timer1_) killTimer(timer1_);
  timer1_ = 0;
}

void CBB13_Wnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer1_) return;
  if (kind_ == kBBSlides) {
    // Each slide area's tick moves the one shared search, so two such areas take turns through the
    // pictures. With no new picture the old one stays.
    if (SlideNext(slide_)) RepaintNow();
  } else if (kind_ == kBBVideo) {
    EmbedVideo();
  }
}

void CBB13_Wnd::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  switch (kind_) {
    case kBBSlides:
      if (SlideSearchOpen()) PaintPicture(p, slide_, colours_.slideBorderWidth, colours_.slideBorder);
      break;
    case kBBImage: PaintPicture(p, content_, colours_.imageBorderWidth, colours_.imageBorder); break;
    case kBBTwoLines: PaintTwoLines(p); break;
    case kBBReceipt: PaintReceipt(p); break;
    case kBBVideo:
    case kBBWeb: p.fillRect(rect(), Qt::black); break;   // the player's window or the browser covers it
    default: PaintEmpty(p); break;
  }
}

void CBB13_Wnd::PaintEmpty(QPainter& p) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(BBQColour(colours_.empty));
  // One pixel less each way, because a one-pixel outline reaches past the rectangle's size: a
  // 50-wide area is drawn on pixels 0 to 49.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CBB13_Wnd::PaintPicture(QPainter& p, const std::string& file, int border, BBColour borderColour) {
  if (file.empty()) return;
  const QImage picture = BBLoadPicture(file);
  if (picture.isNull()) return;   // a picture that cannot be read draws nothing
  const int w = width(), h = height();
  if (border > 0) {
    p.setPen(QPen(BBQColour(borderColour), border));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w + 1, h + 1);
  }
  // The picture is stretched to fill, its proportions not kept: in a 400 x 300 area with a border
  // of 10 it takes 380 x 280.
  p.drawImage(QRect(border, border, w - 2 * border, h - 2 * border), picture);
}

void CBB13_Wnd::PaintTwoLines(QPainter& p) {
  p.setPen(QPen(BBQColour(colours_.twoLineBorder), 10));
  p.setBrush(BBQColour(colours_.twoLineBack));
  p.drawRect(rect());
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  // The setting is in tenths of a point: 300 gives 30 pt.
  font.setPointSizeF(fontHeight_ / 10.0);
  if (fontBold_) font.setWeight(QFont::Bold);
  // The width becomes a percentage of the height in points: width 15 at height 300 is 15 * 100 /
  // 30 = 50, half as wide. The inner max avoids a division by zero for heights below 10, and the
  // clamp keeps to the range Qt accepts.
  if (fontWidth_ > 0) font.setStretch(std::clamp(fontWidth_ * 100 / std::max(1, fontHeight_ / 10), 1, 4000));
  p.setFont(font);
  p.setPen(BBQColour(colours_.twoLineFore));
  const int w = width(), h = height();
  const QString one = QString::fromStdString(text::Cp1252ToUtf8(BB13GetText(1)));
  const QString two = QString::fromStdString(text::Cp1252ToUtf8(BB13GetText(2)));
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
  p.drawText(QRect(w / 20, 10, w, h), flags, one);
  p.drawText(QRect(w / 20, h / 2, w, h), flags, two);
}

bool CBB13_Wnd::StartVideo() {
  StopVideo();
  const std::string player = VideoPlayer();
  const std::vector<std::string> args = {"--qt-minimal-view", "--qt-start-minimized", "--no-qt-system-tray",
                                         "--no-qt-name-in-title", "--no-video-title-show", "--no-qt-video-autoresize",
                                         "--no-video-deco", "--rc-quiet", "-R", content_};
  std::string error;
  int pid = 0;
  if (!process::StartTracked(player, args, &pid, &error)) {
    std::string line = player;
    for (const std::string& a : args) line += " " + a;
    LogPrintf("CreateProcess %s fail", line.c_str());
    return false;
  }
  videoPid_ = pid;
  // 1 means started with its window not yet found, 2 that EmbedVideo has placed the window.
  videoState_ = 1;
  return true;
}

void CBB13_Wnd::EmbedVideo() {
  if (videoState_ == 1) {
    wm::WindowManager& windows = wm::TheWindowManager();
    for (const wm::TopWindow& w : windows.List()) {
      // The player's window is matched by class and title. If it is not listed yet, the state
      // stays 1 and the next tick looks again.
      if (w.className != "QWidget" || w.title != "VLC Media Player") continue;
      videoWindow_ = w.id;
      windows.SetTitle(w.id, "");
      windows.RemoveFrame(w.id);
      // The player's window is a top-level one, so it is placed in screen coordinates over this
      // area.
      const QPoint at = mapToGlobal(QPoint(0, 0));
      windows.Move(w.id, at.x(), at.y(), width(), height());
      windows.Show(w.id, wm::WindowManager::Placement::Maximized);
      windows.Show(w.id, wm::WindowManager::Placement::Restored);
      videoState_ = 2;
      break;
    }
  }
  BBSetRefocus();
}

void CBB13_Wnd::StopVideo() {
  if (!videoPid_) return;
  // If the player could not be ended its pid is kept, so that a later call tries again.
  if (process::Terminate(videoPid_, 1000)) {
    videoPid_ = 0;
    videoState_ = 0;
    videoWindow_ = 0;
  }
}

void CBB13_Wnd::ShowWebPage() {
  browser_.reset();
  browser_ = MakeBrowser(this);
  // Sized once, to the area as it is now; ApplyLayout places the areas before it sends their
  // contents.
  browser_->Widget()->setGeometry(rect());
  browser_->Silent(true);
  browser_->Navigate2(content_, 0);
  browser_->Widget()->show();
}

void CBB13_Wnd::RctInit1() { RctInit("CBB13_Wnd::RctInit1 zero ClientArea. IsIconic=%d"); }

void CBB13_Wnd::RctInit2() { RctInit("CBB13_Wnd::RctInit2 zero ClientArea. IsIconic=%d"); }

bool CBB13_Wnd::RctInit(const char* zeroAreaLog) {
  // Stays false if the set-up stops early, so that no half-prepared receipt is painted.
  rctSetUp_ = false;
  receipt_.Init(colours_.receiptStyle, colours_);
  // Must follow Init, as the fonts are built from the receipt's columns.
  CreateFonts();
  receipt_.ForceFullRedraw();
  if (height() <= 0) {
    LogPrintf(zeroAreaLog, isMinimized() ? 1 : 0);
    return false;
  }
  // The rows are those the paint keeps in view (the area less its border), so that the newest line is
  // shown from the first paint on.
  receipt_.Measure(height() - 8);
  RefillLines();
  rctSetUp_ = true;
  return true;
}

void CBB13_Wnd::CreateFonts() {
  for (int c = 0; c < CBB13Receipt::kColumns; ++c) {
    const BBReceiptColumn& column = receipt_.Columns()[static_cast<size_t>(c)];
    QFont font(QString::fromStdString(column.face));
    font.setPointSizeF(column.size / 10.0);
    font.setWeight(column.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(column.italic);
    font.setUnderline(column.underline);
    rctFonts_[static_cast<size_t>(c)] = font;
    // The plain font is already stored as a copy, so striking out this one leaves it unchanged.
    font.setStrikeOut(true);
    rctStrikeFonts_[static_cast<size_t>(c)] = font;
  }
}

void CBB13_Wnd::RefillLines() {
  // Held while the rows are built from the shared copy of the sale, and released before the
  // repaint.
  CKWOwnerLocker hold(BB13CopyLock(), 1);
  receipt_.RefillLines(BB13Copy());
}

void CBB13_Wnd::SetLine(int index) {
  CKWOwnerLocker hold(BB13CopyLock(), 1);
  receipt_.SetLine(BB13Copy(), index);
}

void CBB13_Wnd::ClearLines() { receipt_.ClearLines(); }

void CBB13_Wnd::PaintReceipt(QPainter& p) {
  if (!rctSetUp_) return;
  if (receipt_.Style() == 1) PaintReceipt1(p);
  else PaintReceipt2(p);
}

void CBB13_Wnd::PaintReceiptRows(QPainter& p, bool light) {
  p.save();
  // A paint of the window's own asked for the changed lines only; an exposed area is drawn whole.
  bool full = !receipt_.Partial() || !ownPaint_;
  // A statement of its own, so the first change is taken on full paints as well as partial ones.
  if (receipt_.TakeFirstChange()) full = true;
  p.setPen(QPen(BBQColour(colours_.receiptBorder), 4, Qt::SolidLine));
  // The 4-wide pen is centred on its line, so an inset of 2 puts the border on the outer 4 pixels,
  // just where the inner rectangle begins.
  const QRect border = rect().adjusted(2, 2, -2, -2);
  if (full) {
    if (light) {
      p.fillRect(rect(), Qt::white);
      p.setBrush(Qt::NoBrush);
    } else {
      p.setBrush(BBQColour(colours_.receiptBack));
    }
    p.drawRect(border);
  }
  // 4 on each side makes the 8 that RctInit subtracts; the two must agree, or the rows in view
  // would differ between set-up and paint.
  const QRect inner = rect().adjusted(4, 4, -4, -4);
  receipt_.Measure(inner.height());
  // Widths change only on a full paint, since a partial one must match the columns already on
  // screen.
  if (full) receipt_.CalcColumns(inner.width());
  p.setClipRect(inner);
  p.setBackgroundMode(Qt::TransparentMode);
  const int rowHeight = receipt_.RowHeight();
  const auto& columns = receipt_.Columns();
  const auto& widths = receipt_.Widths();
  std::vector<CBB13Receipt::CItemLine>& lines = receipt_.Lines();
  const CBB13NamesHeld names;   // the lines drawn are formatted as they stand now
  int top = inner.top();
  // top moves on in the loop's own step, so a row skipped as unchanged still takes up its height.
  // Rows below the area are cut off by the clip.
  for (size_t i = static_cast<size_t>(std::max(0, receipt_.FirstShown())); i < lines.size(); ++i, top += rowHeight) {
    CBB13Receipt::CItemLine& line = lines[i];
    if (!full && !line.Dirty()) continue;
    line.number = static_cast<int>(i) + 1;
    int x = inner.left();
    for (int c = 0; c < CBB13Receipt::kColumns; ++c) {
      const size_t k = static_cast<size_t>(c);
      // In the dark style a column this narrow is left out with its gap, as x does not move.
      if (!light && widths[k] <= 2) continue;
      // The last column takes all that is left. QRect's right() is the last pixel inside, hence
      // the + 1.
      const int right = c == CBB13Receipt::kColumns - 1 ? inner.right() + 1 : x + widths[k];
      const QRect cell(x, top, std::max(0, right - x), rowHeight);
      p.fillRect(cell, BBQColour(line.Back(c)));
      p.setPen(BBQColour(line.Fore(c)));
      // The row number in column 0 is never struck out.
      p.setFont(c != 0 && line.Strike() ? rctStrikeFonts_[k] : rctFonts_[k]);
      const std::string& cp1252 = c == 0 ? (line.number ? std::to_string(line.number) : std::string()) : line.Text(c);
      const QRect textCell = c == CBB13Receipt::kColumns - 1 ? cell.adjusted(0, 0, -10, 0) : cell;
      const int align = columns[k].right ? Qt::AlignRight : Qt::AlignLeft;
      p.drawText(textCell, align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                 QString::fromStdString(text::Cp1252ToUtf8(cp1252)));
      // Leaves 2 pixels between columns: a first column 30 wide from x = 4 ends at 34, and the
      // next starts at 36.
      x = right + 2;
    }
    line.Drawn();
  }
  receipt_.EndPaint();
  p.restore();
}

}  // namespace brenlo::windows
