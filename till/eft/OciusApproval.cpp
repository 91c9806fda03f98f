// The approvals of the terminal kept on disk from the moment they arrive until the sale holds them:
// "Data\EftApproved\<number>.EAP", the terminal's result record as it came, written whole and synced,
// readable by the till's user only.
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/eft/Ocius.h"

namespace ocius {

namespace {

std::string ApprovalPath(uint32_t trnno) {
  return brenlo::paths::Map(brenlo::text::Format("Data\\EftApproved\\%08x.EAP", trnno));
}

}  // namespace

bool IsApproval(const std::string& result) { return result.compare(0, 2, "0,") == 0; }

bool KeepApproval(uint32_t trnno, const std::string& result) {
  brenlo::paths::MakeDirs(brenlo::paths::Map("Data\\EftApproved"));
  const std::string line = result.substr(0, result.find('\n'));
  const brenlo::file::WriteResult written = brenlo::file::WriteFileAtomic(ApprovalPath(trnno), line.data(), line.size(), 0600);
  if (!written) LogPrintf("Ocius: the approval of %08x could not be kept (%d)", trnno, written.error);
  return static_cast<bool>(written);
}

bool KeptApprovalOf(uint32_t trnno, std::string& result) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(ApprovalPath(trnno), bytes, nullptr, 4096)) return false;
  result.assign(bytes.begin(), bytes.end());
  return IsApproval(result);
}

void DropApproval(uint32_t trnno) {
  const std::string path = ApprovalPath(trnno);
  if (brenlo::file::FileRemove(path) == 0) brenlo::file::SyncFolderOf(path);
}

}  // namespace ocius
