// The public message: the one line of progress that the till shows to the back office, kept in memory
// and appended to "PublicMsg.TXT" below the root, where the back office reads it.
#include <ctime>
#include <mutex>
#include <string>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/exchange/YQUtil.h"

namespace {

std::mutex g_Lock;
std::string g_Message;

}  // namespace

void CYQUtil::PublicMsg(const char* text) {
  std::lock_guard<std::mutex> hold(g_Lock);
  const std::string path = brenlo::paths::Map("PublicMsg.TXT");
  g_Message = text ? text : "";
  if (g_Message.empty()) {
    brenlo::file::FileRemove(path);
    return;
  }
  brenlo::text::TextFileWriter out;
  if (out.Open(path, true)) out.WriteLine(g_Message);
}

std::string CYQUtil::GetPublicMsg() {
  std::lock_guard<std::mutex> hold(g_Lock);
  return g_Message;
}

std::string CYQUtil::BackupPathStamp(std::string path, long long now) {
  const std::time_t when = static_cast<std::time_t>(now);
  std::tm parts{};
  localtime_r(&when, &parts);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M", &parts);
  // Replaced as plain text: the path never passes through a format.
  for (const std::string what : {"${DATETIME}", "%s"})
    for (size_t at = path.find(what); at != std::string::npos; at = path.find(what, at + 12))
      path.replace(at, what.size(), stamp);
  return path;
}
