// A printer that does not answer: the spooler tries it again and again, its failure is logged once per
// change of state, and the till's screen shows the state as a notice and on the information line until
// the printer answers again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/net/TcpSocket.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Globals.h"
#include "till/screen/KWTouch.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/SpoolWriter.h"
#include "till/spooler/tests/SpoolTestSupport.h"
#include "till/trading/PrinterNotices.h"
#include "till/trading/sale/StatusManager.h"
#include "till/trading/tests/TradingFixture.h"

namespace {

using namespace brenlo::spooler;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PrinterNoticesTest : public tradingtest::TradingTest {
 protected:
  void TearDown() override {
    SetIpPrinterPort(9100);
    IPPrintersClose();
    PrinterListFree();
    StatusManager().ClearMessage(10);
    TradingTest::TearDown();
  }
  // Spooler rounds for at least ms of real time (each connect is tried again at once).
  static void Rounds(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      spoolr_look();
      spoolr_do();
      SpoolTimersTick(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // What the information line shows in turn (each rotation shows the next message).
  std::string InfoLine() {
    std::string shown;
    for (int i = 0; i < CStatusManager::kSlots; ++i) {
      StatusManager().Rotate();
      shown += fake().Text("INFOLINE.MSG", 0) + "|";
    }
    return shown;
  }
};

TEST_F(PrinterNoticesTest, APrinterThatDoesNotAnswerIsLoggedOnceAndShownOnTheScreen) {
  const uint16_t port = spooltest::ClosedLoopbackPort();
  ASSERT_NE(port, 0);
  SetIpPrinterPort(port);
  Exec("UPDATE Printers SET Port='127.0.0.1' WHERE TillNo=1 AND Name='RECEIPT'");
  ASSERT_EQ(0, PrinterListLoad(1));
  SpoolJob* job = spoolw_open1("00RECEIPT");
  ASSERT_NE(job, nullptr);
  SpoolWrite(job, "Pint of Lager 5.20\n");
  ASSERT_EQ(0, spoolw_close(job, 1));
  Rounds(1500);
  EXPECT_EQ(PrinterStateGet("RECEIPT"), kStateOff);
  const std::string log = LogText();
  EXPECT_EQ(Count(log, "spoolr_do_ip RECEIPT connect"), 1u) << log;
  EXPECT_EQ(Count(log, "spoolr_do RECEIPT error 3"), 1u) << log;

  // The tick's pass: a notice for the next input wait and a line on the information line.
  const int before = KWTouch().userMessages.Count();
  PrinterStatusNotices();
  EXPECT_EQ(KWTouch().userMessages.Count(), before + 1);
  EXPECT_NE(InfoLine().find("Till 1: RECEIPT Printer switched off"), std::string::npos);
  PrinterStatusNotices();   // nothing new: no second notice
  EXPECT_EQ(KWTouch().userMessages.Count(), before + 1);

  // The printer answers again: the job prints, "Device OK" is announced and the line goes.
  brenlo::net::TcpSocket printer;
  ASSERT_EQ(0, printer.Listen(0x7F000001, port));
  brenlo::net::TcpSocket peer;
  for (int i = 0; i < 3000 && PrinterStateGet("RECEIPT") != kStatePrinted; ++i) {
    if (!peer.IsOpen()) printer.Accept(peer);
    char buf[256];
    int err = 0;
    const int n = peer.IsOpen() ? peer.Receive(buf, sizeof buf, &err) : -1;
    for (int k = 0; k + 1 < n; ++k)
      if (buf[k] == 0x10 && buf[k + 1] == 0x04) peer.Send("\x12", 1, &err);   // ready
    Rounds(5);
  }
  ASSERT_EQ(PrinterStateGet("RECEIPT"), kStatePrinted) << LogText();
  PrinterStatusNotices();
  EXPECT_EQ(KWTouch().userMessages.Count(), before + 2);
  EXPECT_EQ(InfoLine().find("RECEIPT"), std::string::npos);
}

TEST_F(PrinterNoticesTest, StatusTextsByCode) {
  EXPECT_EQ(PrinterStatusText(0), "Device OK");
  EXPECT_EQ(PrinterStatusText(3), "Printer switched off");
  EXPECT_EQ(PrinterStatusText(4, 0x1234), "Printer error 1234");
  EXPECT_EQ(PrinterStatusText(11), "Printer inaccessible");
  EXPECT_EQ(PrinterStatusText(12), "?");   // above 11 counts as 6
}

}  // namespace
