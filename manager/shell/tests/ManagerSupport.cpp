// Fixtures of the manager's tests.
#include "manager/shell/tests/ManagerSupport.h"

#include <cstdio>

#include <cstdlib>

#include "db/KWDB8.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"

namespace brenlo::manager::test {

int RecordingPrompter::Box(const std::string& text, unsigned style) {
  boxes.push_back(text);
  styles.push_back(style);
  if (!answers.empty()) {
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  unsigned buttons = style & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

bool RecordingPrompter::AskLogin(std::string& user, std::string& password) {
  user = loginUser;
  password = loginPassword;
  return loginOk;
}

int16_t RecordingPrompter::AskNumber(const std::string& caption, int maxLength) {
  numberCaptions.push_back(caption + " (" + std::to_string(maxLength) + ")");
  if (numbers.empty()) return 0;
  const int16_t n = numbers.front();
  numbers.pop_front();
  return n;
}

void RecordingEvents::Check(bool& cancel) {
  ++checks;
  if (cancelAfterChecks > 0 && checks > cancelAfterChecks) cancel = true;
}

void ManagerTest::SetUp() {
  setenv("XDG_CONFIG_HOME", root.Path("config").c_str(), 1);
  // Each test keeps its own program folder (the main window's toolbar file).
  root.Write("Exe/.keep", "");
  setenv("QUIL8_EXE_DIR", root.Path("Exe").c_str(), 1);
  SetPrompter(&prompter);
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 10;
  t.tm_mday = 12;
  t.tm_hour = 16;
  t.tm_min = 35;
  SetFixedNow(&t);
  // The program's own short date and time, whatever a start-up run before installed.
  SetShortFormats(nullptr, nullptr);
  Module1() = Module1State();
}

void ManagerTest::TearDown() {
  SetCurrentTable(nullptr);
  Module1().SharedConnection.reset();
  CloseDatabaseLibrary();
  Module1().LibraryOpen = false;
  SetPrompter(nullptr);
  SetFixedNow(nullptr);
  SetShortFormats(nullptr, nullptr);
}

void SessionTest::SetUp() {
  ManagerTest::SetUp();
  root.Write("UPDSQL/NOW/.keep", "");
  root.Write("COMMSIN/NOW/.keep", "");
  // The site's databases as the manager's start leaves them are made once for this build of the
  // program; each test's start then finds them made, as on a site the manager opened before.
  static const std::string prepared = brenlo::paths::PreparedRoot("manager_db_template", [] {
    clsDB made;
    const bool connected = made.ServerConnect("");
    Module1().SharedConnection.reset();
    CloseDatabaseLibrary();
    Module1().LibraryOpen = false;
    return connected;
  });
  ASSERT_TRUE(brenlo::paths::CopyPrepared(prepared, "SQLDATA", root)) << "database set-up failed";
  db = std::make_unique<clsDB>();
  SetSession(db.get());
  db->AddListener(&events);
  ASSERT_TRUE(db->ServerConnect(""));
  db->LiveUse();
  db->ScriptDestSet(1);
  ASSERT_TRUE(db->LoginDo0("ko", ""));
  events.events.clear();
  prompter.boxes.clear();
}

void SessionTest::TearDown() {
  if (db) db->RemoveListener(&events);
  ManagerTest::TearDown();
  SetSession(nullptr);
  db.reset();
}

void FrameSessionTest::SetUp() {
  SessionTest::SetUp();
  frame = std::make_unique<MainFrame>(*db, grid, forms);
  SetFrame(frame.get());
}

clsDBTable* FrameSessionTest::OpenTool(const std::string& tool, const std::string& key) {
  frame->ToolDo(tool);
  if (!frame->Current() || key.empty()) return frame->Current();
  const long row = frame->FindRowByKey(0, key);
  EXPECT_GT(row, 0) << key;
  grid.selectedBand = 0;
  grid.selectedBookmark = row;
  frame->OpenSelectedRow();
  return frame->Current();
}

std::string FrameSessionTest::Q(const std::string& sql) {
  const brenlo::sql::Variant v = Module1().SharedConnection->Sql().QueryValue(sql);
  return v.IsEmpty() ? "(none)" : v.IsNull() ? "NULL" : v.AsText();
}

void FrameSessionTest::TearDown() {
  frame.reset();
  SetFrame(nullptr);
  SessionTest::TearDown();
}

void GridDepts::BeforeInsert(int& cancel) {
  log.push_back("BeforeInsert");
  cancel = refuseInsert;
}

void GridDepts::AfterInsert(GridRow* row) {
  clsDepts::AfterInsert(row);
  log.push_back("AfterInsert " + row->Cell("DptNo").AsText() + " group " + row->Cell("GrpNo").AsText());
}

void GridDepts::BeforeRowUpdate(GridRow* row, int& cancel) {
  const ado::Variant name = row->Cell("Name");
  cancel = name.IsNull() || name.IsEmpty() || name.AsText().empty();
  log.push_back(std::string("BeforeRowUpdate ") + (cancel ? "refused" : name.AsText()));
}

void SessionTest::Exec(const std::string& sql) { Module1().SharedConnection->Execute(sql); }

namespace {
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string RunDriver(const std::string& root, const std::vector<std::string>& commands, const std::string& options) {
  std::string cmd = std::string(QUIL8_BIN_DIR) + "/quil8drive --root " + Quote(root) + " --now '2026-11-12 16:35'";
  if (!options.empty()) cmd += " " + options;
  for (const std::string& c : commands) cmd += " " + Quote(c);
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

std::string DemoSql() { return std::string(BRENLO_SOURCE_DIR) + "/scripts/demo-site/DEMO.SQL"; }

}  // namespace brenlo::manager::test
