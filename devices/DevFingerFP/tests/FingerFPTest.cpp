// DevFingerFP over libfprint's virtual reader that identifies (its driver listens on the socket
// FP_VIRTUAL_DEVICE_STORAGE names, one command a connection): an enrolment of three steps stored and identified again, another finger
// not matched, a step the reader asks again, and the stored template deciphered back to the print.
#include <fprint.h>

#include <cstdlib>

#include "devices/fingerprint/BioKey.h"
#include "devices/fingerprint/BioStore.h"
#include "devices/fingerprint/tests/FingerLib.h"
#include "platform/net/LocalSocket.h"

namespace {

class FingerFP : public FingerSite {
 protected:
  void SetUp() override {
    FingerSite::SetUp();
    socket_ = root_.Root() + "/virtual-reader";
    setenv("FP_VIRTUAL_DEVICE_STORAGE", socket_.c_str(), 1);   // read when the library opens the reader
  }
  void TearDown() override {
    FingerSite::TearDown();
    unsetenv("FP_VIRTUAL_DEVICE_STORAGE");
  }
  bool Send(const std::string& command) {
    std::string error;
    const bool sent = brenlo::net::LocalSocketExchange(socket_, command, 5000, nullptr, &error);
    if (!sent) ADD_FAILURE() << error;
    return sent;
  }
  // One finger on the reader and the library reporting it.
  bool Finger(const std::string& command) {
    return Send(command) && WaitFor([&] { return fp_.IsScanned() == 1; });
  }
  std::string socket_;
};

TEST_F(FingerFP, EnrolmentStepsIdentificationAndTheStoredPrint) {
  ASSERT_TRUE(Open("DevFingerFP"));
  EXPECT_EQ(fp_.GetScannerCount(), 1);
  EXPECT_STRNE(fp_.GetScannerName(), "");
  ASSERT_EQ(fp_.RegisterLoad(nullptr), 1);
  ASSERT_TRUE(Send("SET_ENROLL_STAGES 3"));
  fp_.Util(6, 1);
  ASSERT_EQ(fp_.Start(), 1);
  fp_.RecordStart();
  // A step the reader asks again is a poor scan; the enrolment goes on.
  ASSERT_TRUE(Finger("RETRY 1"));
  EXPECT_EQ(fp_.RecordUse(), 0);
  EXPECT_EQ(fp_.Code(), -1020);
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(Finger("SCAN alice")) << k;
    EXPECT_EQ(fp_.ImageToFile("step.pgm"), 1);
    ASSERT_EQ(fp_.RecordUse(), 1) << k;
    ASSERT_EQ(fp_.RecordTry(), 1);
  }
  ASSERT_EQ(fp_.RecordEnd(), 1);
  ASSERT_EQ(fp_.RecordStoreRegister(5, 0), 1);
  EXPECT_EQ(root_.Read("step.pgm").substr(0, 2), "P5");

  // The row's Extract deciphers to a print of the virtual reader's.
  {
    CBioStore s(biofp::KeyFor("C:\\Tpro"));
    ASSERT_TRUE(s.SelectFinger(0, 5, 1));
    ASSERT_FALSE(s.Template.empty());
    FpPrint* print = fp_print_deserialize(s.Template.data(), s.Template.size(), nullptr);
    ASSERT_NE(print, nullptr);
    EXPECT_STREQ(fp_print_get_driver(print), "virtual_device_storage");
    g_object_unref(print);
  }

  fp_.Util(6, 0);
  struct Case {
    const char* finger;
    int result, code;
    std::vector<uint32_t> ids;
  } cases[] = {{"SCAN alice", 1, 0, {5}}, {"SCAN bob", 0, -1070, {}}};
  for (const auto& c : cases) {
    fp_.RecordStart();
    ASSERT_TRUE(Finger(c.finger)) << c.finger;
    ASSERT_EQ(fp_.RecordUse(), 1) << c.finger;
    uint32_t ids[10] = {};
    int count = 10;
    EXPECT_EQ(fp_.IdentifyN(ids, &count, -1, nullptr), c.result) << c.finger;
    EXPECT_EQ(fp_.Code(), c.code) << c.finger;
    if (c.result) {
      EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), c.ids) << c.finger;
    }
  }
  // Servers only: the canteen's mask does not admit the match.
  fp_.RecordStart();
  ASSERT_TRUE(Finger("SCAN alice"));
  ASSERT_EQ(fp_.RecordUse(), 1);
  uint32_t id = 0;
  EXPECT_EQ(fp_.Identify(id, 6, nullptr), 0);
  EXPECT_EQ(fp_.Code(), -1070);
  EXPECT_EQ(fp_.Stop(), 1);
}

}  // namespace
