// The change-script reader and DBExecSQLFile.
#include "db/ScriptReader.h"

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/StdioFile.h"
#include "platform/paths/Paths.h"

bool IsScriptGoLine(const std::string& line) { return line.compare(0, 2, "--") == 0 && line.compare(2, 4, "->GO") == 0; }

bool ReadScriptBatches(const std::string& diskPath, const std::function<void(const std::string&)>& run) {
  CStdioFile file;
  if (!file.Open(diskPath)) return false;
  std::string batch;
  std::string line;
  while (file.ReadString(line)) {
    if (line.compare(0, 2, "--") != 0) {
      batch += line;
      continue;
    }
    if (!IsScriptGoLine(line)) continue;   // a marker or a comment
    const size_t start = batch.find_first_not_of(" \t\r\n\v\f");
    if (start != std::string::npos) run(batch.substr(start));
    batch.clear();
  }
  return true;
}

int CKWDB5App::ExecSQLFile(const char* path) {
  if (!path || !GetConnection(1)) return 0;
  const std::string diskPath = brenlo::paths::Map(path);
  if (diskPath.empty()) return 0;
  // A failing batch is reported as Exec reports it and does not stop the next one; no batch waits for
  // the one before it to be answered.
  brenlo::sql::BatchStream stream(GetConnection(1)->Connection(), [this](const brenlo::sql::SqlError& e) { ReportError(e, 21); });
  const bool read = ReadScriptBatches(diskPath, [&stream](const std::string& batch) { stream.Execute(batch); });
  stream.Finish();
  return read ? 1 : 0;
}
