// The barcode scanner: framing of codes, the settings, and codes arriving over a pseudo-terminal pair
// reaching the product list or the offer-group editor.
#include <chrono>
#include <thread>

#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Scanner.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/testkit/RawIo.h"

namespace brenlo::manager::test {
namespace {

TEST(ScanFramer, CodesFromPieces) {
  struct Case { std::vector<std::string> pieces; std::vector<std::string> codes; } cases[] = {
      {{"5012345\r\n"}, {"5012345"}},                       // CR LF in one piece: one code
      {{"5012", "345", "\r"}, {"5012345"}},                  // CR in a later piece
      {{"\n"}, {""}},                                        // a lone LF gives an empty code
      {{"  42  \r"}, {"42"}},                                // blanks around are removed
      {{"11\r22\r"}, {"11"}},                                // text after a terminator is lost
      {{"7\x03", "8\x04"}, {"7", "8"}},
  };
  for (auto& c : cases) {
    ScanFramer f;
    std::vector<std::string> got;
    for (const std::string& p : c.pieces) {
      std::string code;
      if (f.Feed(p, code)) got.push_back(code);
    }
    EXPECT_EQ(got, c.codes);
    EXPECT_EQ(f.ScanBuffer(), "");
  }
}

class ScannerTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Exec("DELETE FROM Products");
    Exec("INSERT INTO Products (PLU, Description) VALUES (1001, 'Beer')");
    Exec("INSERT INTO Products (PLU, Description) VALUES (5012345, 'Crisps')");
    frame = std::make_unique<MainFrame>(*db, grid, forms);
    SetFrame(frame.get());
    grid.onSelect = [this] { frame->OpenSelectedRow(); };
  }
  void TearDown() override {
    frame.reset();
    SetFrame(nullptr);
    SessionTest::TearDown();
  }
  // Waits for the port's input and hands it on, as the window's notifier does.
  void Pump(ManagerScanner& s) {
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      s.OnReadable();
    }
  }
  bool Called(const std::string& call) {
    return std::find(frame->calls.begin(), frame->calls.end(), call) != frame->calls.end();
  }
  MemoryGrid grid;
  class Forms : public FormHost {
   public:
    std::vector<std::string> joined;
    void OpenForm(const std::string&, int, int) override {}
    void OfferGroupsFromScanner(const std::string& plu, const std::string& d) override { joined.push_back(plu + " " + d); }
  } forms;
  std::unique_ptr<MainFrame> frame;
};

TEST_F(ScannerTest, SettingsAndThePort) {
  ScannerSettings s = ReadScannerSettings();
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.port, 1);
  SaveSetting("Settings", "ScannerPort", "x9");
  EXPECT_EQ(ReadScannerSettings().port, 1);
  SaveScannerSettings(true, "4");
  EXPECT_EQ(ReadScannerSettings().port, 4);
  SaveScannerSettings(true, "");          // an empty port keeps the one in force
  SaveScannerSettings(true, "40000");     // as does one above 32767
  EXPECT_EQ(ReadScannerSettings().port, 4);
  EXPECT_TRUE(ReadScannerSettings().enabled);
  EXPECT_EQ(ScannerDevice(3), "/dev/ttyS2");
  SaveSetting("Settings", "QUIL8_COM3", "/dev/pts/9");
  EXPECT_EQ(ScannerDevice(3), "/dev/pts/9");
  // A port that cannot be opened stays silent, with one log line.
  SaveSetting("Settings", "QUIL8_COM4", root.Path("no-such-device"));
  ManagerScanner scanner;
  scanner.Init();
  EXPECT_FALSE(scanner.IsOpen());
  EXPECT_NE(File("DATA/LOG/QUIL8.TXT").find("cannot be opened"), std::string::npos);
  SaveScannerSettings(false, "4");
  scanner.Init();
  EXPECT_FALSE(scanner.IsOpen());
}

TEST_F(ScannerTest, CodesOverASerialLineReachTheProductList) {
  brenlo::testkit::PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  SaveSetting("Settings", "QUIL8_COM2", pty.SlavePath());
  SaveScannerSettings(true, "2");
  ManagerScanner scanner;
  scanner.Init();
  ASSERT_TRUE(scanner.IsOpen());
  frame->ToolDo("ID_Products");
  ASSERT_EQ(CurrentTable()->ClassName(), "clsProducts");
  frame->calls.clear();
  pty.Send(" 5012345\r\n");
  Pump(scanner);
  EXPECT_TRUE(Called("DetailShow clsProducts 5012345")) << ::testing::PrintToString(frame->calls);
  EXPECT_EQ(grid.selectedBookmark, 2);
  pty.Send("777");
  Pump(scanner);
  pty.Send("\r");
  Pump(scanner);
  EXPECT_TRUE(Called("clsProducts.MakeNewProduct 777"));
  pty.Send("12AB\r");
  Pump(scanner);
  EXPECT_TRUE(Called("clsProducts.MakeNewProduct 12AB"));   // not a whole number: not searched
  dynamic_cast<clsProducts*>(CurrentTable())->CurrentTab = "Barcodes";
  pty.Send("1001\r");
  Pump(scanner);
  EXPECT_TRUE(Called("clsProducts.UseBarcode 1001"));
  EXPECT_EQ(dynamic_cast<clsProducts*>(CurrentTable())->BarcodeBox, "1001");
  // With the offer groups open the product joins them; a code of no product is passed over.
  frame->ToolDo("ID_OfferGroups");
  pty.Send("1001\r9999\r");
  Pump(scanner);
  pty.Send("9999\r");
  Pump(scanner);
  EXPECT_EQ(forms.joined, std::vector<std::string>{"1001 Beer"});
  // Disabled, the port closes.
  SaveScannerSettings(false, "2");
  scanner.Init();
  EXPECT_FALSE(scanner.IsOpen());
}

}  // namespace
}  // namespace brenlo::manager::test
