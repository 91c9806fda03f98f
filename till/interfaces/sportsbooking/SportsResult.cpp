// The booking result handed back to the program when a booking sale is paid or voided.
#include <pugixml.hpp>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/interfaces/journal/JournalRecord.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

// pugixml's text as lines (it ends each with "\n"); the text-file helper gives them CR LF.
std::vector<std::string> ResultLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

void ResultChild(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).text().set(text.c_str());
}

}  // namespace

int CSportsBooker::BuildResult(CTransaction& t, int completed) {
  int32_t value = 0;
  if (completed) {
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def* it = t.GetItem(i);
      if ((it->ExtAdded & 1) && !IsVoid(*it)) value += it->Amount;
    }
  }
  pugi::xml_document doc;
  pugi::xml_node result = doc.append_child("PexonPOSTransfer").append_child("BookingResult");
  ResultChild(result, "OrderId", Format("%d", static_cast<int>(t.ext.SportsOrderId)));
  ResultChild(result, "UserId", Format("%d", static_cast<int>(t.ext.SportsUserId)));
  ResultChild(result, "OperatorID", Format("%d", static_cast<int>(t.head.SrvNo)));
  ResultChild(result, "Result", completed ? "1" : "0");
  ResultChild(result, "ReceiptNumber", CTransaction::FormatTrnNo(t.head.TrnNo));
  ResultChild(result, "TransactionValue", FormatAmount(value));
  xml_CString_writer out;
  doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
  // Written first under the installation's temporary folder (the till's own, not a folder others
  // may write to), then copied over the result file, so that the program never reads half a result.
  const std::string tempFolder = brenlo::paths::Map("Temp");
  brenlo::paths::MakeDirs(tempFolder);
  const std::string temp = tempFolder + Format("/SB_Result%u.TMP", t.ext.SportsOrderId);
  std::vector<std::string> lines = ResultLines(out.text);
  if (!brenlo::text::WriteTextFileAtomic(temp, lines)) {
    const int why = errno;
    LogPrintf("CSportsBooker::BuildResult open tmp file error %d", why);
    return Fail(20000, "Open tmp file error");
  }
  Copy(temp, save_[1], "RESULT");
  if (keepCopies_) ++counter_;
  const bool moved = brenlo::file::CopyFileReplacing(temp, resultFile_);
  brenlo::file::FileRemove(temp);
  if (!moved) {
    LogPrintf("CSportsBooker::BuildResult %s not written", resultFile_.c_str());
    return Fail(20000, "Open tmp file error");
  }
  return 1;
}

int CSportsBooker::ReturnResult(CTransaction& t, int completed) {
  if (!(t.head.ExportFlags & trnflags::kExportSportsBooking)) return 1;
  if (!started_ || !ready_) return 0;
  if (!BuildResult(t, completed)) return 0;
  std::string error;
  if (!brenlo::process::Start(exe_[1], {area_[1]}, &error)) {
    LogPrintf("SportsBooker: %s", error.c_str());
    return Fail(2040, Format("Could not start process\n%s\n(%d)", exe_[1].c_str(), errno));
  }
  return 1;
}
