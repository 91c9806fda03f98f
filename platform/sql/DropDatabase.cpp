// DROP DATABASE and the process-wide record of the database each connection stands on.
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/DatabaseUse.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqliteStmt.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// Never destroyed: a connection in static storage closes at exit, after function statics made later
// than it are gone.
std::mutex g_mutex;
std::map<const ConnectionImpl*, std::string>& Currents() {
  static auto* map = new std::map<const ConnectionImpl*, std::string>;
  return *map;
}
std::map<std::string, uint64_t>& Drops() {
  static auto* map = new std::map<std::string, uint64_t>;
  return *map;
}

}  // namespace

void NoteCurrentDatabase(const ConnectionImpl* connection, const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (path.empty()) Currents().erase(connection);
  else Currents()[connection] = path;
}

bool DatabaseInUseByOther(const ConnectionImpl* connection, const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const auto& [c, p] : Currents())
    if (c != connection && p == path) return true;
  return false;
}

uint64_t DropGeneration(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Drops().find(path);
  return it == Drops().end() ? 0 : it->second;
}

void NoteDropped(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++Drops()[path];
}

void DbHandle::Detach(const std::string& database) {
  auto it = catalogues_.find(brenlo::text::ToUpper(database));
  if (it == catalogues_.end()) return;
  ForgetStatements();
  catalogues_.erase(it);
  generations_.erase(brenlo::text::ToUpper(database));
  sqlite3_exec(db_, ("DETACH DATABASE " + SqliteName(database)).c_str(), nullptr, nullptr, nullptr);
}

void ConnectionImpl::DropDatabase(const std::string& name) {
  if (pg_) return pg_->DropDatabase(name);
  if (!open_) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  const std::string path = DatabasePath(name);
  if (path.empty() || brenlo::text::EqualNoCase(name, "master"))
    ThrowServer(3701, "Cannot drop the database '%s', because it does not exist or you do not have permission.",
                name.c_str());
  if ((current_ && current_->path == path) || DatabaseInUseByOther(this, path))
    ThrowServer(3702, "Cannot drop database \"%s\" because it is currently in use.", name.c_str());
  if (transDepth_ > 0) ThrowServer(226, "DROP DATABASE statement not allowed within multi-statement transaction.");
  // This connection's own handle on the file goes first; handles of the other databases that have it
  // attached for three-part names are closed too, so no SQLite handle keeps the deleted file.
  EndBatch();
  for (auto it = handles_.begin(); it != handles_.end();) {
    if (it->second->path == path) it = handles_.erase(it);
    else ++it;
  }
  for (auto& [key, handle] : handles_) handle->Detach(name);
  NoteDropped(path);
  if (std::remove(path.c_str()) != 0)
    ThrowServer(3702, "Cannot drop database \"%s\" because it is currently in use.", name.c_str());
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
}

}  // namespace brenlo::sql
