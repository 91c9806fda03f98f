// The Script functions: one process-wide change-script writer, opened by ScriptStart and ended by
// ScriptStop; the others answer 501 while none is open.
#include <cstring>
#include <memory>
#include <string>

#include "db/KWDB5App.h"
#include "db/import/KWTableUtil.h"
#include "db/scriptwriter/Scripter.h"

namespace {

constexpr int kScriptNotOpen = 501;
constexpr int kScriptAlreadyOpen = 555;

std::unique_ptr<CScripter>& CurrentScripter() {
  KWDBApp();   // made first, so that the writer's tables go before the connections
  static std::unique_ptr<CScripter> writer;
  return writer;
}

int ScriptResult(int memberResult) { return memberResult ? 0 : 1; }

}  // namespace

extern "C" {

KWDB8_API int ScriptStart(const char* path) {
  std::unique_ptr<CScripter>& writer = CurrentScripter();
  if (writer) return kScriptAlreadyOpen;
  // The writer stays current also when its file did not open: ScriptStop ends it either way.
  writer = std::make_unique<CScripter>();
  return ScriptResult(writer->Start(path));
}

KWDB8_API int ScriptPrint(const char* text) {
  std::unique_ptr<CScripter>& writer = CurrentScripter();
  return writer ? ScriptResult(writer->Print(text)) : kScriptNotOpen;
}

KWDB8_API int ScriptWrite(int table, int operation, ScriptKey key1, ScriptKey key2, ScriptKey key3) {
  std::unique_ptr<CScripter>& writer = CurrentScripter();
  return writer ? ScriptResult(writer->Write(table, operation, key1, key2, key3)) : kScriptNotOpen;
}

KWDB8_API int ScriptCopyAll(int table) {
  std::unique_ptr<CScripter>& writer = CurrentScripter();
  return writer ? ScriptResult(writer->CopyAll(table)) : kScriptNotOpen;
}

KWDB8_API int ScriptGetName(int table, char* buffer, int length) {
  std::unique_ptr<CScripter>& writer = CurrentScripter();
  if (!writer) return kScriptNotOpen;
  std::string name;
  if (!buffer || length < 0 || !writer->GetTableName(table, name)) return 1;
  std::strncpy(buffer, name.c_str(), static_cast<size_t>(length));
  return 0;
}

KWDB8_API int ScriptStop() {
  std::unique_ptr<CScripter>& writer = CurrentScripter();
  if (!writer) return kScriptNotOpen;
  writer->Stop();
  writer.reset();
  return 0;
}

KWDB8_API int ScriptAll(const char* database, const char* connection, const char* table, const char* path, int identity) {
  CKWTableUtil util;
  return util.ScriptTable(database, connection, table, path, identity);
}

}  // extern "C"
