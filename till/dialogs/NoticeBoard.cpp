#include "till/dialogs/NoticeBoard.h"

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/InitialValues.h"
#include "till/base/Log.h"
#include "till/registry/MessageControl.h"

namespace {

constexpr char kBoardRule[] = "==============================";
constexpr size_t kBoardTextMax = 4000;

std::string BoardTime(std::time_t t, const char* format) {
  struct tm parts {};
  localtime_r(&t, &parts);
  char text[64] = "";
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

}  // namespace

std::string NoticeBoardPath() { return brenlo::paths::Map(tillinit::kNoticeBoardFile); }

int NoticeBoardClear(std::time_t now) {
  brenlo::text::TextFileWriter out;
  if (!out.Open(NoticeBoardPath(), false)) return 0;
  out.WriteLine("Cleared at " + BoardTime(now, "%d/%m/%Y %H:%M:%S"));
  out.WriteLine(kBoardRule);
  return out.Close() ? 1 : 0;
}

int NoticeBoardAppend() {
  if (!g_IsMaster) return 0;
  brenlo::registry::CYQMessageControl& messages = brenlo::registry::MessageControl();
  brenlo::registry::CYQMessageControl::CmsgCommon header;
  std::string text;
  if (!messages.ReadMessage('N', 0, header, text, kBoardTextMax)) return 0;
  brenlo::text::TextFileWriter out;
  if (!out.Open(NoticeBoardPath(), true)) {
    LogPrintf("NoticeBoardAppend: couldn't open %s", tillinit::kNoticeBoardFile);
    return 0;
  }
  out.WriteLine(header.source);
  out.WriteLine(BoardTime(static_cast<std::time_t>(header.start), "%A %H:%M:%S %d/%m/%Y"));
  out.WriteLine("");
  out.Printf("%s\n", text.c_str());
  out.WriteLine(kBoardRule);
  if (!out.Close()) {
    LogPrintf("NoticeBoardAppend: couldn't write %s", tillinit::kNoticeBoardFile);
    return 0;
  }
  messages.Confirm('N', 0, header.name);
  return 1;
}
