// The job queues, the probe and the status reports of the transfer library, without a server.
#include <gtest/gtest.h>

#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "outreach/OutReachApp.h"
#include "outreach/tests/TestLog.h"
#include "outreach/ThreadOutReach.h"
#include "platform/file/FileMeta.h"

namespace {

using Job = CKWOutReachApp::CXfer;

TEST(QueueTest, ADuplicateIsTheSameIdFoldersAndPatternWithoutRegardToCaseOrMode) {
  CKWOutReachApp app;
  EXPECT_EQ(app.AddXfer(app.m_listXferTo, "/in", "*.CSV", "C:\\Tpro\\Export", 1, 0), 1);
  EXPECT_EQ(app.AddXfer(app.m_listXferTo, "/IN", "*.csv", "c:\\tpro\\export", 1, 0x110), 0);
  EXPECT_EQ(app.m_listXferTo.size(), 1u);
  EXPECT_EQ(app.AddXfer(app.m_listXferTo, "/in", "*.CSV", "C:\\Tpro\\Export", 2, 0), 1);   // another id
  EXPECT_EQ(app.AddXfer(app.m_listXferFrom, "/in", "*.CSV", "C:\\Tpro\\Export", 1, 0), 1);  // a download
  EXPECT_EQ(app.AddXfer(app.m_listXferTo, "/in", nullptr, "C:\\Tpro\\Export", 1, 0), 1);   // "*.*"
  EXPECT_EQ(app.AddXfer(app.m_listXferTo, "/in", "*.*", "C:\\Tpro\\Export", 1, 0), 0);
  // The newest first, with 0x80 added, its launch pad beside it and a busy pad.
  const Job& head = *app.m_listXferTo.front();
  EXPECT_EQ(head.m_strPattern, "*.*");
  EXPECT_EQ(head.m_nMode, 0x80u);
  EXPECT_EQ(head.m_strLaunchPad, "C:\\Tpro\\Export\\RemoteLaunchPad");
  EXPECT_EQ(head.m_bPadBusy, 1);
}

TEST(QueueTest, HoldTakesBitZeroOfItsValueAndModeEightQueuesHeld) {
  CKWOutReachApp app;
  app.AddXfer(app.m_listXferTo, "/a", nullptr, "C:\\A", 3, 0x08);
  app.AddXfer(app.m_listXferFrom, "/b", nullptr, "C:\\B", 3, 0);
  app.AddXfer(app.m_listXferTo, "/c", nullptr, "C:\\C", 4, 0);
  auto held = [&](const CKWOutReachApp::XferList& list, int id) {
    for (auto& j : list)
      if (j->m_nId == id) return (j->m_nState & CKWOutReachApp::kHold) != 0;
    return false;
  };
  EXPECT_TRUE(held(app.m_listXferTo, 3));
  EXPECT_FALSE(held(app.m_listXferFrom, 3));
  struct { int value; bool held; } cases[] = {{1, true}, {0, false}, {3, true}, {2, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(app.Hold(3, c.value), 1);
    EXPECT_EQ(held(app.m_listXferTo, 3), c.held) << c.value;
    EXPECT_EQ(held(app.m_listXferFrom, 3), c.held) << c.value;
    EXPECT_FALSE(held(app.m_listXferTo, 4));
  }
}

TEST(QueueTest, RemoveIdAndResetMarkTheJobsTheyTakeOff) {
  CKWOutReachApp app;
  app.AddXfer(app.m_listXferTo, "/a", nullptr, "C:\\A", 5, 0);
  app.AddXfer(app.m_listXferFrom, "/a", nullptr, "C:\\A", 5, 0);
  app.AddXfer(app.m_listXferTo, "/b", nullptr, "C:\\B", 6, 0);
  auto kept = app.m_listXferTo.back();   // a pass holding the job of id 5
  EXPECT_EQ(app.RemoveId(5), 1);
  EXPECT_TRUE(kept->m_bRemoved);
  ASSERT_EQ(app.m_listXferTo.size(), 1u);
  EXPECT_EQ(app.m_listXferTo.front()->m_nId, 6);
  EXPECT_TRUE(app.m_listXferFrom.empty());
  auto other = app.m_listXferTo.front();
  app.ResetXfer();
  EXPECT_TRUE(other->m_bRemoved);
  EXPECT_TRUE(app.m_listXferTo.empty());
}

TEST(QueueTest, TheProbeMarksThenFinishesOnceEveryMarkedJobWasVisitedIdle) {
  CKWOutReachApp app;
  int32_t state = 0;
  // No job of the id: 0 with state 1, then 1 with state 2.
  EXPECT_EQ(app.Probe(9, &state), 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(app.Probe(9, &state), 1);
  EXPECT_EQ(state, 2);

  app.AddXfer(app.m_listXferTo, "/a", nullptr, "C:\\A", 1, 0x08);
  Job& job = *app.m_listXferTo.front();
  state = 0;
  EXPECT_EQ(app.Probe(0, &state), 0);
  EXPECT_TRUE(job.m_nState & CKWOutReachApp::kProbeMark);
  // Held, it is never visited: the probe does not finish.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(app.Probe(0, &state), 0);
  EXPECT_EQ(state, 1);
  // Visited with work left (a pass cleared both bits): state 2, not finished; marked anew and visited
  // with nothing to send (probe done): finished.
  job.m_nState &= ~(CKWOutReachApp::kProbeMark | CKWOutReachApp::kProbeDone | CKWOutReachApp::kHold);
  EXPECT_EQ(app.Probe(0, &state), 0);
  EXPECT_EQ(state, 2);
  state = 0;
  app.Probe(0, &state);
  job.m_nState = (job.m_nState & ~CKWOutReachApp::kProbeMark) | CKWOutReachApp::kProbeDone;
  EXPECT_EQ(app.Probe(0, &state), 1);
  EXPECT_EQ(state, 2);
}

TEST(QueueTest, TheOkAndErrorLinesComeOnceEachAndBusyAloneIsSilent) {
  CKWOutReachApp app;
  TestLog log(app);
  struct Step {
    const char* what;
    std::vector<std::string> lines;
    int calls;   // status callbacks made by the step
  } steps[] = {
      {"error before any success", {}, 0},
      {"busy on", {}, 1},
      {"busy off", {}, 1},
      {"ok", {"CKWOutReach OK: [10]: 10a02"}, 1},
      {"ok again", {}, 0},
      {"error", {"CKWOutReach error: XferFilesTo[0]: 530 Login incorrect."}, 1},
      {"error again", {}, 0},
  };
  for (const auto& s : steps) {
    log.Clear();
    std::string what = s.what;
    if (what == "error before any success") app.ReportFtpError("421 gone\n\n", 0, "XferFilesTo");
    if (what == "busy on") app.SetBusy(1, 10);
    if (what == "busy off") app.SetBusy(0, 10);
    if (what == "ok" || what == "ok again") app.SetServerOk(1, 10, nullptr);
    if (what == "error" || what == "error again") app.ReportFtpError("530 Login incorrect.\n", 0, "XferFilesTo");
    EXPECT_EQ(log.Lines(), s.lines) << s.what;
    EXPECT_EQ(log.Statuses().size(), static_cast<size_t>(s.calls)) << s.what;
    for (int32_t v : log.Statuses()) EXPECT_TRUE(v & KWOUTREACH_CHANGED) << s.what;
  }
  int32_t step = -1;
  const char* error = nullptr;
  EXPECT_EQ(app.GetStatus(&step, &error), 0x10000);
  EXPECT_EQ(step, 0);
  EXPECT_STREQ(error, "530 Login incorrect.");
  // A long error is kept to 999 characters.
  app.ReportFtpError(std::string(1500, 'x'), 0, "X");
  app.GetStatus(nullptr, &error);
  EXPECT_EQ(std::string(error).size(), 999u);
}

TEST(QueueTest, AfterInitTheStatusIsZeroWithStepOneAndTheLineNamesOnlyThreadAndAddress) {
  CKWOutReachApp app;
  TestLog log(app);
  int32_t periods[2] = {3600, 3600};
  app.SetParams(periods);
  ASSERT_EQ(app.Init("", "127.0.0.1", "u", "Sesame7", 1000021), 1);
  EXPECT_EQ(app.m_nPort, 21);
  EXPECT_EQ(app.m_bPassive, 1);
  int32_t step = 0;
  EXPECT_EQ(app.GetStatus(&step, nullptr), 0);
  EXPECT_EQ(step, 1);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind("m_pThreadOutReach=", 0), 0u);
  EXPECT_NE(log.Lines()[0].find(" ipa=127.0.0.1"), std::string::npos);
  EXPECT_EQ(log.Lines()[0].find("Sesame7"), std::string::npos);
  app.CloseDown();
  // After the stop the worker's calls return at once.
  EXPECT_EQ(app.TestConnection(), 0);
  app.Kick();
  app.CloseDown();
}

TEST(QueueTest, BeforeInitTheWorkersCallsReturnAtOnce) {
  CKWOutReachApp app;
  EXPECT_EQ(app.TestConnection(), 0);
  app.Kick();
  app.CloseDown();
  int32_t periods[2] = {7, 2};
  app.SetParams(nullptr);
  EXPECT_EQ(app.m_nIdleSecs, 5);
  app.SetParams(periods);
  EXPECT_EQ(app.m_nIdleSecs, 7);
  EXPECT_EQ(app.m_nBusySecs, 2);
}

TEST(QueueTest, WindowsWildcardsAndTheSubFolderRule) {
  struct { const char* pattern; const char* name; bool match; } cases[] = {
      {"*.*", "DATA", true},       {"*.*", "a.csv", true},      {"*.CSV", "a.csv", true},
      {"*.CSV", "a.csvx", false},  {"*.???", "DATA.001", true}, {"*.???", "DATA.CS", true},
      {"*.???", "DATA.CS10", false}, {"*.SQL", "x.SQL.tmp", false}, {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "AB.TXT", true},  {"A?.TXT", "ABC.TXT", false}, {"x.*", "x", true},
      {"DATA.CSV", "data.csv", true}, {"*", "", true}};
  for (const auto& c : cases)
    EXPECT_EQ(brenlo::file::NameMatchesWindows(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  EXPECT_EQ(SubFolderName("C:\\Tpro\\Export\\Till004\\RemoteLaunchPad\\a.csv"), "Till004");
  EXPECT_EQ(SubFolderName("C:/Tpro\\Export/Till004\\RemoteLaunchPad/a.csv"), "Till004");
  EXPECT_EQ(SubFolderName("Pad\\a.csv"), "");
  EXPECT_EQ(SubFolderName("a.csv"), "");
}

}  // namespace
