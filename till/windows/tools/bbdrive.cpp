// bbdrive: the till's customer-side windows driven from the command line on a site root, offscreen
// unless a Qt platform is set (a display): the billboard's layouts, its windows by state and its two
// customer lines, the notice board's message file and its window.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/base/AppServices.h"
#include "till/base/Globals.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/base/ToolArgs.h"
#include "till/dialogs/NoticeBoard.h"
#include "till/opdb/ToolSite.h"
#include "till/opdb/TillVars.h"
#include "till/registry/MessageControl.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/transaction/Transaction.h"
#include "till/windows/BB13.h"
#include "till/windows/BB13Wnd.h"
#include "till/windows/Browser.h"
#include "till/windows/MirrorWnd.h"
#include "till/windows/NoticeBoardWnd.h"
#include "till/windows/ViewerWnd.h"

namespace {

// Describes the words and the printed lines alike, so a change to a command's parsing or its
// printf formats belongs here too.
constexpr char kHelp[] =
    "usage: bbdrive [--root DIR] [--till N] WORDS\n"
    "  layout --w W --h H --split S N the areas of billboard layout N on a billboard of W x H with area 2's\n"
    "                                 share S (percent) of layouts 1 and 2: '<area> l,t,r,b' per active\n"
    "                                 area, or '0' for a layout that is none\n"
    "  show STATE [--grab DIR] [--seconds S] [--logon N] [--sale N] [--idle-stop]\n"
    "                                 the billboard of this till (BB_LEFT ... of its settings) in state 1\n"
    "                                 logged off, 2 trading or 3 payment, kept S seconds (default 1):\n"
    "                                 'layout N', 'area K kind=<k> rect=l,t,r,b text=<content>' and the two\n"
    "                                 lines in quotes, 'receipt K lines=N first=F inview=L' for a receipt\n"
    "                                 area; --grab saves each area window at each repaint as\n"
    "                                 DIR/area<K>-<count>.png and lists them ('grab FILE'); --logon: the\n"
    "                                 customer lines of server N's logon; --sale: a sale of N lines of\n"
    "                                 product 1001 handed to the receipt window as the item list does;\n"
    "                                 --idle-stop: then the idle time run out on the billboard's thread:\n"
    "                                 'idle tick returned=R running=N' (the stop posted, not awaited\n"
    "                                 there) and 'idle stop running=N windows=W' once the windows' thread\n"
    "                                 carried it out\n"
    "  mirror show MODE [L T R B]     the mirror window over a stand-in touch screen of 1024 x 768: mode 0\n"
    "                                 the picture (BILLBOARD_IMAGE), 1 and 2 a copy of that rectangle;\n"
    "                                 prints 'mirror mode=<m> client=x,y size=WxH' and the sizes stored\n"
    "  text --currency C [--item PLU QTY PENCE]... [--void I] --event E [VALUE]\n"
    "                                 the two customer lines of event E for a sale of those items (the\n"
    "                                 screen's currency symbol C): 'line1 \"...\"' and 'line2 \"...\"'\n"
    "  receipt --style S --inner-height H --items N [--void I] [--name I TEXT] [--portion I NUM DIV]\n"
    "          [--grab FILE]          the receipt window (style 1 light, 2 dark) of an area whose inner\n"
    "                                 height is H, for a sale of N items at 2.50 (I counts from 0): prints\n"
    "                                 'L=<lines in view> R=<row height> first=<first line shown>' and\n"
    "                                 'line <n> [strike] |<column 1>|<2>|<3>|<4>|' for each line as held\n"
    "  viewer [WPARAM TEXT]... open|--plu PLU [toggle|fit|print]... [--grab FILE]\n"
    "                                 the viewer of message 1834: its texts (0 the title, 1 a web address,\n"
    "                                 2 a text file, 3 a picture file), opened, or the information pages of\n"
    "                                 product PLU as an item touched in product information mode sends\n"
    "                                 them (DATA\\ProdInfo\\YQX_PLU<PLU>.*), then its buttons pressed:\n"
    "                                 prints 'title', 'view <1 web, 2 text, 3 picture>', 'button <id>\n"
    "                                 <caption>' per button shown, 'text ...' lines, 'picture stretched=S'\n"
    "                                 and 'browser <call>' for each call of its browser; 'print <result>';\n"
    "                                 'page <title>' for a web page the till's web view has loaded\n"
    "  noticeboard clear              the notice board's message file cleared (\"Cleared at\" and the rule)\n"
    "  noticeboard append SOURCE TEXT on the master: a message for the notice board from SOURCE taken\n"
    "                                 through the message store and appended to the file; prints how many\n"
    "  noticeboard open [SECONDS] [--grab FILE]\n"
    "                                 the notice board window for SECONDS (default 0), offscreen unless a\n"
    "                                 Qt platform is set: prints its title, mode and text lines; --grab\n"
    "                                 saves a picture of it\n";

// Prints the result of the clearing and turns it into an exit code, 0 for success.
int Clear() {
  const int ok = NoticeBoardClear();
  std::printf("noticeboard clear %d\n", ok);
  return ok ? 0 : 1;
}

// Sends the text the way a real message travels: a file in the inbox, taken into the message store
// by the poll, then moved from the store to the notice board's file. Returns 0 only if at least
// one message was appended.
int Append(const std::string& source, const std::string& text) {
  brenlo::registry::CYQMessageControl& messages = brenlo::registry::MessageControl();
  // The store is bound to this till and its index loaded before the poll adds to it.
  messages.Bind(nullptr, g_TillNo);
  messages.LoadIndex();
  // Header lines come first and $START divides them from the text of the message.
  const std::string body = "$TARGETN 0\n$SOURCE " + source + "\n$START\n" + text;
  const std::string inbox = brenlo::registry::CYQMessageControl::InboxFolder() + "/BBDRIVE.TXT";
  // Written atomically, so a poll cannot pick up half a message.
  if (!brenlo::file::WriteFileAtomic(inbox, body.data(), body.size())) {
    std::fprintf(stderr, "bbdrive: cannot write %s\n", inbox.c_str());
    return 1;
  }
  messages.PollInbox();
  // Appends until nothing is left, so messages already waiting in the store are counted along with
  // this one.
  int appended = 0;
  while (NoticeBoardAppend()) ++appended;
  std::printf("noticeboard append %d\n", appended);
  return appended ? 0 : 1;
}

// Opens the board through the same message the till uses, keeps it alive for the given time, then
// prints what it holds. The application is a local object, so all window work has to end before
// the return.
int Open(int argc, char** argv, double seconds, const std::string& grab) {
  // Qt reads the platform when the application is constructed, so this must come first. A platform
  // chosen by the caller is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Edges 20, 40, 520, 640 give a window of 500 x 600, followed by mode 1, the message file. The
  // last four are the edges of the large size. No address follows the numbers, as this mode needs
  // none.
  const int32_t ints[9] = {20, 40, 520, 640, 1, 0, 30, 1024, 738};
  brenlo::windows::NoticeBoardMessage(nullptr, 0, std::string(reinterpret_cast<const char*>(ints), sizeof ints));
  brenlo::windows::CBrenloNoticeBoard* board = brenlo::windows::NoticeBoardOpen();
  if (!board) {
    std::fprintf(stderr, "bbdrive: the notice board did not open\n");
    return 1;
  }
  QElapsedTimer shown;
  shown.start();
  // The body runs before the time is checked, so even 0 seconds gives the window one round of
  // events to lay out and paint.
  do {
    app.processEvents(QEventLoop::AllEvents, 50);
  } while (shown.elapsed() < static_cast<qint64>(seconds * 1000));
  std::printf("title %s\nmode %d\n", board->windowTitle().toStdString().c_str(), board->Mode());
  QStringList lines = board->Text().split(QLatin1Char('\n'));
  // A text ending in a line break splits into one extra empty piece: "a\nb\n" gives "a", "b" and
  // "". Only that last piece is dropped, so blank lines inside the text are still printed.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (const QString& line : lines) std::printf("text %s\n", line.toStdString().c_str());
  // The picture is taken while the board is open; after CloseBoard the pointer is not used again.
  if (!grab.empty() && !board->grab().save(QString::fromStdString(grab))) {
    std::fprintf(stderr, "bbdrive: cannot save %s\n", grab.c_str());
    return 1;
  }
  board->CloseBoard();
  app.processEvents();
  return 0;
}

}  // namespace

// The quotes make an empty line and blanks at either end visible in the output.
void PrintLines(const brenlo::windows::BBLines& lines) {
  std::printf("line1 \"%s\"\nline2 \"%s\"\n", lines.one.c_str(), lines.two.c_str());
}

// Pure arithmetic, needing neither a site nor a Qt application. With 800 x 600, a share of 25 and
// layout 1 it prints "1 0,0,800,450" and "2 0,450,800,600".
int Layout(const std::vector<std::string>& words) {
  // Without a layout number the -1 stays, which CalcBBLayout refuses, so the answer is "0".
  int w = 1024, h = 768, split = 30, layout = -1;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& a = words[i];
    if (a == "--w" && i + 1 < words.size()) w = std::atoi(words[++i].c_str());
    else if (a == "--h" && i + 1 < words.size()) h = std::atoi(words[++i].c_str());
    else if (a == "--split" && i + 1 < words.size()) split = std::atoi(words[++i].c_str());
    else layout = std::atoi(a.c_str());
  }
  brenlo::windows::BBAreas areas;
  // A number that is no layout is a valid question with the answer "0", so the exit code stays 0.
  if (!brenlo::windows::CalcBBLayout(layout, w, h, split, areas)) {
    std::printf("0\n");
    return 0;
  }
  for (int i = 1; i < 4; ++i) {
    if (!areas.active[i]) continue;
    const brenlo::windows::BBRect& r = areas.rect[i];
    std::printf("%d %d,%d,%d,%d\n", i, r.left, r.top, r.right, r.bottom);
  }
  return 0;
}

// Builds a sale directly in the current transaction and composes the customer lines for one event.
// No window is made, so this runs without a Qt application.
int Text(const std::vector<std::string>& words) {
  int event = -1, value = 0, voided = -1;
  CTransaction& t = CurrentTran();
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& a = words[i];
    if (a == "--currency" && i + 1 < words.size()) {
      // Only the first byte of the word is used, so the symbol has to be a single-byte character;
      // an empty word gives 0.
      g_CurrencyChars.screen = static_cast<unsigned char>(words[++i][0]);
    } else if (a == "--item" && i + 3 < words.size()) {
      item5_def it;
      it.PluID = std::strtoull(words[i + 1].c_str(), nullptr, 10);
      // The quantity may be a fraction, and both the original and the current quantity are set so
      // that the line looks unchanged since it was sold.
      it.QuantityOriginal = it.Quantity = static_cast<float>(std::atof(words[i + 2].c_str()));
      it.Price = std::atoi(words[i + 3].c_str());
      // The conversion drops the fraction of a penny: 1.5 at 333 is 499.5 and becomes 499.
      it.Amount = static_cast<int32_t>(it.Price * it.Quantity);
      t.AppendItem(it);
      // Skips the three values; the loop's own step then moves past the last of them.
      i += 3;
    } else if (a == "--void" && i + 1 < words.size()) {
      voided = std::atoi(words[++i].c_str());
    } else if (a == "--event" && i + 1 < words.size()) {
      event = std::atoi(words[++i].c_str());
      // The word after E is taken as VALUE whatever it is, so --event belongs at the end of the
      // command.
      if (i + 1 < words.size()) value = std::atoi(words[++i].c_str());
    } else {
      return ToolUsage("bbdrive", "unknown text words");
    }
  }
  if (event < 0) return ToolUsage("bbdrive", "text needs --event E");
  // Marked after all words are read, so --void may stand before its --item. The index counts from
  // 0, and one outside the sale is ignored.
  if (voided >= 0 && voided < t.ItemCount()) t.GetItem(voided)->LineFlags |= itemflags::kVoid;
  brenlo::windows::BBLines lines;
  if (!brenlo::windows::BBComposeEvent(event, value, brenlo::windows::BBCanteenMode(), lines))
    std::printf("text unchanged\n");
  PrintLines(lines);
  return 0;
}

void PrintBillboard() {
  // One snapshot serves the layout, the areas and the customer lines, so they all come from the
  // same moment.
  const brenlo::windows::BB13View v = brenlo::windows::BB13Snapshot();
  std::printf("layout %d\n", v.layout);
  // All three areas are listed, also those the layout does not use.
  for (int i = 1; i < 4; ++i) {
    const brenlo::windows::BBRect& r = v.areas.rect[i];
    std::printf("area %d kind=%d rect=%d,%d,%d,%d text=%s\n", i, v.kinds[i], r.left, r.top, r.right, r.bottom,
                v.texts[i].c_str());
  }
  PrintLines(v.lines);
  for (int i = 1; i < 4; ++i) {
    const brenlo::windows::CBB13_Wnd* w = brenlo::windows::BB13Window(i);
    // The line counts exist only for an area that has a window and currently holds a receipt.
    if (!w || w->Kind() != brenlo::windows::kBBReceipt) continue;
    const brenlo::windows::CBB13Receipt& r = w->Receipt();
    std::printf("receipt %d lines=%zu first=%d inview=%d\n", i, r.Lines().size(), r.FirstShown(), r.InView());
  }
}

// Starts the billboard from the till's settings, feeds it a logon or a sale on request and pumps
// events for the given time, saving pictures as areas repaint. The state is printed before the
// optional idle stop, because that stop takes the windows away.
int Show(int argc, char** argv, const std::vector<std::string>& words) {
  int state = 0, logon = 0, sale = 0;
  bool idleStop = false;
  double seconds = 1;
  std::string grab;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "--grab" && i + 1 < words.size()) grab = words[++i];
    else if (words[i] == "--logon" && i + 1 < words.size()) logon = std::atoi(words[++i].c_str());
    else if (words[i] == "--sale" && i + 1 < words.size()) sale = std::clamp(std::atoi(words[++i].c_str()), 0, 99);
    else if (words[i] == "--idle-stop") idleStop = true;
    else if (words[i] == "--seconds" && i + 1 < words.size()) seconds = std::atof(words[++i].c_str());
    else state = std::atoi(words[i].c_str());
  }
  // State 0 is the start value, so leaving the state out is refused here as well.
  if (state < 1 || state > 3) return ToolUsage("bbdrive", "show takes a state 1 to 3");
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (!brenlo::windows::BB13StartUpFromIni()) {
    std::printf("billboard off\n");
    return 1;
  }
  // Recorded now because it decides the exit code, and the idle stop or the shutdown below would
  // change the answer.
  const bool shown = brenlo::windows::BB13ShowLayout(state) && brenlo::windows::BB13Snapshot().shown;
  if (logon) brenlo::windows::BB13UpdateDisplay(1, logon);
  if (sale) {
    CTransaction& t = CurrentTran();
    t.SetStarted(1);
    for (int i = 0; i < sale; ++i) {
      item5_def it;
      it.PluID = 1001;
      // Quantities run 1, 2, 3 and start again, so the amounts are 475, 950, 1425, 475 and so on,
      // which makes neighbouring lines easy to tell apart.
      it.QuantityOriginal = it.Quantity = static_cast<float>(1 + i % 3);
      it.Price = 475;
      it.Amount = static_cast<int32_t>(it.Price * it.Quantity);
      // One over one stands for a whole portion.
      it.SplitByD = it.SplitByN = 1;
      t.AppendItem(it);
    }
    // The copy comes before the posted line, so that a receipt area handling the post finds the
    // new sale and not an earlier one.
    brenlo::windows::BB13CopyTransaction(t);
    brenlo::windows::BB13PostItemLine(-1);
  }
  // Saving a picture does not create its folder.
  if (!grab.empty()) QDir().mkpath(QString::fromStdString(grab));
  // Indexed by area number, so slot 0 stays unused. The first array holds the paint count at the
  // last saved picture, the second numbers the files of each area.
  std::array<int, 4> seen{}, count{};
  std::vector<std::string> saved;
  QElapsedTimer kept;
  kept.start();
  do {
    app.processEvents(QEventLoop::AllEvents, 20);
    // In a do loop this jumps to the time check, so the wait still ends without a picture folder.
    if (grab.empty()) continue;
    for (int i = 1; i < 4; ++i) {
      brenlo::windows::CBB13_Wnd* w = brenlo::windows::BB13Window(i);
      // An unchanged paint count means the area looks as it did in its last picture, so no second
      // file is written.
      if (!w || !w->isVisible() || w->width() <= 0 || w->Paints() == seen[i]) continue;
      const std::string file = grab + "/area" + std::to_string(i) + "-" + std::to_string(++count[i]) + ".png";
      w->grab().save(QString::fromStdString(file));
      // Read after the grab, because grab() paints the widget too. A count taken before it would
      // make the next round see a repaint and save a picture every time.
      seen[i] = w->Paints();
      saved.push_back(file);
    }
  } while (kept.elapsed() < static_cast<qint64>(seconds * 1000));
  PrintBillboard();
  for (const std::string& file : saved) std::printf("grab %s\n", file.c_str());
  if (idleStop) {
    brenlo::windows::BB13IdleSet(1);
    // The tick only posts the stop, so the billboard may still be reported as running on the line
    // printed next.
    const bool returned = brenlo::windows::BB13IdleTickNow();
    std::printf("idle tick returned=%d running=%d\n", returned ? 1 : 0, brenlo::windows::BB13Snapshot().running ? 1 : 0);
    // The posted stop is carried out while events are processed, so waiting without pumping them
    // would never see it happen. Five seconds is the limit, after which the state is printed as it
    // stands.
    QElapsedTimer waited;
    waited.start();
    while (brenlo::windows::BB13Snapshot().running && waited.elapsed() < 5000) app.processEvents(QEventLoop::AllEvents, 20);
    int windows = 0;
    // Slot 0 is counted as well here, unlike in the area loops, so a window left in any slot shows
    // up.
    for (int i = 0; i < 4; ++i) windows += brenlo::windows::BB13Window(i) != nullptr;
    std::printf("idle stop running=%d windows=%d\n", brenlo::windows::BB13Snapshot().running ? 1 : 0, windows);
  }
  // Shut down while the application still exists; the events after it let the windows finish
  // closing.
  brenlo::windows::BB13ShutDown();
  app.processEvents();
  return shown ? 0 : 1;
}

// Shows one receipt area on its own, without starting the billboard, so its height and style can
// be set exactly. The sale is built and copied first, then the area is told to show a receipt and
// painted, and only then are its rows read.
int Receipt(char** argv, const std::vector<std::string>& words) {
  int style = 2, inner = 300, items = 0;
  std::string grab;
  CTransaction& t = CurrentTran();
  // Names, portions and voids are collected first and applied while the items are built, so they
  // may stand before or after --items. Those for an item that does not exist have no effect.
  std::vector<std::pair<int, std::string>> names;
  std::vector<std::array<int, 3>> portions;
  std::vector<int> voids;
  // Steps to the next word before reading it; callers check beforehand that enough words are left.
  auto number = [&](size_t& i) { return std::atoi(words[++i].c_str()); };
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& a = words[i];
    const size_t left = words.size() - 1 - i;
    if (a == "--style" && left >= 1) style = number(i);
    else if (a == "--inner-height" && left >= 1) inner = number(i);
    else if (a == "--items" && left >= 1) items = number(i);
    else if (a == "--void" && left >= 1) voids.push_back(number(i));
    else if (a == "--grab" && left >= 1) grab = words[++i];
    else if (a == "--name" && left >= 2) {
      const int item = number(i);
      names.emplace_back(item, words[++i]);
    } else if (a == "--portion" && left >= 3) {
      const int item = number(i), num = number(i);
      // Values in braces are evaluated from left to right, so the divisor is read after the item
      // and the numerator, in the order typed.
      portions.push_back({item, num, number(i)});
    } else {
      return ToolUsage("bbdrive", "unknown receipt words");
    }
  }
  if (items < 0 || items > 999 || inner < 0 || inner > 10000) return ToolUsage("bbdrive", "receipt: 0 to 999 items");
  t.SetStarted(1);
  for (int i = 0; i < items; ++i) {
    item5_def it;
    it.PluID = 1001;
    it.QuantityOriginal = it.Quantity = 1;
    // Prices are in pence, so 250 is the 2.50 of the help text.
    it.Price = it.Amount = 250;
    it.SplitByD = it.SplitByN = 1;
    // The default name counts from 1 while the options count from 0: --name 0 Steak replaces "Item
    // 1". If an item is named twice, the later name stands.
    std::string name = "Item " + std::to_string(i + 1);
    for (const auto& n : names)
      if (n.first == i) name = n.second;
    it.FreeText = static_cast<uint8_t>(t.AddFreeText(name));
    for (const auto& p : portions)
      if (p[0] == i && p[2] > 0) {
        // A divisor of 0 or less is passed over, which leaves the item a whole portion.
        it.SplitByN = p[1];
        it.SplitByD = p[2];
      }
    for (int v : voids)
      if (v == i) it.LineFlags |= itemflags::kVoid;
    t.AppendItem(it);
  }
  // Done before the area exists, so the receipt command below finds the complete sale.
  brenlo::windows::BB13CopyTransactionNow(t);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt would take "--style" for its own: the application sees the program's name only.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  brenlo::windows::BBColours colours = brenlo::windows::ReadBBColours();
  // The colours come from the till's settings; only the receipt style is replaced by the one asked
  // for.
  colours.receiptStyle = style;
  brenlo::windows::CBB13_Wnd area(3, nullptr, colours);
  // Eight rows are added for what surrounds the inner height, so the default of 300 makes a window
  // 308 high.
  area.setGeometry(0, 0, 600, inner + 8);
  area.show();
  brenlo::windows::BBAreaCommand content;
  content.code = 1;
  content.kind = brenlo::windows::kBBReceipt;
  area.OnAreaCommand(content);
  const QImage picture = area.grab().toImage();   // a paint: the rows measured as drawn
  // A failed save ends the command before any of the receipt is printed.
  if (!grab.empty() && !picture.save(QString::fromStdString(grab))) {
    std::fprintf(stderr, "bbdrive: cannot save %s\n", grab.c_str());
    return 1;
  }
  const brenlo::windows::CBB13Receipt& r = area.Receipt();
  std::printf("L=%d R=%d first=%d\n", r.InView(), r.RowHeight(), r.FirstShown());
  int n = 0;
  for (const auto& line : r.Lines()) {
    // Lines are numbered from 1 in the output, though the options address items from 0.
    std::printf("line %d%s |", ++n, line.Strike() ? " strike" : "");
    // Column 0 is left out. The texts are held in code page 1252 and converted so that pound signs
    // and accents print correctly as UTF-8.
    for (int c = 1; c < brenlo::windows::CBB13Receipt::kColumns; ++c)
      std::printf("%s|", brenlo::text::Cp1252ToUtf8(line.Text(c)).c_str());
    std::printf("\n");
  }
  return 0;
}

// Prints the viewer as a user would find it: a button without a caption is one not shown and is
// left out, and text lines or the stretch flag appear only for the view they belong to.
void PrintViewer(const brenlo::windows::CBrenloScope& v) {
  using brenlo::windows::CBrenloScope;
  std::printf("title %s\nview %d\n", v.windowTitle().toStdString().c_str(), v.ViewShown());
  for (int id : {CBrenloScope::kOk, CBrenloScope::kToggle, CBrenloScope::kFit, CBrenloScope::kPrint}) {
    const std::string caption = v.Caption(id);
    if (!caption.empty()) std::printf("button %d %s\n", id, caption.c_str());
  }
  const QStringList lines = QString::fromStdString(v.TextShown()).split(QLatin1Char('\n'));
  if (v.ViewShown() == CBrenloScope::kText)
    for (const QString& line : lines) std::printf("text %s\n", line.toStdString().c_str());
  if (v.ViewShown() == CBrenloScope::kPicture) std::printf("picture stretched=%d\n", v.PictureStretched() ? 1 : 0);
}

// Runs its words as a small script, strictly in order: texts are stored, the viewer is opened,
// buttons are pressed. The final part prints the browser's calls, takes the picture and closes the
// window.
int Viewer(char** argv, const std::vector<std::string>& words) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QWidget touch;   // the touch screen the viewer opens over
  touch.setGeometry(0, 0, 1024, 768);
  touch.show();
  // Leaves only the calls of this run for the list at the end.
  brenlo::windows::BrowserCalls().clear();
  std::string grab;
  bool opened = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Looked up anew for every word, because the previous one may have opened or closed the
    // viewer.
    brenlo::windows::CBrenloScope* v = brenlo::windows::ViewerOpen();
    if (w == "--grab" && i + 1 < words.size()) {
      grab = words[++i];
    } else if (w == "open") {
      brenlo::windows::ViewerMessage(&touch, 0, "");
      opened = brenlo::windows::ViewerOpen() != nullptr;
    } else if (w == "--plu" && i + 1 < words.size()) {
      // The application's messages as the shell hands them to the window thread.
      static QWidget* screen = &touch;
      // The pointer is static so that the function can reach the screen without capturing
      // anything. It stands in for the shell's message route and passes on message 1834 only;
      // other messages are dropped.
      brenlo::base::App().postAppMessage = [](int msg, long wParam, const std::string& text) {
        if (msg == 1834) brenlo::windows::ViewerMessage(screen, wParam, text);
      };
      ProductInfoShow(std::strtoull(words[++i].c_str(), nullptr, 10));
      opened = brenlo::windows::ViewerOpen() != nullptr;
    } else if (v && (w == "toggle" || w == "fit" || w == "print")) {
      // Reached only while a viewer is open. Before that, a button word falls through to the usage
      // message.
      std::printf("press %s\n", w.c_str());
      if (w == "toggle") v->OnToggle();
      else if (w == "fit") v->OnFit();
      else std::printf("print %d\n", v->OnPrint());
      // Printed after each press, so the output shows every step and not just the last state.
      PrintViewer(*v);
    } else if (!w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-') && i + 1 < words.size()) {
      // A word starting with a digit or a minus sign is a message number and the next word its
      // text. This lets -1 close the viewer from the script.
      brenlo::windows::ViewerMessage(&touch, std::atoi(w.c_str()), words[++i]);
    } else {
      return ToolUsage("bbdrive", "viewer [WPARAM TEXT]... open [toggle|fit|print]...");
    }
  }
  brenlo::windows::CBrenloScope* v = brenlo::windows::ViewerOpen();
  // Both are checked because a viewer that did open may have been closed again by a later word.
  if (!opened || !v) {
    std::printf("viewer not open\n");
    return 1;
  }
  app.processEvents();
  // With a button among the words the state has already been printed after the press, so it is
  // printed here only for a run without one.
  if (std::find(words.begin(), words.end(), "toggle") == words.end() &&
      std::find(words.begin(), words.end(), "fit") == words.end() &&
      std::find(words.begin(), words.end(), "print") == words.end())
    PrintViewer(*v);
  if (v->ViewShown() == brenlo::windows::CBrenloScope::kWeb && v->Browser()) {
    // The page as the web view loaded it (bounded; a till without a web view shows no page).
    QElapsedTimer waited;
    // Ends when the page is loaded or after 20 seconds, whichever comes first. The title is then
    // read in either case and printed only if there is one.
    waited.start();
    while (v->Browser()->Busy() && waited.elapsed() < 20000) app.processEvents(QEventLoop::AllEvents, 50);
    const std::string page = v->Browser()->LocationName();
    if (!page.empty()) std::printf("page %s\n", page.c_str());
    // The view draws its first frame of the page a moment after it has loaded it.
    waited.restart();
    while (!grab.empty() && !page.empty() && waited.elapsed() < 1000) app.processEvents(QEventLoop::AllEvents, 50);
  }
  // Listed before the viewer is closed, so the calls made by closing it do not appear.
  for (const std::string& call : brenlo::windows::BrowserCalls()) std::printf("browser %s\n", call.c_str());
  if (!grab.empty() && !v->grab().save(QString::fromStdString(grab))) {
    std::fprintf(stderr, "bbdrive: cannot save %s\n", grab.c_str());
    return 1;
  }
  brenlo::windows::ViewerMessage(&touch, -1, "");
  app.processEvents();
  return 0;
}

int Mirror(int argc, char** argv, const std::vector<std::string>& words) {
  if (words.size() < 3 || words[1] != "show") return ToolUsage("bbdrive", "mirror show MODE [L T R B]");
  const int mode = std::atoi(words[2].c_str());
  int r[4] = {0, 0, 0, 0};
  // Edges that are not given stay 0, which is enough for mode 0 as it shows the picture and copies
  // no rectangle.
  for (size_t i = 0; i < 4 && i + 3 < words.size(); ++i) r[i] = std::atoi(words[i + 3].c_str());
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QWidget touch;   // the touch screen the mirror copies
  touch.setGeometry(0, 0, 1024, 768);
  touch.setStyleSheet(QStringLiteral("background: rgb(0, 80, 160);"));
  touch.show();
  // The source is set before the mirror is created and shown, so a copying mode has a screen to
  // read from.
  brenlo::windows::MirrorSetSource(&touch);
  std::string picture;
  IniGetString(nullptr, "BILLBOARD_IMAGE", picture);
  // An empty setting is passed on as a null pointer and not as an empty name.
  brenlo::windows::MirrorCreate(picture.empty() ? nullptr : picture.c_str());
  brenlo::windows::MirrorShow(mode, r[0], r[1], r[2], r[3]);
  app.processEvents();
  brenlo::windows::CBillBoardWnd* w = brenlo::windows::MirrorWindow();
  if (!w) return 1;
  const QRect g = w->geometry();
  std::printf("mirror mode=%d client=%d,%d size=%dx%d shown=%d\n", w->Mode(), g.x(), g.y(), g.width(), g.height(),
              w->isVisible() ? 1 : 0);
  CTillVars vars;
  for (const char* name : {"BillBoardDefaultWidth", "BillBoardDefaultHeight", "BillBoardPosX", "BillBoardPosY"})
    for (int i = 0; i < 3; ++i) {
      // Each name has three slots, and a slot without a stored value is left out, so the number of
      // lines varies.
      int32_t v = 0;
      if (vars.GetValue(name, i, v)) std::printf("%s[%d]=%d\n", name, i, v);
    }
  // Deleted by hand because the window has to go before the application, which ends with this
  // function.
  delete w;
  return 0;
}

// Parses the shared options, opens the site where a command needs one and hands over the remaining
// words. Each command's result is the exit code of the tool.
int main(int argc, char** argv) {
  ToolCommandLine cmd;
  const int parsed = ToolParseCommandLine("bbdrive", kHelp, argc, argv, cmd);
  // A result of 0 or more is a finished run with that exit code; a negative one means there is a
  // command to carry out.
  if (parsed >= 0) return parsed;
  // Handled before any site is opened, so layouts can be worked out without a root folder.
  if (cmd.op == "layout") {
    // The command goes back in front of its words because the command functions start reading at
    // index 1.
    std::vector<std::string> words{cmd.op};
    words.insert(words.end(), cmd.rest.begin(), cmd.rest.end());
    return Layout(words);
  }
  if (cmd.op == "mirror") {
    // A till number given on the command line wins; 0 means none was given, and the number then
    // comes from the site's file.
    if (!ToolOpenSite("bbdrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
    std::vector<std::string> words{cmd.op};
    words.insert(words.end(), cmd.rest.begin(), cmd.rest.end());
    return Mirror(argc, argv, words);
  }
  if (cmd.op == "viewer") {
    if (!ToolOpenSite("bbdrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
    std::vector<std::string> words{cmd.op};
    words.insert(words.end(), cmd.rest.begin(), cmd.rest.end());
    return Viewer(argv, words);
  }
  if (cmd.op == "receipt") {
    if (!ToolOpenSite("bbdrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
    std::vector<std::string> words{cmd.op};
    words.insert(words.end(), cmd.rest.begin(), cmd.rest.end());
    return Receipt(argv, words);
  }
  if (cmd.op == "show" || cmd.op == "text") {
    if (!ToolOpenSite("bbdrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
    std::vector<std::string> words{cmd.op};
    words.insert(words.end(), cmd.rest.begin(), cmd.rest.end());
    return cmd.op == "show" ? Show(argc, argv, words) : Text(words);
  }
  // Every other command has returned by now, so what is left must be the notice board with at
  // least one word.
  if (cmd.op != "noticeboard" || cmd.rest.empty()) return ToolUsage("bbdrive", "unknown words");
  const std::string word = cmd.rest[0];
  if (!ToolOpenSite("bbdrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  if (word == "clear" && cmd.rest.size() == 1) return Clear();
  if (word == "append" && cmd.rest.size() == 3) {
    // Looked at after the site is opened and before a message is written, so a till that is not
    // the master leaves no file in the inbox.
    if (!g_IsMaster) return ToolUsage("bbdrive", "append runs on the master");
    return Append(cmd.rest[1], cmd.rest[2]);
  }
  if (word == "open") {
    // Without a number the board gets a single round of events and is printed at once.
    double seconds = 0;
    std::string grab;
    for (size_t i = 1; i < cmd.rest.size(); ++i) {
      if (cmd.rest[i] == "--grab" && i + 1 < cmd.rest.size()) grab = cmd.rest[++i];
      else seconds = std::atof(cmd.rest[i].c_str());
    }
    return Open(argc, argv, seconds, grab);
  }
  return ToolUsage("bbdrive", "unknown noticeboard words");
}
