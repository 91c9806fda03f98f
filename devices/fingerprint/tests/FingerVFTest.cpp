// DevFingerVF over the simulated SDK: the finger and scanner callbacks, the candidate ranking with the
// relative threshold, the candidate limit, and the poor scan; the ranking alone as a table.
#include "devices/fingerprint/tests/FingerLib.h"

#include <filesystem>

#include "devices/DevFingerVF/VFRanking.h"

namespace {

// The identity "p<ID>" (appended, as a sum with a literal trips GCC's overlap warning).
std::string Person(uint32_t id) {
  std::string identity = "p";
  identity += std::to_string(id);
  return identity;
}

class FingerVF : public FingerSite {
 protected:
  // ID enrolled with one scan of the identity "p<ID>".
  bool EnrolOne(uint32_t id, uint16_t role = 0) {
    fp_.RecordStart();
    return Scan("s1", Person(id)) && fp_.RecordUse() == 1 && fp_.RecordStoreRegister(id, role) == 1;
  }
  std::vector<uint32_t> IdentifyProbe(int capacity, int mask) {
    fp_.RecordStart();
    if (!Scan("s1", "probe") || fp_.RecordUse() != 1) return {};
    std::vector<uint32_t> ids(static_cast<size_t>(capacity));
    int count = capacity;
    if (!fp_.IdentifyN(ids.data(), &count, mask, nullptr)) return {};
    ids.resize(static_cast<size_t>(count));
    return ids;
  }
  void ScoreProbe(uint32_t id, int score) { fpsim::AddScore(root_.Root(), "probe", Person(id), score); }
};

TEST(VFRanking, CandidatesByScoreRelativeThresholdAndCapacity) {
  const std::vector<VFCandidate> c = {{4, 80, 0}, {9, 80, 0}, {2, 50, 0}};
  struct Case {
    std::vector<VFCandidate> candidates;
    int capacity, relative;
    std::vector<uint32_t> ids;
  } cases[] = {
      {c, 10, 0, {4, 9, 2}},
      {c, 10, 70, {4, 9}},          // 50 is below 80 x 70 / 100 = 56
      {c, 1, 0, {4}},
      {{{7, 90, 0}, {3, 60, 0}, {5, 45, 0}}, 10, 60, {7, 3}},
      {{{6, 70, 0}, {6, 95, 0}, {8, 60, 0}}, 10, 0, {6, 8}},   // two fingers of one person: the ID once
      {{{6, 0, 0}}, 10, 0, {}},
      {{}, 10, 0, {}},
  };
  for (const auto& k : cases) EXPECT_EQ(VFRank(k.candidates, k.capacity, k.relative), k.ids);
}

TEST_F(FingerVF, RankingLimitsAndThePoorScan) {
  Plug("s1");
  ASSERT_TRUE(Open("DevFingerVF"));
  fp_.RegisterLoad(nullptr);
  ASSERT_EQ(fp_.Start(), 1);
  EXPECT_STREQ(fp_.GetScannerName(), "s1");
  for (uint32_t id : {7, 3, 5}) ASSERT_TRUE(EnrolOne(id));
  ScoreProbe(7, 90);
  ScoreProbe(3, 60);
  ScoreProbe(5, 45);
  fp_.Util(1, 40);   // the matcher's threshold below the scores
  EXPECT_EQ(IdentifyProbe(10, -1), (std::vector<uint32_t>{7, 3, 5}));
  fp_.Util(2, 60);
  EXPECT_EQ(IdentifyProbe(10, -1), (std::vector<uint32_t>{7, 3}));
  EXPECT_EQ(IdentifyProbe(10, 6), (std::vector<uint32_t>{}));   // servers only, none admitted
  EXPECT_EQ(fp_.Code(), -1070);
  fp_.Util(2, 0);
  fp_.Util(1, 96);
  EXPECT_EQ(IdentifyProbe(10, -1), (std::vector<uint32_t>{}));   // every score below the threshold

  // Eleven matching templates are more candidates than the walk keeps.
  for (uint32_t id = 20; id < 31; ++id) {
    ASSERT_TRUE(EnrolOne(id));
    ScoreProbe(id, 99);
  }
  EXPECT_TRUE(IdentifyProbe(10, -1).empty());
  EXPECT_EQ(fp_.Code(), -1080);

  fp_.RecordStart();
  ASSERT_TRUE(Scan("s1", "p7", 20));
  EXPECT_EQ(fp_.RecordUse(), 0);
  EXPECT_EQ(fp_.Code(), -1020);
  EXPECT_EQ(fp_.IsScanned(), 0);
}

TEST_F(FingerVF, TheFingerAndTheScannersFollowTheirCallbacks) {
  ASSERT_TRUE(Open("DevFingerVF"));
  EXPECT_EQ(fp_.GetScannerCount(), 0);
  EXPECT_EQ(fp_.Start(), 1);   // capturing starts when a scanner is plugged in
  Plug("s2");
  EXPECT_TRUE(WaitFor([&] { return std::string(fp_.GetScannerName()) == "s2"; }));
  EXPECT_EQ(fp_.GetScannerCount(), 1);
  auto finger = [&](const char* how) {
    std::ofstream(Scanner("s2") + "/.finger") << how << "\n";
    std::rename((Scanner("s2") + "/.finger").c_str(), (Scanner("s2") + "/finger").c_str());
  };
  finger("down");
  EXPECT_TRUE(WaitFor([&] { return fp_.IsFingerDown() == 1; }));
  finger("up");
  EXPECT_TRUE(WaitFor([&] { return fp_.IsFingerDown() == 0; }));
  EXPECT_TRUE(Scan("s2", "alice"));
  EXPECT_EQ(fp_.ImageToFile("scan.pgm"), 1);
  EXPECT_EQ(root_.Read("scan.pgm").substr(0, 2), "P5");
  std::filesystem::remove_all(Scanner("s2"));
  EXPECT_TRUE(WaitFor([&] { return fp_.GetScannerCount() == 0; }));
  EXPECT_STREQ(fp_.GetScannerName(), "");
}

}  // namespace
