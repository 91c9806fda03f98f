// DevFinger16 over the simulated SDK: enrolment into the table, its change script and the push to the
// data master, the listing, removal, identification by mask, the register's update from the table.
#include "devices/fingerprint/tests/FingerLib.h"

#include <filesystem>

namespace {

class Finger16 : public FingerSite {};

// Takes a full path, and a missing file reads as an empty string. Binary mode keeps each "\r\n" as
// it was written, which the comparisons below rely on.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Follows one enrolment from the scans to the pending script in Temp and on to the data master's
// folder.
TEST_F(Finger16, EnrolmentStoresAnEncipheredRowAndItsScript) {
  Plug("s1");
  ASSERT_TRUE(Open("DevFinger16"));
  EXPECT_EQ(fp_.RegisterLoad(nullptr), 1);
  EXPECT_EQ(fp_.GetScannerCount(), 1);
  EXPECT_STREQ(fp_.GetScannerName(), "");   // this library names no scanner
  EXPECT_EQ(fp_.Start(), 1);
  ASSERT_TRUE(Enrol("s1", "alice", 12, 0));
  // Storing does not clear the recording: the three scans are still counted.
  EXPECT_EQ(fp_.RecordCount(), 3);

  const std::string pending = root_.Path("Temp/BioMetrics001.SQL");
  const std::string script = ReadAll(pending);
  // rfind from position 0 can match only at the very start, so this reads as "begins with".
  EXPECT_EQ(script.rfind("-->NOT001\r\n", 0), 0u);
  EXPECT_NE(script.find("-->CMD: BIOMETRICS 12 0 1\r\n"), std::string::npos);
  EXPECT_EQ(script.find("alice"), std::string::npos);   // the template travels enciphered
  // The enrolled person is in the register at once, without another RegisterLoad.
  EXPECT_EQ(fp_.RegisterCheckId(12, 0), 1);

  // The push moves the script: it is gone from Temp and arrives under COMMSIN/NOW with the same
  // bytes.
  EXPECT_EQ(fp_.PushDataPoll(nullptr), 1);
  EXPECT_FALSE(brenlo::paths::FileExists(pending));
  EXPECT_EQ(ReadAll(root_.Path("COMMSIN/NOW/Biometrics001.SQL")), script);
  // A second change waits while the data master has not taken the first.
  ASSERT_TRUE(Enrol("s1", "alice", 12, 0));
  // The first script still lies in COMMSIN/NOW, so the push answers 0 and the new one stays
  // pending.
  EXPECT_EQ(fp_.PushDataPoll(nullptr), 0);
  EXPECT_TRUE(brenlo::paths::FileExists(pending));
  EXPECT_EQ(fp_.PushDataPoll("bad\\name"), 0);
}

// alice is enrolled once in role 0 and carol twice in role 1, which gives the mask, the count and
// the listing something to tell apart.
TEST_F(Finger16, IdentificationByMaskAndTheListing) {
  Plug("s1");
  ASSERT_TRUE(Open("DevFinger16"));
  fp_.RegisterLoad(nullptr);
  fp_.Start();
  ASSERT_TRUE(Enrol("s1", "alice", 12, 0));
  ASSERT_TRUE(Enrol("s1", "carol", 40, 1));
  ASSERT_TRUE(Enrol("s1", "carol", 40, 1));

  // The cases fit a mask of one bit per role: 1 admits role 0; 6 (bits 1 and 2) leaves out alice
  // in role 0 and finds carol in role 1; -1 has every bit set. carol's two digits both match, so
  // her count is 2.
  uint32_t ids[10] = {};
  struct Case {
    const char* identity;
    int mask;
    int result, code, count;
    uint32_t first;
  } cases[] = {{"alice", 1, 1, 0, 1, 12}, {"alice", 6, 0, -1070, 0, 0}, {"carol", -1, 1, 0, 2, 40},
               {"carol", 6, 1, 0, 2, 40}, {"dave", -1, 0, -1070, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.identity) + " " + std::to_string(c.mask));
    fp_.RecordStart();
    ASSERT_TRUE(Scan("s1", c.identity));
    ASSERT_EQ(fp_.RecordUse(), 1);
    // RecordUse takes the scan, so none is waiting afterwards.
    EXPECT_EQ(fp_.IsScanned(), 0);
    // Set anew for each case, because IdentifyN overwrites it with the number found.
    int count = 10;
    EXPECT_EQ(fp_.IdentifyN(ids, &count, c.mask, nullptr), c.result);
    EXPECT_EQ(fp_.Code(), c.code);
    EXPECT_EQ(count, c.count);
    if (c.count) {
      EXPECT_EQ(ids[0], c.first);   // two fingers of one person: the ID twice
    }
  }
  // The quick check of a waiting scan: 0 at once without one, and the recording left alone.
  EXPECT_EQ(fp_.IdentifyCheck(1), 0u);
  ASSERT_TRUE(Scan("s1", "alice"));
  EXPECT_EQ(fp_.IdentifyCheck(1), 12u);
  EXPECT_EQ(fp_.IsScanned(), 0);

  // 0xFFFF lists both roles here, and the last argument 1 adds the number of fingers: carol has 2.
  // The call below asks for role 1 without that number.
  ASSERT_EQ(fp_.ListAll("out.txt", 0xFFFF, 1), 1);
  EXPECT_EQ(root_.Read("out.txt"), "0,12,1\r\n1,40,2\r\n");
  ASSERT_EQ(fp_.ListAll("out.txt", 1, 0), 1);
  EXPECT_EQ(root_.Read("out.txt"), "1,40\r\n");
  ASSERT_EQ(fp_.Diag(0, 0), 1);
  EXPECT_EQ(root_.Read("Work/DevFingerDump.txt"), "0.12.1\r\n1.40.1\r\n1.40.2\r\n");
}

// Each failing call is followed by its code, and the order matters: the recording left by one step
// is what the next one finds.
TEST_F(Finger16, RecordingFailuresAndTheirCodes) {
  Plug("s1");
  ASSERT_TRUE(Open("DevFinger16"));
  fp_.Start();
  EXPECT_EQ(fp_.RecordUse(), 0);
  EXPECT_EQ(fp_.Code(), -1010);
  EXPECT_EQ(fp_.RecordEnd(), 0);
  EXPECT_EQ(fp_.Code(), -1040);
  // No template has been made by RecordEnd yet, so there is nothing to store.
  EXPECT_EQ(fp_.RecordStoreRegister(1, 0), 0);
  EXPECT_EQ(fp_.Code(), -1040);
  ASSERT_TRUE(Scan("s1", "alice", 20));   // a poor scan gives no template and is cleared
  EXPECT_EQ(fp_.RecordUse(), 0);
  EXPECT_EQ(fp_.Code(), -1020);
  EXPECT_EQ(fp_.IsScanned(), 0);
  for (const char* id : {"alice", "alice", "bob"}) {
    ASSERT_TRUE(Scan("s1", id));
    ASSERT_EQ(fp_.RecordUse(), 1);
  }
  EXPECT_EQ(fp_.RecordTry(), 0);   // three fingers that are not one
  EXPECT_EQ(fp_.Code(), -1030);
  // The mismatched three stay recorded, so ending fails as well until RecordStart begins anew.
  EXPECT_EQ(fp_.RecordEnd(), 0);
  fp_.RecordStart();
  for (const char* id : {"alice", "bob"}) {
    ASSERT_TRUE(Scan("s1", id));
    ASSERT_EQ(fp_.RecordUse(), 1);
    EXPECT_EQ(fp_.RecordTry(), 1);   // fewer than three: no check
  }
  EXPECT_EQ(fp_.RecordEnd(), 1);     // the last one recorded
  // The last scan was bob's, so ID 3 gets bob's finger; IdentifyCheck confirms it below.
  ASSERT_EQ(fp_.RecordStoreRegister(3, 0), 1);
  fp_.RegisterLoad(nullptr);
  ASSERT_TRUE(Scan("s1", "bob"));
  EXPECT_EQ(fp_.IdentifyCheck(1), 3u);
  ASSERT_TRUE(Scan("s1", "alice"));
  EXPECT_EQ(fp_.ImageToFile("scan.bmp"), 1);
  EXPECT_EQ(root_.Read("scan.bmp").substr(0, 2), "BM");
  EXPECT_EQ(fp_.ImageToFile("scan.xyz"), 0);
}

TEST_F(Finger16, RemovalScriptsDeletesAndTheRegisterFollowsTheTable) {
  Plug("s1");
  ASSERT_TRUE(Open("DevFinger16"));
  fp_.RegisterLoad(nullptr);
  fp_.Start();
  // Three enrolments of one person take the digits 1, 2 and 3.
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(Enrol("s1", "erin", 17, 0));
  // Clears away the enrolments' script, so that a script found later can only come from a removal.
  std::remove(root_.Path("Temp/BioMetrics001.SQL").c_str());
  EXPECT_EQ(fp_.RemoveID(99, 0, 1), 0);   // nobody: no script
  EXPECT_FALSE(brenlo::paths::FileExists(root_.Path("Temp/BioMetrics001.SQL")));

  // Another till's script removed digit 2 from the table: the update of digit 0 drops exactly it.
  ASSERT_EQ(DBExec("DELETE FROM Biometrics WHERE ID=17 AND Digit=2"), 1);
  EXPECT_EQ(fp_.RecordUpdateRegister(17, 0, 0), 1);
  ASSERT_EQ(fp_.Diag(0, 0), 1);
  EXPECT_EQ(root_.Read("Work/DevFingerDump.txt"), "0.17.1\r\n0.17.3\r\n");
  // Asked for the one digit that is no longer in the table, the update reports -1090.
  EXPECT_EQ(fp_.RecordUpdateRegister(17, 0, 2), 0);
  EXPECT_EQ(fp_.Code(), -1090);

  EXPECT_EQ(fp_.RemoveID(17, 0, 1), 1);
  EXPECT_EQ(fp_.RegisterCheckId(17, 0), 0);
  // The script names the digits still present, 1 and 3, and not the digit 2 that was deleted
  // before.
  const std::string script = root_.Read("Temp/BioMetrics001.SQL");
  EXPECT_EQ(script.rfind("-->NOT001\r\n", 0), 0u);
  EXPECT_NE(script.find("Digit=1"), std::string::npos);
  EXPECT_NE(script.find("Digit=3"), std::string::npos);
  EXPECT_EQ(script.find("Digit=2"), std::string::npos);
  EXPECT_NE(script.find("-->CMD: BIOMETRICS 17 0 0\r\n"), std::string::npos);
}

TEST_F(Finger16, ScriptsOfTheTableAndReEncipherment) {
  Plug("s1");
  ASSERT_TRUE(Open("DevFinger16"));
  fp_.RegisterLoad(nullptr);
  fp_.Start();
  ASSERT_TRUE(Enrol("s1", "alice", 12, 0));
  // A row of an older system, its template plain (flag 0).
  const std::string plainHex = "0x000000001000000000000000000000" "00" + std::string(512, 'A');
  // The value opens with the 16-byte header: four zero bytes, the length 16 as 10000000 (low byte
  // first) and the flag 0000. The 512 letters after it are 256 bytes of 0xAA.
  ASSERT_EQ(DBExec(("INSERT INTO Biometrics (BioType,RecordType,Role,ID,Digit,SubIndex,Extract) VALUES "
                    "(1,0,0,30,1,0," + plainHex + ")").c_str()), 1);
  ASSERT_EQ(fp_.ScriptAll("all.sql"), 1);
  const std::string all = root_.Read("all.sql");
  EXPECT_EQ(all.rfind("DELETE FROM BioMetrics\r\n--->GO\r\n", 0), 0u);
  EXPECT_NE(all.find("(1, 0, 0, 30, 1, 0, 0x0000000010000000000000"), std::string::npos);
  ASSERT_EQ(fp_.ScriptID("one.sql", 12, 0), 1);
  EXPECT_EQ(root_.Read("one.sql").rfind("DELETE FROM BioMetrics WHERE [Role]=0 AND [ID]=12\r\n--->GO\r\n", 0), 0u);
  // Enciphers the rows still plain, and answers 0 even when it worked. In the script the flag of
  // ID 30 turns from 0000 to 0100, which is 1 with the low byte first.
  EXPECT_EQ(fp_.Util(3, 0), 0);
  ASSERT_EQ(fp_.ScriptAll("all.sql"), 1);
  EXPECT_NE(root_.Read("all.sql").find("(1, 0, 0, 30, 1, 0, 0x0000000010000000010000"), std::string::npos);
}

TEST_F(Finger16, InitialisationSettingsAndScanners) {
  ASSERT_TRUE(fp_.Load("DevFinger16"));
  EXPECT_EQ(fp_.Init(-1, root_.Root().c_str(), 1), 1);   // the root only
  EXPECT_EQ(fp_.GetScannerCount(), 0);
  ASSERT_EQ(fp_.Init(1, root_.Root().c_str(), 1), 1);
  EXPECT_EQ(fp_.Init(1, root_.Root().c_str(), 1), 1);    // already open: nothing changes
  EXPECT_EQ(fp_.Start(), 1);                             // no scanner: capturing starts on plugging
  Plug("s1");
  EXPECT_TRUE(WaitFor([&] { return fp_.GetScannerCount() == 1; }));
  EXPECT_TRUE(Scan("s1", "alice"));
  EXPECT_EQ(fp_.Util(4, 1), 0);
  EXPECT_EQ(fp_.Util(5, 0), 0);
  // A scanner is its folder: removing it unplugs the scanner.
  std::filesystem::remove_all(Scanner("s1"));
  EXPECT_TRUE(WaitFor([&] { return fp_.GetScannerCount() == 0; }));
  // Stopping must come back within three seconds although the scanner it captured from is gone.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(fp_.Stop(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  // Filled beforehand, so that the empty text below proves GetError wrote to it.
  std::string text = "x";
  EXPECT_EQ(fp_.GetError(text), 0);
  EXPECT_EQ(text, "");
}

}  // namespace
