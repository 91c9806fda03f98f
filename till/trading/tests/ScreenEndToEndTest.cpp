// The till's main thread on the real touch engine, offscreen, on a copy of the demo site: the test
// touches the screen as an operator would (mouse presses on the cells' places) and reads what the
// screen shows. The management logon, the start of the day, trading with its logon list, the numeric
// pad, paging of a key list, a sale paid by touch, the transaction history of a closed sale, and
// leaving trading. The screen saver woken by any touch or key, and the till stopped from any screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/transaction/MasterRules.h"
#include "till/transaction/TranSettings.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/ShellState.h"
#include "till/base/Config.h"
#include "till/consolidation/Consol.h"
#include "till/dialogs/tools/DialogEngine.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenSaver.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TillMain.h"
#include "till/trading/tests/TradingFixture.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"
#include "touch/Controls.h"
#include "touch/KWTouchPlusBind.h"

namespace {

const brenlo::touch::KWTouchPlusApi& Engine() { return brenlo::touch::KWTouchPlusBind(); }

QWidget* ScreenWindow() { return static_cast<QWidget*>(Engine().KWTScreenHandle()); }

// Runs fn on the thread of the engine's windows and waits for it.
void OnScreenThread(const std::function<void()>& fn) {
  QWidget* w = ScreenWindow();
  if (w->thread() == QThread::currentThread()) fn();
  else QMetaObject::invokeMethod(w, fn, Qt::BlockingQueuedConnection);
}

// The engine's own item-list control with the texts written into it kept aside, so that the test
// reads what the till's item display put on the screen (row 0 is the total row).
class RecordedItemList : public KWItemList {
 public:
  explicit RecordedItemList(KWItemList* real) : real_(real) {}
  std::vector<std::string> Row(int row) {
    std::lock_guard<std::mutex> hold(mutex_);
    return rows_.count(row) ? rows_[row] : std::vector<std::string>{};
  }
  int Rows() {
    std::lock_guard<std::mutex> hold(mutex_);
    return rows_.empty() ? 0 : rows_.rbegin()->first;
  }

  QWidget* Widget() override { return real_->Widget(); }
  bool WithTotal() override { return real_->WithTotal(); }
  void WithTotal(bool on) override { real_->WithTotal(on); }
  short SelectMode() override { return real_->SelectMode(); }
  void SelectMode(short mode) override { real_->SelectMode(mode); }
  int32_t Hold() override { return real_->Hold(); }
  void Hold(int32_t hold) override { real_->Hold(hold); }
  std::string Tag() override { return real_->Tag(); }
  void Tag(const std::string& text) override { real_->Tag(text); }
  int32_t NItems() override { return real_->NItems(); }
  void NItems(int32_t n) override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      rows_.erase(rows_.upper_bound(n), rows_.end());
    }
    real_->NItems(n);
  }
  void Clear() override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      rows_.clear();
    }
    real_->Clear();
  }
  void SetColours(short row, int32_t fore, int32_t back) override { real_->SetColours(row, fore, back); }
  void SetFont(short which, short column, const std::string& face, double size, const std::string& style) override {
    real_->SetFont(which, column, face, size, style);
  }
  int32_t GetSelected(int32_t n) override { return real_->GetSelected(n); }
  void ScrollTo(short row) override { real_->ScrollTo(row); }
  void SetItem(short row, const char* c1, const char* c2, const char* c3, const char* c4) override {
    Keep(row, {c1, c2, c3, c4});
    real_->SetItem(row, c1, c2, c3, c4);
  }
  void SetItem2(short row, const std::string& s1, const std::string& s2, const std::string& s3,
                const std::string& s4) override {
    Keep(row, {s1.c_str(), s2.c_str(), s3.c_str(), s4.c_str()});
    real_->SetItem2(row, s1, s2, s3, s4);
  }
  bool Select(short row, short value) override { return real_->Select(row, value); }
  short Void(short row) override { return real_->Void(row); }
  void Void(short row, short value) override { real_->Void(row, value); }
  void Refresh() override { real_->Refresh(); }
  void SetColParams(const float* widths, const int32_t* colours, const int32_t* orientations) override {
    real_->SetColParams(widths, colours, orientations);
  }
  void GetColParams(float* widths, int32_t* colours, int32_t* orientations) override {
    real_->GetColParams(widths, colours, orientations);
  }
  bool GetItemArea(KWTRect* rect) override { return real_->GetItemArea(rect); }
  bool SetParam(int32_t parameter, int32_t value) override { return real_->SetParam(parameter, value); }
  bool SetParam2(int32_t parameter, int32_t value, int32_t value2) override {
    return real_->SetParam2(parameter, value, value2);
  }
  bool SetParams(int32_t parameter, const std::string& text) override { return real_->SetParams(parameter, text); }
  void AboutBox() override { real_->AboutBox(); }

 private:
  void Keep(short row, std::initializer_list<const char*> texts) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<std::string>& kept = rows_[row];
    kept.resize(texts.size());
    size_t i = 0;
    for (const char* t : texts) {
      if (t) kept[i] = t;   // a null text leaves the column as it was
      ++i;
    }
  }
  KWItemList* real_;   // owned by its widget, which the engine deletes
  std::mutex mutex_;
  std::map<int, std::vector<std::string>> rows_;
};

class ScreenEndToEndTest : public tradingtest::TradingTest {
 protected:
  void SetUp() override {
    if (!Engine().KWTouchOpen) GTEST_SKIP() << "no touch engine";
    TradingTest::SetUp();
    // On the real clock a cash sale's drawer is not waited for: nobody closes the simulated drawer.
    Exec("UPDATE CfgTills SET DrawerWarnTime=0, DrawerWaitCloseTime=0");
    CfgTillCacheLoad(g_TillNo);
    // The real engine and the real clock in place of the test's.
    TouchApiReset();
    InputClockSet(nullptr, nullptr);
    TickSetClock(nullptr);
    // The registry numbers and dispatches the sales, as in the till program.
    brenlo::registry::Install();
    brenlo::registry::TrnnoResetRun();
    brenlo::registry::DaySeqNoForget();
    setenv("BRENLO_NETPORT", "0", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* file : {"KWGUI2005.KWF", "FLOOR1.INI"})
      ASSERT_TRUE(root_.Write(std::string("Data/") + file, ReadSource(file)));
    Engine().KWTSetScrMode(1);
    auto makeList = brenlo::touch::Makers().itemList;
    brenlo::touch::Makers().itemList = [this, makeList](QWidget* parent, int id, IKWControlEvents* sink) -> KWItemList* {
      KWItemList* real = makeList(parent, id, sink);
      if (!real) return nullptr;
      lists_.push_back(std::make_unique<RecordedItemList>(real));
      return lists_.back().get();
    };
    ASSERT_EQ(Engine().KWTouchOpen(root_.Path("Data/KWGUI2005.KWF").c_str(), nullptr, 0, 0), 1);
    opened_ = true;
  }
  void TearDown() override {
    if (!opened_) return;
    if (saver_) {
      Exec("UPDATE CfgTills SET SSEnable=0 WHERE TillNo=1");
      CfgTillCacheLoad(1);
      ScreenSaverSettingsLoad();
    }
    KWTouch().closing = true;
    if (till_.joinable()) till_.join();
    Engine().KWTouchClose();
    brenlo::touch::ResetMakers();
    brenlo::transaction::TranHooks() = brenlo::transaction::TransactionHooks{};
    g_IsMaster = 0;
    TradingTest::TearDown();
    // The till's start took its master's rules and read the sale settings: the next test reads its own.
    MasterRulesForget();
    TranSettingsLoad();
  }
  static std::string ReadSource(const char* name) {
    std::vector<uint8_t> bytes;
    brenlo::file::ReadWholeFile(std::string(BRENLO_SOURCE_DIR "/scripts/demo-site/") + name, bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  // Waits (bounded, real time) for a condition, looked at again as soon as the till polls its input
  // (it has done what it was doing and waits on what it shows), and at least every 100 ms (a till that
  // ended or waits elsewhere).
  static bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      KWTouch().WaitIdlePolls(KWTouch().IdlePolls() + 1, 100);
    }
    return true;
  }
  static std::string Text(const char* address, int cell, int zone = 0) {
    char text[KWT_TEXT_MAX] = {};
    Engine().KWTCellGetN(address, cell, zone, text, sizeof text);
    return text;
  }
  static bool Shown(const char* panel) { return (Engine().KWTIsVisible(panel) & 0xFF) != 0; }
  // A press and release in the middle of a cell. A touch meant for the screen (no saver up) starts the
  // saver's idle time again as the finger comes: a till slow to take it (a busy machine) must not put
  // the saver up first and take the touch as its waking one.
  // An operator's touches come one after another: each once the till waits on what the one before
  // made it show (one made while it is still busy may be flushed as the new screen's wait begins).
  static void Touch(const char* address, int cell) {
    Settle();
    if (!Shown("SAVEBACK")) ScreenSaverIdleReset();
    ASSERT_TRUE(brenlo::dialogs::DialogEnginePress(address, cell)) << address << " " << cell;
  }
  // Digits on the numeric pad, then enter, once the prompt box asks for them.
  void Answer(const char* prompt, const char* digits) {
    ASSERT_TRUE(WaitFor([&] { return Shown("PROMPTBOX") && Text("PROMPTBOX.MSG", 0).find(prompt) != std::string::npos; }))
        << prompt;
    Settle();
    static const std::string kKeys = "789456123";
    for (const char* d = digits; *d; ++d) Touch("NUMERIC.NUM", *d == '0' ? 9 : static_cast<int>(kKeys.find(*d)));
    Touch("NUMERIC.ENTER", 0);
    ASSERT_TRUE(WaitFor([&] { return Text("PROMPTBOX.MSG", 0).find(prompt) == std::string::npos || !Shown("PROMPTBOX"); }));
  }
  // A choice of the management menu, once the menu has settled on screen (it is taken away and shown
  // again between choices).
  void Choose(int cell, const char* caption, const char* logged) {
    ASSERT_TRUE(WaitFor([&] { return Shown("PICKER") && Text("PICKER.SEL", cell) == caption; })) << caption;
    Settle();
    Touch("PICKER.SEL", cell);
    ASSERT_TRUE(WaitFor([&] { return LogText().find(logged) != std::string::npos; })) << caption;
  }
  // A choice of the management menu found by its caption, wherever the menu puts it.
  void ChooseCaption(const char* caption, const char* logged) {
    int cell = -1;
    ASSERT_TRUE(WaitFor([&] {
      if (!Shown("PICKER")) return false;
      for (int i = 0; i < 32; ++i)
        if (Text("PICKER.SEL", i) == caption) return (cell = i), true;
      return false;
    })) << caption;
    Settle();
    Touch("PICKER.SEL", cell);
    ASSERT_TRUE(WaitFor([&] { return LogText().find(logged) != std::string::npos; })) << caption;
  }
  // Until the till polls for input on what it shows: a touch made earlier may be flushed with the
  // input the screen had before (the second empty poll is past any flush of the wait it entered).
  // Each wake makes the till poll at once instead of at the end of its pause.
  static void Settle() {
    const uint64_t seen = KWTouch().IdlePolls();
    for (uint64_t polls = seen + 1; polls <= seen + 2; ++polls) {
      InputWake();
      KWTouch().WaitIdlePolls(polls, 5000);
    }
  }
  // The lines of text a cell shows as the screen draws it: runs of pixel rows inside the cell's edge
  // with a pixel far from the cell's own colour (its most common one). clipped: a run touches the edge.
  static int TextLines(const char* address, int cell, bool& clipped) {
    KWTRect r{};
    if (!Engine().KWTGetCellRectangle(address, cell, &r)) return -1;
    QImage image;
    OnScreenThread([&] {
      const QPoint at = ScreenWindow()->mapFromGlobal(QPoint(r.left, r.top));
      image = ScreenWindow()->grab(QRect(at.x(), at.y(), r.right - r.left, r.bottom - r.top)).toImage();
    });
    constexpr int kEdge = 3;   // the 3-D edge and the border
    std::map<QRgb, int> counts;
    for (int y = kEdge; y < image.height() - kEdge; ++y)
      for (int x = kEdge; x < image.width() - kEdge; ++x) ++counts[image.pixel(x, y)];
    if (counts.empty()) return -1;
    QRgb back = counts.begin()->first;
    for (const auto& [colour, n] : counts)
      if (n > counts[back]) back = colour;
    auto far = [back](QRgb p) {
      return std::abs(qRed(p) - qRed(back)) + std::abs(qGreen(p) - qGreen(back)) + std::abs(qBlue(p) - qBlue(back)) > 150;
    };
    int lines = 0;
    bool inLine = false;
    clipped = false;
    for (int y = kEdge; y < image.height() - kEdge; ++y) {
      bool ink = false;
      for (int x = kEdge; x < image.width() - kEdge && !ink; ++x) ink = far(image.pixel(x, y));
      if (ink && (y == kEdge || y == image.height() - kEdge - 1)) clipped = true;
      if (ink && !inLine) ++lines;
      inLine = ink;
    }
    return lines;
  }
  std::string Log() { return LogText(); }
  // The whole screen grabbed into a file of the site root, and kept in the folder BRENLO_SCREENSHOTS
  // names, if any, for a look at what the test saw.
  bool SaveScreen(const char* name) {
    bool saved = false;
    OnScreenThread([&] {
      const QImage screen = ScreenWindow()->grab().toImage();
      saved = screen.save(QString::fromStdString(root_.Path(name)));
      if (const char* keep = std::getenv("BRENLO_SCREENSHOTS"))
        screen.save(QString::fromStdString(std::string(keep) + "/" + name));
    });
    return saved;
  }
  // What the screen shows, for a failure: the shown panels, and the screen grabbed to a file.
  std::string Screen() {
    std::string out;
    char name[KWT_NAME_MAX];
    for (int i = 0; Engine().KWTGetPanAtN(i, name, sizeof name); ++i)
      if (Shown(name)) out += std::string(name) + " ";
    OnScreenThread([&] { ScreenWindow()->grab().toImage().save("/tmp/e2e_screen.png"); });
    return out + "\n" + LogText();
  }

  void StartTill() {
    ended_ = false;
    till_ = std::thread([this] {
      TillMain();
      ended_ = true;
    });
  }
  void StartTrading();
  // The screen saver after seconds of idle time, with its text.
  void SaverAfter(int seconds) {
    Exec(("UPDATE CfgTills SET SSEnable=1, SSTimer=" + std::to_string(seconds) + ", SSText='Touch to go on' WHERE TillNo=1").c_str());
    CfgTillCacheLoad(1);
    ScreenSaverSettingsLoad();
    saver_ = true;
  }
  static bool SaverShown() { return Shown("SAVEBACK") && Shown("SAVEMSG") && Text("SAVEMSG.MSG", 0) == "Touch to go on"; }
  static bool SaverGone() { return !Shown("SAVEBACK") && !Shown("SAVEMSG"); }
  // The main thread ended by itself (bounded).
  bool Ended() {
    if (!WaitFor([this] { return ended_.load(); })) return false;
    till_.join();
    return true;
  }
  // Anna's key on the logon list: she is logged on and the product list shows.
  void AnnaLogsOn() {
    ASSERT_TRUE(WaitFor([] { return Shown("FUNC5X3#12_0") && Text("FUNC5X3#12_0.K", 1, 2) == "Anna"; })) << Screen();
    Settle();
    Touch("FUNC5X3#12_0.K", 1);
    ASSERT_TRUE(WaitFor([] { return Text("TDTopBar", 1) == "2: Anna" && Shown("LIST5X6#10_0"); })) << Screen();
    Settle();
  }
  // Exit in trading logs Anna off: the logon list again.
  void AnnaLogsOff() {
    Touch("FUNCBOT.EXIT", 0);
    EXPECT_TRUE(WaitFor([&] { return Log().find("Server 2 Anna logged off") != std::string::npos; })) << Screen();
    EXPECT_TRUE(WaitFor([] { return Text("TDTopBar", 1).empty() && Shown("FUNC5X3#12_0"); }));
    Settle();
  }
  // Exit on the logon screen: the manager leaves trading and closes the till from the menu.
  void CloseTill() {
    Touch("FUNCBOT.EXIT", 0);
    Answer("Enter Authorised Server No", "1");
    Answer("Please enter password", "1234");
    ChooseCaption("Close till", "Close till from the management menu");
    if (testing::Test::HasFailure()) return;   // the till may wait elsewhere: TearDown closes it
    till_.join();
  }
  // The texts written into the item list of a panel (null before the engine made it).
  RecordedItemList* List(const char* panel) {
    for (auto& list : lists_)
      if (list->Tag() == panel) return list.get();
    return nullptr;
  }
  // A column of a row without the blanks that align it.
  std::string Row(const char* panel, int row, int column) {
    RecordedItemList* list = List(panel);
    const std::vector<std::string> texts = list ? list->Row(row) : std::vector<std::string>{};
    std::string text = static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)] : std::string();
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Digits and points on the numeric pad, shown on its entry line.
  void Type(const char* keys) {
    static const std::string kKeys = "789456123";
    for (const char* k = keys; *k; ++k) Touch("NUMERIC.NUM", *k == '.' ? 11 : *k == '0' ? 9 : static_cast<int>(kKeys.find(*k)));
    ASSERT_TRUE(WaitFor([&] { return Text("NUMERIC.INPUT", 0) == keys; })) << Text("NUMERIC.INPUT", 0);
  }

  bool opened_ = false;
  bool saver_ = false;
  std::atomic<bool> ended_{false};
  std::thread till_;
  std::vector<std::unique_ptr<RecordedItemList>> lists_;   // the screen's item lists (ITEMLIST1)
};

// The management logon and the start of the day, up to the logon screen of trading.
void ScreenEndToEndTest::StartTrading() {
  StartTill();
  Answer("Enter Authorised Server No", "1");
  Answer("Please enter password", "1234");
  Choose(1, "Start of Day", "Start of day ");
  Choose(0, "Trading", "Started Trading");
}

TEST_F(ScreenEndToEndTest, LogonStartOfDayTradingPadPagingAndLeaving) {
  Exec("UPDATE ScreenModes SET ListLoggedOff=10 WHERE ScrnNo=1");   // the 3-page product list
  till_ = std::thread([] { TillMain(); });
  Answer("Enter Authorised Server No", "1");
  Answer("Please enter password", "1234");
  Choose(1, "Start of Day", "Start of day ");
  Choose(0, "Trading", "Started Trading");
  // The logon list of the copy (list 10, three pages), cached at start: each page on a panel of its own.
  ASSERT_TRUE(WaitFor([] { return Shown("LIST5X6#10_0") && Text("LIST5X6#10_0.K", 0, 2) == "Pint of Lager"; })) << Screen();
  EXPECT_EQ(Text("LIST5X6#10_0.TITLE", 0), "Menu");
  // The page counter between the paging keys: three lines, each drawn whole inside its cell.
  EXPECT_EQ(Text("LIST5X6#10_0.PAGE", 2), "1\n/\n3");
  bool clipped = true;
  EXPECT_EQ(TextLines("LIST5X6#10_0.PAGE", 2, clipped), 3);
  EXPECT_FALSE(clipped);
  Touch("NUMERIC.NUM", 6);    // 1
  Touch("NUMERIC.NUM", 10);   // 00
  EXPECT_TRUE(WaitFor([] { return Text("NUMERIC.INPUT", 0) == "100"; })) << Text("NUMERIC.INPUT", 0);
  Touch("LIST5X6#10_0.PAGE", 1);
  EXPECT_TRUE(WaitFor([] { return Shown("LIST5X6#10_1") && !Shown("LIST5X6#10_0"); }));
  EXPECT_FALSE(Text("LIST5X6#10_1.K", 0, 2).empty());
  EXPECT_NE(Text("LIST5X6#10_1.K", 0, 2), "Pint of Lager");
  EXPECT_EQ(Text("LIST5X6#10_1.PAGE", 2), "2\n/\n3");
  Settle();
  EXPECT_EQ(TextLines("LIST5X6#10_1.PAGE", 2, clipped), 3);
  EXPECT_FALSE(clipped);
  QImage page;
  OnScreenThread([&] { page = ScreenWindow()->grab().toImage(); });
  EXPECT_FALSE(page.isNull());
  EXPECT_TRUE(page.save(QString::fromStdString(root_.Path("page2.png"))));
  // Cancel: the manager authorises leaving trading.
  CloseTill();
  EXPECT_NE(Log().find("Exited Trading"), std::string::npos);
  const std::string log = Log();
  EXPECT_NE(log.find("Started Trading"), std::string::npos);
  EXPECT_NE(log.find("Trading screen bound to the touch engine"), std::string::npos);
}

// A server key of the logon list logs Anna on: her bar transaction is registered, the product and
// function keys of trading show; cancel logs her off.
TEST_F(ScreenEndToEndTest, ServerKeyLogsOnAndCancelLogsOff) {
  StartTrading();
  AnnaLogsOn();
  EXPECT_TRUE(Shown("FUNC5X3#11_0"));
  EXPECT_EQ(Text("LIST5X6#10_0.K", 0, 2), "Pint of Lager");
  brenlo::registry::yqtrx_def bar;
  EXPECT_TRUE(brenlo::registry::Registry().FindTable(0, 2, bar));
  EXPECT_EQ(bar.TillActive, 1);
  Settle();
  AnnaLogsOff();
  CloseTill();
}

// A bar sale touched through to its payment: Anna's server key, two touches of "Pint of Lager",
// "Subtotal", 20.00 typed and "Cash". The item list shows both lines and their total, the pay display
// the change, the till is back at the logon screen and the sale's file is closed and paid.
TEST_F(ScreenEndToEndTest, SaleByTouchIsPaidInCashWithChange) {
  StartTrading();
  AnnaLogsOn();
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 1, 1) == "Pint of Lager"; })) << Screen();
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 2, 1) == "Pint of Lager"; })) << Screen();
  EXPECT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 0, 0) == "TOTAL" && Row("ITEMLIST1", 0, 1) == "10.40"; }))
      << Row("ITEMLIST1", 0, 0) << "|" << Row("ITEMLIST1", 0, 1);
  EXPECT_FALSE(Shown("PAYPAN"));   // the pay display is the payment screen's
  brenlo::registry::yqtrx_def bar;
  ASSERT_TRUE(brenlo::registry::Registry().FindTable(0, 2, bar));
  ASSERT_NE(bar.TrnNo, 0u);
  KWTRect designed{};
  ASSERT_TRUE(Engine().KWTGetRect("PAYPAN", &designed));

  // Subtotal: the payment keys and the pay display, the amount still due.
  Touch("FUNC5X3#11_0.K", 2);
  ASSERT_TRUE(WaitFor([&] { return Shown("FUNC5X3#13_0") && Shown("PAYPAN") && Row("PAYPAN", 8, 2) == "10.40"; }))
      << Screen();
  EXPECT_EQ(Row("PAYPAN", 5, 1), "Final total");
  EXPECT_EQ(Row("PAYPAN", 5, 2), "10.40");
  EXPECT_EQ(Row("PAYPAN", 8, 1), "Amount Due");
  EXPECT_EQ(Row("PAYPAN", 9, 1), "CHANGE");
  EXPECT_EQ(Row("PAYPAN", 9, 2), "");
  EXPECT_TRUE(Shown("ITEMLIST1"));
  KWTRect shown{};
  ASSERT_TRUE(Engine().KWTGetRect("PAYPAN", &shown));   // the pay display stays where it was designed
  EXPECT_EQ(shown.left, designed.left);
  EXPECT_EQ(shown.top, designed.top);
  Settle();
  QImage items;
  OnScreenThread([&] { items = List("ITEMLIST1")->Widget()->grab().toImage(); });
  ASSERT_FALSE(items.isNull());
  EXPECT_TRUE(items.save(QString::fromStdString(root_.Path("itemlist.png"))));

  // 20.00 in cash: the change, and the logon screen again.
  Type("20.00");
  Touch("FUNC5X3#13_0.K", 0);
  EXPECT_TRUE(WaitFor([&] { return Row("PAYPAN", 9, 2) == "9.60"; })) << Screen();
  EXPECT_EQ(Row("PAYPAN", 9, 1), "CHANGE");
  EXPECT_EQ(Row("PAYPAN", 8, 2), "0.00");
  EXPECT_TRUE(WaitFor([] { return Text("TDTopBar", 1).empty() && Shown("FUNC5X3#12_0"); })) << Screen();
  EXPECT_FALSE(Shown("PAYPAN"));
  EXPECT_EQ(Row("ITEMLIST1", 1, 3), "5.20");
  EXPECT_EQ(Row("ITEMLIST1", 2, 3), "5.20");

  CTransaction sale(CTransaction::TrnFileName(bar.TrnNo));
  ASSERT_TRUE(sale.Load());
  EXPECT_NE(sale.head.StateFlags & trnflags::kClosed, 0);
  EXPECT_EQ(sale.head.TotValue, 1040);
  EXPECT_EQ(sale.ItemCount(), 2);
  ASSERT_EQ(sale.PaymentCount(), 1);
  EXPECT_EQ(sale.GetPayment(0)->Tender, 2000);
  EXPECT_EQ(sale.GetPayment(0)->Change, 960);

  Settle();
  CloseTill();
}

// The demo site's logon screen (logged-off style 2) after a cash sale shows the last paid order where the
// item list was: 10.40 paid with 20.00 in cash, 9.60 change; before the first sale "None" "Available".
TEST_F(ScreenEndToEndTest, LogonScreenShowsTheLastPaidOrderWithItsChange) {
  StartTrading();
  ASSERT_TRUE(WaitFor([] { return Shown("LOGGEDOFFRCT"); })) << Screen();
  EXPECT_EQ(Text("LOGGEDOFFRCT.COL1", 0), "None");
  EXPECT_EQ(Text("LOGGEDOFFRCT.COL1", 1), "Available");
  AnnaLogsOn();
  EXPECT_FALSE(Shown("LOGGEDOFFRCT"));
  bool clipped = true;   // the function keys' page counter fits its cell too
  EXPECT_EQ(TextLines("FUNC5X3#11_0.PAGE", 2, clipped), 3);
  EXPECT_FALSE(clipped);
  SaveScreen("trading.png");
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 1, 1) == "Pint of Lager"; })) << Screen();
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 2, 1) == "Pint of Lager"; })) << Screen();
  Touch("FUNC5X3#11_0.K", 2);
  ASSERT_TRUE(WaitFor([&] { return Shown("PAYPAN") && Row("PAYPAN", 8, 2) == "10.40"; })) << Screen();
  Type("20.00");
  Touch("FUNC5X3#13_0.K", 0);
  ASSERT_TRUE(WaitFor([] { return Text("TDTopBar", 1).empty() && Shown("FUNC5X3#12_0"); })) << Screen();
  ASSERT_TRUE(WaitFor([] { return Shown("LOGGEDOFFRCT") && Text("LOGGEDOFFRCT.COL2", 3) == "9.60"; })) << Screen();
  Settle();
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Sales Total", "10.40"}, {"Cash", "20.00"}, {"", ""}, {"Change", "9.60"}};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(Text("LOGGEDOFFRCT.COL1", row), rows[static_cast<size_t>(row)].first) << row;
    EXPECT_EQ(Text("LOGGEDOFFRCT.COL2", row), rows[static_cast<size_t>(row)].second) << row;
  }
  EXPECT_EQ(Text("LOGGEDOFFRCT.TITLE", 0), "Last paid order");
  EXPECT_FALSE(Shown("ITEMLIST1")) << Screen();   // the panel stands where the item list was
  EXPECT_TRUE(SaveScreen("lastpaid.png"));
  CloseTill();
}

// A mixer line re-priced by touch: "Pint of Lager" brings its mixers list, "Lime" is taken from it; a
// touch on the Lime line of the item list opens the mixers again (the line stays selected) and
// "Blackcurrant" takes the line's place and price, no line is added.
TEST_F(ScreenEndToEndTest, TouchedMixerLineIsRepricedByItsListsKey) {
  Exec("INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[SelMax],[ScrNo],[Location]) "
       "VALUES (30, 'Mixers', 5, 6, 1, 1, 1, 'L')");
  for (const char* key : {"1, 21, 1951, 'Lime'", "2, 21, 1952, 'Blackcurrant'"})
    Exec((std::string("INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],"
                      "[Background],[Size]) VALUES (30, 1, ") + key + ", 0, 4, 1)")
             .c_str());
  Exec("INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
       "VALUES (1951, 'Lime', 0.2, 1, 'A', 0, 1, 2)");
  Exec("INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
       "VALUES (1952, 'Blackcurrant', 0.3, 1, 'A', 0, 1, 2)");
  Exec("UPDATE [Products] SET [ListMenu]=30 WHERE [PLU]=1001");
  // The panel the mixers list is shown on, once it shows its keys.
  std::string mixers;
  const auto mixersShown = [&] {
    for (const char* panel : {"LIST5X6#30_0", "LIST5X6"})
      if (Shown(panel) && Text((std::string(panel) + ".K").c_str(), 0, 2) == "Lime") return (mixers = panel), true;
    return false;
  };
  StartTrading();
  AnnaLogsOn();
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor(mixersShown)) << Screen();
  Settle();
  Touch((mixers + ".K").c_str(), 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 2, 1) == "Lime" && Shown("LIST5X6#10_0"); })) << Screen();
  Settle();

  // The second line of the item list: lines are at least 24 pixels high (and about that on this
  // screen), so 38 pixels below the top of the lines is inside the second.
  RecordedItemList* items = List("ITEMLIST1");
  ASSERT_NE(items, nullptr);
  OnScreenThread([&] {
    KWTRect area{};
    items->GetItemArea(&area);
    QWidget* widget = items->Widget();
    const QPointF local(area.left + 40, area.top + 38);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
  });
  ASSERT_TRUE(WaitFor(mixersShown)) << Screen();
  const auto selectedLine = [items] {
    int selected = -1;
    OnScreenThread([&] { selected = items->GetSelected(1); });
    return selected;
  };
  EXPECT_TRUE(WaitFor([&] { return selectedLine() == 2; }));   // the line being changed
  Settle();
  Touch((mixers + ".K").c_str(), 1);
  EXPECT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 2, 1) == "Blackcurrant"; })) << Screen();
  EXPECT_EQ(Row("ITEMLIST1", 2, 3), "0.30");
  EXPECT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 0, 1) == "5.50"; })) << Row("ITEMLIST1", 0, 1);
  EXPECT_EQ(items->Rows(), 2);
  EXPECT_TRUE(WaitFor([&] { return selectedLine() == 0; }));   // and let go once it is re-priced

  Settle();
  AnnaLogsOff();
  CloseTill();
}

// The History key on the second page of the trading functions (function 96, code 352) on the demo's
// own panels: the cash sale, archived by the master's consolidation, is today's first row of
// "TRANHIST", and its receipt shows in the viewer "PRINTVIEW"; cancel and exit lead back to trading.
TEST_F(ScreenEndToEndTest, HistoryKeyListsTheClosedSaleAndShowsItsReceipt) {
  g_IsMaster = 1;   // the demo's till 1 is the master: it archives what it folds
  brenlo::consolidation::ConsolRingReset();
  StartTrading();
  AnnaLogsOn();
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 1, 1) == "Pint of Lager"; })) << Screen();
  brenlo::registry::yqtrx_def bar;
  ASSERT_TRUE(brenlo::registry::Registry().FindTable(0, 2, bar));
  const uint32_t trnNo = bar.TrnNo;
  Touch("FUNC5X3#11_0.K", 2);   // Subtotal
  ASSERT_TRUE(WaitFor([&] { return Shown("FUNC5X3#13_0") && Row("PAYPAN", 8, 2) == "5.20"; })) << Screen();
  Settle();
  Type("10.00");
  Touch("FUNC5X3#13_0.K", 0);   // Cash
  ASSERT_TRUE(WaitFor([] { return Text("TDTopBar", 1).empty() && Shown("FUNC5X3#12_0"); })) << Screen();

  // The consolidation thread's pass, on the test's thread: the sale is folded and archived.
  brenlo::consolidation::CConsol consol(brenlo::consolidation::ConsolSettings{});
  ASSERT_GE(consol.ConsolDo1(), 1) << Log();
  Settle();

  // Anna again; the second page of her functions holds History.
  AnnaLogsOn();
  Touch("FUNC5X3#11_0.PAGE", 1);
  ASSERT_TRUE(WaitFor([] { return Shown("FUNC5X3#11_1") && Text("FUNC5X3#11_1.K", 0, 2) == "History"; })) << Screen();
  Settle();
  Touch("FUNC5X3#11_1.K", 0);
  ASSERT_TRUE(WaitFor([] { return Shown("TRANHIST") && !Text("TRANHIST.TRNNO", 1).empty(); })) << Screen();
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char day[16], shortDay[16];
  std::strftime(day, sizeof day, "%d.%m.%Y", &today);
  std::strftime(shortDay, sizeof shortDay, "%d.%m.%y ", &today);
  EXPECT_EQ(Text("TRANHIST.TITLE", 0), std::string("Transaction History ") + day);
  EXPECT_EQ(Text("TRANHIST.DATTIM", 0), "Time");   // the headings of the screen file
  EXPECT_EQ(Text("TRANHIST.AMOUNT", 0), "Amount");
  EXPECT_EQ(Text("TRANHIST.DATTIM", 1).rfind(shortDay, 0), 0u) << Text("TRANHIST.DATTIM", 1);
  EXPECT_EQ(Text("TRANHIST.TRNNO", 1),
            brenlo::text::Format("%03d%06ld", static_cast<int>(trnNo >> 24), static_cast<long>(trnNo & 0xFFFFFF)));
  // The screen's currency sign, not the printer's code-page character.
  EXPECT_EQ(Text("TRANHIST.AMOUNT", 1), std::string(1, ScreenCurrencySymbol()) + "5.20");
  EXPECT_EQ(Text("TRANHIST.SRVNO", 1), "2");
  EXPECT_EQ(Text("TRANHIST.DATTIM", 2), "");   // the one sale of the day
  EXPECT_EQ(Text("TRANHIST.DATTIM", 10), "");  // ten rows a page
  Settle();
  EXPECT_TRUE(SaveScreen("history.png"));

  // Its row: shown on the screen, the receipt's lines in the viewer.
  Touch("TRANHIST.DATTIM", 1);
  ASSERT_TRUE(WaitFor([] {
    return Shown("MSGBOX") && Text("MSGBOX.MSG", 0).find("Select destination") != std::string::npos;
  })) << Screen();
  Settle();
  Touch("MSGBOX.BUTS", 0);   // "SCREEN"
  const auto receiptLine = [](const char* text) {
    for (int row = 0; row < 25; ++row)
      if (Text("PRINTVIEW.LINE", row).find(text) != std::string::npos) return row;
    return -1;
  };
  ASSERT_TRUE(WaitFor([&] { return Shown("PRINTVIEW") && receiptLine("Pint of Lager") >= 0; })) << Screen();
  EXPECT_GE(receiptLine("5.20"), 0);
  for (int row = 0; row < 25; ++row)
    for (int printer : {g_CurrencyChars.printer1, g_CurrencyChars.printer2})
      if (printer >= 0x80) { EXPECT_EQ(Text("PRINTVIEW.LINE", row).find(char(printer)), std::string::npos) << row; }
  EXPECT_EQ(Text("PRINTVIEW.PAGENO", 0).rfind("1\n/\n", 0), 0u) << Text("PRINTVIEW.PAGENO", 0);
  Settle();
  EXPECT_TRUE(SaveScreen("viewer.png"));
  Touch("PRINTVIEW.CANCEL", 0);
  ASSERT_TRUE(WaitFor([] { return !Shown("PRINTVIEW") && Shown("TRANHIST"); })) << Screen();
  Settle();
  Touch("TRANHIST.CMD", 0);   // Exit
  ASSERT_TRUE(WaitFor([] { return !Shown("TRANHIST"); })) << Screen();
  Settle();
  EXPECT_EQ(Log().find("code 352 not available"), std::string::npos);
  AnnaLogsOff();
  CloseTill();
}

// The screen saver over a sale: a touch anywhere ends it without acting on the key under it, and the
// sale goes on where it was; so does a key.
TEST_F(ScreenEndToEndTest, SaverEndsOnAnyTouchOrKeyAndTheSaleGoesOn) {
  Engine().KWTHookKB();
  StartTrading();
  AnnaLogsOn();
  // The saver's short idle time from here on: during the logon a till slow to take a digit (a busy
  // machine) would have put the saver up and taken the digit as its waking touch.
  SaverAfter(2);
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 1, 1) == "Pint of Lager"; })) << Screen();
  ASSERT_TRUE(WaitFor(SaverShown)) << Screen();
  Settle();
  Touch("LIST5X6#10_0.K", 1);   // where "Pint of Bitter" is, under the saver
  ASSERT_TRUE(WaitFor(SaverGone)) << Screen();
  Settle();
  EXPECT_EQ(List("ITEMLIST1")->Rows(), 1);
  EXPECT_TRUE(Shown("LIST5X6#10_0"));
  EXPECT_EQ(Text("TDTopBar", 1), "2: Anna");
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 2, 1) == "Pint of Lager"; })) << Screen();

  ASSERT_TRUE(WaitFor(SaverShown)) << Screen();
  Settle();
  ASSERT_TRUE(brenlo::dialogs::DialogEngineKey('7'));
  ASSERT_TRUE(WaitFor(SaverGone)) << Screen();
  Settle();
  EXPECT_EQ(Text("NUMERIC.INPUT", 0), "");   // the waking key is not typed
  EXPECT_EQ(List("ITEMLIST1")->Rows(), 2);
  AnnaLogsOff();
  CloseTill();
}

// The second page of Anna's functions: Refund makes the next product a refund line, and Reports
// opens the report picker, which its cancel closes.
TEST_F(ScreenEndToEndTest, RefundToggleAndReportsKeyFromTheFunctionList) {
  StartTrading();
  AnnaLogsOn();
  auto secondPage = [&] {
    if (!Shown("FUNC5X3#11_1")) Touch("FUNC5X3#11_0.PAGE", 1);
    ASSERT_TRUE(WaitFor([] { return Shown("FUNC5X3#11_1") && Text("FUNC5X3#11_1.K", 2, 2) == "Reports"; })) << Screen();
    Settle();
  };
  secondPage();
  EXPECT_EQ(Text("FUNC5X3#11_1.K", 1, 2), "Refund");
  Touch("FUNC5X3#11_1.K", 1);   // Refund
  Settle();
  Touch("LIST5X6#10_0.K", 0);
  ASSERT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 1, 1) == "Pint of Lager"; })) << Screen();
  EXPECT_TRUE(WaitFor([&] { return Row("ITEMLIST1", 0, 1) == "-5.20"; })) << Row("ITEMLIST1", 0, 1);

  secondPage();
  Touch("FUNC5X3#11_1.K", 2);   // Reports
  ASSERT_TRUE(WaitFor([] { return Shown("PICKER") && !Text("PICKER.SEL", 0).empty(); })) << Screen();
  Settle();
  Touch("PICKER.X", 0);
  ASSERT_TRUE(WaitFor([] { return !Shown("PICKER"); })) << Screen();
  Settle();
  EXPECT_EQ(List("ITEMLIST1")->Rows(), 1);   // the sale is as it was
  AnnaLogsOff();
  CloseTill();
}

// The stop file and the stop signal end the till from every screen, within the wait of one poll: the
// logon screen of trading, with the saver up (there and at the management prompt), inside a box.
TEST_F(ScreenEndToEndTest, StopFileAndSignalEndTheTillFromAnyScreen) {
  enum Where { kLogonScreen, kManagementPrompt, kBox };
  struct Case {
    const char* name;
    Where where;
    bool saver, byFile;
  };
  const Case cases[] = {
      {"logon screen, stop file", kLogonScreen, false, true},
      {"logon screen, signal", kLogonScreen, false, false},
      {"logon screen with the saver, stop file", kLogonScreen, true, true},
      {"logon screen with the saver, signal", kLogonScreen, true, false},
      {"box, stop file", kBox, false, true},
      {"box, signal", kBox, false, false},
      {"management prompt with the saver, signal", kManagementPrompt, true, false},
      {"management prompt with the saver, stop file", kManagementPrompt, true, true},
  };
  bool dayStarted = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_TillCloseRequested = 0;
    g_ShutdownState = 0;
    KWTouch().closing = false;
    StopFileWatch(true);   // as the till program watches it
    LogClose();
    std::filesystem::remove(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"));
    std::filesystem::remove(brenlo::paths::Map("DATA\\NOLOGIN.RUN"));
    LogOpen();
    if (c.where == kManagementPrompt) {
      StartTill();
      ASSERT_TRUE(WaitFor([] { return Shown("PROMPTBOX") && Text("PROMPTBOX.MSG", 0).find("Authorised") != std::string::npos; }))
          << Screen();
    } else {
      if (!dayStarted) {
        StartTrading();
        dayStarted = true;
      } else {
        StartTill();
        Answer("Enter Authorised Server No", "1");
        Answer("Please enter password", "1234");
        Choose(0, "Trading", "Started Trading");
      }
      ASSERT_TRUE(WaitFor([] { return Shown("FUNC5X3#12_0"); })) << Screen();
    }
    if (c.where == kBox) {
      AnnaLogsOn();
      Touch("FUNC5X3#11_0.K", 2);   // Subtotal of nothing: "Transaction not active"
      ASSERT_TRUE(WaitFor([] { return Shown("MSGBOX") && !Text("MSGBOX.MSG", 0).empty(); })) << Screen();
    }
    Settle();
    if (c.saver) {
      ScreenSaver(true);   // as the idle time starts it
      ASSERT_TRUE(WaitFor([] { return Shown("SAVEBACK") && Shown("SAVEMSG"); })) << Screen();
      Settle();
    }
    const std::string stopFile = brenlo::paths::Map("DATA\\STOP.TXT");
    if (c.byFile) ASSERT_TRUE(root_.Deliver(stopFile.substr(root_.Root().size() + 1), "NOW\r\n"));   // whole
    else g_TillCloseRequested = 1;   // what the till's signal handler does
    ASSERT_TRUE(Ended()) << Screen();
    const std::string log = Log();
    EXPECT_NE(log.find(c.byFile ? "Stop request NOW" : "Stop requested by signal"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(stopFile));
    ScreenSaver(false);
    CurrentTran().Discard();
  }
  StopFileWatch(false);
  g_TillCloseRequested = 0;
}

}  // namespace
