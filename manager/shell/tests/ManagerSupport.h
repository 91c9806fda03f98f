// Shared fixtures of the manager's tests: a fresh root with its own user settings, a prompter that
// records boxes and answers as told, and a session connected to the root's databases.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "manager/catalogue/clsDepts.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/clsDB.h"
#include "platform/paths/TempRoot.h"

namespace brenlo::manager::test {

class RecordingPrompter : public Prompter {
 public:
  std::vector<std::string> boxes;
  std::vector<unsigned> styles;
  std::deque<int> answers;          // next answers; empty: Yes/OK
  std::string loginUser, loginPassword;
  bool loginOk = false;
  int Box(const std::string& text, unsigned style) override;
  // Boxes with a caption of their own: the caption, beside the box's text in boxes.
  std::vector<std::string> titles;
  int TitledBox(const std::string& text, unsigned style, const std::string& title) override {
    titles.push_back(title);
    return Box(text, style);
  }
  bool AskLogin(std::string& user, std::string& password) override;
  // The number dialog: its captions, answered from numbers (empty: cancelled).
  std::vector<std::string> numberCaptions;
  std::deque<int16_t> numbers;
  int16_t AskNumber(const std::string& caption, int maxLength) override;
  // The list-number dialog, answered from numbers too (its caption recorded as "list number").
  int16_t AskListNumber() override { return AskNumber("list number", 4); }
};

class RecordingEvents : public clsDBEvents {
 public:
  std::vector<std::string> events;
  int cancelAfterChecks = 0;
  int checks = 0;
  void ProgressMsg(const std::string& t) override { events.push_back("ProgressMsg " + t); }
  void Check(bool& cancel) override;
  void DBSet(const std::string& t) override { events.push_back("DBSet " + t); }
  void ServerSet(const std::string& t) override { events.push_back("ServerSet " + t); }
  void LogOnOff(bool& on) override { events.push_back(std::string("LogOnOff ") + (on ? "1" : "0")); }
  void OutWhen(const std::string& t) override { events.push_back("OutWhen " + t); }
};

// A root of its own, user settings below it, the recording prompter and a fixed clock.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  brenlo::paths::TempRoot root;
  RecordingPrompter prompter;
};

// ... plus a session connected to the root's server as start-up connects (live, destination 1),
// the live folders made and "ko" logged in.
class SessionTest : public ManagerTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<clsDB> db;
  RecordingEvents events;
  // Text of a file below the root ("" when missing).
  std::string File(const std::string& relative) const { return root.Read(relative); }
  void Exec(const std::string& sql);
};

// ... plus the main window's logic over a grid held in memory and no windows, opened on a command.
class FrameSessionTest : public SessionTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  MemoryGrid grid;
  // Opens an editor by its menu command and, with a key, its row as a click on the grid row does;
  // the adapter opened.
  clsDBTable* OpenTool(const std::string& tool, const std::string& key);
  template <class A>
  A& Open(const std::string& tool, const std::string& key) {
    A* a = dynamic_cast<A*>(OpenTool(tool, key));
    EXPECT_NE(a, nullptr) << tool;
    return *a;
  }
  // One value of a query on the session's connection ("(none)" without a row, "NULL").
  std::string Q(const std::string& sql);
  // A change script of the live folder, as bytes.
  std::string Script(const std::string& name) const { return File("UPDSQL/NOW/" + name); }
  class NoForms : public FormHost {
   public:
    void OpenForm(const std::string&, int, int) override {}
  } forms;
  std::unique_ptr<MainFrame> frame;
};

// The departments' adapter with row events that log; a row without a name is refused before it is
// written.
class GridDepts : public clsDepts {
 public:
  std::vector<std::string> log;
  void BeforeInsert(int& cancel) override;
  void AfterInsert(GridRow* row) override;
  void BeforeRowUpdate(GridRow* row, int& cancel) override;
  bool refuseInsert = false;
};

// Path of the demo site's data script in the source tree.
std::string DemoSql();
// Runs quil8drive on a root with the given commands (at a fixed now; options such as "--fake-engine"
// before them); its output, errors included.
std::string RunDriver(const std::string& root, const std::vector<std::string>& commands, const std::string& options = {});

}  // namespace brenlo::manager::test
