// The upload side of the worker: one file at a time from a job's local folder through its launch-pad
// folder to the server.
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "outreach/ThreadOutReach.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"

namespace file = brenlo::file;
namespace paths = brenlo::paths;

namespace {

bool FolderExists(const std::string& disk) {
  std::error_code error;
  return !disk.empty() && std::filesystem::is_directory(disk, error);
}

// What follows the last separator ("\" or "/").
std::string LastPart(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string DiskFolder(const std::string& folder) {
  // The folder as written is the one meant while it is there in those letters (no look-up on disk).
  std::string disk = paths::MapAsWritten(folder);
  return FolderExists(disk) ? disk : paths::Map(folder);
}

std::vector<std::string> LocalMatches(const std::string& disk, const std::string& pattern) {
  std::vector<std::string> names;
  if (disk.empty()) return names;
  file::FileNames(disk, "*", [&](const std::string& name) {
    if (file::NameMatchesWindows(pattern, name)) names.push_back(name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

std::string SubFolderName(const std::string& filePath) {
  size_t last = filePath.find_last_of("\\/");
  if (last == std::string::npos) return "";
  size_t second = filePath.find_last_of("\\/", last == 0 ? std::string::npos : last - 1);
  if (second == std::string::npos || last == 0) return "";
  return LastPart(filePath.substr(0, second));
}

int CThreadOutReach::XferFileToLaunchPad(CKWOutReachApp::CXfer& job) {
  if (job.m_bPadBusy) return 1;
  std::string local = DiskFolder(job.m_strLocal), pad = local + "/RemoteLaunchPad";
  bool padThere = FolderExists(pad);
  std::lock_guard<std::mutex> files(app_.m_csFiles);
  std::vector<std::string> matches = LocalMatches(local, job.m_strPattern);
  if (padThere && matches.empty()) {
    if (int err = file::FolderRemove(pad)) app_.Log("KWOutReach::XferFileToLaunchPad() RemoveDirectory fail %d", err);
    return 0;
  }
  int result = 0;
  for (const auto& name : matches) {
    if (app_.m_bStop) break;
    paths::MakeDirs(pad);
    result = 1;
    if (file::FileRename(local + "/" + name, pad + "/" + name) == 0) {
      job.m_bPadBusy = 1;
      break;
    }
    file::FileRemove(pad + "/" + name);
    app_.SetBusy(1, 2);
    job.m_bPadBusy = 0;
  }
  return result;
}

int CThreadOutReach::XferFilesTo(CKWOutReachApp::CXfer& job) {
  if (!job.m_bPadBusy) return 0;
  std::string local = DiskFolder(job.m_strLocal), pad = local + "/RemoteLaunchPad";
  std::vector<std::string> waiting = LocalMatches(pad, "*.*");
  if (waiting.empty()) {
    file::FolderRemove(pad);
    job.m_bPadBusy = 0;
    return 0;
  }
  const std::string& name = waiting.front();
  app_.SetBusy(1, 3);
  auto session = app_.OpenSession();
  if (!session->Connect()) {
    app_.ReportFtpError(session->Error(), 0, "XferFilesTo");
    return 0;
  }
  std::string remote = job.m_strRemote;
  for (size_t at = remote.find("${SF}"); at != std::string::npos; at = remote.find("${SF}", at)) {
    std::string sf = SubFolderName(job.m_strLaunchPad + "\\" + name);
    remote.replace(at, 5, sf);
    at += sf.size();
  }
  int result = 0, failure = 1;
  bool sent = false;
  if (!CheckRemoteDirExists(*session, remote)) {
    failure = 2;
  } else {
    app_.SetBusy(1, 4);
    sent = XferFileTo((job.m_nMode >> KWOUTREACH_RULE_SHIFT) & 3, remote, pad + "/" + name, *session) == 1;
  }
  if (sent) {
    if (job.m_nMode & KWOUTREACH_LOG_EACH) app_.Log("KWOutReach::XferFileTo OK %s to %s", name.c_str(), remote.c_str());
    if (job.m_nMode & KWOUTREACH_SAVE_COPY) {
      std::string save = DiskFolder(job.m_strLocal + "\\Save");
      if (FolderExists(save)) file::CopyFileReplacing(pad + "/" + name, save + "/" + name);
    }
    file::FileRemove(pad + "/" + name);
    if (int err = file::FolderRemove(pad)) app_.Log("KWOutReach::XferFileTo() RemoveDirectory fail %d", err);
    job.m_bPadBusy = 0;
    result = 1;
  } else if (job.m_nMode & KWOUTREACH_LOG_EACH) {
    app_.Log("KWOutReach::XferFileTo fail(%d) %s to %s", failure, name.c_str(), remote.c_str());
  }
  app_.SetServerOk(1, 20, nullptr);
  return result;
}

int CThreadOutReach::XferFileTo(int rule, const std::string& remoteFolder, const std::string& localPath,
                                brenlo::ftp::FtpSession& session) {
  std::string remote = remoteFolder + "/" + LastPart(localPath);
  if (rule == 2) {
    int there = session.Exists(remote);
    if (there < 0) {
      app_.ReportFtpError(session.Error(), 0, "XferFileTo");
      return 0;
    }
    if (there) return 0;
  } else if (rule == 1) {
    for (int counter = 1; counter < 99; ++counter) {
      int there = session.Exists(remote);
      if (there < 0) {
        app_.ReportFtpError(session.Error(), 0, "XferFileTo");
        return 0;
      }
      if (!there) break;
      remote.pop_back();
      remote += std::to_string(counter);
    }
  }
  if (session.Put(localPath, remote)) return 1;
  if (session.Lost()) app_.ReportFtpError(session.Error(), 0, "XferFileTo");
  return 0;
}

int CThreadOutReach::CheckRemoteDirExists(brenlo::ftp::FtpSession& session, const std::string& folder) {
  if (session.MakeFolder(folder)) return 1;
  app_.ReportFtpError(session.Error(), 0, "CheckRemoteDirExists");
  return 0;
}

int CThreadOutReach::RemoveIfEmpty(CKWOutReachApp::CXfer& job) {
  std::string local = DiskFolder(job.m_strLocal);
  if (!LocalMatches(local, job.m_strPattern).empty()) return 0;
  file::FolderRemove(local);
  return 1;
}
