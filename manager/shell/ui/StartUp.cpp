// Module1.Main: start-up of the manager, in its fixed order.
#include "manager/shell/ui/StartUp.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <cstdarg>
#include <cstdlib>

#include "db/KWDB8.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/ui/Windows.h"
#include "manager/shell/ui/frmMain.h"
#include "platform/net/LocalSocket.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

QPointer<frmMain> g_main;
QPointer<QLocalServer> g_instanceServer;
QtPrompter* g_qtPrompter = nullptr;
QtUiPump g_qtPump;

void LibraryLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = brenlo::text::FormatV(fmt, args);
  va_end(args);
  LogPrintf("KWDB8: %s", text.c_str());
}

int LibraryBox(const char* text, const char*, unsigned type) { return Prompt().Box(text ? text : "", type); }

// The running copy's main window comes to the front when a second start reaches it.
void ListenForSecondStarts(QMainWindow* window) {
  std::string why;
  const std::string path = SingleInstanceName(Module1().MainTitle, &why);
  if (path.empty()) {
    LogPrintf("Single instance: no socket folder of this user's own (%s)", why.c_str());
    return;
  }
  auto* server = new QLocalServer(window);
  const QString name = QString::fromStdString(path);
  // No running copy answered: a socket still there was left by a copy that did not end cleanly.
  QLocalServer::removeServer(name);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) {
    LogPrintf("Single instance: cannot listen on %s", name.toStdString().c_str());
    return;
  }
  QObject::connect(server, &QLocalServer::newConnection, window, [server, window] {
    while (QLocalSocket* s = server->nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (window->isMinimized()) window->showNormal();
      window->raise();
      window->activateWindow();
      LogPrintf("Raised by a second start");
      s->write("raised\n");
      s->flush();
    }
  });
  g_instanceServer = server;
}

volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

// A stop by signal (the desktop session ends, a script or test ends the program) still takes the
// single-instance socket away, which closing the listener does; the program then ends by that signal
// as it would have without the handler. The handler only notes the signal: the event loop acts on it.
void EndOnStopSignals() {
  for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, OnStopSignal);
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    const int signal = g_stopSignal;
    if (!signal) return;
    LogPrintf("Stopped by signal %d", signal);
    if (g_instanceServer) g_instanceServer->close();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  });
  timer->start(100);
}

// True when a running copy answered: it has raised its window and this copy ends.
bool RaiseRunningCopy() {
  const std::string path = SingleInstanceName(Module1().MainTitle);
  if (path.empty()) return false;
  QLocalSocket s;
  s.connectToServer(QString::fromStdString(path));
  if (!s.waitForConnected(1000)) return false;
  // Only a copy of this user's own is one: anyone else listening on the name is not.
  if (!brenlo::net::PeerIsSameUser(static_cast<int>(s.socketDescriptor()))) {
    LogPrintf("Single instance: %s is held by another user, not by a running copy", path.c_str());
    return false;
  }
  s.write("raise\n");
  s.flush();
  s.waitForReadyRead(2000);
  return true;
}

}  // namespace

std::string SingleInstanceName(const std::string& mainTitle, std::string* error) {
  const std::string folder = brenlo::net::UserSocketFolder(error);
  if (folder.empty()) return {};
  std::string user = std::getenv("USER") ? std::getenv("USER") : "user";
  std::string name = "Quil8-" + mainTitle + "-" + user;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  return folder + "/" + name;
}

QMainWindow* MainWindow() { return g_main.data(); }
clsDB* MainSession() { return g_main ? &g_main->db : nullptr; }

void ShutdownForTests() {
  delete g_main;
  g_main = nullptr;
}

int Module1Main(const StartOptions& options) {
  Module1State& m = Module1();
  // The database library is linked with the program, so no search path is set. Platform values, the
  // product's names, the prompt and pump of this run, the number formats and the library's log and boxes.
  ReadPlatformValues();
  m.ProductTitle = "Pexon POS";
  m.CompanyProduct = "Pexon POS";
  Prompter* prompter = options.prompter;
  if (!prompter) {
    if (!g_qtPrompter) g_qtPrompter = new QtPrompter;
    prompter = g_qtPrompter;
  }
  SetPrompter(prompter);
  SetUiPump(&g_qtPump);
  InstallLocaleFormats();
  DBSetLog(LibraryLog);
  DBSetMessageBox(LibraryBox);
  // The splash window: main title first, then the check for a copy that already runs.
  m.MainTitle = m.ProductTitle + " V4 Manager";
  if (RaiseRunningCopy()) {
    LogPrintf("Another copy runs: its window was raised; this one ends");
    return 0;
  }
  auto* splash = new frmSplash;
  splash->show();
  QCoreApplication::processEvents();
  // The main window exists before the command line is read, so its load sees the switches.
  g_main = new frmMain;
  // The command line: "-NQ" skips the connection message, "-S" names the server ("Local" alone).
  std::string line;
  for (size_t i = 0; i < options.arguments.size(); ++i) line += (i ? " " : "") + options.arguments[i];
  ParseCommandLine(line);
  std::string ignored, server;
  const bool noQuestion = GetCommandSwitch("NQ", ignored);
  if (GetCommandSwitch("S", server) && server.empty()) server = "Local";
  // The installation root under its system name.
  m.RootName = "Tpro";
  m.DataRoot = "C:\\Tpro";
  // A later start finds this copy; the session works on the configuration database.
  ListenForSecondStarts(g_main);
  if (options.runEventLoop) EndOnStopSignals();
  clsDB& db = g_main->db;
  db.SetName("BRENLODB81");
  // No server on the command line: the saved one.
  if (server.empty()) server = GetSetting("Settings", "Server", "");
  // The logon banner says to wait while the connection is made.
  g_main->logonMsg->lab1->setText("Please wait...");
  QCoreApplication::processEvents();
  // The connection message names the server, or the local one.
  std::string message;
  if (server != "Local" && !server.empty()) {
    message = "Connecting to Server " + server;
  } else {
    message = "Connecting to local Server";
    server.clear();
  }
  if (!noQuestion) Prompt().Box(message, MB_OK);
  // Connect; the log names the version and the server.
  QCoreApplication::processEvents();
  LogPrintf("Quil8 %s: %s", VersionLine().c_str(), message.c_str());
  if (db.ServerConnect(server)) {
    // Connected: the live database, change scripts to the first destination, then the login dialog.
    g_main->logonMsg->lab1->setText("Please Log on");
    db.LiveUse();
    db.ScriptDestSet(1);
    db.Logout();
    splash->close();
    delete splash;
    QCoreApplication::processEvents();
    db.LoginDo();
  } else {
    // Not connected: the banner is cleared and the failure is said.
    g_main->logonMsg->lab1->setText("");
    splash->close();
    delete splash;
    QCoreApplication::processEvents();
    Prompt().Box("Could not connect to database server " + server, MB_OK | MB_ICONCRITICAL);
  }
  // The prompt window is emptied and hidden, and the main window shows.
  Prompt().PromptText("");
  Prompt().PromptHide();
  g_main->show();
  if (!options.runEventLoop) return 0;
  int status = QApplication::exec();
  // Closing the listener takes its socket away (the window's end would too; this does not wait for it).
  if (g_instanceServer) g_instanceServer->close();
  delete g_main.data();
  return status;
}

}  // namespace brenlo::manager
