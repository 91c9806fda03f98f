// Remote command files.
#include "manager/transfer/RemoteCommand.h"

#include <cerrno>
#include <cstring>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

std::string RemoteCommandWord(int op) {
  switch (op) {
    case kOpOpenSession: return "OPEN";
    case kOpCloseSession: return "CLOSE";
    case kOpStartOfDay: return "SOD";
    case kOpEndOfDay: return "EOD";
    default: return {};
  }
}

std::string RemoteOperationText(int op) {
  switch (op) {
    case kOpOpenSession: return "Open session";
    case kOpCloseSession: return "Close session";
    case kOpStartOfDay: return "Start of Day";
    case kOpEndOfDay: return "End of Day";
    default: return {};
  }
}

std::string RemoteCommandFolder(const std::string& server) {
  return (server.empty() ? std::string() : "\\\\" + server) + "\\Tpro\\DATA\\REMIN";
}

std::string TillCommandFileName(const std::string& tillNumber) {
  std::string n = "000" + std::string(brenlo::text::TrimBlanks(tillNumber));
  return "TILL" + n.substr(n.size() - 3) + ".TXT";
}

std::string RemoteCommandFileName(int target, const std::string& typedTill, int masterTill) {
  if (target == kTargetAllTills) return "TILL.TXT";
  if (target == kTargetMaster) return TillCommandFileName(std::to_string(masterTill));
  return TillCommandFileName(typedTill);
}

int ReadMasterTill() {
  if (!Module1().SharedConnection)
    throw brenlo::sql::SqlError(brenlo::sql::kErrClosed, "Operation is not allowed when the object is closed.");
  ado::Recordset rs;
  rs.Open("SELECT Master FROM CfgSys WHERE Numb=1", *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  int master = 0;
  if (!rs.IsEOF()) {
    const ado::Variant v = rs.Get("Master");
    master = v.IsNull() ? 0 : v.AsI4();
  }
  rs.Close();
  return master;
}

bool WriteRemoteCommand(const std::string& folder, int op, const std::string& finalName, std::string* error) {
  std::string why;
  std::string disk;
  if (!brenlo::paths::Resolve(folder, disk, &why)) {
    if (error) *error = why;
    return false;
  }
  if (!brenlo::paths::MakeDirs(disk)) LogPrintf("RemoteCommand: folder %s cannot be made", folder.c_str());
  const std::string temp = disk + "/RCEX1.TMP";
  brenlo::text::TextFileWriter w;
  bool ok = w.Open(temp, false) && w.WriteLine(RemoteCommandWord(op));
  ok = w.Close() && ok;
  if (!ok) {
    if (error) *error = "Path/File access error (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  // An old file of the final name goes first, whatever the letter case it was written in.
  const std::string existing = brenlo::paths::FindNoCase(disk, finalName);
  if (!existing.empty() && brenlo::file::FileRemove(disk + "/" + existing) != 0)
    LogPrintf("RemoteCommand: old %s not deleted", existing.c_str());
  const std::string target = disk + "/" + finalName;
  if (brenlo::file::FileRename(temp, target) != 0) LogPrintf("RemoteCommand: %s not renamed to %s", temp.c_str(), target.c_str());
  return true;
}

}  // namespace brenlo::manager
