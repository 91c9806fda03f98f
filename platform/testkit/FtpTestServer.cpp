/*
 * Runs a Python FTP server as a child process and learns its port from what it prints. Start
 * launches the script, then polls its output file until a full PORT line appears, the process ends
 * or the time is up. A failed start does not throw: failure_ gets the reason and pid_ goes back to
 * 0. Commands reads the server's record file afresh on each call, and the destructor stops the
 * process.
 */
#include "platform/testkit/FtpTestServer.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/process/Process.h"

namespace brenlo::testkit {

namespace {

std::string ReadAll(const std::string& path) {
  // A file that does not exist yet reads as empty text, so polling can begin before the server has
  // written anything.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

FtpTestServer::FtpTestServer(const std::string& root, Options options) : root_(root) { Start(options, 0); }

FtpTestServer::FtpTestServer(const std::string& root, Options options, int port) : root_(root) {
  Start(options, port);
}

FtpTestServer::~FtpTestServer() { Stop(); }

void FtpTestServer::Start(Options options, int port) {
  paths::MakeDirs(root_);
  out_ = root_ + ".out";
  record_ = root_ + ".cmds";
  std::vector<std::string> args = {BRENLO_SOURCE_DIR "/outreach/tools/ftpserver.py", "--root", root_, "--user", kUser,
                                   "--password", kPassword, "--port", std::to_string(port), "--record", record_};
  if (options.wrongPassword) args.push_back("--wrong-password");
  if (options.noDelete) args.push_back("--no-delete");
  if (options.rate > 0) {
    args.push_back("--rate");
    args.push_back(std::to_string(options.rate));
  }
  process::ProcessOptions po;
  po.stdoutFile = out_;
  std::string error;
  if (!process::StartTracked("python3", args, &pid_, &error, po)) {
    failure_ = "ftpserver.py could not start: " + error;
    pid_ = 0;
    return;
  }
  // A busy machine may take a while to start Python: up to 30 s for the PORT line.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = ReadAll(out_);
    size_t at = text.find("PORT ");
    // The newline is required because the file may be read mid-write: "PORT 21" could be the start
    // of "PORT 2121".
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      port_ = std::atoi(text.c_str() + at + 5);
      return;
    }
    if (!process::StillRunning(pid_)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  failure_ = "ftpserver.py did not come up (is python3-pyftpdlib installed?): " + ReadAll(out_);
  Stop();
}

std::string FtpTestServer::Commands() const { return ReadAll(record_); }

void FtpTestServer::Stop() {
  if (pid_ > 0) process::Terminate(pid_, 10000);
  // With pid_ at 0 a second Stop does nothing, as when the destructor follows a failed Start.
  pid_ = 0;
}

}  // namespace brenlo::testkit
