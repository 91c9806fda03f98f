// Shared pieces of the KWDB8 core tests: a log sink that keeps the library's lines, and a fixture with
// a fresh installation root and a connected configuration database.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/KWTable.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/PgTestServer.h"

namespace kwdbtest {

// The library's log lines since the last Clear (any thread).
void CaptureLog(const char* fmt, ...);
std::vector<std::string> LogLines();
void ClearLog();
// Lines that contain the text.
int CountLogLines(const std::string& text);

// The base connection string the tests connect with (local server, instance BRENLOSQL).
extern const char* const kBase;

// A fresh installation root, the log captured, the calling thread connected to BRENLODB81 (made
// when missing); everything closed again at the end. On PostgreSQL (OnBothEngines) this computer's
// server is the test server.
class CoreDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual brenlo::testkit::Engine TestEngine() const { return brenlo::testkit::Engine::Sqlite; }
  bool OnPostgres() const { return TestEngine() == brenlo::testkit::Engine::Postgres; }
  std::string pgPrefix_;
  std::string ReadFile(const std::string& relative) const { return root_->Read(relative); }
  std::string Path(const std::string& relative) const { return root_->Path(relative); }
  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

// A small record class over the test table Items.
extern const char* const kCreateItems;

struct ItemRec {
  int32_t id = 0;
  char name[21] = {};
  int32_t price = 0;   // hundredths
  int32_t qty = 0;
};

class CItem : public CKWTable {
 public:
  CItem();
  int StructureTo() override;
  int StructureFrom() override;
  ItemRec m_Rec;
  int m_Loads = 0;   // rows loaded into m_Rec
  // Protected parts of the base, for the tests.
  using CKWTable::Clone;
  using CKWTable::CopyFromClone;
  using CKWTable::ImportCSVBody;
  int ImportCSVBody(CStdioFile& file, int mode) override;   // lines "id,name,price"
};

}  // namespace kwdbtest
