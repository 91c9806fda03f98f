// Shared pieces of the operational database tests: a fresh installation root with this till's
// BRENLODB82, the till's log read back, and a second till's root reached through the share map.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/paths/TempRoot.h"
#include "till/opdb/TotTable.h"

namespace opdbtest {

// The connection string the tests keep (local server, instance BRENLOSQL).
extern const char* const kConnect;

// Creates BRENLODB82 with every operational table below the installation root now selected.
void CreateOpDb();

// Fresh root, this till is till 1 on computer "TILL1", its BRENLODB82 made and its connection string
// kept; the log open. Every cached connection is closed at the end.
class OpdbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The log's text so far.
  std::string LogText() const;
  // Lines of the log that contain the text.
  int LogCount(const std::string& text) const;
  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

// A root of its own for another till's computer, with its BRENLODB82, registered in the share map.
class OtherTillRoot {
 public:
  explicit OtherTillRoot(const std::string& computer);
  ~OtherTillRoot();
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// A till name source for the tests: till 2 is computer "TILL2", till 3 "TILL3", others unknown.
int TestTillNames(int till, char* buffer, int length);

}  // namespace opdbtest

// Account events keyed on their identity column, with no fields of their own: the scripts and the
// backup read the rows as they stand.
class CTestAccountEvents : public CKWTotTable {
 public:
  CTestAccountEvents() {
    m_TableName = "AccountEvents";
    m_KeyNames[0] = "ID";
    m_KeyCount = 1;
    m_HasIdentity = 1;
  }
  int GetFields() override { return 1; }
  int PutFields() override { return 1; }
  int BuildKey() override { return 0; }
  void SetDefaultTill() override { m_Till = 0; }
};
