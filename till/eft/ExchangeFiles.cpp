// Exchange files with outside payment software: settled arrivals, hand-over by rename, own folders.
#include "till/eft/ExchangeFiles.h"

#include <cerrno>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"

namespace eftfiles {

namespace {
constexpr size_t kTextLimit = 64 * 1024;
}  // namespace

bool ArrivingFile::Settled() {
  brenlo::file::FileStamp now;
  if (!brenlo::file::StampOf(path_, now) || now.size == 0) {
    seen_ = false;
    return false;
  }
  const bool same = seen_ && now == last_;
  last_ = now;
  seen_ = true;
  return same;
}

bool ReadText(const std::string& path, std::string& text) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(path, bytes, nullptr, kTextLimit)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

int Deliver(const std::string& path, const std::string& text) {
  return brenlo::file::WriteFileAtomicUnsynced(path, text.data(), text.size(), 0600).error;
}

int WriteWorking(const std::string& working, const std::string& text) {
  return brenlo::file::WriteFileInPlace(working, text.data(), text.size(), 0600).error;
}

int HandOver(const std::string& working, const std::string& final, const std::string& text) {
  if (const int error = WriteWorking(working, text); error != 0) return error;
  if (const int error = brenlo::file::FileRename(working, final); error != 0) {
    brenlo::file::FileRemove(working);
    return error;
  }
  return 0;
}

bool MakeOwnFolder(const std::string& folder) {
  if (brenlo::paths::FileExists(folder)) return true;
  return brenlo::paths::MakeDirs(folder) && brenlo::file::FolderSetOwnerOnly(folder);
}

}  // namespace eftfiles
