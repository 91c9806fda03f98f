// Fixture of the hotel interface tests: a sale test's site whose hotel system is a folder peer (the
// test writes its room files into REQ and reads the posting files back from RSP), with the interface's
// settings read afresh for each test.
#pragma once
#include <chrono>
#include <string>
#include <thread>

#include "platform/testkit/RawIo.h"
#include "till/devsio/DevSio.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace hoteltest {

class HotelTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CHotelStd::Instance().Reset();
    brenlo::interfaces::Hooks() = brenlo::interfaces::InterfacesHooks{};
    brenlo::paths::MakeDirs(root_->Path("REQ"));
    brenlo::paths::MakeDirs(root_->Path("RSP"));
  }
  void TearDown() override {
    CHotelStd::Instance().Reset();
    brenlo::interfaces::Hooks() = brenlo::interfaces::InterfacesHooks{};
    SaleTest::TearDown();
  }
  // The interface switched on with its folders and posting version; extra lines for the till's file.
  void Enable(int version = 5, const std::string& tillSettings = "", const char* rsp = "RSP") {
    SysSetting("HtlEnable", 1);
    SysSetting("HtlRspVers", version);
    Sql(brenlo::text::Format("UPDATE CfgSys SET HtlReq='REQ', HtlRsp='%s' WHERE Numb=1", rsp));
    WriteSettings(tillSettings);
    CHotelStd::Instance().Reset();
  }
  // A room file of the peer, line as given (its line end too).
  void RoomFile(const std::string& name, const std::string& line) { root_->Write("REQ/" + name, line); }
  std::string Posting(const std::string& name) const { return root_->Read("RSP/" + name); }
  static CHotelStd& Hotel() { return CHotelStd::Instance(); }
};

// A serial link's test (CInnsite, CMicros): this till owns the line on a pseudo-terminal whose master
// the test plays as the hotel system.
template <class LinkClass>
class LinkTest : public HotelTest {
 protected:
  void TearDown() override {
    Link().Reset();
    DevSioCloseAll();
    HotelTest::TearDown();
  }
  static LinkClass& Link() { return LinkClass::Instance(); }
  // Ticks of 0 ms until the bytes sent have reached the link (real time only for the line itself).
  void Deliver(const std::string& bytes) {
    pty_.Send(bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Link().Tick(0);
  }
  std::string FromLink(size_t count) { return pty_.ReceiveAtLeast(count, 2000); }
  brenlo::testkit::PtyPair pty_;
};

}  // namespace hoteltest
