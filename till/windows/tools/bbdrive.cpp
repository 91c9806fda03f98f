// bbdrive: the till's customer-side windows driven from the command line on a site root, offscreen
// unless a Qt platform is set (a display): the notice board's message file and its window.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file/File.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/dialogs/NoticeBoard.h"
#include "till/opdb/ToolSite.h"
#include "till/registry/MessageControl.h"
#include "till/windows/NoticeBoardWnd.h"

namespace {

constexpr char kHelp[] =
    "usage: bbdrive [--root DIR] [--till N] WORDS\n"
    "  noticeboard clear              the notice board's message file cleared (\"Cleared at\" and the rule)\n"
    "  noticeboard append SOURCE TEXT on the master: a message for the notice board from SOURCE taken\n"
    "                                 through the message store and appended to the file; prints how many\n"
    "  noticeboard open [SECONDS] [--grab FILE]\n"
    "                                 the notice board window for SECONDS (default 0), offscreen unless a\n"
    "                                 Qt platform is set: prints its title, mode and text lines; --grab\n"
    "                                 saves a picture of it\n";

int Clear() {
  const int ok = NoticeBoardClear();
  std::printf("noticeboard clear %d\n", ok);
  return ok ? 0 : 1;
}

int Append(const std::string& source, const std::string& text) {
  brenlo::registry::CYQMessageControl& messages = brenlo::registry::MessageControl();
  messages.Bind(nullptr, g_TillNo);
  messages.LoadIndex();
  const std::string body = "$TARGETN 0\n$SOURCE " + source + "\n$START\n" + text;
  const std::string inbox = brenlo::registry::CYQMessageControl::InboxFolder() + "/BBDRIVE.TXT";
  if (!brenlo::file::WriteFileAtomic(inbox, body.data(), body.size())) {
    std::fprintf(stderr, "bbdrive: cannot write %s\n", inbox.c_str());
    return 1;
  }
  messages.PollInbox();
  int appended = 0;
  while (NoticeBoardAppend()) ++appended;
  std::printf("noticeboard append %d\n", appended);
  return appended ? 0 : 1;
}

int Open(int argc, char** argv, double seconds, const std::string& grab) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int32_t ints[9] = {20, 40, 520, 640, 1, 0, 30, 1024, 738};
  brenlo::windows::NoticeBoardMessage(nullptr, 0, std::string(reinterpret_cast<const char*>(ints), sizeof ints));
  brenlo::windows::CBrenloNoticeBoard* board = brenlo::windows::NoticeBoardOpen();
  if (!board) {
    std::fprintf(stderr, "bbdrive: the notice board did not open\n");
    return 1;
  }
  QElapsedTimer shown;
  shown.start();
  do {
    app.processEvents(QEventLoop::AllEvents, 50);
  } while (shown.elapsed() < static_cast<qint64>(seconds * 1000));
  std::printf("title %s\nmode %d\n", board->windowTitle().toStdString().c_str(), board->Mode());
  QStringList lines = board->Text().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (const QString& line : lines) std::printf("text %s\n", line.toStdString().c_str());
  if (!grab.empty() && !board->grab().save(QString::fromStdString(grab))) {
    std::fprintf(stderr, "bbdrive: cannot save %s\n", grab.c_str());
    return 1;
  }
  board->CloseBoard();
  app.processEvents();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  const int parsed = ToolParseCommandLine("bbdrive", kHelp, argc, argv, cmd);
  if (parsed >= 0) return parsed;
  if (cmd.op != "noticeboard" || cmd.rest.empty()) return ToolUsage("bbdrive", "unknown words");
  const std::string word = cmd.rest[0];
  if (!ToolOpenSite("bbdrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  if (word == "clear" && cmd.rest.size() == 1) return Clear();
  if (word == "append" && cmd.rest.size() == 3) {
    if (!g_IsMaster) return ToolUsage("bbdrive", "append runs on the master");
    return Append(cmd.rest[1], cmd.rest[2]);
  }
  if (word == "open") {
    double seconds = 0;
    std::string grab;
    for (size_t i = 1; i < cmd.rest.size(); ++i) {
      if (cmd.rest[i] == "--grab" && i + 1 < cmd.rest.size()) grab = cmd.rest[++i];
      else seconds = std::atof(cmd.rest[i].c_str());
    }
    return Open(argc, argv, seconds, grab);
  }
  return ToolUsage("bbdrive", "unknown noticeboard words");
}
