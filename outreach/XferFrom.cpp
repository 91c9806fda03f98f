// The download side of the worker and the remote removal: a server folder's matching files fetched
// into a local folder, each under a temporary name and renamed when whole.
#include <ctime>

#include "outreach/ThreadOutReach.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"

namespace file = brenlo::file;
namespace paths = brenlo::paths;

namespace {

}  // namespace

std::string DateToday() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &tm);
  return text;
}

namespace {

// A name the server listed may become a local file only when it names no other place.
bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

}  // namespace

int CThreadOutReach::XferFileFrom(CKWOutReachApp::CXfer& job) {
  int result = 0;
  stage_ = 100;
  auto session = app_.OpenSession();
  stage_ = 101;
  bool ok = session->Connect();   // the login, then the server's current folder
  if (ok) {
    stage_ = 104;
    std::string folder = job.m_strRemote;
    for (size_t at = folder.find("${DATE}"); at != std::string::npos; at = folder.find("${DATE}", at))
      folder.replace(at, 7, DateToday());
    stage_ = 103;
    std::vector<brenlo::ftp::FtpEntry> entries;
    ok = session->List(folder, entries);
    // Each file is written in the job's launch-pad folder and renamed into the local folder when whole:
    // a watcher of that folder (the data monitor's input) never takes half a file.
    std::string local = DiskFolder(job.m_strLocal), staging = local + "/RemoteLaunchPad";
    if (ok && !entries.empty()) paths::MakeDirs(staging);
    for (size_t i = 0; ok && i < entries.size() && !app_.m_bStop; ++i) {
      stage_ = 105;
      const auto& e = entries[i];
      if (e.folder || e.name == "." || e.name == ".." || !file::NameMatchesWindows(job.m_strPattern, e.name))
        continue;
      if (!PlainName(e.name)) {
        app_.Log("KWOutReach::XferFileFrom name refused: %s in %s", e.name.c_str(), folder.c_str());
        continue;
      }
      std::string key = e.name + "\t" + std::to_string(e.size) + "\t" + e.modified;
      if (job.m_setKept.count(key)) continue;
      app_.StatusCallback(1);
      stage_ = 106;
      std::string remoteFile = folder + "/" + e.name, part = staging + "/" + e.name + ".tmp";
      if (!session->Get(remoteFile, part)) {
        if (session->Lost()) ok = false;
        continue;
      }
      if (file::FileRename(part, local + "/" + e.name) != 0) {
        file::FileRemove(part);
        continue;
      }
      result = 1;
      if ((job.m_nMode & KWOUTREACH_REMOVE) && !session->Remove(remoteFile)) {
        // Fetched again, it would be imported twice: kept aside until the server's copy changes.
        app_.Log("KWOutReach::XferFileFrom could not remove %s: %s", remoteFile.c_str(), session->Error().c_str());
        job.m_setKept.insert(key);
        if (session->Lost()) ok = false;
      }
    }
    if (!entries.empty()) file::FolderRemove(staging);
    if (ok) app_.SetServerOk(1, 30, nullptr);
  }
  if (!ok) app_.ReportFtpError(session->Error(), stage_, "XferFileFrom");
  return result;
}

int32_t OutReachRemoteRemove(CKWOutReachApp& app, const char* folder, const char* name) {
  auto session = app.OpenSession();
  std::string path = std::string(folder ? folder : "") + "/" + (name ? name : "");
  if (session->Connect() && session->Remove(path)) return 1;
  if (session->Lost()) {
    app.ReportFtpError(session->Error(), 0, "RemoteRemove");
  } else {
    app.Log("KWOutReach::RemoteRemove %s fail: %s", path.c_str(), session->Error().c_str());
  }
  return 0;
}
