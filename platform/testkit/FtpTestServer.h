// The FTP server of the transfer tests: outreach/tools/ftpserver.py (python3-pyftpdlib) started on
// loopback for one test, serving a folder of its own, and stopped with it. A server that does not come
// up fails the test (the package is part of the build's set-up); it is never skipped.
// Linked by tests and benchmarks only (brenlo_test_support).
#pragma once
#include <string>

namespace brenlo::testkit {

struct FtpServerOptions {
  bool wrongPassword = false;   // every login refused with 530
  bool noDelete = false;        // DELE refused with 550
  long rate = 0;                // bytes a second taken of an upload (0: no limit)
};

class FtpTestServer {
 public:
  using Options = FtpServerOptions;
  static constexpr const char* kUser = "u";
  static constexpr const char* kPassword = "Sesame7";

  // Serves root (made when missing) on a free port; the commands it takes are recorded beside it.
  explicit FtpTestServer(const std::string& root, Options options = {});
  FtpTestServer(const std::string& root, Options options, int port);
  ~FtpTestServer();
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  bool Up() const { return pid_ > 0 && port_ > 0; }
  int Port() const { return port_; }
  const std::string& Root() const { return root_; }
  // Why it is not up ("" when it is).
  const std::string& Failure() const { return failure_; }
  // The PORT, EPRT, PASV, EPSV, MKD and DELE commands taken so far, one a line.
  std::string Commands() const;
  // Stops the server (a restart on the same port: a new object with Port()).
  void Stop();

 private:
  void Start(Options options, int port);
  std::string root_, out_, record_, failure_;
  int pid_ = 0, port_ = 0;
};

}  // namespace brenlo::testkit
