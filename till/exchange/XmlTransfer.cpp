#include "till/exchange/XmlTransfer.h"

#include <cstdint>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"

namespace {

constexpr char kRootName[] = "BrenloXMLTransfer";
constexpr char kClosingLine[] = "</BrenloXMLTransfer>\r\n";

}  // namespace

CXmlRoot::CXmlRoot() : CXml("\r\n") {}

CXmlRoot& CXmlRoot::Get() {
  static CXmlRoot root;
  return root;
}

std::string CXmlRoot::XmlPath() const { return brenlo::text::Format("C:\\Tpro\\DATA\\%s.xml", kRootName); }

std::string CXmlRoot::HistoryPath() const {
  return brenlo::text::Format("C:\\Tpro\\DATA\\%s.his", historyName_.c_str());
}

int CXmlRoot::Open() {
  lock_.lock();
  held_ = true;
  Clear();
  return 1;
}

void CXmlRoot::Abort() {
  Clear();
  if (held_) {
    held_ = false;
    lock_.unlock();
  }
}

int CXmlRoot::Close(int history) {
  const std::string disk = brenlo::paths::Map(history ? HistoryPath() : XmlPath());
  std::vector<uint8_t> old;
  int error = 0;
  std::string content;
  if (brenlo::file::ReadWholeFile(disk, old, &error)) {
    content.assign(old.begin(), old.end());
    // The old closing line is overwritten by the new record.
    const std::string closing = kClosingLine;
    if (content.size() >= closing.size() && content.compare(content.size() - closing.size(), closing.size(), closing) == 0)
      content.resize(content.size() - closing.size());
  } else {
    content = brenlo::text::Format("<%s>\r\n  <Version>%s</Version>\r\n", kRootName, g_VersionText.c_str());
  }
  content += text_;
  content += kClosingLine;
  const brenlo::file::WriteResult written = brenlo::file::WriteFileAtomic(disk, content.data(), content.size());
  Clear();
  int result = 1;
  if (!written) {
    lastError_ = written.error;
    LogPrintf("CXmlRoot::Close open error %d", written.error);
    result = 0;
  }
  if (held_) {
    held_ = false;
    lock_.unlock();
  }
  return result;
}

bool XmlTransferAppend(const std::string& record, int history) {
  CXmlRoot& root = CXmlRoot::Get();
  root.Open();
  root.AddRecord(record);
  return root.Close(history) == 1;
}
